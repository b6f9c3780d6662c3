#if CASINO_WINDOW
// The benchmark's per-thread CPU figures: read from the kernel's task folder, grouped by thread
// name, measured between two readings.
#include "app/window/thread_times.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace app {
namespace {

namespace fs = std::filesystem;

// A task folder as /proc/PID/task shows it: one folder per thread with its name and its stat
// line (user and system time in ticks of 10 ms, fields 14 and 15).
void WriteThread(const fs::path& dir, int tid, const std::string& comm, const std::string& statName,
                 int utime, int stime) {
  fs::create_directories(dir / std::to_string(tid));
  std::ofstream(dir / std::to_string(tid) / "comm") << comm << "\n";
  std::ofstream(dir / std::to_string(tid) / "stat")
      << tid << " (" << statName << ") S 1 1 1 0 -1 4194304 98 0 0 0 " << utime << " " << stime
      << " 0 0 20 0 1 0 63555\n";
}

TEST(ThreadTimes, ReadsEveryThreadOfATaskFolderAndGroupsThemBetweenTwoReadings) {
  fs::path dir = fs::temp_directory_path() /
                 ("thread_times_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(dir);
  WriteThread(dir, 100, "casino", "casino", 50, 10);
  // A name with blanks and a closing parenthesis must not shift the fields.
  WriteThread(dir, 101, "llvmpipe-0", "odd) name (x", 200, 0);
  WriteThread(dir, 102, "llvmpipe-1", "llvmpipe-1", 100, 0);
  WriteThread(dir, 104, "spare-1", "spare-1", 7, 0);  // never busy in between
  fs::create_directories(dir / "not-a-thread");
  std::vector<ThreadTime> before = ReadThreadTimes(dir.string());
  ASSERT_EQ(before.size(), 4u);
  for (const ThreadTime& t : before)
    if (t.tid == 101) {
      EXPECT_DOUBLE_EQ(t.cpuMs, 2000.0);
    }

  WriteThread(dir, 100, "casino", "casino", 60, 20);          // main: +200 ms
  WriteThread(dir, 101, "llvmpipe-0", "llvmpipe-0", 230, 0);  // +300 ms
  WriteThread(dir, 102, "llvmpipe-1", "llvmpipe-1", 110, 0);  // +100 ms
  WriteThread(dir, 103, "casino", "casino", 5, 0);            // started in between: +50 ms
  std::vector<ThreadGroup> g = ThreadCpuBetween(before, ReadThreadTimes(dir.string()), 100);
  ASSERT_EQ(g.size(), 4u);
  EXPECT_EQ(g[0].name, "llvmpipe");  // busiest group first
  EXPECT_EQ(g[0].threads, 2);
  EXPECT_DOUBLE_EQ(g[0].cpuMs, 400.0);
  EXPECT_DOUBLE_EQ(g[0].busiestMs, 300.0);
  EXPECT_EQ(g[1].name, "main");  // the main thread apart from others of the same name
  EXPECT_DOUBLE_EQ(g[1].cpuMs, 200.0);
  EXPECT_EQ(g[2].name, "casino");
  EXPECT_DOUBLE_EQ(g[2].cpuMs, 50.0);
  EXPECT_EQ(g[3].name, "spare");
  EXPECT_DOUBLE_EQ(g[3].cpuMs, 0.0);
  // Idle groups are left out of the line.
  EXPECT_EQ(FormatThreadGroups(g, 100.0), "llvmpipe x2 4.00 ms (busiest 3.00), main 2.00 ms, casino 0.50 ms");
  fs::remove_all(dir);
  EXPECT_TRUE(ReadThreadTimes(dir.string()).empty());  // no such folder
}

TEST(ThreadTimes, ThisProcessesThreadsShowTheirOwnWork) {
  int self = CurrentThreadId();
  if (self == 0 || !fs::exists("/proc/self/task")) GTEST_SKIP() << "no task folder here";
  std::vector<ThreadTime> before = ReadThreadTimes();
  // A thread busy for 30 ms of CPU, still there at the second reading, beside a main thread that
  // only waits for it.
  std::atomic<bool> busyDone{false}, release{false};
  std::thread worker([&] {
    double until = CurrentThreadCpuMs() + 30.0;
    volatile double x = 0;
    while (CurrentThreadCpuMs() < until) x = x + 1.0;
    busyDone = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!busyDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::vector<ThreadGroup> g = ThreadCpuBetween(before, ReadThreadTimes(), self);
  release = true;
  worker.join();
  double main = -1, others = 0;
  for (const auto& t : g) {
    if (t.name == "main")
      main = t.cpuMs;
    else
      others += t.cpuMs;
  }
  EXPECT_GE(main, 0.0);
  EXPECT_LT(main, 25.0);
  EXPECT_GE(others, 29.0);
}

}  // namespace
}  // namespace app
#endif
