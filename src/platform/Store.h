#pragma once
// The persistent progress store: text keys mapping to one 32-bit integer, 32-bit
// float or text each. Everything that outlives a scene or a launch lives here.
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace dl {

struct StoredEntry {
  using Value = std::variant<int, float, std::string>;
  std::string key;
  Value value;
};

/// Key-value store of progress. Keys are case-sensitive and taken byte for byte.
/// A read of an absent key, or of a key that holds another type, yields the
/// fallback the reader passes. Writing a key with another type replaces it, so a
/// key always holds exactly one value of one type. Use from the game thread only.
class Store {
 public:
  virtual ~Store() = default;
  virtual int getInt(const std::string& key, int fallback = 0) = 0;
  virtual float getFloat(const std::string& key, float fallback = 0.0f) = 0;
  virtual std::string getString(const std::string& key, const std::string& fallback = "") = 0;
  virtual void setInt(const std::string& key, int value) = 0;
  virtual void setFloat(const std::string& key, float value) = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;
  /// Removes every key. The game never clears progress; tests and the scenario
  /// command store-clear do.
  virtual void clear() = 0;
  /// Every key with its value, in no set order: a recording starts from them.
  virtual std::vector<StoredEntry> entries() = 0;
  /// Folds what was written into the main file, so a log of writes kept beside
  /// it stays short. The engine calls it at every scene change and at quit.
  virtual void checkpoint() {}

  /// Messages for the player, in plain words, about trouble with the saved
  /// progress (a file moved aside, progress that will not be kept), oldest first.
  /// Taking them empties the list; the game shows them at its next screen.
  std::vector<std::string> takeNotices() { return std::exchange(notices_, {}); }
  void addNotice(std::string text) { notices_.push_back(std::move(text)); }

  /// Changes with every write and clear, and no two stores ever share one: a reader
  /// that keeps what it read knows it is still what the store holds while this stays.
  unsigned long revision() const { return revision_; }

 protected:
  void changed() { revision_ = nextRevision(); }

 private:
  static unsigned long nextRevision() {
    static unsigned long last = 0;
    return ++last;
  }

  std::vector<std::string> notices_;
  unsigned long revision_ = nextRevision();
};

}  // namespace dl
