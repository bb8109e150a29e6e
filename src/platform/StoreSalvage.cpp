#include "platform/StoreSalvage.h"

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <set>

#include "platform/SqliteStoreWal.h"

namespace dl {

namespace {

// The pages of a table without row ids (the progress table) that hold rows.
constexpr unsigned char kIndexLeafPage = 0x0a, kIndexInteriorPage = 0x02;
constexpr size_t kFileHeaderSize = 100;
constexpr int kFallbackPageSize = 4096;
constexpr std::string_view kFileMagic("SQLite format 3\0", 16);

uint32_t byteAt(std::string_view bytes, size_t at) { return static_cast<unsigned char>(bytes[at]); }

// SQLite's variable-length integer: up to eight bytes of 7 bits, a ninth of 8.
// Advances `at`; nothing when the bytes end first.
std::optional<uint64_t> varint(std::string_view bytes, size_t& at) {
  uint64_t value = 0;
  for (int i = 0; i < 9; ++i) {
    if (at >= bytes.size()) return std::nullopt;
    const uint32_t byte = byteAt(bytes, at++);
    if (i == 8) return value << 8 | byte;
    value = value << 7 | (byte & 0x7f);
    if (!(byte & 0x80)) return value;
  }
  return value;
}

// What one column of a record holds: its serial type and its bytes.
struct Column {
  uint64_t type;
  std::string_view bytes;
};

size_t columnSize(uint64_t type) {
  static constexpr size_t kFixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
  return type < 12 ? kFixed[type] : static_cast<size_t>((type - 12) / 2);
}

std::optional<std::vector<Column>> columns(std::string_view record) {
  size_t at = 0;
  auto headerSize = varint(record, at);
  if (!headerSize || *headerSize > record.size()) return std::nullopt;
  std::vector<uint64_t> types;
  while (at < *headerSize) {
    auto type = varint(record, at);
    if (!type || types.size() == 3) return std::nullopt;
    types.push_back(*type);
  }
  std::vector<Column> out;
  size_t data = static_cast<size_t>(*headerSize);
  for (uint64_t type : types) {
    const size_t size = columnSize(type);
    if (data + size > record.size()) return std::nullopt;
    out.push_back({type, record.substr(data, size)});
    data += size;
  }
  return out;
}

bool isText(const Column& c) { return c.type >= 13 && c.type % 2 == 1; }

std::optional<int64_t> integer(const Column& c) {
  if (c.type == 8 || c.type == 9) return static_cast<int64_t>(c.type - 8);
  if (c.type < 1 || c.type > 6) return std::nullopt;
  uint64_t value = (byteAt(c.bytes, 0) & 0x80) ? ~uint64_t{0} : 0;  // sign-extended
  for (size_t i = 0; i < c.bytes.size(); ++i) value = value << 8 | byteAt(c.bytes, i);
  return static_cast<int64_t>(value);
}

// A row of the progress table as the store writes it, range-checked; nothing for
// anything else a page may hold.
std::optional<StoredEntry> entry(std::string_view key, std::string_view kind, std::optional<int64_t> number,
                                 std::optional<std::string_view> text) {
  if (kind == "text" && text) return StoredEntry{std::string(key), std::string(*text)};
  if (!number) return std::nullopt;
  if (kind == "int" && *number >= std::numeric_limits<int>::min() && *number <= std::numeric_limits<int>::max())
    return StoredEntry{std::string(key), static_cast<int>(*number)};
  if (kind == "float" && *number >= 0 && *number <= std::numeric_limits<uint32_t>::max())
    return StoredEntry{std::string(key), std::bit_cast<float>(static_cast<uint32_t>(*number))};
  return std::nullopt;
}

std::optional<StoredEntry> rowOf(std::string_view record) {
  auto cols = columns(record);
  if (!cols || cols->size() != 3 || !isText((*cols)[0]) || !isText((*cols)[1])) return std::nullopt;
  const Column& value = (*cols)[2];
  return entry((*cols)[0].bytes, (*cols)[1].bytes, integer(value),
               isText(value) ? std::optional(value.bytes) : std::nullopt);
}

// The pages of a file; a row too long for its page continues on a chain of
// overflow pages, followed when the file holds them.
class PageScanner {
 public:
  PageScanner(std::string_view file, size_t pageSize, size_t usable, bool numbered)
      : file_(file), pageSize_(pageSize), usable_(usable), numbered_(numbered) {}

  size_t pages() const { return file_.size() / pageSize_; }

  void rowsOn(size_t index, std::vector<StoredEntry>& out) const {
    const std::string_view page = file_.substr(index * pageSize_, pageSize_);
    const size_t header = page.starts_with(kFileMagic) ? kFileHeaderSize : 0;
    // An interior page of the table holds rows too, each after its child's page number.
    const unsigned char type = static_cast<unsigned char>(page[header]);
    if (type != kIndexLeafPage && type != kIndexInteriorPage) return;
    const size_t pointers = header + (type == kIndexLeafPage ? 8 : 12), skip = type == kIndexLeafPage ? 0 : 4;
    const size_t cells = byteAt(page, header + 3) << 8 | byteAt(page, header + 4);
    for (size_t cell = 0; cell < cells; ++cell) {
      const size_t pointerAt = pointers + 2 * cell;
      if (pointerAt + 2 > usable_) return;
      const size_t at = (byteAt(page, pointerAt) << 8 | byteAt(page, pointerAt + 1)) + skip;
      if (auto row = recordAt(page, at); row) {
        if (auto found = rowOf(*row)) out.push_back(std::move(*found));
      }
    }
  }

