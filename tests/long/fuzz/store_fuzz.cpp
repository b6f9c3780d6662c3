// The save store reading what a file holds. The input is either a whole file (first byte even:
// a damaged or foreign save, which must be moved aside or read, never crash the game), or rows of
// every SQLite type in our own table (first byte odd). Whatever loads must read back the same
// after a write and a reopen, and a key read as an integer is always a 32-bit value.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "platform/store.h"

namespace fs = std::filesystem;

namespace {

struct Reader {
  const uint8_t* p;
  size_t left;
  uint8_t Byte() {
    if (!left) return 0;
    --left;
    return *p++;
  }
  std::string Bytes(size_t n) {
    n = std::min(n, left);
    std::string s(reinterpret_cast<const char*>(p), n);
    p += n;
    left -= n;
    return s;
  }
  int64_t Int() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | Byte();
    return static_cast<int64_t>(v);
  }
};

void WriteRows(const std::string& path, Reader& in) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return;
  }
  sqlite3_exec(db, "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID", nullptr, nullptr,
               nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &st, nullptr);
  while (in.left > 0 && st) {
    uint8_t head = in.Byte();
    std::string key = in.Bytes(head >> 3);
    // Keys are text as the game writes them, or a blob or number as a foreign program might.
    if (head & 4)
      sqlite3_bind_blob(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    else
      sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    switch (in.Byte() % 5) {
      case 0:
        sqlite3_bind_int64(st, 2, in.Int());
        break;
      case 1: {
        int64_t bits = in.Int();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        sqlite3_bind_double(st, 2, d);
        break;
      }
      case 2: {
        std::string t = in.Bytes(in.Byte());
        sqlite3_bind_text(st, 2, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        break;
      }
      case 3: {
        std::string b = in.Bytes(in.Byte());
        sqlite3_bind_blob(st, 2, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
      }
      default:
        sqlite3_bind_null(st, 2);
        break;
    }
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // In memory when the machine has a tmpfs there: every input opens, writes and reopens a file.
  static const fs::path dir =
      (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
      ("casino-store-fuzz-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  std::string path = (dir / "save.db").string();
  Reader in{data, size};
  if (in.Byte() % 2 == 0) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(in.p), static_cast<std::streamsize>(in.left));
  } else {
    WriteRows(path, in);
  }
  engine::Log log;
  std::vector<std::pair<std::string, engine::KvStore::Value>> first;
  {
    std::unique_ptr<engine::KvStore> store = engine::OpenStoreFile(path, log);
    if (!store) return 0;
    first = store->Entries();
    for (const auto& [key, value] : first) {
      bool isInt = std::holds_alternative<int>(value);
      if (isInt && store->GetInt(key, 7) != std::get<int>(value)) __builtin_trap();
      if (!isInt && store->GetString(key, "d") != std::get<std::string>(value)) __builtin_trap();
      (void)store->GetStringPrefix(key, 3);
    }
    // A write makes the file ours; what was read must survive it.
    store->SetInt("FUZZ_WRITTEN", 1);
    store->Commit();
  }
  std::unique_ptr<engine::KvStore> again = engine::OpenStoreFile(path, log);
  if (again && !again->Path().empty() && again->PendingCount() == 0 && again->GetInt("FUZZ_WRITTEN") == 1) {
    for (const auto& [key, value] : first)
      if (!again->HasKey(key)) __builtin_trap();
  }
  return 0;
}
