#pragma once
// The balance report's picture: money and chips over game time, every unlock marked, the
// progression targets shown faintly. Drawn once on the CPU into a PNG and, from the same drawing
// calls, an SVG.
#include <cstdint>
#include <string>
#include <vector>

namespace app {

class BalanceRecorder;

// Where the chart's text font is looked for ($CASINO_FONT first, when set).
std::vector<std::string> ChartFontPaths();

// Writes both files. False with a message naming the file that failed (the other is still
// written). Without a usable font the chart is drawn without its text and error says so.
bool WriteBalanceChart(const BalanceRecorder& rec, const std::string& caption, const std::string& pngPath,
                       const std::string& svgPath, std::string* error);

// The size of the PNG the report writes.
constexpr int kChartWidth = 1600;
constexpr int kChartHeight = 900;

}  // namespace app
