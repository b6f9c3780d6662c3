/*
 * Keeps the window's size and fullscreen choice in a small JSON file in the same directory as the
 * save. The path function's result goes to both load and save, and an empty path turns persistence
 * off: loading gives the defaults and saving reports success. Loading is all or nothing, so one
 * bad value discards the whole file.
 */
#include "app/window/window_settings.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/files.h"

namespace app {

namespace fs = std::filesystem;

namespace {
constexpr int kMinSide = kMinWindowSide;
constexpr int kMaxSide = kMaxWindowSide;
// The file holds three small values; anything much larger is not ours.
constexpr size_t kMaxFileBytes = 64 * 1024;
}  // namespace

std::string WindowSettingsPath(const std::string& savePath) {
  if (savePath.empty()) return "";
  // Only the directory is taken from the save: "a/slot.json" gives "a/window.json", and a bare
  // file name gives "window.json".
  return (fs::path(savePath).parent_path() / "window.json").string();
}

WindowSettings LoadWindowSettings(const std::string& path, std::string* warning) {
  WindowSettings defaults;
  if (path.empty()) return defaults;
  std::error_code ec;
  if (!fs::exists(path, ec)) return defaults;
  auto refuse = [&](const std::string& why) {
    if (warning) *warning = path + ": " + why + "; using the default window (540x960, windowed)";
    return defaults;
  };
  std::string text, why;
  if (!engine::ReadRegularFile(path, kMaxFileBytes, text, why)) return refuse(why);
  // The false turns parse exceptions off, so malformed text comes back as a discarded value.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object())
    return refuse("not a JSON object like {\"width\": 540, \"height\": 960, \"fullscreen\": false}");
  // Filled apart from the defaults, which refuse returns, so a good width can't survive a bad
  // height.
  WindowSettings s;
  for (const char* side : {"width", "height"}) {
    auto it = doc.find(side);
    if (it == doc.end()) continue;
    // Compared as 64-bit before narrowing to int, so 4294967836 is refused instead of wrapping to
    // 540.
    if (!it->is_number_integer() || it->get<int64_t>() < kMinSide || it->get<int64_t>() > kMaxSide)
      return refuse(std::string("\"") + side + "\" is " + it->dump() +
                    ", not a whole number of pixels from 64 to 8192");
    (side[0] == 'w' ? s.width : s.height) = it->get<int>();
  }
  if (auto it = doc.find("fullscreen"); it != doc.end()) {
    if (!it->is_boolean()) return refuse("\"fullscreen\" is " + it->dump() + ", not true or false");
    s.fullscreen = it->get<bool>();
  }
  return s;
}

bool SaveWindowSettings(const std::string& path, const WindowSettings& s, std::string* error) {
  if (path.empty()) return true;
  nlohmann::json doc = {{"width", s.width}, {"height", s.height}, {"fullscreen", s.fullscreen}};
  std::string why;
  if (engine::WriteFileReplacing(path, doc.dump(2) + "\n", why)) return true;
  if (error) *error = "cannot write " + path + ": it " + why;
  return false;
}

}  // namespace app
