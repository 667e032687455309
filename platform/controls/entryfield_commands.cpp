// The changes an entry field makes to itself: its record and text are loaded afresh for each,
// stored back (the text in the arena, where other processes read it), shown, and only then
// announced to the owner.
#include <algorithm>
#include <cstring>

#include "controls/button_common.h"
#include "controls/control_base.h"
#include "controls/entryfield.h"
#include "controls/entryfield_layout.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/text.h"

namespace pm::controls {
namespace {

bool StoreFieldText(HWND hwnd, const std::string& text) {
  ArenaLock lock;
  win::WindowRecord* w = win::FindWindow(hwnd);
  return w && win::StoreText(*w, text.c_str());
}

LONG AreaWidth(HWND hwnd, ULONG style) {
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  RECTL area = TextArea(rect, style);
  return area.xRight - area.xLeft;
}

template <class Measure>
auto WithWidths(HWND hwnd, Measure measure) {
  HPS hps = WinGetPS(hwnd);
  EntryCharWidths widths(hps);
  auto result = measure(widths);
  if (hps) WinReleasePS(hps);
  return result;
}

// Brings the cursor into view when the field scrolls by itself; true when it scrolled.
bool ScrollToCursor(EntryField& f) {
  if (!(f.style & ES_AUTOSCROLL)) return false;
  std::string shown = f.Shown();
  LONG width = AreaWidth(f.hwnd, f.style);
  size_t first = WithWidths(f.hwnd, [&](EntryCharWidths& w) {
    return ScrollFor(w.Of(shown), f.s.firstChar, f.s.cursor, width);
  });
  bool scrolled = first != f.s.firstChar;
  f.s.firstChar = uint16_t(first);
  return scrolled;
}

bool FitsInField(const EntryField& f, const std::string& text) {
  EntryField changed = f;
  changed.text = text;
  std::string shown = changed.Shown();
  LONG width = AreaWidth(f.hwnd, f.style);
  return WithWidths(f.hwnd,
                    [&](EntryCharWidths& w) { return FitsWithoutScrolling(w.Of(shown), width); });
}

// Stores the record and shows it, with the cursor in its visible phase: after every change the
// cursor shows at once and the blink starts over.
void Show(EntryField& f) {
  if (f.Has(kEntryFocused)) {
    f.s.flags |= kEntryCursorShown;
    WinStartTimer(WinQueryAnchorBlock(f.hwnd), f.hwnd, TID_CURSOR,
                  ULONG(WinQuerySysValue(HWND_DESKTOP, SV_CURSORRATE)));
  }
  SaveField(f);
  Repaint(f.hwnd);
}

// What mp2 of an entry field's WM_CONTROL carries.
MPARAM Sender(HWND hwnd) {
  return MPFROMHWND(hwnd);
}

// The new text and selection, stored, shown and announced.
bool Commit(EntryField f, const std::string& text, EntrySelection sel) {
  if (!StoreFieldText(f.hwnd, text)) {
    NotifyOwner(f.hwnd, EN_MEMERROR, Sender(f.hwnd));
    return false;
  }
  f.text = text;
  f.s.anchor = uint16_t(std::min(sel.anchor, text.size()));
  f.s.cursor = uint16_t(std::min(sel.cursor, text.size()));
  f.s.flags |= kEntryChanged;
  bool scrolled = ScrollToCursor(f);
  Show(f);
  NotifyOwner(f.hwnd, EN_CHANGE, Sender(f.hwnd));
  if (scrolled) NotifyOwner(f.hwnd, EN_SCROLL, Sender(f.hwnd));
  return true;
}

// ES_AUTOTAB: a field filled by typing passes the focus on, as a Tab would.
void MoveToNextControl(HWND hwnd) {
  if (HWND owner = WinQueryWindow(hwnd, QW_OWNER))
    WinSendMsg(owner, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_TAB));
}

}  // namespace

std::string EntryField::Shown() const {
  return (style & ES_UNREADABLE) ? std::string(text.size(), '*') : text;
}

std::optional<EntryField> LoadField(HWND hwnd) {
  EntryField f;
  f.hwnd = hwnd;
  {
    ArenaLock lock;
    win::WindowRecord* w = win::FindWindow(hwnd);
    if (!w || !w->words || w->cbWords < kWordsRecordOffset + sizeof f.s) return std::nullopt;
    std::memcpy(&f.s, w->words + kWordsRecordOffset, sizeof f.s);
    f.style = w->style;
    if (w->text) f.text.assign(w->text, w->cchText);
  }
  uint16_t n = uint16_t(std::min<size_t>(f.text.size(), 0xffff));
  f.s.anchor = std::min(f.s.anchor, n);
  f.s.cursor = std::min(f.s.cursor, n);
  f.s.firstChar = std::min(f.s.firstChar, n);
  f.s.limit = std::min(f.s.limit, kMaxTextLimit);
  return f;
}

