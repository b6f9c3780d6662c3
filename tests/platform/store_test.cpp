/*
 * Exercises the key-value save store through its public calls, then checks the outcome from
 * outside: by reading the same file with SQLite directly, by comparing raw bytes and by searching
 * the log for expected words. The usual path is a TempDir for the folder, OpenStoreFile on a save
 * in it, Set and Delete calls that queue a frame, Commit to write it, and a close before the file
 * is read or opened again. Crashes, kills, file size limits and dropped privileges are acted out
 * in forked children, since they would end or alter the test process itself. Tables of cases feed
 * the same test body with different stores, bad files or locked places. Declaration order matters
 * in the tests: the folder and the log come before the store, so that they outlive it.
 */
#include "platform/store.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Entry = std::pair<std::string, KvStore::Value>;

// A file that cannot be opened gives empty text, just as an empty file does, so a test that must
// tell the two apart has to check for the file separately.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// An existing file keeps its name and permissions but loses all its old bytes. The length comes
// from the view, so zero bytes inside it are written too, and an empty view leaves a file of
// length zero.
void WriteBytes(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on a file with SQLite directly, as a player with the sqlite3 tool would.
void RawExec(const fs::path& p, const std::string& sql) {
  // A failed ASSERT returns from this helper only; the calling test records the failure and goes
  // on with its next statement.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // The text is copied before sqlite3_free releases it, and the result is asserted only after the
  // close, because a failed ASSERT returns at once and would leave the database open.
  std::string msg = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// "key|type|value" rows of the kv table, in key order, but for the store's own checksum row.
std::vector<std::string> RawRows(const fs::path& p) {
  // Trouble is returned as a row such as "<cannot open>" instead of being asserted, so the
  // caller's comparison with the expected rows fails and shows the cause.
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  // Read-only mode without the create flag keeps the check from making an empty database where the
  // store failed to write one.
  if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite can hand back a connection even when opening fails, and that connection still has to
    // be closed.
    sqlite3_close(db);
    return {"<cannot open>"};
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, typeof(value), value FROM kv WHERE key != '#checksum' ORDER BY key",
                         -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      // The length comes from sqlite3_column_bytes, asked for after sqlite3_column_text has done
      // any conversion, so a zero byte inside a value is kept: a three-byte value with a zero in
      // the middle yields three bytes. An SQL NULL gives a null pointer and length 0, hence an
      // empty string.
      auto text = [&](int c) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        return std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, c)));
      };
      rows.push_back(text(0) + "|" + text(1) + "|" + text(2));
    }
  } else {
    rows.push_back(std::string("<error> ") + sqlite3_errmsg(db));
  }
  // After a failed prepare the statement is still null, which sqlite3_finalize accepts as nothing
  // to do, so both branches can share this ending.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

// Owns a new folder under /tmp and removes it with all it holds. Declare it before any store
// opened inside it: locals are destroyed in reverse order, so the store then closes while its
// folder still exists.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X characters with the name it chose, so the template has to be a
    // writable array and not a pointer to a literal.
    char tpl[] = "/tmp/store_test.XXXXXX";
    const char* d = mkdtemp(tpl);
    if (d) path_ = d;
  }
  ~TempDir() {
    // The error_code overloads keep failures from throwing out of a destructor. Rights are added
    // to each entry before the iterator moves on, because the iterator enters a folder only on the
    // step after visiting it, and a locked folder could not be entered then.
    std::error_code ec;
    // Tests lock files and folders; give them back so they can be removed.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  // Gives a string and not a path because the store takes its file name as text, and suffixes such
  // as "-wal" are then simply appended.
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// Forks; the child runs `body` and reports what went wrong (empty text: nothing) through a pipe.
// The child leaves with _exit, so a missing Commit really is a process that never committed.
std::string InChild(const std::function<std::string()>& body, const std::function<void()>& before = {}) {
  // Only the text sent through the pipe comes back. Variables the child changes are its own
  // copies, so a body cannot hand results to the test through its captures.
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string out;
    if (before) before();
    // Objects local to `body` are destroyed when it returns, so a store opened there closes
    // normally before the _exit below. A body that wants to leave its store unclosed has to call
    // _exit itself.
    out = body();
    ssize_t n = write(fds[1], out.data(), out.size());
    (void)n;
    _exit(0);
  }
  // The parent has to give up its own write end, or the read loop below would never see the end of
  // the stream, even after the child has gone.
  close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  // Waiting comes after the pipe has been drained. A child with more text than the pipe can hold
  // would otherwise block in write while the parent blocked here.
  waitpid(pid, &status, 0);
  // A body that leaves by _exit(0) sends nothing and yields empty text, which counts as success.
  // Death by a signal or a nonzero code adds this note, so a crashed child cannot pass for one
  // that had nothing to report.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += " [child did not exit cleanly]";
  return out;
}

std::string JoinLog(const Log& log) {
  std::string s;
  for (const auto& l : log.Lines()) s += l + "\n";
  return s;
}

// ---- The API, the same for the file store and the memory store ----

struct StoreMaker {
  // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  // Both makers take the folder and the log so that one test body can serve them; the memory
  // store's maker ignores the two.
  std::function<std::unique_ptr<KvStore>(const TempDir&, Log&)> make;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const StoreMaker& c, std::ostream* os) {
  *os << c.name;
}

// Tests of this suite run against both kinds of store, so they can rely only on behaviour the two
// share and say nothing about files or paths.
class StoreApi : public ::testing::TestWithParam<StoreMaker> {};

TEST_P(StoreApi, DefaultsTypesAndOrder) {
  TempDir dir;
  Log log;
  auto store = GetParam().make(dir, log);
  KvStore& s = *store;

  // An absent key reads as the caller's default, or as 0 when none is given. Asking does not
  // create the key: "LEVEL" is read with default 1 and HasKey still says no afterwards.
  EXPECT_EQ(s.GetInt("ID_CURRENCY_CURRENT"), 0);
  EXPECT_EQ(s.GetInt("LEVEL", 1), 1);
  EXPECT_EQ(s.GetString("SOUND", "True"), "True");
  EXPECT_FALSE(s.HasKey("LEVEL"));

  s.SetInt("b", 5);
  s.SetString("a", "text");
  EXPECT_EQ(s.GetInt("b", 9), 5);
  EXPECT_EQ(s.GetString("a", "x"), "text");
  // A key of the other type reads as the default.
  EXPECT_EQ(s.GetString("b", "def"), "def");
  EXPECT_EQ(s.GetInt("a", 7), 7);

  // The latest write decides the type.
  s.SetString("b", "now text");
  s.SetInt("a", -3);
  EXPECT_EQ(s.GetString("b"), "now text");
  EXPECT_EQ(s.GetInt("b", 9), 9);
  EXPECT_EQ(s.GetInt("a"), -3);

  s.SetInt("c", 1);
  s.DeleteKey("c");
  // Deleting a key that was never set has to be harmless, and the entries compared below must show
  // no trace of it.
  s.DeleteKey("never there");
  EXPECT_FALSE(s.HasKey("c"));
  EXPECT_EQ(s.GetInt("c", 4), 4);
  s.Commit();

  // Entries come back in key order and not in the order of writing: "b" was set first, yet "a"
  // leads. Each key appears once with its last value and type, and the deleted "c" is gone.
  std::vector<Entry> want{{"a", -3}, {"b", std::string("now text")}};
  EXPECT_EQ(s.Entries(), want);
  // Text read where a number is expected is said once per key (where the store has a log).
  for (const auto& line : log.Lines())
    EXPECT_NE(line.find("where a whole number is expected"), std::string::npos);
  // Two lines at most, because two keys were read as numbers while they held text: "a" with "text"
  // and "b" with "now text". The reverse, a number read as text, is expected to be silent.
  EXPECT_LE(log.Lines().size(), 2u) << JoinLog(log);
}

