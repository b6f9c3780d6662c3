#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct FilesFixture : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("casino-files-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

// An output name is replaced whole, a link at it is replaced rather than followed, and anything
// that is not a file (a folder, a device such as /dev/full) is a failure that says so.
TEST_F(FilesFixture, OutputsReplaceTheNameNeverWhatALinkPointsAt) {
  fs::path victim = dir / "victim";
  std::ofstream(victim) << "keep";
  fs::create_symlink(victim, dir / "link.txt");
  std::ofstream(dir / "old.txt") << "a much longer old content";
  fs::create_directories(dir / "folder");
  struct Case {
    fs::path path;
    bool ok;
    const char* why;
  };
  const Case cases[] = {
      {dir / "new.txt", true, ""},
      {dir / "old.txt", true, ""},
      {dir / "link.txt", true, ""},
      {dir / "folder", false, "is a folder"},
      {"/dev/full", false, "is not a regular file"},
      {dir / "missing" / "x.txt", false, "cannot make a file beside it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string why;
    EXPECT_EQ(engine::WriteFileReplacing(c.path.string(), "fresh", why), c.ok);
    if (c.ok) {
      EXPECT_EQ(ReadAll(c.path), "fresh");
      EXPECT_FALSE(fs::is_symlink(c.path));
    } else {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
  }
  EXPECT_EQ(ReadAll(victim), "keep");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  // No temporary file is left behind, after success or failure.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  std::string why;
  EXPECT_TRUE(engine::CanWriteInDir(dir.string(), why)) << why;
  EXPECT_FALSE(engine::CanWriteInDir((dir / "missing").string(), why));
}

}  // namespace