void SaveField(const EntryField& f) {
  SaveWordsRecord(f.hwnd, f.s);
}

void SelectRange(HWND hwnd, EntrySelection sel) {
  auto f = LoadField(hwnd);
  if (!f) return;
  f->s.anchor = uint16_t(std::min(sel.anchor, f->text.size()));
  f->s.cursor = uint16_t(std::min(sel.cursor, f->text.size()));
  bool scrolled = ScrollToCursor(*f);
  Show(*f);
  if (scrolled) NotifyOwner(hwnd, EN_SCROLL, Sender(hwnd));
}

bool InsertText(HWND hwnd, std::string_view insert, bool typed) {
  // The owner may make room when told of an overflow; then the insertion is tried once more.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto f = LoadField(hwnd);
    if (!f || f->ReadOnly()) return false;
    std::string text = f->text;
    EntrySelection sel = f->Sel();
    EntryOutcome outcome =
        Replace(text, sel, insert, f->s.limit, typed && f->Has(kEntryOverwrite), !typed);
    if (outcome == EntryOutcome::kUnchanged) return false;
    bool tooWide = !(f->style & ES_AUTOSCROLL) && !FitsInField(*f, text);
    if (outcome == EntryOutcome::kOverflow || outcome == EntryOutcome::kTruncated || tooWide) {
      if (attempt == 0 && LONGFROMMR(NotifyOwner(hwnd, EN_OVERFLOW, Sender(hwnd)))) continue;
      if (outcome == EntryOutcome::kOverflow || tooWide) {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        return false;
      }
    }
    bool full = text.size() >= f->s.limit;
    if (!Commit(*f, text, sel)) return false;
    if (typed && full && (f->style & ES_AUTOTAB)) MoveToNextControl(hwnd);
    return true;
  }
  return false;
}

bool EraseText(HWND hwnd, bool backward, bool selectionOnly) {
  auto f = LoadField(hwnd);
  if (!f || f->ReadOnly() || (selectionOnly && f->Sel().Empty())) return false;
  std::string text = f->text;
  EntrySelection sel = f->Sel();
  if (Erase(text, sel, backward) == EntryOutcome::kUnchanged) return false;
  return Commit(*f, text, sel);
}

bool CopySelection(HWND hwnd, bool cut) {
  auto f = LoadField(hwnd);
  // A field that hides its text does not give it away either.
  if (!f || f->Sel().Empty() || (f->style & ES_UNREADABLE) || (cut && f->ReadOnly())) return false;
  EntrySelection sel = f->Sel();
  std::string part = f->text.substr(sel.Min(), sel.Max() - sel.Min());
  if (!PutTextOnClipboard(WinQueryAnchorBlock(hwnd), part)) return false;
  return !cut || EraseText(hwnd, false, true);
}

bool PasteClipboard(HWND hwnd) {
  auto f = LoadField(hwnd);
  if (!f || f->ReadOnly()) return false;
  std::optional<std::string> text = TextFromClipboard(WinQueryAnchorBlock(hwnd));
  if (!text) return false;
  return InsertText(hwnd, FirstLine(*text), false);
}

bool ReplaceAllText(HWND hwnd, std::string_view text) {
  auto f = LoadField(hwnd);
  if (!f) return false;
  f->s.firstChar = 0;
  return Commit(*f, std::string(text.substr(0, kMaxTextLimit)), EntrySelection{0, 0});
}

void ToggleInsertMode(HWND hwnd) {
  auto f = LoadField(hwnd);
  if (!f) return;
  f->s.flags ^= kEntryOverwrite;
  Show(*f);
  NotifyOwner(hwnd, EN_INSERTMODETOGGLE, Sender(hwnd));
}

bool ShowFromChar(HWND hwnd, size_t first) {
  auto f = LoadField(hwnd);
  if (!f || first > f->text.size()) return false;
  bool scrolled = first != f->s.firstChar;
  f->s.firstChar = uint16_t(first);
  SaveField(*f);
  Repaint(hwnd);
  if (scrolled) NotifyOwner(hwnd, EN_SCROLL, Sender(hwnd));
  return true;
}

void Relayout(HWND hwnd) {
  auto f = LoadField(hwnd);
  if (!f) return;
  bool scrolled = ScrollToCursor(*f);
  SaveField(*f);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  if (scrolled) NotifyOwner(hwnd, EN_SCROLL, Sender(hwnd));
}

}  // namespace pm::controls
