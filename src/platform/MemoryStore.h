#pragma once
// A store that lives only as long as the process: for tests, --memory-store and
// the fallback when the progress file cannot be opened.
#include <string>
#include <unordered_map>
#include <variant>

#include "platform/Store.h"

namespace dl {

class MemoryStore : public Store {
 public:
  int getInt(const std::string& key, int fallback = 0) override;
  float getFloat(const std::string& key, float fallback = 0.0f) override;
  std::string getString(const std::string& key, const std::string& fallback = "") override;
  void setInt(const std::string& key, int value) override;
  void setFloat(const std::string& key, float value) override;
  void setString(const std::string& key, const std::string& value) override;
  void clear() override;
  std::vector<StoredEntry> entries() override;

 private:
  using Value = std::variant<int, float, std::string>;
  template <class T>
  T get(const std::string& key, const T& fallback) const;

  std::unordered_map<std::string, Value> values_;
};

}  // namespace dl
