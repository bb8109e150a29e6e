#pragma once
// A stable sort for the engine's short lists (cameras by depth, canvases by order,
// animation events by time, minimap shapes by height). libstdc++'s std::stable_sort
// calls std::get_temporary_buffer, which clang-19 reports as deprecated in our
// code; sorting positions with std::sort, ties broken by position, keeps the order
// of equal items just the same.
#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

namespace dl {

template <typename T, typename Less>
void stableSort(std::vector<T>& items, Less less) {
  std::vector<size_t> order(items.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (less(items[a], items[b])) return true;
    return !less(items[b], items[a]) && a < b;
  });
  std::vector<T> sorted;
  sorted.reserve(items.size());
  for (size_t i : order) sorted.push_back(std::move(items[i]));
  items = std::move(sorted);
}

}  // namespace dl
