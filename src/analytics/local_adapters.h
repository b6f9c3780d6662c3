#pragma once
// Local stand-ins for the three analytics services: every progression event, named event,
// session start and activation becomes one JSON line
//   {"timestamp":..., "frame":..., "time":..., "service":..., "kind":..., "status":...,
//    "names":[...], "parameters":{...}}
// appended to analytics.jsonl in the save's directory by one write each, so a crash loses
// nothing already reported and the file holds whole lines only. With no directory (an in-memory
// save), or once the file cannot be written (said once on stderr), the lines stay in memory.
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analytics/services.h"

namespace analytics {

class LocalSink {
 public:
  // dir empty: memory only. A file that cannot be opened is reported once to stderr and the
  // lines are kept in memory instead; the game is not affected.
  explicit LocalSink(std::string dir);
  ~LocalSink();
  LocalSink(const LocalSink&) = delete;
  LocalSink& operator=(const LocalSink&) = delete;

  void Append(const std::string& service, const std::string& kind, const std::string& status,
              const std::vector<std::string>& names, const std::vector<Parameter>& parameters);
  std::vector<std::string> Lines() const;
  const std::string& FilePath() const { return path_; }
  // Every line goes to `fn` instead of the file or memory (the browser build: its console and a
  // bounded log in the browser's storage). Called on the thread that reports the event.
  void SetLineHandler(std::function<void(const std::string&)> fn);

 private:
  bool WriteLine(const std::string& line);

  mutable std::mutex mu_;
  std::string path_;
  int fd_ = -1;
  std::function<void(const std::string&)> handler_;
  std::vector<std::string> lines_;
};

// Installs the local adapters as the current services. dir: the save's directory ("" for an
// in-memory save). eventServiceAvailable false makes the event service's check fail, so no
// named event is sent (the CLI's --no-event-service). readyFrame: see Services::readyFrame.
void UseLocalAdapters(std::string dir, bool eventServiceAvailable, int64_t readyFrame);

// The sink of the installed local adapters, or null.
LocalSink* CurrentLocalSink();

// The status the unavailable local event service reports.
inline constexpr int kLocalUnavailableStatus = 2;

}  // namespace analytics
