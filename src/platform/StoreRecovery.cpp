/*
 * Reads the store's three files as raw bytes, rebuilds the main file when only the log holds data,
 * moves damaged files out of the way and works out which saves a damaged log lost.
 * FoundFiles::read has to run before SQLite opens the store, since opening changes what it
 * captures. logLoss needs the store open, because it compares the log's leftover pages with the
 * values the store now returns; tellLogLoss then turns its result into a log line and a notice for
 * the player.
 */
#include "platform/StoreRecovery.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <variant>

#include "platform/Log.h"
#include "platform/SqliteStoreWal.h"
#include "platform/StoreSalvage.h"

namespace dl {

namespace fs = std::filesystem;

namespace {

// A name we cannot even inspect counts as free: the rename onto it fails and says why.
bool taken(const fs::path& file) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(file, ec));
}

// Written, synced, then renamed over `file`: a kill leaves the old file or the new, whole.
bool writeWhole(const fs::path& file, const std::string& bytes) {
  const fs::path aside = StoreRecovery::withSuffix(file, ".rebuilt");
  const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // A short write counts as a failure, and the sync comes before the rename so that the final name
  // cannot end up on bytes that never reached the disk.
  bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  std::error_code ec;
  if (written) fs::rename(aside, file, ec);
  if (!written || ec) fs::remove(aside, ec);
  return written && !ec;
}