// The last argument builds the readable suffix, so that a failure names the "Memory" or the "File"
// run and not just an index.
INSTANTIATE_TEST_SUITE_P(
    Both, StoreApi,
    ::testing::Values(StoreMaker{"Memory", [](const TempDir&, Log&) { return MakeMemoryStore(); }},
                      StoreMaker{"File", [](const TempDir& d,
                                            Log& log) { return OpenStoreFile(d / "save.db", log); }}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty path is how a caller can tell that nothing will reach the disk; later tests compare
// with it to recognise a store that fell back to memory.
TEST(Store, MemoryStoreHasNoPath) {
  EXPECT_EQ(MakeMemoryStore()->Path(), "");
}

// ---- Durability ----

TEST(StoreFile, ValuesSurviveReopenWithSqlTypesInTheFile) {
  TempDir dir;
  std::string path = dir / "save.db";
  // Quotes, a semicolon, an SQL comment mark and two multi-byte UTF-8 characters: the value has to
  // travel as data, since it would break or change any statement it was pasted into.
  std::string tricky = "it's \"quoted\"; DROP TABLE kv; -- \xc3\xa9\xe2\x82\xac";
  // The explicit length keeps the zero byte; built from the literal alone, the string would end
  // after "a".
  std::string withNul("a\0b", 3);
  {
    // The inner scope closes the store before the rows are read from outside, and puts its log out
    // of reach of the second opening.
    Log log;
    auto s = OpenStoreFile(path, log);
    EXPECT_EQ(s->Path(), path);
    s->SetInt("ID_CURRENCY_CURRENT", 1000);
    s->SetInt("MIN", INT_MIN);
    s->SetInt("MAX", INT_MAX);
    s->SetString("ID_USER_NAME", tricky);
    s->SetString("EMPTY", "");
    s->SetString("NUL", withNul);
    s->SetInt("SWITCHED", 1);
    s->SetInt("GONE", 1);
    s->Commit();
    // A later frame changes the type of one key and removes another.
    s->SetString("SWITCHED", "True");
    s->DeleteKey("GONE");
    s->Commit();
    EXPECT_TRUE(log.Lines().empty()) << JoinLog(log);
  }
  // Rows are in key order, "GONE" is absent and "SWITCHED" shows only its later type. The length
  // 12 is the nine characters of "NUL|text|" plus the three bytes of the value, whose zero would
  // otherwise cut the string short.
  std::vector<std::string> want{"EMPTY|text|",
                                "ID_CURRENCY_CURRENT|integer|1000",
                                "ID_USER_NAME|text|" + tricky,
                                "MAX|integer|2147483647",
                                "MIN|integer|-2147483648",
                                std::string("NUL|text|a\0b", 12),
                                "SWITCHED|text|True"};
  EXPECT_EQ(RawRows(path), want);

  // A second store with a new log shows that the values come from the file and not from memory,
  // and that an ordinary reopening has nothing to report.
  Log log;
  auto s = OpenStoreFile(path, log);
  EXPECT_TRUE(log.Lines().empty()) << JoinLog(log);
  std::vector<Entry> entries{{"EMPTY", std::string()},
                             {"ID_CURRENCY_CURRENT", 1000},
                             {"ID_USER_NAME", tricky},
                             {"MAX", INT_MAX},
                             {"MIN", INT_MIN},
                             {"NUL", withNul},
                             {"SWITCHED", std::string("True")}};
  EXPECT_EQ(s->Entries(), entries);
}

TEST(StoreFile, MissingDirectoriesAreCreated) {
  TempDir dir;
  // None of the folders a, b and c exists yet, so opening has to make the whole chain, and do so
  // without a log line.
  std::string path = dir / "a/b/c/save.db";
  Log log;
  {
    auto s = OpenStoreFile(path, log);
    EXPECT_EQ(s->Path(), path);
    s->SetInt("IS_FIRST_TIME", 1);
    s->Commit();
  }
  EXPECT_TRUE(log.Lines().empty()) << JoinLog(log);
  EXPECT_EQ(RawRows(path), std::vector<std::string>{"IS_FIRST_TIME|integer|1"});
}

TEST(StoreFile, ZeroLengthFileIsAnEmptyStore) {
  TempDir dir;
  std::string path = dir / "save.db";
  // An empty file counts as a new save only when nothing lies beside it. With a backup copy or a
  // write-ahead log next to it, the bad-file tests below expect it to be moved aside and reported.
  WriteBytes(path, "");
  Log log;
  auto s = OpenStoreFile(path, log);
  EXPECT_EQ(s->Path(), path);
  EXPECT_TRUE(s->Entries().empty());
  EXPECT_TRUE(log.Lines().empty()) << JoinLog(log);
}

// ---- One frame is all or nothing ----

TEST(StoreFile, FrameWithoutCommitIsLostWhole) {
  TempDir dir;
  std::string path = dir / "save.db";
  std::string problems = InChild([&] {
    Log log;
    auto s = OpenStoreFile(path, log);
    s->SetInt("A", 1);
    s->SetString("T", "first");
    s->Commit();
    // The next frame's writes, then a crash before its commit.
    s->SetInt("A", 2);
    s->SetInt("B", 2);
    s->SetString("T", "second");
    s->DeleteKey("A");
    s->SetInt("C", 3);
    // Leaving here skips the store's destructor, so closing gets no chance to write what is
    // queued. The unreachable return only gives the lambda the return type InChild needs.
    _exit(0);
    return std::string();
  });
  EXPECT_EQ(problems, "");
  // "A" still holds 1 although it was set to 2 and then deleted, "T" keeps its first text, and "B"
  // and "C" never appear: nothing of the second frame got through.
  EXPECT_EQ(RawRows(path), (std::vector<std::string>{"A|integer|1", "T|text|first"}));
}

// Most frames write back what the keys already hold: nothing is queued, so nothing is committed;
// a new key (even at 0), a changed value or a changed type still is.
TEST(StoreFile, WritingTheHeldValueQueuesNothing) {
  TempDir dir;
  Log log;
  auto s = OpenStoreFile(dir / "save.db", log);
  s->SetInt("A", 1);
  s->SetString("T", "x");
  s->Commit();
  // Same keys, same values, same types as just committed, so the queue has to stay empty.
  s->SetInt("A", 1);
  s->SetString("T", "x");
  EXPECT_EQ(s->PendingCount(), 0u);
  struct Case {
    std::function<void()> write;
    const char* row;
  };
  // The cases run in sequence on one store, each starting from what the last one left: "A" goes
  // from 1 to 2 and then to the text "2", which differs in type alone. "Z" at 0 equals the default
  // of a read, but the key is new, so it counts. Each write touches one key, hence a pending count
  // of 1.
  for (const Case& c :
       {Case{[&] { s->SetInt("Z", 0); }, "Z|integer|0"}, Case{[&] { s->SetInt("A", 2); }, "A|integer|2"},
        Case{[&] { s->SetString("A", "2"); }, "A|text|2"}, Case{[&] { s->SetInt("T", 0); }, "T|integer|0"}}) {
    c.write();
    EXPECT_EQ(s->PendingCount(), 1u) << c.row;
    s->Commit();
    // The rows are read while the store is still open, so a match proves that Commit wrote the
    // change and not the close.
    auto rows = RawRows(dir / "save.db");
    EXPECT_NE(std::find(rows.begin(), rows.end(), c.row), rows.end()) << c.row;
  }
  EXPECT_TRUE(log.Lines().empty()) << JoinLog(log);
}

TEST(StoreFile, KilledWhileCommittingNeverKeepsHalfAFrame) {
  // A child commits frames of 200 writes (all keys set to the frame number) as fast as it can and
  // is killed at varying moments; every reopened file must hold one whole frame.
  constexpr int kKeys = 200;
  // Six rounds vary the moment of the kill: the parent waits for 3 + 5 * round finished frames and
  // then 137 * round microseconds more. Round 2, for example, waits for 13 frames and 274
  // microseconds.
  for (int round = 0; round < 6; ++round) {
    TempDir dir;
    std::string path = dir / "save.db";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      Log log;
      auto s = OpenStoreFile(path, log);
      for (int frame = 1; frame < 1000000; ++frame) {
        // Setting all 200 keys to the frame number makes a torn frame visible, because the
        // reopened save would then hold two different numbers.
        for (int k = 0; k < kKeys; ++k) s->SetInt("K" + std::to_string(k), frame);
        s->SetString("TEXT", std::to_string(frame));
        s->Commit();
        char c = 1;
        // One byte goes out after each Commit has returned, so the number of bytes read by the
        // parent is a lower bound for the frames that must survive.
        if (write(fds[1], &c, 1) != 1) _exit(1);
      }
      _exit(0);
    }
    close(fds[1]);
    char c;
    for (int i = 0; i < 3 + round * 5; ++i) ASSERT_EQ(read(fds[0], &c, 1), 1);
    usleep(static_cast<useconds_t>(137 * round));
    // SIGKILL cannot be caught, so no destructor or exit handler of the child gets to finish or
    // tidy up the save.
    kill(pid, SIGKILL);
    // The child has to be gone before the save is opened again; while it runs, it still holds the
    // file, and a second process on the same save is refused.
    waitpid(pid, nullptr, 0);
    close(fds[0]);

    Log log;
    auto s = OpenStoreFile(path, log);
    EXPECT_TRUE(log.Lines().empty()) << JoinLog(log);
    int frame = s->GetInt("K0", -1);
    // The child goes on committing after the last byte the parent read, so the frame found may be
    // later than the count but not earlier. The default of -1 would fail here if "K0" had been
    // lost.
    EXPECT_GE(frame, 3 + round * 5);
    for (int k = 0; k < kKeys; ++k) ASSERT_EQ(s->GetInt("K" + std::to_string(k), -1), frame) << "key " << k;
    EXPECT_EQ(s->GetString("TEXT"), std::to_string(frame));
  }
}

TEST(StoreFile, WriteAheadLogStaysBoundedOverManyFrames) {
  // Checkpoints run off the frame; the log must still be copied back and restarted, not grow
  // for as long as the game runs.
  TempDir dir;
  std::string path = dir / "save.db";
  Log log;
  auto s = OpenStoreFile(path, log);
  constexpr int kFrames = 6000;  // one page or more each
  for (int i = 1; i <= kFrames; ++i) {
    s->SetInt("ID_CURRENCY_CURRENT", i);
    s->SetString("ID_USER_NAME", std::to_string(i));
    s->Commit();
  }
  // Measured while the store is open, since SQLite normally deletes the log when the last
  // connection closes. At one page or more per frame, 6000 frames would need over 24 MB if the log
  // were never restarted, well above this bound of about 16 MB.
  EXPECT_LT(fs::file_size(path + "-wal"), 4000u * 4096u);
  // Closing comes before the raw read, so the rows compared below are what the store left behind
  // for good.
  s.reset();
  EXPECT_EQ(RawRows(path),
            (std::vector<std::string>{"ID_CURRENCY_CURRENT|integer|6000", "ID_USER_NAME|text|6000"}));
  EXPECT_TRUE(log.Lines().empty()) << JoinLog(log);
}

// ---- Bad files ----

struct BadFile {
  // Besides naming the test, this text is compared in the fresh-start test, which skips
  // "EmptyFile"; renaming that case would make it run there and fail.
  const char* name;
  std::function<void(const std::string& path)> make;
  const char* reason;  // SQLite's words for it, expected in the message
};

// Leaves exactly one row, money at 55, in a properly closed save. Later tests count on both facts,
// through the value 55 and the words "loaded its 1 saved values". The close also leaves a backup
// copy beside the file.
void MakeValidSave(const std::string& path) {
  Log log;
  auto s = OpenStoreFile(path, log);
  s->SetInt("ID_CURRENCY_CURRENT", 55);
  s->Commit();
}

// A save whose latest frame is only in its write-ahead log, as a crash leaves it.
std::string MakeCrashedLog(const std::string& path) {
  MakeValidSave(path);  // the file itself holds the first page, so a bad one shows
  // The child commits 56 and exits without closing, so the new value stays in the log while the
  // file itself still has 55.
  InChild([&] {
    Log log;
    auto s = OpenStoreFile(path, log);
    s->SetInt("ID_CURRENCY_CURRENT", 56);
    s->Commit();
    _exit(0);
    return std::string();
  });
  // The log is read as plain bytes. Opening the save with SQLite here could copy the log back into
  // the file and delete it.
  return ReadBytes(path + "-wal");
}

void MakeTruncated(const std::string& path) {
  {
    Log log;
    auto s = OpenStoreFile(path, log);
    // 3000 values of 40 characters make at least 120,000 bytes, so the table spans many pages.
    // Cutting the file in half then leaves a good header on the first page that refers to pages no
    // longer there.
    for (int i = 0; i < 3000; ++i) s->SetString("KEY_" + std::to_string(i), std::string(40, 'x'));
    s->Commit();
  }  // closing checkpoints the log into the file
  fs::resize_file(path, fs::file_size(path) / 2);
}

void PrintTo(const BadFile& c, std::ostream* os) {
  *os << c.name;
}

// Each bad file goes through two tests: one with no copy to return to, where the game starts
// fresh, and one with a copy beside it, which has to be restored.
class StoreBadFile : public ::testing::TestWithParam<BadFile> {};

// Some cases build their file through the store, whose close leaves copies behind. Removing a name
// that does not exist is no error, so this can be called whether or not there are any.
void DropBackups(const std::string& path) {
  for (const char* suffix : {".backup", ".backup.1"}) fs::remove(path + suffix);
}

TEST_P(StoreBadFile, IsMovedAsideAndTheGameStartsFresh) {
  // The name is wrapped in a string because comparing two char pointers with == would compare
  // addresses and not text.
  if (std::string(GetParam().name) == "EmptyFile")
    GTEST_SKIP() << "with no copy beside it an empty file is a new save (ZeroLengthFileIsAnEmptyStore)";
  TempDir dir;
  std::string path = dir / "save.db";
  GetParam().make(path);
  DropBackups(path);  // no copy to go back to
  // Taken before the store sees the file, so the comparison at the end shows that the move changed
  // nothing in it.
  std::string before = fs::is_directory(path) ? "<dir>" : ReadBytes(path);

  Log log;
  {
    auto s = OpenStoreFile(path, log);
    EXPECT_EQ(s->Path(), path);
    EXPECT_TRUE(s->Entries().empty());
    s->SetInt("LEVEL", 2);
    s->Commit();
  }
  // One message has to tell the whole story: which file, what SQLite said about it, that the game
  // starts fresh, and the name the old file now has.
  ASSERT_EQ(log.Lines().size(), 1u) << JoinLog(log);
  const std::string& line = log.Lines()[0];
  EXPECT_NE(line.find(path), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
  EXPECT_NE(line.find("fresh"), std::string::npos) << line;

  // The old file is kept, untouched, under the name the message gives.
  std::vector<fs::path> aside;
  // A log or shared-memory file moved along with the save carries the same prefix, so those names
  // are left out and only the moved save itself is counted.
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("save.db.corrupt-", 0) == 0 &&
        e.path().string().find("-wal") == std::string::npos &&
        e.path().string().find("-shm") == std::string::npos)
      aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;
  EXPECT_TRUE((fs::is_directory(aside[0]) ? "<dir>" : ReadBytes(aside[0])) == before) << "moved file differs";

  // Only the new value is present: nothing of the bad file was carried over, and the fresh save
  // took the original name.
  EXPECT_EQ(RawRows(path), std::vector<std::string>{"LEVEL|integer|2"});
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreBadFile,
                         ::testing::Values(BadFile{"Garbage",
                                                   [](const std::string& p) {
                                                     WriteBytes(p, std::string(5000, '\x5a') + "not a save");
                                                   },
                                                   "file is not a database"},
                                           BadFile{"Truncated", MakeTruncated, "malformed"},
                                           BadFile{"GarbageHeaderOfRightSize",
                                                   [](const std::string& p) {
                                                     // The magic text at the start is right and the rest
                                                     // of the header is zero, so the rejection has to
                                                     // come from the fields after the magic and not from
                                                     // the first sixteen bytes.
                                                     std::string bytes(8192, '\0');
                                                     bytes.replace(0, 16, "SQLite format 3");
                                                     WriteBytes(p, bytes);
                                                   },
                                                   "not a database"},
                                           BadFile{"EmptyFile",
                                                   [](const std::string& p) { WriteBytes(p, ""); },
                                                   "the file is empty"},
                                           BadFile{"EmptyFileWithALog",
                                                   [](const std::string& p) {
                                                     // The log keeps the frame with 56 while the file is
                                                     // emptied. SQLite alone would take such a file for a
                                                     // new database, so the reason expected here is about
                                                     // the log.
                                                     MakeCrashedLog(p);
                                                     WriteBytes(p, "");
                                                   },
                                                   "write-ahead log"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(StoreBadFile, IsMovedAsideAndTheBackupCopyRestored) {
  // The copy written at the last clean exit holds what the save held then.
  TempDir dir;
  std::string path = dir / "save.db";
  {
    Log log;
    auto s = OpenStoreFile(path, log);
    s->SetInt("MINIGAME_DICE_UNLOCKED", 1);
    s->SetString("ID_USER_NAME", "Ann");
    s->Commit();
  }
  ASSERT_TRUE(fs::is_regular_file(path + ".backup"));
  // The good copy waits under another name while the bad file is made, because the maker may open
  // a store of its own that writes copies, and DropBackups then deletes every copy under the usual
  // names. It is moved back once both are done.
  fs::rename(path + ".backup", dir / "kept");
  fs::remove(path);
  fs::remove(path + "-wal");
  GetParam().make(path);
  DropBackups(path);
  fs::rename(dir / "kept", path + ".backup");
  std::string before = ReadBytes(path);

  Log log;
  auto s = OpenStoreFile(path, log);
  ASSERT_EQ(log.Lines().size(), 1u) << JoinLog(log);
  const std::string& line = log.Lines()[0];
  EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
  EXPECT_NE(line.find("restored the backup copy of "), std::string::npos) << line;
  EXPECT_NE(line.find(" UTC (" + path + ".backup)"), std::string::npos) << line;
  EXPECT_EQ(s->GetInt("MINIGAME_DICE_UNLOCKED"), 1);
  EXPECT_EQ(s->GetString("ID_USER_NAME"), "Ann");
  // 12 is the length of "moved it to ". The name then runs up to the next space, which works
  // because the temporary path contains none.
  std::string aside = line.substr(line.find("moved it to ") + 12);
  aside = aside.substr(0, aside.find(' '));
  EXPECT_TRUE(ReadBytes(aside) == before) << "moved file differs";
  s->SetInt("LEVEL", 2);
  s->Commit();
  s.reset();
  // The restored store is an ordinary one: a new write joins the two restored values in the file
  // under the original name.
  EXPECT_EQ(RawRows(path), (std::vector<std::string>{"ID_USER_NAME|text|Ann", "LEVEL|integer|2",
                                                     "MINIGAME_DICE_UNLOCKED|integer|1"}));
}

TEST(StoreFile, WriteAheadLogMovesWithTheBadFile) {
  // SQLite deletes a log it cannot use when it closes, and takes an empty file for a new
  // database; the log may hold the latest progress, so it goes aside with its file.
  struct Case {
    // The three contents reach the store in different ways: 23 bytes, too short for SQLite's
    // 100-byte header, then 5000 bytes with a wrong header, and last an empty file that SQLite
    // would accept as new.
    std::string db;
    const char* reason;
  };
  const Case cases[] = {
      {"garbage garbage garbage", "not a database"},
      {std::string(5000, 'Z'), "not a database"},
      {"", "write-ahead log"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string path = dir / "save.db";
    std::string wal = MakeCrashedLog(path);
    // The header of a write-ahead log takes 32 bytes, so a longer file shows that the crash really
    // left some logged pages to lose.
    ASSERT_GT(wal.size(), 32u);
    WriteBytes(path, c.db);
    Log log;
    auto s = OpenStoreFile(path, log);
    ASSERT_EQ(log.Lines().size(), 1u) << JoinLog(log);
    EXPECT_NE(log.Lines()[0].find(c.reason), std::string::npos) << log.Lines()[0];
    std::string movedLog, movedDb;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      std::string n = e.path().filename().string();
      EXPECT_EQ(n.find("kept"), std::string::npos) << n;
      // Only moved files matter here; the fresh save and its own companions keep the plain name. A
      // moved name ending in "-wal" is the log, one with "-shm" is ignored, and what remains is
      // the save.
      if (n.rfind("save.db.corrupt-", 0) != 0) continue;
      if (n.size() > 4 && n.substr(n.size() - 4) == "-wal")
        movedLog = ReadBytes(e.path());
      else if (n.find("-shm") == std::string::npos)
        movedDb = ReadBytes(e.path());
    }
    // Byte for byte the same log, so the frame it holds could still be recovered by hand together
    // with the moved file.
    EXPECT_TRUE(movedLog == wal) << c.reason;
    EXPECT_TRUE(movedDb == c.db);
    EXPECT_EQ(s->Path(), path);
  }
}

TEST(StoreFile, StrayJournalsAreMovedAsideNotDeleted) {
  // SQLite deletes a journal it cannot use without a word; it may be the player's only copy.
  struct Case {
    // Names the case in the trace of a failure, as all cases share one test body.
    const char* name;
    bool save;           // a valid save (55 money) beside the journal
    const char* suffix;  // which journal
    std::string bytes;   // its contents
    const char* reason;  // in the log line
  };
  const Case cases[] = {
      {"LoneLog", false, "-wal", "", "has no save file beside it"},
      {"LoneGarbageLog", false, "-wal", "some bytes", "has no save file beside it"},
      {"GarbageLog", true, "-wal", std::string(4096, 'g'), "is not a SQLite journal"},
      {"ShortLog", true, "-wal", "xy", "is not a SQLite journal"},
      {"GarbageRollbackJournal", true, "-journal", std::string(600, 'j'), "is not a SQLite journal"},
      {"LoneRollbackJournal", false, "-journal", "journal bytes", "has no save file beside it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = dir / "save.db";
    std::string bytes = c.bytes;
    // Empty bytes in the table stand for a log that has to be made at run time, because its
    // contents cannot be written down as a literal.
    if (bytes.empty()) {
      // A real log left by a crash, whose save was then removed.
      bytes = MakeCrashedLog(path);
      fs::remove(path);
    } else if (c.save) {
      MakeValidSave(path);
    }
    std::string journal = path + c.suffix;
    WriteBytes(journal, bytes);
    // Read after the journal is in place and before the store opens, so the later comparison
    // covers what the opening does to the save.
    std::string saveBefore = c.save ? ReadBytes(path) : "";

    Log log;
    auto s = OpenStoreFile(path, log);
    ASSERT_EQ(log.Lines().size(), 1u) << JoinLog(log);
    const std::string& line = log.Lines()[0];
    EXPECT_NE(line.find(journal), std::string::npos) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    EXPECT_NE(line.find("moved it to " + journal + ".corrupt-"), std::string::npos) << line;
    // The new name ends the line in this message, so there is nothing to cut off after it.
    std::string aside = line.substr(line.find("moved it to ") + 12);
    EXPECT_TRUE(ReadBytes(aside) == bytes) << "moved journal differs";
    // With a save present its 55 has to load as if the journal had not been there. Without one,
    // the default of -1 comes back, which shows that no value was taken from the journal.
    EXPECT_EQ(s->GetInt("ID_CURRENCY_CURRENT", -1), c.save ? 55 : -1);
    if (c.save) {
      // This has to come before the next write, which is allowed to change the save; only the
      // opening is bound to leave its bytes alone.
      EXPECT_TRUE(ReadBytes(path) == saveBefore) << "the save itself was changed";
    }
    s->SetInt("LEVEL", 2);
    s->Commit();
    EXPECT_EQ(s->GetInt("LEVEL"), 2);
    EXPECT_EQ(log.Lines().size(), 1u) << JoinLog(log);
  }
}

TEST(StoreFile, ADatabaseThatIsNotOursIsLeftInPlace) {
  // A sound SQLite file with someone else's `kv` table (--save pointed at the wrong file): not
  // corrupt, so not moved; nothing in it is ours to read or write.
  TempDir dir;
  std::string path = dir / "other.db";
  RawExec(path, "CREATE TABLE kv(a, b); INSERT INTO kv VALUES(1, 2);");
  std::string before = ReadBytes(path);
  Log log;
  // With no string given for a refusal, the store still has to be usable: it works in memory,
  // shows this by its empty path, and the reason goes to the log.
  auto s = OpenStoreFile(path, log);
  ASSERT_EQ(log.Lines().size(), 1u) << JoinLog(log);
  EXPECT_NE(log.Lines()[0].find("is not a save of this game"), std::string::npos) << log.Lines()[0];
  EXPECT_NE(log.Lines()[0].find("nothing was changed"), std::string::npos) << log.Lines()[0];
  EXPECT_EQ(s->Path(), "");
  s->SetInt("A", 1);
  s->Commit();
  EXPECT_EQ(s->GetInt("A"), 1);
  EXPECT_TRUE(ReadBytes(path) == before);
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
}

// ---- Foreign saves, version stamp and checksum ----

// The save as the game wrote it before saves carried a version stamp and a checksum.
void MakeUnstampedSave(const std::string& path, const std::string& rows) {
  // `rows` is more SQL, run in the same call after the table is made. Nothing sets user_version,
  // so it stays 0, and no checksum row is written.
  RawExec(path,
          "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) "
          "WITHOUT ROWID; " +
              rows);
}

// Reads the integer SQLite keeps for applications in the database header, which is 0 until someone
// sets it. The result -1 means it could not be read, so that case is not mistaken for an unstamped
// save.
int UserVersion(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  int v = -1;
  if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    v = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return v;
}

// Sorted because a directory iterator promises no order, and the lists are compared as a whole.
std::vector<std::string> DirNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(StoreFile, ForeignSavesAreRefusedAndLeftUntouched) {
  // Anything but exactly the game's one table is another program's file, or a save edited into
  // something the game cannot keep its promises on (a trigger can hang or veto every commit).
  const std::string ours = "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID; ";
  struct Case {
    const char* name;
    std::string sql;
    const char* reason;
  };
  // Each case departs from the expected layout in one respect. Declaring the value column TEXT,
  // for instance, makes SQLite store the number 5 as the text "5", so a number would lose its
  // type. Format 7 counts as newer because a save written by this store carries stamp 1.
  const Case cases[] = {
      {"ValueColumnDeclaredText",
       "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value TEXT) WITHOUT ROWID; INSERT INTO kv VALUES('A', "
       "5);",
       "its kv table is declared as"},
      {"NoPrimaryKey", "CREATE TABLE kv(key TEXT, value); INSERT INTO kv VALUES('A', 5);", "declared as"},
      {"ExtraNotNullColumn",
       "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value, owner NOT NULL) WITHOUT ROWID;", "declared as"},
      {"KvIsAView", "CREATE TABLE t(key, value); CREATE VIEW kv AS SELECT * FROM t;", "a view named \"kv\""},
      {"AbortingTrigger",
       ours + "CREATE TRIGGER veto BEFORE INSERT ON kv BEGIN SELECT raise(ABORT, 'no'); END;",
       "a trigger named \"veto\""},
      {"EndlessTrigger",
       ours + "CREATE TRIGGER spin AFTER UPDATE ON kv BEGIN WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
              "SELECT x + 1 "
              "FROM c) SELECT count(*) FROM c; END;",
       "a trigger named \"spin\""},
      {"IndexOnKv", ours + "CREATE INDEX byValue ON kv(value);", "an index named \"byValue\""},
      {"AnotherProgramsDatabase",
       "CREATE TABLE contacts(name, phone); INSERT INTO contacts VALUES('Bo', '555');",
       "a table named \"contacts\""},
      {"OursBesideAnotherTable", ours + "CREATE TABLE notes(text);", "a table named \"notes\""},
      {"NewerFormat", ours + "PRAGMA user_version = 7;", "a newer version of the game (save format 7)"},
      {"StampWithoutTables", "PRAGMA user_version = 1;", "version stamp 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = dir / "save.db";
    RawExec(path, c.sql);
    std::string before = ReadBytes(path);
    std::vector<std::string> names = DirNames(dir.path());

    Log log;
    std::string refused;
    // Passing a string for the refusal changes the contract: the result is null and the reason
    // lands in the string.
    auto s = OpenStoreFile(path, log, &refused);
    EXPECT_EQ(s, nullptr);
    EXPECT_NE(refused.find("save file " + path + " is not a save of this game"), std::string::npos)
        << refused;
    EXPECT_NE(refused.find(c.reason), std::string::npos) << refused;
    EXPECT_NE(refused.find("nothing was changed"), std::string::npos) << refused;
    EXPECT_TRUE(ReadBytes(path) == before) << "the file was written";
    // The same list of names as before means that no log, shared-memory file, backup copy or moved
    // file was left beside the refused one.
    EXPECT_EQ(DirNames(dir.path()), names);

    // Without a way to refuse, the game plays in memory and still writes nothing.
    Log log2;
    auto memory = OpenStoreFile(path, log2);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->Path(), "");
    memory->SetInt("A", 1);
    memory->Commit();
    // The store is closed before the bytes are compared, so anything it might write on closing
    // would be caught as well.
    memory.reset();
    EXPECT_TRUE(ReadBytes(path) == before) << "the file was written";
  }
}

TEST(StoreFile, SaveOfAnEarlierVersionIsStampedAndKeepsEveryValue) {
  TempDir dir;
  std::string path = dir / "save.db";
  MakeUnstampedSave(path, "INSERT INTO kv VALUES('ID_CURRENCY_CURRENT', 9261), ('ID_USER_NAME', 'Ann');");
  // Makes sure the save really starts unstamped; otherwise the later check for 1 would prove
  // nothing.
  ASSERT_EQ(UserVersion(path), 0);
  {
    Log log;
    auto s = OpenStoreFile(path, log);
    // A save that was never stamped has no checksum and opens without a word. A stamped one whose
    // checksum row has vanished is reported as damaged, as a later test shows.
    EXPECT_TRUE(log.Lines().empty()) << JoinLog(log);
    EXPECT_EQ(s->Entries(),
              (std::vector<Entry>{{"ID_CURRENCY_CURRENT", 9261}, {"ID_USER_NAME", std::string("Ann")}}));
    s->SetInt("ID_CURRENCY_CURRENT", 9300);
    s->Commit();
  }
  EXPECT_EQ(UserVersion(path), 1);
  // Queried by hand because RawRows leaves out the checksum row.
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT typeof(value) FROM kv WHERE key = '#checksum'", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "integer");
  sqlite3_finalize(st);
  sqlite3_close(db);

  Log log;
  auto s = OpenStoreFile(path, log);
  EXPECT_TRUE(log.Lines().empty()) << JoinLog(log);
  EXPECT_EQ(s->GetInt("ID_CURRENCY_CURRENT"), 9300);
  // The checksum row is the store's own: the game never sees it.
  EXPECT_FALSE(s->HasKey("#checksum"));
  // Two entries and not three: the checksum row is in the file, but it is kept out of the list as
  // well as out of HasKey.
  EXPECT_EQ(s->Entries().size(), 2u);
}

TEST(StoreFile, TextWhereANumberIsExpectedReadsAsTheNumberItSpells) {
  TempDir dir;
  std::string path = dir / "save.db";
  MakeUnstampedSave(
      path,
      "INSERT INTO kv VALUES('MONEY', '9261'), ('NEG', '-12'), ('BIG', '99999999999'), ('WORD', 'lots'), "
      "('SPACED', ' 5'), ('EMPTY', '');");
  Log log;
  auto s = OpenStoreFile(path, log);
  EXPECT_EQ(s->GetInt("MONEY"), 9261);
  EXPECT_EQ(s->GetInt("NEG", 3), -12);
  EXPECT_EQ(s->GetString("MONEY"), "9261");  // the text is still there as text
  // None of these spells an int exactly: 99999999999 is beyond 2147483647, "lots" has no digits, "
  // 5" starts with a space, and the last is empty. Each has to read as the caller's default.
  for (const char* key : {"BIG", "WORD", "SPACED", "EMPTY"}) {
    SCOPED_TRACE(key);
    // The count is taken anew for each key, so that the two reads that follow have to add exactly
    // one line between them.
    size_t lines = log.Lines().size();
    EXPECT_EQ(s->GetInt(key, 7), 7);
    EXPECT_EQ(s->GetInt(key, 7), 7);
    ASSERT_EQ(log.Lines().size(), lines + 1) << JoinLog(log);  // said once, not every frame
    EXPECT_NE(log.Lines().back().find(std::string("key \"") + key + "\""), std::string::npos)
        << log.Lines().back();
    EXPECT_NE(log.Lines().back().find("where a whole number is expected; reading 7"), std::string::npos);
  }
}

TEST(StoreFile, SilentDamageIsFoundByTheChecksumAndTheBackupRestored) {
  // Damage SQLite cannot see: the file is sound, a value is not what the game wrote.
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> damage;
  };
  // Flips one bit of the first letter, 0x57 to 0x53, and keeps the length, so the record stays
  // well formed and SQLite has no reason to complain. The text can be found in the file only
  // because the store was closed first and its log copied back.
  auto flipInFile = [](const std::string& path) {
    std::string bytes = ReadBytes(path);
    size_t at = bytes.find("Wanda");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = static_cast<char>(bytes[at] ^ 0x04);  // "Sanda"
    WriteBytes(path, bytes);
  };
  const Case cases[] = {
      {"BitFlippedInAValue", flipInFile},
      {"KeyVanished",
       [](const std::string& p) { RawExec(p, "DELETE FROM kv WHERE key = 'MINIGAME_DICE_UNLOCKED'"); }},
      {"ValueChanged",
       [](const std::string& p) { RawExec(p, "UPDATE kv SET value = 0 WHERE key = 'LEVEL'"); }},
      {"ChecksumRowVanished",
       [](const std::string& p) { RawExec(p, "DELETE FROM kv WHERE key = '#checksum'"); }},
  };
  for (const Case& c : cases) {
    // Each kind of damage runs twice, because what should happen next depends on whether a copy is
    // there to go back to.
    for (bool withCopy : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (withCopy ? " with a copy" : " without a copy"));
      TempDir dir;
      std::string path = dir / "save.db";
      {
        Log log;
        auto s = OpenStoreFile(path, log);
        s->SetInt("MINIGAME_DICE_UNLOCKED", 1);
        s->SetInt("LEVEL", 4);
        s->SetString("ID_USER_NAME", "Wanda");
        s->Commit();
      }  // a clean exit: the file holds everything, beside its copy
      if (!withCopy) DropBackups(path);
      c.damage(path);

      Log log;
      auto s = OpenStoreFile(path, log);
      ASSERT_EQ(log.Lines().size(), 1u) << JoinLog(log);
      const std::string& line = log.Lines()[0];
      EXPECT_NE(line.find("damaged"), std::string::npos) << line;
      EXPECT_TRUE(line.find("checksum") != std::string::npos) << line;
      if (withCopy) {
        EXPECT_NE(line.find("restored the backup copy of "), std::string::npos) << line;
        EXPECT_EQ(s->Entries(),
                  (std::vector<Entry>{
                      {"ID_USER_NAME", std::string("Wanda")}, {"LEVEL", 4}, {"MINIGAME_DICE_UNLOCKED", 1}}));
      } else {
        // Nothing better to go back to: what the file holds, said, and no fresh start.
        EXPECT_NE(line.find("playing on with the"), std::string::npos) << line;
        // Two is the lowest count that fits all the cases: the vanished key leaves two of the
        // three values, and the other kinds of damage leave all three.
        EXPECT_GE(s->Entries().size(), 2u);
        s.reset();
        Log again;
        auto reopened = OpenStoreFile(path, again);
        // The test itself writes nothing between the two openings, so the store has to renew the
        // checksum over what it kept; otherwise the same damage would be reported at each start.
        EXPECT_TRUE(again.Lines().empty()) << JoinLog(again);  // said once: the checksum is new
      }
    }
  }
}

TEST(StoreFile, SaveWhoseLayoutWasDamagedIsRestoredFromTheCopyBesideIt) {
  // A flipped bit in the table's declaration ("CREATE TaBLE") still reads to SQLite, but no longer
  // as the game's: with the game's own copy beside it, it was the save, damaged.
  TempDir dir;
  std::string path = dir / "save.db";
  {
    Log log;
    auto s = OpenStoreFile(path, log);
    s->SetInt("LEVEL", 4);
    s->Commit();
  }
  std::string bytes = ReadBytes(path);
  // Offset 8 from here is the "A" of TABLE, and flipping 0x20 turns it into "a". SQL keywords
  // ignore case, so SQLite still reads the table, but the stored declaration no longer matches
  // letter for letter.
  size_t at = bytes.find("CREATE TABLE kv");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 8] = static_cast<char>(bytes[at + 8] ^ 0x20);
  WriteBytes(path, bytes);

  Log log;
  std::string refused;
  // A string for the refusal is offered, yet the open has to succeed. The same kind of mismatch
  // with no copy beside it is refused in the test of foreign saves.
  auto s = OpenStoreFile(path, log, &refused);
  ASSERT_NE(s, nullptr) << refused;
  ASSERT_EQ(log.Lines().size(), 1u) << JoinLog(log);
  EXPECT_NE(log.Lines()[0].find("no longer laid out as a save of this game"), std::string::npos)
      << log.Lines()[0];
  EXPECT_NE(log.Lines()[0].find("restored the backup copy of "), std::string::npos) << log.Lines()[0];
  EXPECT_EQ(s->GetInt("LEVEL"), 4);
}

TEST(StoreFile, BackupCopyReplacesTheOlderOneOnlyOnceWrittenWhole) {
  TempDir dir;
  std::string path = dir / "save.db";
  {
    Log log;
    auto s = OpenStoreFile(path, log);
    s->SetInt("LEVEL", 1);
    s->Commit();
  }
  std::string first = ReadBytes(path + ".backup");
  // Guards the later comparison: ReadBytes also gives empty text for a file that is not there, so
  // two absent copies would count as equal.
  ASSERT_FALSE(first.empty());
  // The next copy cannot be written (something of the player's stands where it is made).
  fs::create_directories(dir.path() / "save.db.backup-new" / "mine");
  {
    Log log;
    auto s = OpenStoreFile(path, log);
    s->SetInt("LEVEL", 2);
    s->Commit();
    // The copy is made when the store closes, so the close has to happen before the log is
    // inspected, while the log is still in scope.
    s.reset();
    ASSERT_EQ(log.Lines().size(), 1u) << JoinLog(log);
    EXPECT_NE(log.Lines()[0].find("cannot write the backup copy of " + path), std::string::npos)
        << log.Lines()[0];
  }
  EXPECT_TRUE(ReadBytes(path + ".backup") == first) << "the older copy was replaced";
  EXPECT_TRUE(fs::is_directory(dir.path() / "save.db.backup-new" / "mine"));
  fs::remove_all(dir.path() / "save.db.backup-new");

  // A sound copy goes in place and the older one is kept a step back.
  {
    Log log;
    auto s = OpenStoreFile(path, log);
    s->SetInt("LEVEL", 3);
    s->Commit();
  }
  // The session with LEVEL 2 produced no copy, so the one from LEVEL 1 is what gets moved a step
  // back when LEVEL 3 is copied.
  EXPECT_TRUE(ReadBytes(path + ".backup.1") == first);
  EXPECT_EQ(RawRows(path + ".backup"), std::vector<std::string>{"LEVEL|integer|3"});
  // The copy has to stand on its own: a log beside it would mean that part of its contents lives
  // in a second file.
  EXPECT_FALSE(fs::exists(path + ".backup-wal"));

  // A newest copy damaged later on is passed over for the older sound one.
  WriteBytes(path + ".backup", std::string(4096, 'x'));
  WriteBytes(path, "garbage that is no database at all, long enough to be read as one");
  Log log;
  auto s = OpenStoreFile(path, log);
  ASSERT_EQ(log.Lines().size(), 1u) << JoinLog(log);
  EXPECT_NE(log.Lines()[0].find("restored the backup copy of "), std::string::npos) << log.Lines()[0];
  EXPECT_NE(log.Lines()[0].find(path + ".backup.1)"), std::string::npos) << log.Lines()[0];
  // LEVEL is 1 and not 3: the newest copy was overwritten with junk above, so the value has to
  // come from the older one.
  EXPECT_EQ(s->GetInt("LEVEL"), 1);
}

TEST(StoreFile, WriteAheadLogStaysSmall) {
  // A nearly full disk cannot spare SQLite's default of 4 MB of log for a save of a few KB.
  TempDir dir;
  std::string path = dir / "save.db";
  Log log;
  auto s = OpenStoreFile(path, log);
  uintmax_t largest = 0;
  for (int i = 1; i <= 3000; ++i) {
    s->SetInt("ID_CURRENCY_CURRENT", i);
    // The letter moves on with i, so the text differs from the one held. Writing the same text
    // again would queue nothing and leave the log with less to do.
    s->SetString("ID_USER_NAME", std::string(100, static_cast<char>('a' + i % 26)));
    s->Commit();
    if (i % 50 == 0) largest = std::max(largest, fs::file_size(path + "-wal"));
  }
  // A logged page takes 4096 bytes plus a 24-byte frame header, 4120 in all, so 160 of them make
  // 659,200 bytes.
  EXPECT_LE(largest, 160u * (4096u + 24u)) << "log pages: " << largest / 4120;
  EXPECT_TRUE(log.Lines().empty()) << JoinLog(log);
}

// A tmpfs of its own under a temp folder, mounted and removed by the test (needs root, as CI
// runs; elsewhere the test is skipped).
class SmallDisk {
 public:
  // A failed mount is only remembered, not reported; the test asks mounted() and skips itself.
  explicit SmallDisk(const std::string& size) {
    dir_ = (tmp_.path() / "disk").string();
    fs::create_directories(dir_);
    mounted_ = mount("tmpfs", dir_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~SmallDisk() {
    // The lazy flag detaches the mount even while a file on it is still open, so that the folder
    // underneath can be removed.
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  std::string operator/(std::string_view name) const { return dir_ + "/" + std::string(name); }
  // Fills the disk until `leave` bytes are free.
  void Fill(uintmax_t leave) {
    // The filler takes what is available minus `leave`. The sizes are unsigned, so the test for
    // "greater" is needed: with less free space than `leave`, the difference would wrap to a huge
    // number. The stream is a temporary, so it is flushed and closed at the end of its statement.
    auto space = fs::space(dir_);
    std::ofstream(dir_ + "/filler", std::ios::binary)
        << std::string(static_cast<size_t>(space.available > leave ? space.available - leave : 0), 'f');
  }
  uintmax_t Free() const { return fs::space(dir_).available; }

 private:
  // Destroyed after the destructor's body has run, so the disk is already unmounted when the
  // folder that held the mount point is deleted.
  TempDir tmp_;
  std::string dir_;
  bool mounted_ = false;
};

TEST(StoreFile, NearlyFullDiskLosesNoFrameAndTheNextSessionSaves) {
  SmallDisk disk("2m");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  std::string path = disk / "save.db";
  MakeValidSave(path);
  disk.Fill(160 * 1024);  // less than SQLite's log would take before its first copy back
  // Runs on across both sessions: the first finds 55 and writes 1 to 2500, the second has to find
  // 2500 and writes up to 5000, which the last opening expects.
  int money = 0;
  for (int session = 0; session < 2; ++session) {
    SCOPED_TRACE(session);
    Log log;
    auto s = OpenStoreFile(path, log);
    // A store that had fallen back to memory would pass the later value checks of its own session,
    // so the path is checked first.
    ASSERT_EQ(s->Path(), path) << JoinLog(log);
    EXPECT_EQ(s->GetInt("ID_CURRENCY_CURRENT"), session == 0 ? 55 : money);
    for (int frame = 0; frame < 2500; ++frame) {
      s->SetInt("ID_CURRENCY_CURRENT", ++money);
      s->SetString("ID_USER_NAME", std::to_string(money) + std::string(200, 'n'));
      s->Commit();
      // An empty queue after Commit means the frame was written. Checking each frame stops the
      // test at the first one that failed, with the space left at that moment.
      ASSERT_EQ(s->PendingCount(), 0u) << "frame " << frame << ", " << disk.Free() << " bytes free\n"
                                       << JoinLog(log);
    }
  }
  Log log;
  auto s = OpenStoreFile(path, log);
  EXPECT_EQ(s->GetInt("ID_CURRENCY_CURRENT"), money);
}

// ---- Paths that are refused outright ----

TEST(StoreFile, APathThatIsNotARegularFileIsRefusedUntouched) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&, const std::string&)> make;
    const char* words;
  };
  // These are refused, not moved aside as bad files are. The kind of file has to be known before
  // it is opened for reading, since opening a fifo with no writer blocks by default.
  const Case cases[] = {
      {"Directory",
       [](const TempDir&, const std::string& p) {
         fs::create_directory(p);
         WriteBytes(p + "/player document.txt", "mine");
       },
       "is a directory"},
      {"LinkToDirectory",
       [](const TempDir& d, const std::string& p) {
         fs::create_directory(d / "docs");
         fs::create_directory_symlink(d / "docs", p);
       },
       "is a directory"},
      {"Fifo", [](const TempDir&, const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = dir / "save.db";
    c.make(dir, path);
    // Goes into subfolders too, so the document inside the directory case is covered. Names are
    // compared, not contents.
    auto listing = [&] {
      std::vector<std::string> names;
      for (const auto& e : fs::recursive_directory_iterator(dir.path())) names.push_back(e.path().string());
      std::sort(names.begin(), names.end());
      return names;
    };
    auto before = listing();
    Log log;
    std::string refused;
    EXPECT_EQ(OpenStoreFile(path, log, &refused), nullptr);
    EXPECT_NE(refused.find(path), std::string::npos) << refused;
    EXPECT_NE(refused.find(c.words), std::string::npos) << refused;
    EXPECT_TRUE(log.Lines().empty()) << JoinLog(log);
    // Without a place for the refusal: a store in memory, and the reason in the log.
    auto s = OpenStoreFile(path, log);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Path(), "");
    ASSERT_EQ(log.Lines().size(), 1u) << JoinLog(log);
    EXPECT_NE(log.Lines()[0].find(c.words), std::string::npos) << log.Lines()[0];
    s->SetInt("A", 1);
    s->Commit();
    // Compared once more after both openings and a commit, so that neither the refusal nor the
    // memory store may add, move or remove a name.
    EXPECT_EQ(listing(), before);
  }
}

TEST(StoreFile, ASecondProcessOnTheSameSaveIsRefused) {
  TempDir dir;
  std::string path = dir / "save.db";
  MakeValidSave(path);
  // Two pipes keep the processes in step: the child reports on `ready` once it holds the save, and
  // the parent releases it through `done` after its own attempt.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    // The child has to close its copy of this write end, or its read below would not see the end
    // of the stream when the parent closes the other.
    close(done[1]);
    Log log;
    auto s = OpenStoreFile(path, log);
    s->SetInt("ID_CURRENCY_CURRENT", 60);
    s->Commit();
    char c = log.Lines().empty() ? 1 : 0;
    if (write(ready[1], &c, 1) != 1) _exit(1);
    // No byte is ever sent. The parent just closes its end, read returns 0, and only a negative
    // result is an error.
    if (read(done[0], &c, 1) < 0) _exit(1);  // hold the save until the parent has tried
    s->SetInt("ID_CURRENCY_CURRENT", 61);
    s->Commit();
    _exit(0);
  }
  close(ready[1]);
  close(done[0]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 1) << "the first process logged something";

  Log log;
  std::string refused;
  EXPECT_EQ(OpenStoreFile(path, log, &refused), nullptr);
  EXPECT_NE(refused.find(path), std::string::npos) << refused;
  EXPECT_NE(refused.find("in use by another running copy"), std::string::npos) << refused;
  EXPECT_TRUE(log.Lines().empty()) << JoinLog(log);

  close(done[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  close(ready[0]);
  // Proves that the first process got to its last statement and was not stopped by the second
  // one's attempt.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The first one saved undisturbed; with it gone the save opens again.
  EXPECT_EQ(RawRows(path), std::vector<std::string>{"ID_CURRENCY_CURRENT|integer|61"});
  auto s = OpenStoreFile(path, log, &refused);
  ASSERT_NE(s, nullptr) << refused;
  EXPECT_EQ(s->GetInt("ID_CURRENCY_CURRENT"), 61);
  EXPECT_TRUE(log.Lines().empty()) << JoinLog(log);
}

TEST(StoreFile, EntriesOfUnexpectedTypeAreSkippedByName) {
  TempDir dir;
  std::string path = dir / "save.db";
  RawExec(path,
          "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
          "INSERT INTO kv VALUES('GOOD_INT', 7), ('GOOD_TEXT', 'True'), ('REAL_ONE', 1.5),"
          "('BLOB_ONE', x'00ff'), ('NULL_ONE', NULL), ('TOO_BIG', 2147483648), ('TOO_SMALL', -2147483649),"
          "('EDGE', -2147483648), (x'0102', 1);");
  Log log;
  auto s = OpenStoreFile(path, log);
  EXPECT_EQ(s->Path(), path);
  // The lowest int is still accepted, while the number one below it, and the one just above the
  // highest, are not.
  std::vector<Entry> want{{"EDGE", INT_MIN}, {"GOOD_INT", 7}, {"GOOD_TEXT", std::string("True")}};
  EXPECT_EQ(s->Entries(), want);
  std::string all = JoinLog(log);
  // Nine rows go in and three load, so six are named in the log. The sixth has a blob as its key,
  // which SQLite leaves a blob in a TEXT column; its bytes appear escaped as \x01\x02.
  EXPECT_EQ(log.Lines().size(), 6u) << all;
  for (const char* key :
       {"\"REAL_ONE\"", "\"BLOB_ONE\"", "\"NULL_ONE\"", "\"TOO_BIG\"", "\"TOO_SMALL\"", "\\x01\\x02"})
    EXPECT_NE(all.find(key), std::string::npos) << key << " in\n" << all;
  for (const auto& l : log.Lines()) EXPECT_NE(l.find(path), std::string::npos) << l;

  // The file is kept (nothing else is wrong with it) and a new write replaces a skipped entry.
  s->SetInt("REAL_ONE", 2);
  s->Commit();
  auto rows = RawRows(path);
  EXPECT_NE(std::find(rows.begin(), rows.end(), "REAL_ONE|integer|2"), rows.end());
  // A skipped row that the game does not write again stays in the file as it was; only "REAL_ONE"
  // has been replaced.
  EXPECT_NE(std::find(rows.begin(), rows.end(), "TOO_BIG|integer|2147483648"), rows.end());
}

// ---- Places that cannot be written ----

struct LockedSetup {
  std::string path;                                      // where the game looks for its save
  std::vector<std::pair<std::string, fs::perms>> locks;  // applied after the files are made
};

struct Locked {
  const char* name;
  // Runs with the rights of the test itself, before any ownership or permission is changed, so it
  // can build a valid save first.
  std::function<LockedSetup(const TempDir& dir)> make;
  bool savable;                    // the game's changes reach the file
  int loaded;                      // the saved money read at start (-1: none could be read)
  std::vector<const char*> words;  // expected in the single message
  bool retried = false;            // Path() names the file: writing is retried
};

// These are the modes 0444 and 0555. A folder needs the execute bits for its files to be reached
// by name at all.
constexpr fs::perms kReadOnlyFile = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kReadOnlyDir =
    kReadOnlyFile | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

void PrintTo(const Locked& c, std::ostream* os) {
  *os << c.name;
}

class StoreLocked : public ::testing::TestWithParam<Locked> {};

TEST_P(StoreLocked, NeverOverwrittenAndTheGameStillRuns) {
  // Root ignores permissions, so the store is opened by an unprivileged child.
  const passwd* nobody = getpwnam("nobody");
  bool root = geteuid() == 0;
  if (root && !nobody) GTEST_SKIP() << "running as root and there is no user 'nobody' to drop to";

  TempDir dir;
  LockedSetup setup = GetParam().make(dir);
  const std::string& path = setup.path;
  // The first snapshot is taken before the locks and the second after they are lifted, because an
  // unreadable file would otherwise compare as empty.
  auto snapshot = [&] {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.is_regular_file()) files[e.path().filename().string()] = ReadBytes(e.path());
    return files;
  };
  auto before = snapshot();
  // mkdtemp makes a folder that only its owner may enter. Handing it all over to the unprivileged
  // user ensures that the child is stopped by the locks under test and not by foreign ownership.
  if (root) {
    ASSERT_EQ(chown(dir.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
      ASSERT_EQ(chown(e.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  for (const auto& [p, m] : setup.locks) fs::permissions(p, m);

  std::string problems = InChild(
      [&] {
        std::string out;
        // An EXPECT in the forked child would be recorded only in its own copy of GoogleTest, so
        // failures are gathered as text and sent back through the pipe.
        auto check = [&](bool ok, const std::string& what) {
          if (!ok) out += what + "\n";
        };
        Log log;
        auto s = OpenStoreFile(path, log);
        check(log.Lines().size() == 1, "expected one message, got:\n" + JoinLog(log));
        std::string line = log.Lines().empty() ? "" : log.Lines()[0];
        check(line.find(path) != std::string::npos, "message lacks the path: " + line);
        for (const char* w : GetParam().words)
          check(line.find(w) != std::string::npos, std::string("message lacks '") + w + "': " + line);
        bool named = GetParam().savable || GetParam().retried;
        check(s->Path() == (named ? path : ""), "Path() is '" + s->Path() + "'");
        check(s->GetInt("ID_CURRENCY_CURRENT", -1) == GetParam().loaded,
              "saved money read at start: " + std::to_string(s->GetInt("ID_CURRENCY_CURRENT", -1)));
        // Long enough for opening for writing to be retried.
        for (int i = 0; i < 130; ++i) {
          s->SetInt("FRAME", i);
          s->Commit();
        }
        // The counter was there only to make each commit carry a change; it is deleted so that it
        // does not end up among the final values.
        s->DeleteKey("FRAME");
        // The game plays on: values work in memory, frames commit without a crash or more messages.
        s->SetInt("ID_CURRENCY_CURRENT", 7);
        s->Commit();
        s->SetString("ID_USER_NAME", "me");
        s->Commit();
        check(s->GetInt("ID_CURRENCY_CURRENT") == 7 && s->GetString("ID_USER_NAME") == "me", "values lost");
        // Well over a hundred commits later the log still has only the opening message, so failed
        // retries must not add to it.
        check(log.Lines().size() == 1, "later frames logged:\n" + JoinLog(log));
        return out;
      },
      [&] {
        // The group has to go first: once the process has given up root's user id, it may no
        // longer change its group. Code 3 makes InChild report a child that did not exit cleanly,
        // so the checks cannot silently run as root.
        if (root && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) _exit(3);
      });
  EXPECT_EQ(problems, "");

  // The owner's rights are put back so that the second snapshot can read the files.
  for (const auto& [p, m] : setup.locks) fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
  // Every file that was there is still there, in place, with the same bytes: none of these is
  // the file's fault.
  auto after = snapshot();
  // Goes by the earlier names, so extra files left by the store are tolerated, as long as none is
  // a file moved aside, which the next loop checks.
  for (const auto& [name, bytes] : before) {
    auto it = after.find(name);
    EXPECT_TRUE(it != after.end() && it->second == bytes) << name << " was moved, changed or lost";
  }
  for (const auto& [name, bytes] : after) EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
  if (GetParam().savable) {
    EXPECT_EQ(RawRows(path),
              (std::vector<std::string>{"ID_CURRENCY_CURRENT|integer|7", "ID_USER_NAME|text|me"}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreLocked,
    ::testing::Values(
        Locked{"ReadOnlyDirectoryNoFile",
               [](const TempDir& d) {
                 // The folder is made here and locked later, so the store finds a folder it can
                 // enter but nowhere to create its save.
                 fs::create_directory(d / "ro");
                 return LockedSetup{d / "ro/save.db", {{d / "ro", kReadOnlyDir}}};
               },
               false,
               -1,
               {"cannot create", "memory only"}},
        Locked{"ReadOnlyFile",
               [](const TempDir& d) {
                 MakeValidSave(d / "save.db");
                 return LockedSetup{d / "save.db", {{d / "save.db", kReadOnlyFile}}};
               },
               false,
               55,
               {"read-only", "left it in place", "loaded its 1 saved values", "retried"},
               true},
        Locked{"UnreadableFile",
               [](const TempDir& d) {
                 MakeValidSave(d / "save.db");
                 return LockedSetup{d / "save.db", {{d / "save.db", fs::perms::none}}};
               },
               false,
               -1,
               {"unable to open", "nor read it", "left it in place", "memory only"}},
        Locked{
            "ReadOnlyFileInReadOnlyDirectory",
            [](const TempDir& d) {
              MakeValidSave(d / "save.db");
              return LockedSetup{d / "save.db", {{d / "save.db", kReadOnlyFile}, {d.path(), kReadOnlyDir}}};
            },
            false,
            55,
            {"read-only", "left it in place", "loaded its 1 saved values"},
            true},
        Locked{"WritableFileInReadOnlyDirectory",
               [](const TempDir& d) {
                 MakeValidSave(d / "save.db");
                 // The save itself may be written, but in write-ahead mode SQLite has to create
                 // companion files beside it, and the folder forbids that. The saved money can
                 // still be loaded.
                 return LockedSetup{d / "save.db", {{d.path(), kReadOnlyDir}}};
               },
               false,
               55,
               {"left it in place", "loaded its 1 saved values"},
               true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Failures while running ----

TEST(StoreFile, FailedCommitIsLoggedOnceKeptAndRetried) {
  // A file size limit makes the disk look full to the child.
  TempDir dir;
  std::string path = dir / "save.db";
  std::string big(300000, 'm');
  // Runs in a child so that the lowered limit and the ignored signal end with it and do not touch
  // other tests.
  std::string problems = InChild([&] {
    std::string out;
    auto check = [&](bool ok, const std::string& what) {
      if (!ok) out += what + "\n";
    };
    // By default this signal kills a process that writes past the limit. When it is ignored, the
    // write fails with an error instead, which is what the store has to handle.
    signal(SIGXFSZ, SIG_IGN);
    Log log;
    auto s = OpenStoreFile(path, log);
    s->SetInt("A", 1);
    s->Commit();
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // The limit applies to each file by itself, so it is set 20,000 bytes above the larger of save
    // and log: enough for small writes, far too little for the value of 300,000. Only the soft
    // limit is lowered, which lets the child raise it again.
    small.rlim_cur = static_cast<rlim_t>(std::max(fs::file_size(path), fs::file_size(path + "-wal")) + 20000);
    setrlimit(RLIMIT_FSIZE, &small);

    s->SetString("BIG", big);
    s->SetInt("A", 2);
    s->Commit();
    check(log.Lines().size() == 1, "expected one message:\n" + JoinLog(log));
    check(JoinLog(log).find("cannot save to " + path) != std::string::npos, "message: " + JoinLog(log));
    s->SetInt("B", 3);
    s->Commit();
    s->Commit();
    check(log.Lines().size() == 1, "failure logged more than once:\n" + JoinLog(log));
    check(s->GetInt("A") == 2 && s->GetString("BIG") == big && s->GetInt("B") == 3, "memory lost values");
    // Three keys are waiting, "BIG", "A" and "B". The failed frame stayed in the queue and the
    // later write joined it.
    check(s->PendingCount() == 3, "pending " + std::to_string(s->PendingCount()));

    setrlimit(RLIMIT_FSIZE, &old);
    // No new value is set here; a bare Commit has to write what was kept.
    s->Commit();
    check(log.Lines().size() == 2 && log.Lines()[1].find("works again") != std::string::npos,
          "no recovery line:\n" + JoinLog(log));
    check(s->PendingCount() == 0, "still pending after recovery");
    return out;
  });
  EXPECT_EQ(problems, "");
  EXPECT_EQ(RawRows(path), (std::vector<std::string>{"A|integer|2", "B|integer|3", "BIG|text|" + big}));
}

TEST(StoreFile, FullDiskAtStartLeavesTheSaveAndLoadsIt) {
  // A file size limit makes the disk look full: SQLite cannot grow its shared-memory index and
  // says "disk I/O error". The save is not at fault: it stays, its values are read, and once
  // there is room again the game's changes are written to it.
  TempDir dir;
  std::string path = dir / "save.db";
  MakeValidSave(path);
  std::string before = ReadBytes(path);
  std::string problems = InChild([&] {
    std::string out;
    auto check = [&](bool ok, const std::string& what) {
      if (!ok) out += what + "\n";
    };
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Writing past byte 2048 of any file now fails, while reading longer files still works, which
    // is how the 55 can be loaded.
    small.rlim_cur = 2048;
    setrlimit(RLIMIT_FSIZE, &small);

    Log log;
    auto s = OpenStoreFile(path, log);
    check(log.Lines().size() == 1, "expected one message:\n" + JoinLog(log));
    std::string line = log.Lines().empty() ? "" : log.Lines()[0];
    for (const char* w : {"disk I/O error", "left it in place", "loaded its 1 saved values", "retried"})
      check(line.find(w) != std::string::npos, std::string("message lacks '") + w + "': " + line);
    check(s->GetInt("ID_CURRENCY_CURRENT") == 55, "saved money not loaded");
    check(s->Path() == path, "Path() is '" + s->Path() + "'");
    check(ReadBytes(path) == before, "the save was changed");
    for (const auto& e : fs::directory_iterator(dir.path()))
      check(e.path().filename().string().find("corrupt") == std::string::npos,
            "moved aside: " + e.path().string());
    s->SetInt("ID_CURRENCY_CURRENT", 80);
    s->SetString("ID_USER_NAME", "me");
    for (int i = 0; i < 100; ++i) s->Commit();
    check(log.Lines().size() == 1, "retries logged:\n" + JoinLog(log));

    setrlimit(RLIMIT_FSIZE, &old);
    // The retry need not come on the very next commit, so the test allows 60 of them before it
    // looks for the message that saving works again.
    for (int i = 0; i < 60; ++i) s->Commit();
    check(log.Lines().size() == 2 && log.Lines()[1].find("works again") != std::string::npos,
          "no recovery line:\n" + JoinLog(log));
    check(s->PendingCount() == 0, "still pending after recovery");
    return out;
  });
  EXPECT_EQ(problems, "");
  EXPECT_EQ(RawRows(path),
            (std::vector<std::string>{"ID_CURRENCY_CURRENT|integer|80", "ID_USER_NAME|text|me"}));
}

TEST(StoreFile, FileRemovedWhileRunningIsWrittenAgain) {
  TempDir dir;
  fs::path sub = dir.path() / "saves";
  std::string path = (sub / "save.db").string();
  Log log;
  auto s = OpenStoreFile(path, log);
  s->SetInt("A", 1);
  s->SetString("T", "x");
  s->Commit();

  // Removes the file and its folder under an open store. On Linux the open handles stay valid, so
  // the store has to notice by itself that the name has gone.
  fs::remove_all(sub);
  s->SetInt("B", 2);
  s->Commit();
  ASSERT_EQ(log.Lines().size(), 1u) << JoinLog(log);
  EXPECT_NE(log.Lines()[0].find("wrote it again"), std::string::npos) << log.Lines()[0];
  // Only "B" was queued after the removal, yet "A" and "T" are back too: the store writes all it
  // holds, not just the last frame.
  EXPECT_EQ(RawRows(path), (std::vector<std::string>{"A|integer|1", "B|integer|2", "T|text|x"}));

  // Gone again, and this time a plain file blocks the folder: logged once, kept, written when it clears.
  log.Clear();
  fs::remove_all(sub);
  // A plain file now has the folder's name, so the folder cannot be created until the file is
  // gone. The store must not clear it away, which is checked below.
  WriteBytes(sub, "in the way");
  s->SetInt("C", 3);
  s->Commit();
  s->SetInt("D", 4);
  s->Commit();
  ASSERT_EQ(log.Lines().size(), 1u) << JoinLog(log);
  EXPECT_NE(log.Lines()[0].find(path), std::string::npos);
  EXPECT_EQ(ReadBytes(sub), "in the way");
  fs::remove(sub);
  // Nothing new is set; this commit has to deliver "C" and "D", which were kept through two failed
  // attempts, and add the second log line.
  s->Commit();
  EXPECT_EQ(log.Lines().size(), 2u) << JoinLog(log);
  EXPECT_EQ(RawRows(path), (std::vector<std::string>{"A|integer|1", "B|integer|2", "C|integer|3",
                                                     "D|integer|4", "T|text|x"}));
}

TEST(StoreFile, FileReplacedWhileRunningIsNotOverwritten) {
  TempDir dir;
  std::string path = dir / "save.db";
  Log log;
  auto s = OpenStoreFile(path, log);
  s->SetInt("A", 1);
  s->Commit();
  // The open handles follow the renamed file, so without a check of the name the store would go on
  // saving to a file the game no longer looks for.
  fs::rename(path, dir / "elsewhere.db");
  fs::remove(path + "-wal");
  WriteBytes(path, "a file the player put here");
  s->SetInt("A", 2);
  s->Commit();
  // A second commit against the same foreign file has to leave it alone again, and without another
  // message.
  s->Commit();
  EXPECT_EQ(ReadBytes(path), "a file the player put here");
  ASSERT_EQ(log.Lines().size(), 1u) << JoinLog(log);
  EXPECT_NE(log.Lines()[0].find("not overwriting"), std::string::npos) << log.Lines()[0];
  EXPECT_EQ(s->GetInt("A"), 2);
}

// ---- Where saves live ----

TEST(Store, DefaultSaveDir) {
  struct Case {
    // A null pointer means the variable is not set at all, which is tested apart from one set to
    // the empty string.
    const char* xdg;
    const char* home;
    const char* want;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/casino-floor/"},
      {"/data/xdg/", "/home/p", "/data/xdg/casino-floor/"},
      {"", "/home/p", "/home/p/.local/share/casino-floor/"},
      {nullptr, "/home/p", "/home/p/.local/share/casino-floor/"},
      {"relative/dir", "/home/p", "/home/p/.local/share/casino-floor/"},  // XDG says: ignore relative paths
  };
  // Copies the value, because the pointer from getenv may no longer be valid once setenv has
  // changed the variable. The optional keeps "not set" apart from "set but empty", so that both
  // can be put back.
  auto keep = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto put = [](const char* name, const char* v) {
    if (v)
      setenv(name, v, 1);
    else
      unsetenv(name);
  };
  auto oldXdg = keep("XDG_DATA_HOME"), oldHome = keep("HOME");
  for (const Case& c : cases) {
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    // Each wanted path ends in a single slash, with or without one at the end of the input. This
    // is an EXPECT and not an ASSERT, so a failing case cannot skip the lines below that restore
    // the environment.
    EXPECT_EQ(DefaultSaveDir("casino-floor"), c.want) << (c.xdg ? c.xdg : "(unset)");
  }
  put("XDG_DATA_HOME", oldXdg ? oldXdg->c_str() : nullptr);
  put("HOME", oldHome ? oldHome->c_str() : nullptr);
}

}  // namespace
