/*
 * Finds out how much CPU time threads used by comparing two readings of their running totals.
 * ReadThreadTimes takes a reading, from the per-thread clock where it can and from the stat file
 * otherwise. ThreadCpuBetween matches two readings by thread id and adds up the differences per
 * group, and FormatThreadGroups turns the groups into one line of text. Inside the reading, -1
 * means that a source gave no time, which leads to the next source or to leaving the thread out.
 */
#include "app/window/thread_times.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#ifdef __linux__
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace app {
namespace {

// Gives an empty string when the file cannot be read, as when a thread ends after it was listed;
// StatMs then answers -1.
std::string ReadLine(const std::filesystem::path& p) {
  std::ifstream f(p);
  std::string s;
  std::getline(f, s);
  return s;
}

// Nanosecond CPU time of any thread of this process by its id (the kernel's per-thread CPU
// clock); -1 when the clock is not offered (another process's folder, or no such clock).
double ThreadClockMs(int tid) {
#ifdef __linux__
  // The kernel's clock id holds the inverted thread id above three flag bits, so thread 1 gives
  // -10. Working on unsigned keeps the shift well defined.
  clockid_t c = static_cast<clockid_t>((~static_cast<unsigned>(tid)) << 3 | 6u);
  timespec ts{};
  if (clock_gettime(c, &ts) == 0)
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
#else
  (void)tid;
#endif
  return -1;
}

// utime + stime from a stat line, in milliseconds (clock ticks of 10 ms): the fields after the
// name, which sits in parentheses and may itself hold blanks or parentheses.
double StatMs(const std::string& stat) {
  // The last closing parenthesis is the name's end, even for a name such as "a) b".
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream in(stat.substr(close + 1));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // Counting starts at 3 because the id and the name, fields 1 and 2, lie before the cut.
  for (int i = 3; i <= 15 && in >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  // For example, 12 user and 3 system ticks make 150 ms.
  return static_cast<double>(utime + stime) * 10.0;
}

// Digits go first, then separators, once each: "llvmpipe-3" becomes "llvmpipe", but "a-1-2" only
// "a-1". A name with nothing left is returned unchanged.
std::string GroupName(const std::string& name) {
  std::string g = name;
  while (!g.empty() && std::isdigit(static_cast<unsigned char>(g.back()))) g.pop_back();
  while (!g.empty() && (g.back() == '-' || g.back() == ':' || g.back() == '_' || g.back() == ' '))
    g.pop_back();
  return g.empty() ? name : g;
}

}  // namespace

int CurrentThreadId() {
#ifdef __linux__
  return static_cast<int>(syscall(SYS_gettid));
#else
  return 0;
#endif
}

double CurrentThreadCpuMs() {
  timespec ts{};
  // A failure gives 0, not -1, so callers can subtract two readings without a check.
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0) return 0;
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::vector<ThreadTime> ReadThreadTimes(const std::string& taskDir) {
  std::vector<ThreadTime> out;
  std::error_code ec;
  // The clock id is only meaningful for threads of this process; other folders go straight to
  // their stat files.
  const bool own = taskDir == "/proc/self/task";
  // With the error code, a missing folder gives an empty loop instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator(taskDir, ec)) {
    ThreadTime t;
    try {
      t.tid = std::stoi(e.path().filename().string());
    } catch (...) {
      continue;
    }
    t.name = ReadLine(e.path() / "comm");
    double ms = own ? ThreadClockMs(t.tid) : -1;
    // The fallback counts in 10 ms steps, much coarser than the clock.
    if (ms < 0) ms = StatMs(ReadLine(e.path() / "stat"));
    if (ms < 0) continue;
    t.cpuMs = ms;
    out.push_back(std::move(t));
  }
  return out;
}

std::vector<ThreadGroup> ThreadCpuBetween(const std::vector<ThreadTime>& before,
                                          const std::vector<ThreadTime>& after, int mainTid) {
  std::unordered_map<int, double> start;
  for (const auto& t : before) start[t.tid] = t.cpuMs;
  std::map<std::string, ThreadGroup> groups;
  for (const auto& t : after) {
    auto it = start.find(t.tid);
    // From 40 to 52 ms counts 12, and a thread missing from the first reading counts in full. The
    // floor covers a total that went down, as when an id was reused.
    double spent = std::max(0.0, t.cpuMs - (it == start.end() ? 0.0 : it->second));
    std::string name = t.tid == mainTid ? "main" : GroupName(t.name);
    ThreadGroup& g = groups[name];
    g.name = name;
    g.threads++;
    g.cpuMs += spent;
    g.busiestMs = std::max(g.busiestMs, spent);
  }
  std::vector<ThreadGroup> out;
  for (auto& [n, g] : groups) out.push_back(g);
  // The map yields groups by name, and the stable sort keeps that order between equal times.
  std::stable_sort(out.begin(), out.end(),
                   [](const ThreadGroup& a, const ThreadGroup& b) { return a.cpuMs > b.cpuMs; });
  return out;
}

// per is a divisor and must not be zero.
std::string FormatThreadGroups(const std::vector<ThreadGroup>& groups, double per) {
  std::string s;
  char buf[160];
  for (const auto& g : groups) {
    // Anything smaller would print as 0.00.
    if (g.cpuMs / per < 0.005) continue;  // idle threads (the driver's spares)
    if (!s.empty()) s += ", ";
    if (g.threads > 1)
      std::snprintf(buf, sizeof buf, "%s x%d %.2f ms (busiest %.2f)", g.name.c_str(), g.threads,
                    g.cpuMs / per, g.busiestMs / per);
    else
      std::snprintf(buf, sizeof buf, "%s %.2f ms", g.name.c_str(), g.cpuMs / per);
    s += buf;
  }
  return s;
}

}  // namespace app
