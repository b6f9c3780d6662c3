#pragma once
// Key-value settings store (placeholder: memory only until the SQLite store lands).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Log;

class KvStore {
 public:
  virtual ~KvStore() = default;
  int GetInt(std::string_view key, int def = 0) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  std::vector<std::pair<std::string, std::variant<int, std::string>>> Entries() const;
  virtual void Commit() {}
  const std::string& Path() const { return path_; }

 protected:
  std::map<std::string, std::variant<int, std::string>, std::less<>> values_;
  std::string path_;
};

std::unique_ptr<KvStore> OpenStoreFile(const std::string& path, Log& log);
std::unique_ptr<KvStore> MakeMemoryStore();
std::string DefaultSaveDir(std::string_view game);

}  // namespace engine
