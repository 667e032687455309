// The editing rules of the entry field, apart from any window: which key does what, where the
// cursor goes, what a word is, and how typed or pasted text replaces the selection within the
// text limit. The window procedure applies them to the text it keeps in the arena.
#pragma once

#include <pm/pm.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace pm::controls {

// The selection lies between the anchor (where it began) and the cursor (where it grows).
struct EntrySelection {
  size_t anchor = 0;
  size_t cursor = 0;
  size_t Min() const { return anchor < cursor ? anchor : cursor; }
  size_t Max() const { return anchor < cursor ? cursor : anchor; }
  bool Empty() const { return anchor == cursor; }
  bool operator==(const EntrySelection&) const = default;
};

enum class EntryAction {
  kNone,  // not the entry field's key: it goes on to the owner
  kChar,
  kLeft,
  kRight,
  kWordLeft,
  kWordRight,
  kHome,
  kEnd,
  kBackspace,
  kDelete,
  kCut,
  kCopy,
  kPaste,
  kToggleInsert,
};

struct EntryKey {
  EntryAction action = EntryAction::kNone;
  bool extend = false;  // Shift held: the cursor moves and the anchor stays
  char ch = 0;          // for kChar
  bool operator==(const EntryKey&) const = default;
};

// What a WM_CHAR means to an entry field (mp1's flags, mp2's character and virtual key). Key
// releases mean nothing.
EntryKey ActionForKey(USHORT fs, USHORT chr, USHORT vkey);
// True for the press and the release of a key the entry field uses: the releases of its keys
// are its own too, and only the others go on to its owner.
bool UsesKey(USHORT fs, USHORT chr, USHORT vkey);

// Words are runs of characters other than blanks.
size_t PreviousWordStart(std::string_view text, size_t from);
size_t NextWordStart(std::string_view text, size_t from);
// The word (or the run of blanks) around position `at`, as a double click selects it.
std::pair<size_t, size_t> WordAround(std::string_view text, size_t at);

// The selection after a cursor movement; kNone and editing actions leave it as it is.
EntrySelection Move(std::string_view text, EntrySelection sel, EntryAction action, bool extend);

enum class EntryOutcome {
  kChanged,
  kUnchanged,  // nothing to do (a deletion at the edge, an empty insertion)
  kOverflow,   // the result would exceed the limit; nothing was changed
  kTruncated,  // part of the insertion did not fit and was left out (allowPartial only)
};

// Replaces the selection with `insert`; in overwrite mode an empty selection takes over as many
// characters after the cursor as are inserted. The cursor ends after the insertion, with no
// selection. A change that makes the text longer than `limit` is refused, unless allowPartial
// lets the part of the insertion that fits in (when none of it fits, that is an overflow too).
EntryOutcome Replace(std::string& text, EntrySelection& sel, std::string_view insert, size_t limit,
                     bool overwrite, bool allowPartial);

// Deletes the selection, or without one the character before (backspace) or after the cursor.
EntryOutcome Erase(std::string& text, EntrySelection& sel, bool backward);

// The text of an entry field up to its first line end: what a paste takes of the clipboard.
std::string FirstLine(std::string_view text);

}  // namespace pm::controls
