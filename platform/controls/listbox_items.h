// The items of a list box as the list box keeps them in its own process: text, item handle,
// selection state and measured width, with PM's rules for where an insert goes, how
// LM_SEARCHSTRING matches and how LM_QUERYSELECTION walks the selection. No window, no drawing.
#pragma once

#include <pm/pm.h>

#include <string>
#include <string_view>
#include <vector>

namespace pm::controls {

// PM counts items in 16-bit signed indexes.
inline constexpr size_t kMaxListItems = 32767;

struct ListItem {
  std::string text;
  ULONG_PTR handle = 0;
  bool selected = false;
  LONG width = 0;  // for the horizontal extent: the owner's measure or the text's width
};

class ListItems {
 public:
  size_t Count() const { return items_.size(); }
  bool Valid(LONG index) const { return index >= 0 && size_t(index) < items_.size(); }
  ListItem& operator[](size_t i) { return items_[i]; }
  const ListItem& operator[](size_t i) const { return items_[i]; }

  // Where LM_INSERTITEM with `where` (an index, LIT_END, LIT_SORTASCENDING or
  // LIT_SORTDESCENDING) puts `text`; LIT_ERROR for an index beyond the end or an unknown code.
  // Sorting compares without regard to case; an item goes after those that compare equal.
  LONG InsertPosition(LONG where, std::string_view text) const;
  void Insert(size_t at, ListItem item);
  void Erase(size_t at);
  void Clear() { items_.clear(); }

  // LM_SEARCHSTRING: the first item after `start` (from the first with LIT_FIRST), going round
  // the end, whose text matches; LIT_NONE when none does.
  LONG Search(USHORT flags, LONG start, std::string_view text) const;
  // LM_QUERYSELECTION: the first selected item after `start` (from the first with LIT_FIRST);
  // LIT_NONE when there is none.
  LONG NextSelected(LONG start) const;
  size_t SelectedCount() const;

 private:
  std::vector<ListItem> items_;
};

// Case-insensitive comparison of two texts in the code page's Latin letters, as sorting and
// searching use it.
int CompareNoCase(std::string_view a, std::string_view b);

}  // namespace pm::controls
