// Changing the text of a multi-line entry field: the text limit and MLN_OVERFLOW, the one level
// of undo, the selection, the clipboard, and keeping the window record's copy of the text.
#include <algorithm>
#include <cstring>

#include "controls/control_base.h"
#include "controls/mle.h"
#include "controls/mle_transfer.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/marshal.h"
#include "win/text.h"

namespace pm::controls {
namespace {

// How many characters may go in when `removing` go out; SIZE_MAX without a limit.
size_t Room(const Mle& mle, size_t removing) {
  if (mle.limit < 0) return SIZE_MAX;
  // Callers pass a `removing` no larger than the text. With limit 10, 8 characters in the field
  // and 3 going out, 5 are kept and 5 may go in. If the kept text already reaches the limit, the
  // answer is 0, where a plain unsigned subtraction would wrap to a huge number.
  size_t kept = mle.text.size() - removing;
  return size_t(mle.limit) > kept ? size_t(mle.limit) - kept : 0;
}

// Asks the owner to make room; TRUE means it did something about it (a larger limit).
bool OwnerMadeRoom(Mle& mle, size_t over) {
  HWND owner = WinQueryWindow(mle.hwnd, QW_OWNER);
  // The record travels by pointer, which an owner in another process could not read.
  if (!owner || win::WindowOfOtherProcess(owner)) return false;
  // `over` is how many characters do not fit. The record lives on this stack frame, so the owner
  // may use it only while it handles the notification.
  MLEOVERFLOW overflow{MLFETL_TEXTBYTES, LONG(over), 0, 0};
  return LONGFROMMR(NotifyOwner(mle.hwnd, MLN_OVERFLOW, MPFROMP(&overflow))) != 0;
}

// Runs before the text and the selection change, because it saves the current anchor and cursor
// for undo to restore. An `op` of 0 drops the old record as well, since its positions would no
// longer match the text.
void Record(Mle& mle, ULONG op, size_t pos, std::string removed, std::string_view inserted) {
  if ((MleStyle(mle.hwnd) & MLS_DISABLEUNDO) || !op) {
    mle.undo = MleUndo{};
    return;
  }
  MleUndo& u = mle.undo;
  // Typing on where the last typing ended adds to it, so that undo takes back the whole word.
  if (u.valid && !u.redo && op == WM_CHAR && u.op == WM_CHAR && removed.empty() &&
      pos == u.pos + u.inserted.size()) {
    // Typing "cat" at 10 leaves one record: "c" at 10, then "a" at 11 = 10 + 1, then "t" at 12.
    // The anchor and cursor stay those from before the first letter. A first letter that replaced
    // a selection keeps that removed text in the same record.
    u.inserted.append(inserted);
    return;
  }
  u = MleUndo{true,       false,     op, pos, std::move(removed), std::string(inserted),
              mle.anchor, mle.cursor};
}

size_t Clamp(const Mle& mle, LONG pos) {
  return size_t(std::clamp<LONG>(pos, 0, LONG(mle.text.size())));
}

bool WriteClipboard(Mle& mle, std::string_view text) {
  HAB hab = WinQueryAnchorBlock(mle.hwnd);
  // With no soft breaks passed, the places where word wrap split a line are not handed to the
  // conversion.
  std::vector<size_t> none;
  size_t bytes = FormattedLength(text, none, 0, text.size(), MLFIE_CFTEXT);
  PVOID block = nullptr;
  // The block is filled before the clipboard is opened and emptied, so a failure up to that point
  // leaves the old contents there. The extra byte holds the terminating zero, which `bytes` does
  // not count.
  if (DosAllocSharedMem(&block, nullptr, ULONG(bytes + 1),
                        PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE) != NO_ERROR)
    return false;
  size_t taken = 0;
  size_t written =
      ToFormat(text, none, 0, text.size(), MLFIE_CFTEXT, static_cast<char*>(block), bytes, &taken);
  static_cast<char*>(block)[written] = 0;
  if (!WinOpenClipbrd(hab)) {
    DosFreeMem(block);
    return false;
  }
  WinEmptyClipbrd(hab);
  bool ok = WinSetClipbrdData(hab, ULONG_PTR(block), CF_TEXT, CFI_POINTER);
  WinCloseClipbrd(hab);
  // Once the clipboard has accepted the block it owns it; the block is freed here only when it was
  // refused.
  if (!ok) DosFreeMem(block);
  return ok;
}

}  // namespace

size_t SelMin(const Mle& mle) {
  return size_t(std::min(mle.anchor, mle.cursor));
}
size_t SelMax(const Mle& mle) {
  return size_t(std::max(mle.anchor, mle.cursor));
}

void NotifyMle(Mle& mle, USHORT code, MPARAM mp2) {
  NotifyOwner(mle.hwnd, code, mp2 ? mp2 : MPFROMHWND(mle.hwnd));
}

// Call this after Relayout: the soft breaks handed to the conversion come from the layout. The
// conversion is done before the arena lock is taken, so the lock covers just the lookup and the
// store.
void StoreWindowText(Mle& mle) {
  std::string formatted(
      FormattedLength(mle.text, mle.layout.SoftBreaks(), 0, mle.text.size(), mle.format), '\0');
  size_t taken = 0;
  ToFormat(mle.text, mle.layout.SoftBreaks(), 0, mle.text.size(), mle.format, formatted.data(),
           formatted.size(), &taken);
  ArenaLock lock;
  if (win::WindowRecord* w = win::FindWindow(mle.hwnd)) win::StoreText(*w, formatted.c_str());
}

size_t Replace(Mle& mle, size_t from, size_t to, std::string_view with, ULONG op,
               CursorAfter cursor) {
  from = std::min(from, mle.text.size());
  // A `to` before `from` becomes an empty range at `from`, which makes the call a plain insertion.
  to = std::clamp(to, from, mle.text.size());
  size_t room = Room(mle, to - from);
  if (with.size() > room) {
    // The owner may have raised the limit while it handled the notification, so the room is worked
    // out again. The same call may have left the field dead, and then nothing more is touched.
    if (OwnerMadeRoom(mle, with.size() - room)) room = Room(mle, to - from);
    if (mle.dead) return 0;
    if (with.size() > room) {
      // With limit 10, 8 characters and no selection, pasting "abcde" keeps "ab". With no room at
      // all the change is refused before anything is removed, so a selection stays. A deletion has
      // an empty `with` and cannot end up here.
      if (op == WM_CHAR || room == 0) {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        return 0;
      }
      with = with.substr(0, room);
    }
  }
  if (from == to && with.empty()) return 0;
  Record(mle, op, from, mle.text.substr(from, to - from), with);
  mle.text.replace(from, to - from, with);
  if (cursor == CursorAfter::kEnd) {
    mle.anchor = mle.cursor = LONG(from + with.size());
  } else {
    // Replacing [3, 5) with four characters moves position 8 to 8 - 2 + 4 = 10, pulls position 4
    // back to 3 and leaves position 3 alone.
    auto follow = [&](LONG& pos) {
      size_t p = size_t(pos);
      // A position where text went in stays before it.
      if (p >= to && p > from)
        pos = LONG(p - (to - from) + with.size());
      else if (p > from)
        pos = LONG(from);
    };
    follow(mle.anchor);
    follow(mle.cursor);
  }
  mle.goalX = -1;
  mle.changed = true;
  // The order matters: the stored text needs the new soft breaks, and the owner hears last, so
  // that a query from its handler finds text, layout and record in agreement.
  Relayout(mle);
  StoreWindowText(mle);
  if (cursor == CursorAfter::kEnd) ShowCursor(mle);
  if (!mle.dead) NotifyMle(mle, MLN_CHANGE);
  return with.size();
}

void SetText(Mle& mle, std::string_view text) {
  std::string_view kept = text;
  // The excess is cut off without asking the owner, unlike in Replace.
  if (mle.limit >= 0 && kept.size() > size_t(mle.limit)) kept = kept.substr(0, size_t(mle.limit));
  mle.text.assign(kept);
  mle.anchor = mle.cursor = 0;
  mle.topLine = 0;
  mle.xOffset = 0;
  mle.undo = MleUndo{};
  Relayout(mle);
  StoreWindowText(mle);
}

void Select(Mle& mle, LONG anchor, LONG cursor) {
  LONG a = LONG(Clamp(mle, anchor)), c = LONG(Clamp(mle, cursor));
  // An unchanged selection causes neither a repaint nor a scroll to the cursor.
  if (a == mle.anchor && c == mle.cursor) return;
  mle.anchor = a;
  mle.cursor = c;
  Repaint(mle);
  ShowCursor(mle);
}

bool Undo(Mle& mle) {
  if (!mle.undo.valid || mle.readOnly) return false;
  // A copy, because the record is overwritten below with `removed` and `inserted` swapped. After
  // typing "cat", undo takes it out and records "cat" as removed, so the next undo puts it back.
  // The flipped `redo` flag also keeps later typing from being added to a record that was just
  // taken back.
  MleUndo u = mle.undo;
  size_t end = u.pos + u.inserted.size();
  if (end > mle.text.size()) return false;
  mle.text.replace(u.pos, u.inserted.size(), u.removed);
  // Taken back, the change can be made again: the record now describes that.
  mle.undo = MleUndo{true, !u.redo, u.op, u.pos, u.inserted, u.removed, mle.anchor, mle.cursor};
  mle.anchor = u.anchor;
  mle.cursor = u.cursor;
  // A saved selection that reaches past the end of the text gives way to a cursor after the text
  // just put back.
  if (size_t(std::max(mle.anchor, mle.cursor)) > mle.text.size())
    mle.anchor = mle.cursor = LONG(u.pos + u.removed.size());
  mle.changed = true;
  Relayout(mle);
  StoreWindowText(mle);
  ShowCursor(mle);
  if (!mle.dead) NotifyMle(mle, MLN_CHANGE);
  return true;
}

size_t Copy(Mle& mle) {
  size_t from = SelMin(mle), to = SelMax(mle);
  if (from == to) return 0;
  // The returned count is in characters of the field, where a line end is one LF, and not in bytes
  // of the clipboard block.
  if (!WriteClipboard(mle, std::string_view(mle.text).substr(from, to - from))) {
    NotifyMle(mle, MLN_CLPBDFAIL);
    return 0;
  }
  return to - from;
}

size_t Clear(Mle& mle) {
  size_t from = SelMin(mle), to = SelMax(mle);
  if (from == to || mle.readOnly) return 0;
  Replace(mle, from, to, {}, MLM_CLEAR);
  return to - from;
}

size_t Cut(Mle& mle) {
  size_t from = SelMin(mle), to = SelMax(mle);
  // Read-only is tested before Copy, so a refused cut leaves the clipboard alone. The text goes
  // only after the copy succeeded.
  if (from == to || mle.readOnly || !Copy(mle)) return 0;
  Replace(mle, from, to, {}, MLM_CUT);
  return to - from;
}

size_t Paste(Mle& mle) {
  if (mle.readOnly) return 0;
  HAB hab = WinQueryAnchorBlock(mle.hwnd);
  if (!WinOpenClipbrd(hab)) {
    NotifyMle(mle, MLN_CLPBDFAIL);
    return 0;
  }
  // The data is converted into a string of our own while the clipboard is open. It is closed
  // before Replace, which calls the owner and may take a while. Without CF_TEXT data the string
  // stays empty and nothing changes.
  std::string text;
  if (auto* data = reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT)))
    text = FromFormat(data, MLFIE_CFTEXT);
  WinCloseClipbrd(hab);
  if (text.empty()) return 0;
  return Replace(mle, SelMin(mle), SelMax(mle), text, MLM_PASTE);
}

}  // namespace pm::controls
