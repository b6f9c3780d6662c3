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
  std::set<std::string> names;
  for (const std::string& n : render::PatternNames()) {
    SCOPED_TRACE(n);
    render::Image img = render::MakePattern(n);
    ASSERT_GT(img.width, 0);
    ASSERT_EQ(img.rgba.size(), static_cast<size_t>(img.width) * img.height * 4);
    // Not one flat colour (a shape may be all in its alpha).
    std::set<uint32_t> colours;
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
  std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j,
                                                                            const std::string& file) {
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "texture" && it->is_string() && !it->get<std::string>().empty()) {
          ++seen;
          EXPECT_TRUE(names.count(it->get<std::string>()))
              << file << ": \"" << it->get<std::string>() << "\"";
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
    walk(nlohmann::json::parse(in, nullptr, true, true), e.path().filename().string());
  }
  EXPECT_GE(seen, 40);
}

}  // namespace

#if CASINO_WINDOW
namespace render {
namespace {

TEST(MipLevels, HalveDownToOnePixelAndAverageEachBlock) {
  // Sizes as GL counts its levels: each half the one before, rounded down, at least 1.
  struct Case {
    int w, h;
    std::vector<std::pair<int, int>> sizes;
  };
  for (const Case& c : {Case{4, 4, {{2, 2}, {1, 1}}}, Case{5, 2, {{2, 1}, {1, 1}}},
                        Case{1, 4, {{1, 2}, {1, 1}}}, Case{1, 1, {}}}) {
    Image img{c.w, c.h, std::vector<uint8_t>(static_cast<size_t>(c.w) * c.h * 4, 200)};
    std::vector<Image> mips = MipLevels(img);
    ASSERT_EQ(mips.size(), c.sizes.size()) << c.w << "x" << c.h;
    for (size_t i = 0; i < mips.size(); ++i) {
      EXPECT_EQ(mips[i].width, c.sizes[i].first);
      EXPECT_EQ(mips[i].height, c.sizes[i].second);
      ASSERT_EQ(mips[i].rgba.size(), static_cast<size_t>(mips[i].width) * mips[i].height * 4);
      for (uint8_t v : mips[i].rgba) EXPECT_EQ(v, 200);  // a flat picture stays flat
    }
  }
  // A black and white checkerboard (alpha too) averages to mid grey at once.
  Image board{4, 4, {}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      for (int k = 0; k < 4; ++k) board.rgba.push_back((x + y) % 2 ? 255 : 0);
  std::vector<Image> mips = MipLevels(board);
  for (const Image& m : mips)
    for (uint8_t v : m.rgba) EXPECT_EQ(v, 128);
}

TEST(MipLevels, APreparedPatternCarriesItsWholeChainAndAnUnknownNameNone) {
  PreparedTexture p = PrepareTexture({}, "carpet");
  Image img = MakePattern("carpet");
  ASSERT_FALSE(p.levels.empty());
  EXPECT_EQ(p.levels[0].rgba, img.rgba);
  EXPECT_EQ(p.levels.size(), MipLevels(img).size() + 1);
  EXPECT_EQ(p.levels.back().width, 1);
  EXPECT_EQ(p.levels.back().height, 1);
  EXPECT_TRUE(PrepareTexture({}, "no such pattern").levels.empty());
  EXPECT_TRUE(PrepareTexture({}, "").levels.empty());
}

}  // namespace
}  // namespace render
#endif
