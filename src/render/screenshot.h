#pragma once
#include <string>

namespace render {

// Reads the back buffer (call before the swap) and writes it as a PNG, top row first.
// colours (optional) receives the number of distinct colours, so a script can tell a drawn
// frame from a blank one without decoding the file.
bool SaveScreenshot(const std::string& path, int width, int height, std::string* error,
                    int* colours = nullptr);

}  // namespace render
