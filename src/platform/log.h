#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The debug log: single lines, no levels. Tests read Lines(); hosts may echo to stderr.
class Log {
 public:
  void Write(std::string line);
  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  void Clear() { lines_.clear(); }
  // Echo every line to stderr as it is written (the hosts turn this on).
  void SetEcho(bool echo) { echo_ = echo; }
  // Keep at most this many lines in memory (a long play session must not grow without bound).
  void SetCapacity(size_t n) { capacity_ = n; }

 private:
  std::vector<std::string> lines_;
  bool echo_ = false;
  size_t capacity_ = 100000;
};

}  // namespace engine
