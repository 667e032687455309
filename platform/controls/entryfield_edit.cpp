/*
 * Classifies keys and edits a string together with its selection, with no window involved.
 * ActionForKey turns a key event into an action; Move computes the selection for the cursor
 * actions, while Replace and Erase change text and selection in place and collapse the selection
 * at the edit. Positions are byte offsets, clamped to the text's length before they index it, so a
 * selection left over from a longer text cannot reach past the end.
 */
#include "controls/entryfield_edit.h"

#include <algorithm>

namespace pm::controls {
namespace {

bool Blank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

EntryKey ActionForKey(USHORT fs, USHORT chr, USHORT vkey) {
  if (fs & KC_KEYUP) return {};
  bool shift = fs & KC_SHIFT, ctrl = fs & KC_CTRL, alt = fs & KC_ALT;
  if (fs & KC_VIRTUALKEY) {
    switch (vkey) {
      case VK_LEFT:
        return {ctrl ? EntryAction::kWordLeft : EntryAction::kLeft, shift};
      case VK_RIGHT:
        return {ctrl ? EntryAction::kWordRight : EntryAction::kRight, shift};
      case VK_HOME:
        return {EntryAction::kHome, shift};
      case VK_END:
        return {EntryAction::kEnd, shift};
      case VK_BACKSPACE:
        return {alt ? EntryAction::kNone : EntryAction::kBackspace};
      case VK_DELETE:
        // Returning kNone leaves Ctrl+Delete and Alt+Delete to the owner.
        if (ctrl || alt) return {};
        return {shift ? EntryAction::kCut : EntryAction::kDelete};
      case VK_INSERT:
        if (alt) return {};
        if (ctrl) return {EntryAction::kCopy};
        return {shift ? EntryAction::kPaste : EntryAction::kToggleInsert};
      case VK_SPACE:
        // Leaving the switch brings space to the KC_CHAR test below, so a space without that flag
        // is not used.
        break;  // a character like any other
      default:
        return {};
    }
  }
  // The router marks character input only when neither Ctrl nor Alt is held; control
  // characters (tab, enter, escape) are the dialog's.
  if (!(fs & KC_CHAR) || chr < 0x20 || chr == 0x7f || chr > 0xff) return {};
  // The code is 0x20 to 0xff here, so it fits one byte; from 0x80 up it may be negative where char
  // is signed.
  return {EntryAction::kChar, false, char(chr)};
}

bool UsesKey(USHORT fs, USHORT chr, USHORT vkey) {
  if (!(fs & KC_KEYUP)) return ActionForKey(fs, chr, vkey).action != EntryAction::kNone;
  // A release carries no KC_CHAR; it is a character key's when the press would have been.
  USHORT press = USHORT(fs & ~KC_KEYUP);
  // With Ctrl or Alt still down, KC_CHAR stays off and the release of a letter goes to the owner.
  if (!(press & (KC_CTRL | KC_ALT))) press |= KC_CHAR;
  return ActionForKey(press, chr, vkey).action != EntryAction::kNone;
}

// Skips blanks leftwards, then the word before them: in "ab  cd", 5 gives 4 and 4 gives 0.
size_t PreviousWordStart(std::string_view text, size_t from) {
  size_t i = std::min(from, text.size());
  while (i > 0 && Blank(text[i - 1])) --i;
  while (i > 0 && !Blank(text[i - 1])) --i;
  return i;
}

// Skips the rest of the word, then the blanks after it: in "ab  cd", 0 gives 4 and 4 gives 6, the
// end.
size_t NextWordStart(std::string_view text, size_t from) {
  size_t i = std::min(from, text.size());
  while (i < text.size() && !Blank(text[i])) ++i;
  while (i < text.size() && Blank(text[i])) ++i;
  return i;
}

std::pair<size_t, size_t> WordAround(std::string_view text, size_t at) {
  if (text.empty()) return {0, 0};
  // A position at the end counts as the last character, so 6 in "ab  cd" yields {4, 6}; the end is
  // exclusive.
  at = std::min(at, text.size() - 1);
  bool blank = Blank(text[at]);
  size_t start = at, end = at;
  while (start > 0 && Blank(text[start - 1]) == blank) --start;
  while (end < text.size() && Blank(text[end]) == blank) ++end;
  return {start, end};
}

EntrySelection Move(std::string_view text, EntrySelection sel, EntryAction action, bool extend) {
  size_t c = std::min(sel.cursor, text.size());
  switch (action) {
    case EntryAction::kLeft:
      c = c > 0 ? c - 1 : 0;
      break;
    case EntryAction::kRight:
      c = std::min(c + 1, text.size());
      break;
    case EntryAction::kWordLeft:
      c = PreviousWordStart(text, c);
      break;
    case EntryAction::kWordRight:
      c = NextWordStart(text, c);
      break;
    case EntryAction::kHome:
      c = 0;
      break;
    case EntryAction::kEnd:
      c = text.size();
      break;
    default:
      return sel;
  }
  // Without extend a selection collapses at the moved cursor, not at its edge: anchor 1, cursor 4
  // and kLeft give 3.
  return extend ? EntrySelection{std::min(sel.anchor, text.size()), c} : EntrySelection{c, c};
}

EntryOutcome Replace(std::string& text, EntrySelection& sel, std::string_view insert, size_t limit,
                     bool overwrite, bool allowPartial) {
  size_t from = std::min(sel.Min(), text.size());
  size_t to = std::min(sel.Max(), text.size());
  if (sel.Empty() && overwrite) to = std::min(text.size(), from + insert.size());
  size_t kept = text.size() - (to - from);
  EntryOutcome outcome = EntryOutcome::kChanged;
  if (kept + insert.size() > limit) {
    if (!allowPartial) return EntryOutcome::kOverflow;
    // The comparison keeps the unsigned subtraction from wrapping when the kept text alone already
    // exceeds the limit.
    size_t room = limit > kept ? limit - kept : 0;
    insert = insert.substr(0, room);
    outcome = EntryOutcome::kTruncated;
    // The shortened insertion must take over fewer characters. With "abcdef", cursor 0, limit 4
    // and "xy", room is 0; keeping the old end would delete "ab" and insert nothing.
    if (sel.Empty() && overwrite) to = std::min(text.size(), from + insert.size());
  }
  // Nothing of a paste fitting is an overflow like a typed character that does not fit.
  if (insert.empty() && from == to)
    return outcome == EntryOutcome::kTruncated ? EntryOutcome::kOverflow : EntryOutcome::kUnchanged;
  text.replace(from, to - from, insert);
  sel.anchor = sel.cursor = from + insert.size();
  return outcome;
}

EntryOutcome Erase(std::string& text, EntrySelection& sel, bool backward) {
  size_t from = std::min(sel.Min(), text.size());
  size_t to = std::min(sel.Max(), text.size());
  // Without a selection the range grows by one character: in "abc" with the cursor at 1, backspace
  // erases 'a' and delete erases 'b'.
  if (from == to) {
    if (backward) {
      if (from == 0) return EntryOutcome::kUnchanged;
      --from;
    } else {
      if (to == text.size()) return EntryOutcome::kUnchanged;
      ++to;
    }
  }
  text.erase(from, to - from);
  sel.anchor = sel.cursor = from;
  return EntryOutcome::kChanged;
}

std::string FirstLine(std::string_view text) {
  size_t end = text.find_first_of("\r\n");
  // When there is no line end, end is npos and substr takes the whole text.
  return std::string(text.substr(0, end));
}

}  // namespace pm::controls
