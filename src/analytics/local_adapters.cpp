/*
 * Implements the three analytics services on top of one shared LocalSink. UseLocalAdapters creates
 * the sink, hands it to each adapter and installs them together. Adapter calls that report
 * something end in Append, which builds one JSON line and gives it to the line handler if one is
 * set, else to the file, else to memory. One mutex covers that choice, the write and the kept
 * lines.
 */
#include "analytics/local_adapters.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/world.h"

namespace analytics {

namespace {

std::string UtcNow() {
  // Date and milliseconds come from one clock reading, so they belong to the same instant.
  auto now = std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

const char* StatusText(ProgressionStatus s) {
  return s == ProgressionStatus::Start ? "Start" : "Complete";
}

std::shared_ptr<LocalSink> g_sink;

class LocalProgression : public ProgressionService {
 public:
  explicit LocalProgression(std::shared_ptr<LocalSink> sink) : sink_(std::move(sink)) {}
  void Initialize() override {}
  void StartSession() override { sink_->Append("progression", "session_start", "", {}, {}); }
  void AddProgressionEvent(ProgressionStatus status, const std::string& name1,
                           const std::string& name2) override {
    std::vector<std::string> names{name1};
    if (!name2.empty()) names.push_back(name2);
    sink_->Append("progression", "progression", StatusText(status), names, {});
  }

 private:
  std::shared_ptr<LocalSink> sink_;
};

class LocalEvents : public EventService {
 public:
  LocalEvents(std::shared_ptr<LocalSink> sink, bool available)
      : sink_(std::move(sink)), available_(available) {}
  int CheckDependencies() override { return available_ ? 0 : kLocalUnavailableStatus; }
  void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override {
    sink_->Append("event", "named_event", "", {name}, parameters);
  }

 private:
  std::shared_ptr<LocalSink> sink_;
  bool available_;
};

class LocalActivation : public ActivationService {
 public:
  explicit LocalActivation(std::shared_ptr<LocalSink> sink) : sink_(std::move(sink)) {}
  void Init(std::function<void()> onInitComplete) override {
    // Set before the callback, which runs inside this call and may ask IsInitialized.
    initialized_ = true;
    if (onInitComplete) onInitComplete();
  }
  bool IsInitialized() const override { return initialized_; }
  void ActivateApp() override { sink_->Append("activation", "activation", "", {}, {}); }

 private:
  std::shared_ptr<LocalSink> sink_;
  bool initialized_ = false;
};

}  // namespace

LocalSink::LocalSink(std::string dir) {
  if (dir.empty()) return;
  if (dir.back() != '/') dir += '/';
  path_ = dir + "analytics.jsonl";
  fd_ = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0)
    std::fprintf(stderr, "analytics: cannot open %s for appending; keeping events in memory\n",
                 path_.c_str());
}

LocalSink::~LocalSink() {
  if (fd_ >= 0) close(fd_);
}

void LocalSink::Append(const std::string& service, const std::string& kind, const std::string& status,
                       const std::vector<std::string>& names, const std::vector<Parameter>& parameters) {
  // The ordered type keeps keys in the order they are added; plain json would sort them.
  nlohmann::ordered_json j;
  j["timestamp"] = UtcNow();
  if (engine::World* w = engine::World::Current()) {
    j["frame"] = w->time().frameCount;
    j["time"] = w->time().time;
  }
  j["service"] = service;
  j["kind"] = kind;
  if (!status.empty()) j["status"] = status;
  j["names"] = names;
  // Starts as an object so that an event without parameters prints {} and not null.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& p : parameters) params[p.name] = p.value;
  j["parameters"] = params;
  // Indent -1 keeps the record on one line, and replace swaps invalid UTF-8 for a substitute
  // character where the default would throw.
  std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // Held while the handler runs, so a handler must not call back into Append, Lines or
  // SetLineHandler: the mutex is not recursive.
  std::lock_guard<std::mutex> lock(mu_);
  if (handler_) {
    handler_(line);
    return;
  }
  // If the write fails, this same line falls through to memory, there without the newline.
  if (fd_ >= 0 && WriteLine(line + "\n")) return;
  lines_.push_back(std::move(line));
}

// One write of the whole line; a part that got out (a full disk, the file size limit) is cut off
// again, so the file holds whole lines only. After a failure the file is given up for the
// session, said once: the disk's last bytes are the save's.
bool LocalSink::WriteLine(const std::string& line) {
  // The length before the write is where a partial line gets cut: with 500 bytes in the file and
  // 40 of 120 written, ftruncate goes back to 500.
  off_t before = lseek(fd_, 0, SEEK_END);
  size_t done = 0;
  int error = 0;
  while (done < line.size()) {
    ssize_t n = write(fd_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so the message reports a full disk.
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (done == line.size()) return true;
  bool cut = done == 0 || (before >= 0 && ftruncate(fd_, before) == 0);
  std::fprintf(stderr,
               "analytics: cannot write %s (%s)%s; this session's further events are kept in memory\n",
               path_.c_str(), std::strerror(error), cut ? "" : ", and a part of the last line stays in it");
  close(fd_);
  // Makes later Append calls skip the file and keeps the destructor from closing the descriptor
  // again.
  fd_ = -1;
  return false;
}

void LocalSink::SetLineHandler(std::function<void(const std::string&)> fn) {
  std::lock_guard<std::mutex> lock(mu_);
  handler_ = std::move(fn);
}

std::vector<std::string> LocalSink::Lines() const {
  std::lock_guard<std::mutex> lock(mu_);
  return lines_;
}

void UseLocalAdapters(std::string dir, bool eventServiceAvailable, int64_t readyFrame) {
  // A second call starts a new sink; the old one lives until the last adapter holding it is gone.
  g_sink = std::make_shared<LocalSink>(std::move(dir));
  Services s;
  s.progression = std::make_shared<LocalProgression>(g_sink);
  s.events = std::make_shared<LocalEvents>(g_sink, eventServiceAvailable);
  s.activation = std::make_shared<LocalActivation>(g_sink);
  s.readyFrame = readyFrame;
  SetServices(std::move(s));
}

LocalSink* CurrentLocalSink() {
  return g_sink.get();
}

}  // namespace analytics
