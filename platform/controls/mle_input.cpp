// The keyboard and the mouse in a multi-line entry field: moving the cursor, selecting with
// Shift and by dragging, typing, deleting, the clipboard keys (Shift+Delete, Ctrl+Insert,
// Shift+Insert and Ctrl+X, C, V) and undo (Alt+Backspace, Ctrl+Z).
#include <algorithm>
#include <cctype>

#include "controls/mle.h"

namespace pm::controls {
namespace {

bool IsWordChar(char c) {
  // The cast keeps characters above 0x7F from reaching isalnum as negative values, for which it is
  // undefined.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Extending keeps the anchor and moves just the cursor; otherwise both land on `pos` and the
// selection collapses. The remembered x is dropped even when Select finds nothing to change.
void MoveTo(Mle& mle, size_t pos, bool extend) {
  mle.goalX = -1;
  Select(mle, extend ? mle.anchor : LONG(pos), LONG(pos));
}

// In "one, two", position 8 goes to 5, the start of "two"; position 5 first skips the space and
// the comma back to 3, then "one" back to 0. Line ends are not word characters, so the move
// crosses lines.
size_t WordLeft(const Mle& mle, size_t pos) {
  const std::string& t = mle.text;
  while (pos > 0 && !IsWordChar(t[pos - 1])) --pos;
  while (pos > 0 && IsWordChar(t[pos - 1])) --pos;
  return pos;
}

// Skips the rest of the word first and then the gap, so it stops at the start of the next word:
// from 0 in "one, two" to 3, then to 5.
size_t WordRight(const Mle& mle, size_t pos) {
  const std::string& t = mle.text;
  while (pos < t.size() && IsWordChar(t[pos])) ++pos;
  while (pos < t.size() && !IsWordChar(t[pos])) ++pos;
  return pos;
}

// Where End goes on a line: before its line end; on a line that word wrap ends, before the last
// character, since the position after it is the next line's first.
size_t LineEndPos(const Mle& mle, size_t line) {
  const MleLine& l = mle.layout.Line(line);
  // A wrapped line with start 0 and length 6 gives 6, which is the start of the next line, so End
  // goes to 5. The last line has no such neighbour and keeps its full end.
  size_t end = l.start + l.length;
  if (!l.hard && line + 1 < mle.layout.LineCount() && l.length > 0) --end;
  return end;
}

// Up and down keep aiming at the same x, however short the lines between.
void MoveLines(Mle& mle, LONG delta, bool extend) {
  size_t line = mle.layout.LineOf(size_t(mle.cursor));
  LONG x = mle.goalX >= 0 ? mle.goalX : mle.layout.XOf(mle.text, line, size_t(mle.cursor));
  // Moving past the first or last line stays on that line. The layout must hold at least one line,
  // or the upper bound would fall below the lower one.
  LONG target = std::clamp(LONG(line) + delta, LONG(0), LONG(mle.layout.LineCount()) - 1);
  size_t pos = mle.layout.PosAt(mle.text, size_t(target), x);
  // Select is called directly because MoveTo would forget the x. From x 90, a short line puts the
  // cursor at its end, and the next long line is aimed at 90 again.
  Select(mle, extend ? mle.anchor : LONG(pos), LONG(pos));
  mle.goalX = x;
}

void Delete(Mle& mle, bool forward) {
  if (mle.readOnly) return;
  size_t from = SelMin(mle), to = SelMax(mle);
  // Without a selection the range grows by one character in the direction of the key. At the start
  // or end of the text it stays empty and nothing is replaced.
  if (from == to) {
    if (forward && to < mle.text.size()) ++to;
    if (!forward && from > 0) --from;
  }
  if (from != to) Replace(mle, from, to, {}, WM_CHAR);
}

void TypeChar(Mle& mle, char c) {
  size_t from = SelMin(mle), to = SelMax(mle);
  // Typing over replaces the character under the cursor, but never a line end.
  if (!mle.insertMode && from == to && to < mle.text.size() && mle.text[to] != '\n') ++to;
  // The view points at the parameter, which is enough because the text and the undo record take
  // copies. Typing over works in a full field too: with limit 5 and 5 characters, 4 are kept and
  // there is room for 1.
  Replace(mle, from, to, std::string_view(&c, 1), WM_CHAR);
}

// Returns whether the key was used. On false, OnMleChar goes on to try it as a shortcut or a
// character.
bool OnVirtualKey(Mle& mle, USHORT vk, USHORT fs) {
  bool shift = fs & KC_SHIFT, ctrl = fs & KC_CTRL, alt = fs & KC_ALT;
  size_t cursor = size_t(mle.cursor);
  size_t line = mle.layout.LineOf(cursor);
  // One line of the old page stays in view: with 10 lines shown a page is 9. With a single line
  // shown it is still 1, so the keys keep moving.
  LONG page = LONG(std::max<size_t>(1, LinesShown(mle) - 1));
  switch (vk) {
    case VK_LEFT:
      MoveTo(mle, ctrl ? WordLeft(mle, cursor) : cursor ? cursor - 1 : 0, shift);
      return true;
    case VK_RIGHT:
      MoveTo(mle, ctrl ? WordRight(mle, cursor) : std::min(cursor + 1, mle.text.size()), shift);
      return true;
    case VK_UP:
      MoveLines(mle, -1, shift);
      return true;
    case VK_DOWN:
      MoveLines(mle, 1, shift);
      return true;
    case VK_PAGEUP:
      // Scrolling by the same number of lines as the cursor moves keeps the cursor at about the
      // same height in the window. `topLine` is unsigned, so it is compared before the
      // subtraction.
      ScrollToLine(mle, mle.topLine > size_t(page) ? mle.topLine - size_t(page) : 0);
      MoveLines(mle, -page, shift);
      return true;
    case VK_PAGEDOWN:
      ScrollToLine(mle, mle.topLine + size_t(page));
      MoveLines(mle, page, shift);
      return true;
    case VK_HOME:
      MoveTo(mle, ctrl ? 0 : mle.layout.Line(line).start, shift);
      return true;
    case VK_END:
      MoveTo(mle, ctrl ? mle.text.size() : LineEndPos(mle, line), shift);
      return true;
    case VK_BACKSPACE:
      if (alt)
        Undo(mle);
      else
        Delete(mle, false);
      return true;
    case VK_DELETE:
      if (shift)
        Cut(mle);
      else
        Delete(mle, true);
      return true;
    case VK_INSERT:
      if (shift)
        Paste(mle);
      else if (ctrl)
        Copy(mle);
      else
        mle.insertMode = !mle.insertMode;
      return true;
    case VK_NEWLINE:
    case VK_ENTER:
      // In a read-only field Enter is reported as unused, which leaves it for whoever handles it
      // next.
      if (mle.readOnly) return false;
      TypeChar(mle, '\n');
      return true;
    case VK_TAB:
      // Without the tab for itself the key moves the dialog's focus on.
      if (mle.readOnly || ctrl || alt || (MleStyle(mle.hwnd) & MLS_IGNORETAB)) return false;
      TypeChar(mle, '\t');
      return true;
    default:
      return false;
  }
}

}  // namespace

bool OnMleChar(Mle& mle, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1);
  if (fs & KC_KEYUP) return false;
  USHORT ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  // Space is left out so that it arrives below as an ordinary character.
  if ((fs & KC_VIRTUALKEY) && vk != VK_SPACE && OnVirtualKey(mle, vk, fs)) return true;
  if ((fs & KC_VIRTUALKEY) &&
      (vk == VK_TAB || vk == VK_BACKTAB || vk == VK_NEWLINE || vk == VK_ENTER || vk == VK_ESC))
    return false;
  // With Alt held as well, Ctrl does not make a shortcut, and a character that needs both keys is
  // typed as text. Ctrl with a key not listed is reported unused and types nothing.
  if ((fs & KC_CTRL) && !(fs & KC_ALT)) {
    switch (std::tolower(ch)) {
      case 'c':
        Copy(mle);
        return true;
      case 'x':
        Cut(mle);
        return true;
      case 'v':
        Paste(mle);
        return true;
      case 'z':
        Undo(mle);
        return true;
      case '/':
        Select(mle, 0, LONG(mle.text.size()));
        return true;
      case '\\':
        Select(mle, mle.cursor, mle.cursor);
        return true;
      default:
        return false;
    }
  }
  // The range is what fits in one byte, less the control characters; line ends and tabs come in as
  // virtual keys instead. A read-only field beeps but still counts the key as used.
  if ((fs & KC_CHAR) && ch >= ' ' && ch < 0x100) {
    if (mle.readOnly)
      WinAlarm(HWND_DESKTOP, WA_WARNING);
    else
      TypeChar(mle, char(ch));
    return true;
  }
  return false;
}

MRESULT OnMleButtonDown(Mle& mle, MPARAM mp1, MPARAM mp2) {
  if (WinQueryFocus(HWND_DESKTOP) != mle.hwnd) WinSetFocus(HWND_DESKTOP, mle.hwnd);
  // Changing the focus runs other code, which may have left the field dead.
  if (mle.dead) return MRFROMLONG(TRUE);
  LONG x = SHORT(SHORT1FROMMP(mp1)), y = SHORT(SHORT2FROMMP(mp1));
  size_t pos = PosAtPoint(mle, x, y);
  MoveTo(mle, pos, SHORT2FROMMP(mp2) & KC_SHIFT);
  // The capture keeps mouse moves coming while the pointer is outside the window, which dragging
  // past an edge relies on.
  WinSetCapture(HWND_DESKTOP, mle.hwnd);
  mle.tracking = true;
  return MRFROMLONG(TRUE);
}

MRESULT OnMleMouseMove(Mle& mle, MPARAM mp1) {
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));
  if (!mle.tracking) return MRFROMLONG(TRUE);
  // The casts to SHORT restore the sign: with the mouse captured, a point below or left of the
  // window is negative, and 0xFFFB means -5.
  LONG x = SHORT(SHORT1FROMMP(mp1)), y = SHORT(SHORT2FROMMP(mp1));
  RECTL area = TextArea(mle);
  // Dragging past the top or the bottom scrolls a line at a time.
  if (y >= area.yTop && mle.topLine > 0) ScrollToLine(mle, mle.topLine - 1);
  // y grows upward, so a small y is below the text. Scrolling comes before PosAtPoint, so the
  // selection extends to the line that has just come into view.
  if (y < area.yBottom) ScrollToLine(mle, mle.topLine + 1);
  MoveTo(mle, PosAtPoint(mle, x, y), true);
  return MRFROMLONG(TRUE);
}

MRESULT OnMleButtonUp(Mle& mle) {
  if (!mle.tracking) return MRFROMLONG(FALSE);
  // A release without a drag begun here is reported unused. The capture is let go only if this
  // window still has it, since another may have taken it meanwhile.
  mle.tracking = false;
  if (WinQueryCapture(HWND_DESKTOP) == mle.hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  return MRFROMLONG(TRUE);
}

MRESULT OnMleDoubleClick(Mle& mle, MPARAM mp1) {
  size_t pos = PosAtPoint(mle, SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1)));
  // In "one two", position 5 grows to 4 and 7 and selects "two". Between two non-word characters
  // neither end moves, which leaves an empty selection there.
  size_t from = pos, to = pos;
  while (from > 0 && IsWordChar(mle.text[from - 1])) --from;
  while (to < mle.text.size() && IsWordChar(mle.text[to])) ++to;
  Select(mle, LONG(from), LONG(to));
  return MRFROMLONG(TRUE);
}

}  // namespace pm::controls
