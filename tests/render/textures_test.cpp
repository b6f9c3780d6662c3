// The built-in patterns: each name makes a picture, and every texture the shipped scene names is
// one of them (the game ships no image files).
#include "render/textures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {

TEST(Patterns, EveryNameMakesAPictureAndEverySceneTextureIsOne) {
  // Filled by the first half and looked up by the second, so a scene may name a texture only if
  // the pattern list offers it.
  std::set<std::string> names;
  for (const std::string& n : render::PatternNames()) {
    SCOPED_TRACE(n);
    render::Image img = render::MakePattern(n);
    ASSERT_GT(img.width, 0);
    ASSERT_EQ(img.rgba.size(), static_cast<size_t>(img.width) * img.height * 4);
    // Not one flat colour (a shape may be all in its alpha).
    std::set<uint32_t> colours;
    // Each four-byte pixel is packed into one 32-bit key, alpha included, so pixels that differ in
    // alpha alone still count as two colours.
    for (size_t i = 0; i < img.rgba.size(); i += 4)
      colours.insert(static_cast<uint32_t>(img.rgba[i]) << 24 | static_cast<uint32_t>(img.rgba[i + 1]) << 16 |
                     static_cast<uint32_t>(img.rgba[i + 2]) << 8 | img.rgba[i + 3]);
    EXPECT_GE(colours.size(), 2u);
    names.insert(n);
  }
  EXPECT_EQ(render::MakePattern("no such pattern").width, 0);

  const char* dir = std::getenv("CASINO_ASSETS");
  ASSERT_NE(dir, nullptr);
  int seen = 0;
  // The lambda calls itself for nested values, so it needs a named std::function captured by
  // reference; an auto variable cannot be used in its own initializer.
  std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j,
                                                                           const std::string& file) {
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "texture" && it->is_string() && !it->get<std::string>().empty()) {
          ++seen;
          EXPECT_TRUE(names.count(it->get<std::string>())) << file << ": \"" << it->get<std::string>() << "\"";
        }
        walk(*it, file);
      }
    } else if (j.is_array()) {
      for (const auto& e : j) walk(e, file);
    }
  };
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    // The arguments mean no callback, exceptions on and comments ignored, so a malformed file
    // throws and fails the test.
    walk(nlohmann::json::parse(in, nullptr, true, true), e.path().filename().string());
  }
  // Without this floor, a directory holding no scene textures would pass with nothing checked.
  EXPECT_GE(seen, 40);
}

}  // namespace
