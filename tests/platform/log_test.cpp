/*
 * Runs one scenario through engine::Log: lines logged before a file is attached, an append by a
 * second Log, and a file that cannot be opened. The steps build on each other, since the second
 * Log reopens the file that the first one wrote.
 */
#include "platform/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A host echoes what matters to stderr and keeps everything, earlier lines too, in its file.
TEST(Log, InfoLinesGoToTheFileAndWarningsAlsoToStderr) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // directory.
  auto dir = std::filesystem::path(::testing::TempDir()) / ("casino_log_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string path = (dir / "casino.log").string();
  engine::Log log;
  log.SetEcho(true);
  ::testing::internal::CaptureStderr();
  log.Info("Init");
  log.Write("store: cannot save");
  // Opened only after two lines were logged, so finding "Init" in the file proves that earlier
  // lines are written out on opening.
  ASSERT_TRUE(log.OpenFile(path, nullptr));
  log.Error("Level template refused");
  log.Info("second");
  std::string err = ::testing::internal::GetCapturedStderr();
  // An exact match, so an echoed info line would fail it too.
  EXPECT_EQ(err, "store: cannot save\nLevel template refused\n");
  EXPECT_EQ(log.Lines().size(), 4u);  // tests still read every line
  EXPECT_EQ(log.LevelOf(0), engine::LogLevel::Info);
  std::string file = ReadFile(path);
  for (const char* line : {" info: Init\n", " warning: store: cannot save\n",
                           " error: Level template refused\n", " info: second\n"})
    EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
  EXPECT_LT(file.find("Init"), file.find("second"));

  // A later run appends; a file grown past 1 MiB is moved to .1 first.
  { std::ofstream(path, std::ios::app) << std::string(1100000, 'x') << "\n"; }
  // 1,100,000 bytes exceed 1 MiB (1,048,576), so this open has to move the file.
  engine::Log next;
  ASSERT_TRUE(next.OpenFile(path, nullptr));
  next.Info("third");
  EXPECT_EQ(ReadFile(path).find("Init"), std::string::npos);
  EXPECT_NE(ReadFile(path).find(" info: third\n"), std::string::npos);
  EXPECT_NE(ReadFile(path + ".1").find(" info: Init\n"), std::string::npos);

  std::string why;
  engine::Log nowhere;
  // The parent directory does not exist, so opening fails and fills in the reason.
  EXPECT_FALSE(nowhere.OpenFile((dir / "missing" / "casino.log").string(), &why));
  EXPECT_FALSE(why.empty());
  nowhere.Info("kept in memory");
  EXPECT_TRUE(nowhere.Contains("kept in memory"));
  std::filesystem::remove_all(dir);
}

}  // namespace
