#pragma once
// The window's size and fullscreen choice, kept between runs in a small JSON file beside the save
// (not in the save's keys: they are the game's, this is the desktop's).
#include <string>

namespace app {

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
// Written whole through a temporary file, so a crash never leaves half a file.
bool SaveWindowSettings(const std::string& path, const WindowSettings& settings, std::string* error);

}  // namespace app
