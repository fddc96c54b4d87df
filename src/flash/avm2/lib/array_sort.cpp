/*
 * Sorts a vector of indexed values in place and supplies string and number comparisons for it.
 * SortItems wraps the caller's comparison in one that places undefined values, applies the
 * descending flag and notes ties, then hands it to a recursive quicksort. CompareStrings and
 * CompareNumbers turn both values into text or numbers first and can serve as that inner
 * comparison.
 */
#include "flash/avm2/lib/array_sort.h"

#include <cmath>
#include <utility>

#include "flash/avm2/strings.h"

namespace vela::avm2 {

namespace {

// The player's quicksort: the middle item is the pivot, moved to the front; indices close in from
// both ends; the smaller side is sorted first. Comparisons that are no order still end.
void QuickSort(SortItem* items, std::size_t count, const std::function<int(const SortItem&, const SortItem&)>& cmp) {
  while (count > 3) {
    std::swap(items[0], items[count / 2]);
    std::size_t left = 0;
    std::size_t right = count;
    for (;;) {
      do {
        ++left;
      } while (left < count && cmp(items[left], items[0]) <= 0);
      do {
        --right;
      } while (right > 0 && cmp(items[right], items[0]) >= 0);
      // Both scans step over items equal to the pivot, so the gap between right and left holds
      // only such items and neither side sorts them again. If all items are equal, left reaches
      // count, right reaches 0 and one pass ends the sort.
      if (right < left) break;
      std::swap(items[left], items[right]);
    }
    std::swap(items[0], items[right]);
    // [0, right) is lower, [left, count) is higher.
    SortItem* low = items;
    std::size_t lowCount = right;
    SortItem* high = items + left;
    std::size_t highCount = count - left;
    if (lowCount >= highCount) {
      std::swap(low, high);
      std::swap(lowCount, highCount);
    }
    // Only the smaller side recurses while the loop takes the larger, which keeps the recursion
    // depth to about log2 of count.
    QuickSort(low, lowCount, cmp);
    items = high;
    count = highCount;
  }
  if (count == 2) {
    if (cmp(items[0], items[1]) > 0) std::swap(items[0], items[1]);
  } else if (count == 3) {
    if (cmp(items[0], items[1]) > 0) std::swap(items[0], items[1]);
    if (cmp(items[1], items[2]) > 0) {
      std::swap(items[1], items[2]);
      if (cmp(items[0], items[1]) > 0) std::swap(items[0], items[1]);
    }
  }
}

}  // namespace

bool SortItems(std::vector<SortItem>& items, std::uint32_t flags, const SortCompare& compare) {
  bool unique = true;
  const auto cmp = [&](const SortItem& a, const SortItem& b) {
    const bool aUndefined = a.value.IsUndefined();
    const bool bUndefined = b.value.IsUndefined();
    if (aUndefined && bUndefined) {
      unique = false;
      return 0;
    }
    // Decided before the descending flag is read, so undefined stays last in both directions.
    if (aUndefined) return 1;
    if (bUndefined) return -1;
    const int order = compare(a.value, b.value);
    if (order == 0) {
      unique = false;
      return 0;
    }
    return (flags & kSortDescending) ? -order : order;
  };
  QuickSort(items.data(), items.size(), cmp);
  return !(flags & kSortUniqueSort) || unique;
}

int CompareStrings(Vm& vm, const Value& a, const Value& b, bool ignoreCase) {
  const String* x = vm.ToString(a);
  const String* y = vm.ToString(b);
  if (!ignoreCase) return x->view() < y->view() ? -1 : (x->view() == y->view() ? 0 : 1);
  const std::u16string_view p = x->view();
  const std::u16string_view q = y->view();
  const std::size_t n = std::min(p.size(), q.size());
  // Folds A to Z only; other letters compare by their code units.
  auto lower = [](char16_t c) -> char16_t { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; };
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = lower(p[i]);
    const char16_t d = lower(q[i]);
    if (c != d) return c < d ? -1 : 1;
  }
  return p.size() == q.size() ? 0 : (p.size() < q.size() ? -1 : 1);
}

int CompareNumbers(Vm& vm, const Value& a, const Value& b) {
  const double x = vm.ToNumber(a);
  const double y = vm.ToNumber(b);
  // With < and > alone NaN would tie with every number; here it ties only with NaN and sorts last.
  if (std::isnan(x) && std::isnan(y)) return 0;
  if (std::isnan(x)) return 1;
  if (std::isnan(y)) return -1;
  return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace vela::avm2
