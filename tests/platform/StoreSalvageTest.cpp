#include "platform/StoreSalvage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <variant>

#include "platform/SqliteStore.h"
#include "platform/SqliteStoreWal.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

constexpr size_t kPage = 4096;

// A store of several hundred rows over many pages, one of them too long for a
// page of its own, quit as the game quits: everything in the file.
std::string bigStore() {
  const fs::path dir = fs::temp_directory_path() / ("dustline-salvage-test-" + std::to_string(getpid()));
  fs::remove_all(dir);
  {
    auto store = SqliteStore::open(dir / "progress.db");
    for (int i = 0; i < 400; ++i) store->setInt("key" + std::to_string(i), i * 7);
    store->setString("note", std::string(10000, 'n') + "end");
    store->setFloat("gasolineAmount", 0.25f);
  }
  std::ifstream in(dir / "progress.db", std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  fs::remove_all(dir);
  return bytes;
}

std::map<std::string, StoredEntry::Value> byKey(const std::vector<StoredEntry>& rows) {
  std::map<std::string, StoredEntry::Value> out;
  for (const StoredEntry& row : rows) out.emplace(row.key, row.value);
  return out;
}

void expectEveryRow(const std::map<std::string, StoredEntry::Value>& rows) {
  ASSERT_EQ(rows.size(), 402u);
  for (int i = 0; i < 400; ++i) EXPECT_EQ(rows.at("key" + std::to_string(i)), StoredEntry::Value(i * 7)) << i;
  EXPECT_EQ(rows.at("note"), StoredEntry::Value(std::string(10000, 'n') + "end"));
  EXPECT_EQ(rows.at("gasolineAmount"), StoredEntry::Value(0.25f));
}

TEST(StoreSalvageTest, ASoundFileReadsWholeThroughItsTable) {
  const std::string image = bigStore();
  auto rows = tableRows(image);
  ASSERT_TRUE(rows.has_value());
  expectEveryRow(byKey(*rows));
}

// The file's schema lost: SQLite no longer knows the table, but every page of it
// is still there to be found, its root and a long row's overflow pages with it.
TEST(StoreSalvageTest, RowsOfAFileWhoseSchemaIsLostAreFoundPageByPage) {
  std::string image = bigStore();
  ASSERT_GT(image.size(), 5 * kPage) << "the rows span many pages";
  std::fill(image.begin() + 100, image.begin() + kPage, '\0');
  EXPECT_FALSE(tableRows(image).has_value());
  expectEveryRow(byKey(salvageRows(image)));
}

// The bytes of a damaged file are outside input: whatever they hold, reading them
// ends and stays inside them (the sanitizer build watches every read).
TEST(StoreSalvageTest, AnyDamageIsReadSafely) {
  const std::string sound = bigStore();
  std::mt19937 random(21);
  for (int round = 0; round < 200; ++round) {
    std::string image = sound;
    std::uniform_int_distribution<size_t> at(0, image.size() - 1);
    for (int flips = 1 + round % 50; flips > 0; --flips) image[at(random)] = static_cast<char>(random());
    if (round % 3 == 0) image.resize(at(random));
    salvageRows(image);
    rowsOnPages(image.substr(0, image.size() / kPage * kPage), static_cast<int>(kPage));
    databaseImage(image, image);
    readWalContents(image, static_cast<int>(kPage));
    readWalIndex(image);
  }
}

}  // namespace
}  // namespace dl
