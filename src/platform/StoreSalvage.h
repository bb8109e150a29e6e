#pragma once
// Saving what can be read from a damaged progress file, without SQLite's
// recovery extension (not every SQLite ships it): first the progress table read
// through SQLite as far as it reads, then every page of the file searched for
// rows of the table's layout that the table's damaged tree no longer reaches.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Store.h"

namespace dl {

/// The rows of the progress table in `image`, the bytes of a database (the file
/// with its log's frames written over it, see databaseImage()). A key appears
/// once; where the table still reads, its value wins over a page found loose.
std::vector<StoredEntry> salvageRows(const std::string& image);

/// The rows of a database image whose progress table reads whole, else nothing.
std::optional<std::vector<StoredEntry>> tableRows(const std::string& image);

/// The rows on `pages`, whole pages of `pageSize` bytes each (the pages of a
/// log's frames that could not be used), in the order found.
std::vector<StoredEntry> rowsOnPages(std::string_view pages, int pageSize);

}  // namespace dl