// Floats compare by their bits: a NaN equals itself and 0.0 differs from -0.0, where == would say
// the opposite. Int 1 and float 1 differ by type.
bool sameValue(const StoredEntry::Value& a, const StoredEntry::Value& b) {
  if (a.index() != b.index()) return false;
  if (auto* f = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

std::optional<std::string> StoreRecovery::readFile(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The index first, then the log: read beside a game still writing (a second game
// on the folder), a commit in between shows as more frames than counted, never fewer.
FoundFiles FoundFiles::read(const fs::path& file) {
  FoundFiles found;
  found.index = StoreRecovery::readFile(StoreRecovery::withSuffix(file, "-shm"));
  found.log = StoreRecovery::readFile(StoreRecovery::withSuffix(file, "-wal"));
  found.main = StoreRecovery::readFile(file);
  return found;
}

std::string FoundFiles::image() const { return databaseImage(main.value_or(""), log.value_or("")); }

bool FoundFiles::onlyTheLogHoldsTheStore() const {
  return (!main || main->empty()) && log && readWalContents(*log, 0).usableFrames > 0;
}

std::string StoreRecovery::utcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Joins text rather than path parts, since the / operator would make the suffix a file inside a
// folder: "a.db" with "-wal" gives "a.db-wal", the name SQLite uses.
fs::path StoreRecovery::withSuffix(const fs::path& file, const std::string& suffix) {
  return fs::path(file.string() + suffix);
}

// Tries numbers from 2 until the name and its side names are all free: if x is taken and x-2-wal
// exists, the result is x-3. Nothing is created, so the name is not reserved.
fs::path StoreRecovery::freeName(const std::string& base, const std::vector<std::string>& sides) {
  auto used = [&](const fs::path& candidate) {
    if (taken(candidate)) return true;
    return std::any_of(sides.begin(), sides.end(), [&](const std::string& side) { return taken(withSuffix(candidate, side)); });
  };
  fs::path candidate = base;
  for (int n = 2; used(candidate); ++n) candidate = base + "-" + std::to_string(n);
  return candidate;
}

fs::path StoreRecovery::moveAside(const fs::path& file, std::error_code& ec) {
  fs::path aside = freeName(file.string() + ".damaged-" + utcStamp(), {"-wal", "-shm"});
  fs::rename(file, aside, ec);
  for (const char* side : {"-wal", "-shm"}) {
    // After a failed rename the remaining files stay where they are and ec keeps the error. The
    // caller must check it, as the new name is returned either way.
    if (!ec && taken(withSuffix(file, side))) fs::rename(withSuffix(file, side), withSuffix(aside, side), ec);
  }
  return aside;
}

bool StoreRecovery::rebuildFromLog(const fs::path& file, const FoundFiles& found) {
  const fs::path kept = freeName(file.string() + "-wal.damaged-" + utcStamp(), {});
  std::error_code ec;
  // Until the log moves, the rebuilt file and the log hold the same pages: a kill here loses nothing.
  if (!writeWhole(file, found.image())) {
    Log::warning("Progress store " + file.string() + " is missing, and only its write-ahead log holds it; "
                 "cannot write it back from the log.");
    return false;
  }
  fs::rename(withSuffix(file, "-wal"), kept, ec);
  // The index describes the log that has just moved, so it goes only once that move has worked.
  if (!ec) fs::remove(withSuffix(file, "-shm"), ec);
  Log::warning("Progress store " + file.string() + " was missing or empty; rebuilt it from its write-ahead log" +
               (ec ? std::string() : ", kept as " + kept.string()) + ".");
  return true;
}

LogLoss StoreRecovery::logLoss(const FoundFiles& found, Store& current) {
  const std::string log = found.log.value_or("");
  const WalContents contents = readWalContents(log, headerPageSize(found.main.value_or("")));
  const WalIndex index = readWalIndex(found.index.value_or(""));
  LogLoss loss;
  // With a valid header, 10 committed and 9 usable frames pass as a torn last write, while 8
  // usable give a loss of 2. With an unreadable header there is no such allowance, and one
  // unusable frame already counts.
  const int64_t tornFrameAllowed = contents.headerValid ? 1 : 0;
  if (contents.committedFrames > contents.usableFrames + tornFrameAllowed)
    loss.frames = contents.committedFrames - contents.usableFrames;
  // Both figures can count the same frames, so the larger is taken, not the sum: 2 by the log and
  // 5 by the index give 5. The index can also report the single frame allowed above.
  loss.frames = std::max(loss.frames, framesLost(contents, !log.empty(), index));
  if (loss.frames == 0) return loss;
  std::map<std::string, StoredEntry::Value> now;
  for (StoredEntry& entry : current.entries()) now.emplace(std::move(entry.key), std::move(entry.value));
  std::set<std::string> named;
  for (const StoredEntry& row : rowsOnPages(pagesBeyondUsable(log, contents), contents.pageSize)) {
    // A page carries unchanged rows beside the changed one, so only keys that are absent from the
    // store or differ from it are named. The set keeps each key to one mention: with cash at 50
    // now and 60 and 70 on lost pages, "cash" is listed once.
    auto it = now.find(row.key);
    if ((it == now.end() || !sameValue(it->second, row.value)) && named.insert(row.key).second)
      loss.keys.push_back(row.key);
  }
  return loss;
}

void StoreRecovery::tellLogLoss(const fs::path& file, const FoundFiles& found, const LogLoss& loss, Store& notices,
                                bool canKeep) {
  const bool present = found.log && !found.log->empty();
  fs::path aside = freeName(file.string() + "-wal.damaged-" + utcStamp(), {});
  bool kept = false;
  if (canKeep && present) {
    std::ofstream out(aside, std::ios::binary);
    out << *found.log;
    out.close();
    // Closing flushes the buffer, so only now does the stream's state tell whether the whole log
    // was written.
    kept = static_cast<bool>(out);
  }
  const std::string what = loss.keys.empty() ? "what those saves held" : "the latest changes to " + keyList(loss.keys);
  Log::warning("Progress store " + file.string() + ": " + std::to_string(loss.frames) +
               " committed frames of its write-ahead log could not be used (" +
               (loss.keys.empty() ? what : "the latest changes to " + allKeys(loss.keys)) + "); " +
               (!present ? "the log is gone" : kept ? "kept the log as " + aside.string() : "cannot keep a copy of it"));
  notices.addNotice("Some of your latest progress could not be read back (" + std::to_string(loss.frames) +
                    " saves), so the game goes on from an earlier point. Lost: " + what + "." +
                    (kept ? " The unreadable part was kept as " + aside.string() + "." : std::string()));
}

std::string StoreRecovery::allKeys(const std::vector<std::string>& keys) {
  std::string list;
  for (const std::string& key : keys) list += (list.empty() ? "" : ", ") + key;
  return list;
}

std::string StoreRecovery::keyList(const std::vector<std::string>& keys) {
  constexpr size_t kNamed = 8;
  std::string list;
  // Ten keys give the first eight and then "and 2 more"; exactly eight give no tail.
  for (size_t i = 0; i < keys.size() && i < kNamed; ++i) list += (i ? ", " : "") + keys[i];
  if (keys.size() > kNamed) list += " and " + std::to_string(keys.size() - kNamed) + " more (named in the game's log)";
  return list;
}

}  // namespace dl
