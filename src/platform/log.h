#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How much a log line matters. Info is for the record (a service started); warnings and errors
// are something the player or a tester should see.
enum class LogLevel { Info, Warning, Error };

// The debug log: single lines. Tests read Lines() (every level). A host echoes warnings and
// errors to stderr and may keep every line in a file.
class Log {
 public:
  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  // A line with no level named is a warning: most lines say something went wrong.
  void Write(std::string line, LogLevel level = LogLevel::Warning);
  void Info(std::string line) { Write(std::move(line), LogLevel::Info); }
  void Error(std::string line) { Write(std::move(line), LogLevel::Error); }
  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  void Clear() {
    lines_.clear();
    levels_.clear();
  }
  LogLevel LevelOf(size_t line) const { return levels_[line]; }
  // Echo warnings and errors to stderr as they are written (the hosts turn this on).
  void SetEcho(bool echo) { echo_ = echo; }
  // Keep at most this many lines in memory (a long play session must not grow without bound).
  void SetCapacity(size_t n) { capacity_ = n; }
  // Appends every line, this one's earlier lines first, to the file at path (created when
  // missing; a file over 1 MiB is first moved to PATH.1, replacing an older one). False with a
  // reason when it cannot be opened; the log goes on in memory.
  bool OpenFile(const std::string& path, std::string* error);
  const std::string& filePath() const { return filePath_; }

 private:
  void WriteFileLine(const std::string& line, LogLevel level);

  std::vector<std::string> lines_;
  std::vector<LogLevel> levels_;  // one per line
  bool echo_ = false;
  size_t capacity_ = 100000;
  std::FILE* file_ = nullptr;
  std::string filePath_;
};

}  // namespace engine
