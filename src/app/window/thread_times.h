#pragma once
// CPU time of each of the process's threads (ours and the graphics driver's), so a benchmark can
// say where a frame's time went, not only how long it took: wall time alone hides a main thread
// that waits on the driver's rasteriser threads.
#include <string>
#include <vector>

namespace app {

struct ThreadTime {
  int tid = 0;
  std::string name;  // as the kernel knows it ("llvmpipe-3", "casino")
  double cpuMs = 0;
};

// The calling thread's id as the kernel knows it (0 where there is none), and its CPU time.
int CurrentThreadId();
double CurrentThreadCpuMs();

// Every thread listed in `taskDir` (default: this process's /proc/self/task). Empty where the
// system has no such folder.
std::vector<ThreadTime> ReadThreadTimes(const std::string& taskDir = "/proc/self/task");

struct ThreadGroup {
  std::string name;  // the thread name without a trailing number ("llvmpipe")
  int threads = 0;
  double cpuMs = 0;      // all of the group's threads together, between the two readings
  double busiestMs = 0;  // its busiest thread
};
// What each group of threads spent between `before` and `after`, busiest group first; the thread
// `mainTid` is the group "main" on its own. Threads that started in between count from zero,
// ones that ended are left out.
std::vector<ThreadGroup> ThreadCpuBetween(const std::vector<ThreadTime>& before,
                                          const std::vector<ThreadTime>& after, int mainTid);

// One line: "main 4.10 ms, llvmpipe x15 9.30 ms (busiest 0.80)", each figure divided by `per`.
std::string FormatThreadGroups(const std::vector<ThreadGroup>& groups, double per);

}  // namespace app
