/*
 * Keeps log lines in memory with a parallel list of levels, and optionally echoes them to stderr
 * and appends them to a file. Write feeds all three outputs; OpenFile attaches the file and first
 * replays the lines still in memory.
 */
#include "platform/log.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace engine {

namespace {

constexpr std::uintmax_t kKeepBytes = 1u << 20;

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

}  // namespace

Log::~Log() {
  if (file_) std::fclose(file_);
}

void Log::Write(std::string line, LogLevel level) {
  if (echo_ && level != LogLevel::Info) std::fprintf(stderr, "%s\n", line.c_str());
  // The file is written before the line is moved into memory; after the move its text would be
  // gone.
  if (file_) WriteFileLine(line, level);
  // Dropping the older half at once, 50000 lines at the default capacity, keeps the costly erase
  // at the front rare. Both lists are cut alike so that LevelOf still matches.
  if (lines_.size() >= capacity_) {
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(capacity_ / 2));
    levels_.erase(levels_.begin(), levels_.begin() + static_cast<long>(capacity_ / 2));
  }
  lines_.push_back(std::move(line));
  levels_.push_back(level);
}

void Log::WriteFileLine(const std::string& line, LogLevel level) {
  char stamp[32] = "";
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (gmtime_r(&now, &tm)) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
  std::fprintf(file_, "%s %s: %s\n", stamp, LevelName(level), line.c_str());
  // Flushed per line: the log must survive a crash, and lines are few.
  std::fflush(file_);
}

bool Log::OpenFile(const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) > kKeepBytes && !ec)
    fs::rename(path, path + ".1", ec);  // a failed move just keeps appending
  // The new file is opened before the old one is closed, so a failure leaves the current file in
  // use.
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  if (file_) std::fclose(file_);
  file_ = f;
  filePath_ = path;
  // Replayed lines carry the time of this call, since WriteFileLine takes the stamp as it writes.
  for (size_t i = 0; i < lines_.size(); ++i) WriteFileLine(lines_[i], levels_[i]);
  return true;
}

bool Log::Contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine
