#pragma once
#include <string>

namespace render {

// Reads the back buffer (call before the swap) and writes it as a PNG, top row first.
bool SaveScreenshot(const std::string& path, int width, int height, std::string* error);

}  // namespace render
