#pragma once
// Array.sort and Array.sortOn with the player's flags and its own quicksort, whose order of
// equal items scripts can see.

#include <cstdint>
#include <functional>
#include <vector>

#include "flash/avm2/vm.h"

namespace vela::avm2 {

enum SortFlags : std::uint32_t {
  kSortCaseInsensitive = 1,
  kSortDescending = 2,
  kSortUniqueSort = 4,
  kSortReturnIndexedArray = 8,
  kSortNumeric = 16,
};

// -1, 0 or 1 for a before, equal to or after b.
using SortCompare = std::function<int(const Value& a, const Value& b)>;

struct SortItem {
  std::uint32_t index = 0;
  Value value;
};

// Sorts with the player's quicksort; undefined items go last. False when `flags` asks for a
// unique sort and two items compared equal.
bool SortItems(std::vector<SortItem>& items, std::uint32_t flags, const SortCompare& compare);

// The comparisons of the flags: strings (optionally ignoring case) or numbers.
int CompareStrings(Vm& vm, const Value& a, const Value& b, bool ignoreCase);
int CompareNumbers(Vm& vm, const Value& a, const Value& b);

}  // namespace vela::avm2
