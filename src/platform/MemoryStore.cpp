/*
 * Holds settings in a map from key to an int, float or string, lost when the object goes. The
 * setters and clear() call changed() before touching the map.
 */
#include "platform/MemoryStore.h"

namespace dl {

template <class T>
T MemoryStore::get(const std::string& key, const T& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // Types are not converted: a key set with setInt and read with getFloat gives the fallback, as a
  // missing key does.
  const T* value = std::get_if<T>(&it->second);
  return value ? *value : fallback;
}

int MemoryStore::getInt(const std::string& key, int fallback) { return get(key, fallback); }
float MemoryStore::getFloat(const std::string& key, float fallback) { return get(key, fallback); }
std::string MemoryStore::getString(const std::string& key, const std::string& fallback) {
  return get(key, fallback);
}

void MemoryStore::setInt(const std::string& key, int value) {
  changed();
  values_[key] = value;
}
void MemoryStore::setFloat(const std::string& key, float value) {
  changed();
  values_[key] = value;
}
void MemoryStore::setString(const std::string& key, const std::string& value) {
  changed();
  values_[key] = value;
}

// The order is the hash map's, so callers cannot rely on it.
std::vector<StoredEntry> MemoryStore::entries() {
  std::vector<StoredEntry> out;
  for (const auto& [key, value] : values_) out.push_back({key, value});
  return out;
}

void MemoryStore::clear() {
  changed();
  values_.clear();
}

}  // namespace dl