 private:
  std::optional<std::string> recordAt(std::string_view page, size_t at) const {
    if (at >= usable_) return std::nullopt;
    auto payload = varint(page.substr(0, usable_), at);
    if (!payload) return std::nullopt;
    const size_t local = localSize(static_cast<size_t>(*payload));
    if (at + local > usable_) return std::nullopt;
    std::string record(page.substr(at, local));
    if (local == *payload) return record;
    if (!numbered_ || at + local + 4 > usable_) return std::nullopt;
    return followOverflow(std::move(record), page.substr(at + local, 4), static_cast<size_t>(*payload));
  }

  // How much of a row's payload an index page keeps itself (SQLite's file format).
  size_t localSize(size_t payload) const {
    const size_t most = (usable_ - 12) * 64 / 255 - 23, least = (usable_ - 12) * 32 / 255 - 23;
    if (payload <= most) return payload;
    const size_t spill = least + (payload - least) % (usable_ - 4);
    return spill <= most ? spill : least;
  }

  std::optional<std::string> followOverflow(std::string record, std::string_view next, size_t payload) const {
    size_t page = byteAt(next, 0) << 24 | byteAt(next, 1) << 16 | byteAt(next, 2) << 8 | byteAt(next, 3);
    for (size_t hops = 0; record.size() < payload; ++hops) {
      if (page == 0 || page > pages() || hops > pages()) return std::nullopt;
      const std::string_view overflow = file_.substr((page - 1) * pageSize_, usable_);
      record.append(overflow.substr(4, std::min(usable_ - 4, payload - record.size())));
      page = byteAt(overflow, 0) << 24 | byteAt(overflow, 1) << 16 | byteAt(overflow, 2) << 8 | byteAt(overflow, 3);
    }
    return record;
  }

  std::string_view file_;
  size_t pageSize_, usable_;
  bool numbered_;
};

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};

struct TableRead {
  std::vector<StoredEntry> rows;
  bool whole = false;  // the walk reached the table's end
};

// The table read through SQLite, as far as it reads: a damaged page ends the walk.
TableRead rowsThroughTable(const std::string& image) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
  std::unique_ptr<sqlite3, CloseDb> db(raw);
  auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
  if (!bytes) return {};  // the image is the whole file, and the file is too big
  std::memcpy(bytes, image.data(), image.size());
  // A file in memory cannot keep a write-ahead log: read it as a plain file.
  if (image.size() >= kFileHeaderSize) bytes[18] = bytes[19] = 1;
  const auto size = static_cast<sqlite3_int64>(image.size());
  if (sqlite3_deserialize(raw, "main", bytes, size, size,
                          SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
    return {};
  sqlite3_stmt* stmt = nullptr;
  TableRead read;
  if (sqlite3_prepare_v2(raw, "SELECT key, kind, value FROM progress", -1, &stmt, nullptr) != SQLITE_OK) return read;
  auto text = [&](int column) {
    auto chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string_view(chars ? chars : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
  };
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const bool isInteger = sqlite3_column_type(stmt, 2) == SQLITE_INTEGER;
    auto row = entry(text(0), text(1), isInteger ? std::optional(sqlite3_column_int64(stmt, 2)) : std::nullopt,
                     isInteger ? std::nullopt : std::optional(text(2)));
    if (row) read.rows.push_back(std::move(*row));
  }
  sqlite3_finalize(stmt);
  read.whole = rc == SQLITE_DONE;
  return read;
}

std::vector<StoredEntry> rowsOnEveryPage(std::string_view file, int pageSize, bool numbered) {
  const size_t reserved = numbered && file.size() >= kFileHeaderSize ? byteAt(file, 20) : 0;
  const size_t size = static_cast<size_t>(pageSize);
  if (reserved + 480 > size) return {};
  PageScanner scanner(file, size, size - reserved, numbered);
  std::vector<StoredEntry> rows;
  for (size_t page = 0; page < scanner.pages(); ++page) scanner.rowsOn(page, rows);
  return rows;
}

}  // namespace

std::optional<std::vector<StoredEntry>> tableRows(const std::string& image) {
  auto read = rowsThroughTable(image);
  if (!read.whole) return std::nullopt;
  return std::move(read.rows);
}

std::vector<StoredEntry> salvageRows(const std::string& image) {
  auto [rows, whole] = rowsThroughTable(image);
  // Loose pages may hold values the table has since replaced: searched only for what the table lost.
  if (whole) return rows;
  std::set<std::string> found;
  for (const StoredEntry& row : rows) found.insert(row.key);
  const int pageSize = headerPageSize(image);
  for (StoredEntry& row : rowsOnEveryPage(image, pageSize ? pageSize : kFallbackPageSize, true)) {
    if (found.insert(row.key).second) rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<StoredEntry> rowsOnPages(std::string_view pages, int pageSize) {
  return rowsOnEveryPage(pages, pageSize, false);
}

}  // namespace dl
