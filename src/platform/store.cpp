#include "platform/store.h"

#include <cstdlib>

namespace engine {

int KvStore::GetInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return def;
}

std::string KvStore::GetString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(def);
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(def);
}

bool KvStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
void KvStore::SetInt(std::string_view key, int value) { values_[std::string(key)] = value; }
void KvStore::SetString(std::string_view key, std::string_view value) { values_[std::string(key)] = std::string(value); }
void KvStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

std::vector<std::pair<std::string, std::variant<int, std::string>>> KvStore::Entries() const {
  return {values_.begin(), values_.end()};
}

std::unique_ptr<KvStore> OpenStoreFile(const std::string&, Log&) { return std::make_unique<KvStore>(); }
std::unique_ptr<KvStore> MakeMemoryStore() { return std::make_unique<KvStore>(); }

std::string DefaultSaveDir(std::string_view game) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base = xdg && *xdg ? xdg : std::string(std::getenv("HOME") ? std::getenv("HOME") : ".") + "/.local/share";
  return base + "/" + std::string(game) + "/";
}

}  // namespace engine
