#pragma once
// The window's size and fullscreen choice, kept between runs in a small JSON file beside the save
// (not in the save's keys: they are the game's, this is the desktop's).
#include <string>

namespace app {

// Each side of the window in pixels, from the flag or the file. Past the top a frame alone would
// take gigabytes, and no phone or desktop shows it.
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 8192;

struct WindowSettings {
  int width = 540;
  int height = 960;
  bool fullscreen = false;
};

// "<folder of the save>/window.json"; "" when the game has no save file.
std::string WindowSettingsPath(const std::string& savePath);
// The stored settings, or the defaults: quietly when there is no file yet, with *warning saying
// what and where when the file is unreadable or not what it should be.
WindowSettings LoadWindowSettings(const std::string& path, std::string* warning);
// Written whole to a new file renamed into place: a crash never leaves half a file, and a link
// planted at the name is replaced rather than followed.
bool SaveWindowSettings(const std::string& path, const WindowSettings& settings, std::string* error);

}  // namespace app
