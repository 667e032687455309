/*
 * Keeps the rules for placing, finding and walking list items, working on the item vector alone.
 * Sorting and caseless matching share one folding function, so texts that sort as equal also match
 * as equal. Inserting takes two steps: InsertPosition works out and checks an index, then Insert
 * uses it unchecked.
 */
#include "controls/listbox_items.h"

#include <algorithm>
#include <cctype>

namespace pm::controls {
namespace {

// The inner cast matters: std::tolower is undefined for negative values, which a plain char above
// 0x7F can have.
unsigned char Fold(char c) {
  return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// LSS_SUBSTRING is tested first and so wins over LSS_PREFIX; with neither flag the whole text must
// match.
bool Matches(USHORT flags, std::string_view item, std::string_view text) {
  bool exact = flags & LSS_CASESENSITIVE;
  if (flags & LSS_SUBSTRING) {
    if (exact) return item.find(text) != std::string_view::npos;
    auto it = std::search(item.begin(), item.end(), text.begin(), text.end(),
                          [](char a, char b) { return Fold(a) == Fold(b); });
    // An empty text matches even an empty item, where begin and end coincide.
    return it != item.end() || text.empty();
  }
  if (flags & LSS_PREFIX) {
    if (item.size() < text.size()) return false;
    std::string_view head = item.substr(0, text.size());
    return exact ? head == text : EqualNoCase(head, text);
  }
  return exact ? item == text : EqualNoCase(item, text);
}

}  // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int d = int(Fold(a[i])) - int(Fold(b[i]));
    if (d) return d;
  }
  // When one text begins the other, the shorter sorts first: "ab" before "abc".
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

LONG ListItems::InsertPosition(LONG where, std::string_view text) const {
  LONG count = LONG(items_.size());
  switch (where) {
    case LIT_END:
      return count;
    case LIT_SORTASCENDING: {
      // The binary search needs items already in ascending order. Inserting "b" into "a", "B", "c"
      // gives 2, after its equal.
      auto it = std::upper_bound(
          items_.begin(), items_.end(), text,
          [](std::string_view t, const ListItem& item) { return CompareNoCase(t, item.text) < 0; });
      return LONG(it - items_.begin());
    }
    case LIT_SORTDESCENDING: {
      auto it = std::upper_bound(
          items_.begin(), items_.end(), text,
          [](std::string_view t, const ListItem& item) { return CompareNoCase(t, item.text) > 0; });
      return LONG(it - items_.begin());
    }
    default:
      return where >= 0 && where <= count ? where : LIT_ERROR;
  }
}

void ListItems::Insert(size_t at, ListItem item) {
  items_.insert(items_.begin() + std::ptrdiff_t(at), std::move(item));
}

void ListItems::Erase(size_t at) {
  items_.erase(items_.begin() + std::ptrdiff_t(at));
}

LONG ListItems::Search(USHORT flags, LONG start, std::string_view text) const {
  size_t count = items_.size();
  if (count == 0) return LIT_NONE;
  // The start item itself is tried last: with 5 items and start 3 the order is 4, 0, 1, 2, 3.
  size_t first = start == LIT_FIRST || !Valid(start) ? 0 : size_t(start) + 1;
  for (size_t k = 0; k < count; ++k) {
    size_t i = (first + k) % count;
    if (Matches(flags, items_[i].text, text)) return LONG(i);
  }
  return LIT_NONE;
}

// Unlike Search, this does not wrap, so a caller feeding each result back in reaches LIT_NONE.
LONG ListItems::NextSelected(LONG start) const {
  size_t first = start == LIT_FIRST ? 0 : size_t(start) + 1;
  if (start < LIT_FIRST) return LIT_NONE;
  for (size_t i = first; i < items_.size(); ++i)
    if (items_[i].selected) return LONG(i);
  return LIT_NONE;
}

size_t ListItems::SelectedCount() const {
  return size_t(std::count_if(items_.begin(), items_.end(),
                              [](const ListItem& item) { return item.selected; }));
}

}  // namespace pm::controls
