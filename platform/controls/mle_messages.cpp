// The MLM_ messages of the multi-line entry field, with PM's parameters and answers.
#include <algorithm>
#include <cstring>

#include "controls/listbox_param_text.h"
#include "controls/mle.h"
#include "controls/mle_transfer.h"
#include "kernel/process_table.h"
#include "kernel/shared_mem.h"
#include "win/core.h"

namespace pm::controls {
namespace {

MRESULT Answer(LONG v) {
  return MRFROMLONG(v);
}

LONG Long(MPARAM mp) {
  return LONG(LONGFROMMP(mp));
}

// A negative position becomes 0 here, so callers for which it means the cursor or the end of the
// text must test for that before they clamp.
size_t ClampPos(const Mle& mle, LONG pos) {
  return size_t(std::clamp<LONG>(pos, 0, LONG(mle.text.size())));
}

template <class T>
T* Record(MPARAM mp) {
  return static_cast<T*>(PVOIDFROMMP(mp));
}

// A line by number; -1 stands for the cursor's line.
LONG LineNumber(const Mle& mle, LONG line) {
  return line < 0 ? LONG(mle.layout.LineOf(size_t(mle.cursor))) : line;
}

// The answer is an error flag: TRUE means refused, with the old limit still in force. A limit
// equal to the present length is accepted.
MRESULT SetTextLimit(Mle& mle, LONG limit) {
  // A limit below what the field holds already is refused.
  if (limit >= 0 && size_t(limit) < mle.text.size()) return Answer(TRUE);
  mle.limit = limit < 0 ? -1 : limit;
  return Answer(FALSE);
}

// MLFFMTRECT_MATCHWINDOW wins over a rectangle: mp1 is then not read and the stored formatRect
// stays as it was. The flags kept here decide in WrapWidth whether the rectangle or the window
// sets the wrap width, hence the new layout.
MRESULT SetFormatRect(Mle& mle, MPARAM mp1, MPARAM mp2) {
  ULONG flags = LONGFROMMP(mp2);
  if (flags & MLFFMTRECT_MATCHWINDOW) {
    mle.formatFlags = MLFFMTRECT_MATCHWINDOW;
  } else {
    auto* rect = Record<RECTL>(mp1);
    if (!rect) return Answer(FALSE);
    mle.formatRect = *rect;
    mle.formatFlags = flags & MLFFMTRECT_FORMATRECT;
  }
  Relayout(mle);
  return Answer(TRUE);
}

MRESULT QueryFormatRect(Mle& mle, MPARAM mp1) {
  auto* rect = Record<RECTL>(mp1);
  if (!rect) return Answer(FALSE);
  if (mle.formatFlags & MLFFMTRECT_MATCHWINDOW) {
    // While the field follows its window there is no stored rectangle to report, so it is worked
    // out from the present text area, moved to the origin and narrowed by the margin on both
    // sides.
    RECTL area = TextArea(mle);
    *rect = RECTL{0, 0, area.xRight - area.xLeft - 2 * kMleMargin, area.yTop - area.yBottom};
  } else {
    *rect = mle.formatRect;
  }
  return Answer(TRUE);
}

MRESULT SetImportExport(Mle& mle, MPARAM mp1, MPARAM mp2) {
  auto* buffer = static_cast<char*>(PVOIDFROMMP(mp1));
  ULONG size = LONGFROMMP(mp2);
  // The buffer is used later, by MLM_IMPORT and MLM_EXPORT, and must stay within what its
  // sender may point to.
  bool foreign = win::Self().fromOtherProcess;
  if (!buffer || size == 0) return Answer(FALSE);
  mle.ieBuffer = buffer;
  mle.ieSize = size;
  mle.ieForeign = foreign;
  return Answer(TRUE);
}

// The import/export buffer, while it can be used: this process may have given up the shared
// memory that another process set since.
bool BufferUsable(const Mle& mle) {
  return mle.ieBuffer && (!mle.ieForeign || SharedMemRoom(mle.ieBuffer, SelfSlot(),
                                                          PAG_READ | PAG_WRITE) >= mle.ieSize);
}

// Takes text from the buffer into the field at *ipt, and moves *ipt past what went in, so that the
// next import carries on there. A negative *ipt means the cursor.
MRESULT Import(Mle& mle, MPARAM mp1, MPARAM mp2) {
  auto* ipt = Record<IPT>(mp1);
  ULONG count = LONGFROMMP(mp2);
  if (!ipt || !BufferUsable(mle)) return Answer(0);
  count = std::min(count, mle.ieSize);
  std::string_view raw(mle.ieBuffer, count);
  // The converted text is a copy of its own, so the buffer is not needed while Replace runs.
  std::string text = FromFormat(raw, mle.format);
  size_t at = *ipt < 0 ? size_t(mle.cursor) : ClampPos(mle, *ipt);
  size_t inserted = Replace(mle, at, at, text, 0, CursorAfter::kStays);
  // The field can be destroyed while Replace runs. The object itself outlives that, since MleProc
  // holds a reference, but there is nothing left to report on.
  if (mle.dead) return Answer(0);
  *ipt = IPT(at + inserted);
  // The answer counts what was taken from the buffer: everything, or what fitted.
  if (inserted == text.size()) return Answer(LONG(std::min<size_t>(count, raw.find('\0'))));
  // Replace may insert less than it was given, and the answer counts bytes, not characters. In
  // MLFIE_CFTEXT "a\r\nb" is 4 bytes but 3 characters; if 2 of them fit, the answer is 3.
  size_t taken = FormattedLength(text, {}, 0, inserted, mle.format);
  return Answer(LONG(taken));
}

// Both records are read and written: *ipt moves on by the characters exported and *count drops by
// the bytes written. A caller can therefore repeat the message with the same records to walk
// through a long text.
MRESULT Export(Mle& mle, MPARAM mp1, MPARAM mp2) {
  auto* ipt = Record<IPT>(mp1);
  auto* count = Record<ULONG>(mp2);
  if (!ipt || !count || !BufferUsable(mle)) return Answer(0);
  size_t from = ClampPos(mle, *ipt);
  // The smaller of the buffer size and the bytes asked for limits the output; ToFormat may stop
  // short of it so as not to split a line end.
  size_t room = std::min<size_t>(mle.ieSize, *count);
  size_t taken = 0;
  size_t written = ToFormat(mle.text, mle.layout.SoftBreaks(), from, mle.text.size(), mle.format,
                            mle.ieBuffer, room, &taken);
  *ipt = IPT(from + taken);
  *count -= ULONG(written);
  return Answer(LONG(written));
}

MRESULT Delete(Mle& mle, LONG start, LONG count) {
  size_t from = ClampPos(mle, start);
  // A negative count deletes to the end of the text, and a count that reaches past the end is cut
  // there.
  size_t to = count < 0 ? mle.text.size() : std::min(mle.text.size(), from + size_t(count));
  if (from == to) return Answer(0);
  Replace(mle, from, to, {}, MLM_DELETE, CursorAfter::kStays);
  return Answer(LONG(to - from));
}

MRESULT Insert(Mle& mle, MPARAM mp1) {
  std::string text;
  if (!ReadParamText(static_cast<const char*>(PVOIDFROMMP(mp1)), &text)) return Answer(0);
  // Given text holds no word wrap breaks, so MLFIE_WINFMT is read as MLFIE_CFTEXT; otherwise
  // FromFormat would drop a CR CR LF in it as a soft break.
  std::string own = FromFormat(text, mle.format == MLFIE_NOTRANS ? MLFIE_NOTRANS : MLFIE_CFTEXT);
  return Answer(LONG(Replace(mle, SelMin(mle), SelMax(mle), own, MLM_INSERT)));
}

MRESULT QuerySel(const Mle& mle, ULONG which) {
  switch (which) {
    case MLFQS_MINMAXSEL:
      // Two 16-bit halves carry the answer, so positions above 65535 need MLFQS_MINSEL and
      // MLFQS_MAXSEL, which answer with a LONG.
      return MRFROM2SHORT(SelMin(mle), SelMax(mle));
    case MLFQS_MINSEL:
      return Answer(LONG(SelMin(mle)));
    case MLFQS_MAXSEL:
      return Answer(LONG(SelMax(mle)));
    case MLFQS_ANCHORSEL:
      return Answer(mle.anchor);
    case MLFQS_CURSORSEL:
      return Answer(mle.cursor);
    default:
      // Zero is a valid position, so an unknown query is answered with -1.
      return Answer(-1);
  }
}

MRESULT QuerySelText(const Mle& mle, MPARAM mp1) {
  auto* out = static_cast<char*>(PVOIDFROMMP(mp1));
  size_t from = SelMin(mle), to = SelMax(mle);
  std::vector<size_t> breaks = mle.layout.SoftBreaks();
  size_t bytes = FormattedLength(mle.text, breaks, from, to - from, mle.format);
  // The message brings no buffer size. The length is therefore worked out first, and the pointer
  // tested for that many bytes and the closing zero, before ToFormat writes with the same soft
  // breaks.
  if (!win::ParamPointerUsable(out, bytes + 1)) return Answer(0);
  size_t taken = 0;
  size_t written = ToFormat(mle.text, breaks, from, to - from, mle.format, out, bytes, &taken);
  out[written] = 0;
  return Answer(LONG(written));
}

MRESULT SetFont(Mle& mle, MPARAM mp1) {
  auto* attrs = Record<FATTRS>(mp1);
  if (!attrs || attrs->usRecordLength != sizeof(FATTRS)) return Answer(FALSE);
  mle.fattrs = *attrs;
  // From here on SetUpPS selects this font, and WM_PRESPARAMCHANGED no longer changes it. The flag
  // must be set before measuring, or the metrics would be those of the window's font.
  mle.fontSet = true;
  MeasureMleFont(mle);
  Relayout(mle);
  return Answer(TRUE);
}

MRESULT QueryFont(const Mle& mle, MPARAM mp1) {
  auto* attrs = Record<FATTRS>(mp1);
  if (!attrs) return Answer(FALSE);
  if (mle.fontSet) {
    *attrs = mle.fattrs;
  } else {
    *attrs = FATTRS{};
    // Without a font from MLM_SETFONT, just the record length, the height and the average width
    // are filled in, from the measured metrics; the rest stays zero.
    attrs->usRecordLength = sizeof(FATTRS);
    attrs->lMaxBaselineExt = mle.font.height;
    attrs->lAveCharWidth = mle.font.aveCharWidth;
  }
  return Answer(TRUE);
}

// Finds the first match between two positions or, with MLFSEARCH_CHANGEALL, replaces match after
// match. iptStart and cchFound are written at a match and left alone without one, so after a
// change of several they describe the last.
MRESULT Search(Mle& mle, ULONG flags, MPARAM mp2) {
  auto* data = Record<MLE_SEARCHDATA>(mp2);
  if (!data) return Answer(FALSE);
  std::string find, replace;
  // A length of zero or less sets no limit on what is read. An empty search string is refused, as
  // it would match at the starting point without advancing.
  if (!ReadParamText(data->pchFind, &find, data->cchFind > 0 ? size_t(data->cchFind) : SIZE_MAX) ||
      find.empty())
    return Answer(FALSE);
  if ((flags & MLFSEARCH_CHANGEALL) &&
      !ReadParamText(data->pchReplace, &replace,
                     data->cchReplace > 0 ? size_t(data->cchReplace) : SIZE_MAX))
    return Answer(FALSE);
  bool exact = flags & MLFSEARCH_CASESENSITIVE;
  auto same = [exact](char a, char b) {
    return exact ? a == b
                 : std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
  };
  size_t from = data->iptStart < 0 ? size_t(mle.cursor) : ClampPos(mle, data->iptStart);
  size_t stop = data->iptStop < 0 ? mle.text.size() : ClampPos(mle, data->iptStop);
  bool found = false;
  for (;;) {
    if (from >= stop) break;
    // The iterators are made anew in each round, because Replace changes the text and may move its
    // storage.
    auto begin = mle.text.begin() + std::ptrdiff_t(from);
    auto end = mle.text.begin() + std::ptrdiff_t(stop);
    auto hit = std::search(begin, end, find.begin(), find.end(), same);
    if (hit == end) break;
    size_t at = size_t(hit - mle.text.begin());
    found = true;
    data->iptStart = IPT(at);
    data->cchFound = USHORT(find.size());
    if (!(flags & MLFSEARCH_CHANGEALL)) {
      if (flags & MLFSEARCH_SELECTMATCH) Select(mle, LONG(at), LONG(at + find.size()));
      break;
    }
    // A read-only field reports the first match but is not changed.
    if (mle.readOnly) break;
    Replace(mle, at, at + find.size(), replace, MLM_SEARCH);
    if (mle.dead) break;
    // The stop is an offset into the text just changed, so it moves with it: replacing 3
    // characters by 5 turns a stop of 10 into 12. The search resumes after the replacement, so
    // changing "a" to "aa" does not find its own output again.
    stop = stop + replace.size() - find.size();
    from = at + replace.size();
  }
  return Answer(found);
}

}  // namespace

// A plain range test: a number inside the range that MleMessage has no case for is answered with 0
// and does not reach the default window procedure.
bool IsMleMessage(ULONG msg) {
  return msg >= MLM_SETTEXTLIMIT && msg <= MLM_QUERYIMPORTEXPORT;
}

MRESULT MleMessage(Mle& mle, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case MLM_SETTEXTLIMIT:
      return SetTextLimit(mle, Long(mp1));
    case MLM_QUERYTEXTLIMIT:
      return Answer(mle.limit);
    case MLM_SETFORMATRECT:
      return SetFormatRect(mle, mp1, mp2);
    case MLM_QUERYFORMATRECT:
      return QueryFormatRect(mle, mp1);
    case MLM_SETWRAP:
      mle.wrap = Long(mp1) != 0;
      // Wrapped lines are not scrolled sideways, so an offset left from unwrapped text has to go.
      if (mle.wrap) mle.xOffset = 0;
      Relayout(mle);
      StoreWindowText(mle);
      return Answer(TRUE);
    case MLM_QUERYWRAP:
      return Answer(mle.wrap);
    case MLM_SETTABSTOP:
      if (Long(mp1) <= 0) return Answer(0);
      mle.tabStop = Long(mp1);
      Relayout(mle);
      return Answer(mle.tabStop);
    case MLM_QUERYTABSTOP:
      return Answer(mle.tabStop);
    case MLM_SETREADONLY: {
      bool was = mle.readOnly;
      mle.readOnly = Long(mp1) != 0;
      ULONG bit = mle.readOnly ? MLS_READONLY : 0;
      // Keeps the window's style bit in step with the flag, which is what the code here tests.
      WinSetWindowBits(mle.hwnd, QWL_STYLE, bit, MLS_READONLY);
      return Answer(was);
    }
    case MLM_QUERYREADONLY:
      return Answer(mle.readOnly);
    case MLM_QUERYCHANGED:
      return Answer(mle.changed);
    case MLM_SETCHANGED: {
      bool was = mle.changed;
      mle.changed = Long(mp1) != 0;
      return Answer(was);
    }
    case MLM_QUERYLINECOUNT:
      return Answer(LONG(mle.layout.LineCount()));
    case MLM_CHARFROMLINE: {
      LONG line = LineNumber(mle, Long(mp1));
      if (line >= LONG(mle.layout.LineCount())) return Answer(-1);
      return Answer(LONG(mle.layout.Line(size_t(line)).start));
    }
    case MLM_LINEFROMCHAR: {
      LONG pos = Long(mp1) < 0 ? mle.cursor : Long(mp1);
      if (size_t(pos) > mle.text.size()) return Answer(-1);
      return Answer(LONG(mle.layout.LineOf(size_t(pos))));
    }
    case MLM_QUERYLINELENGTH:
    case MLM_QUERYFORMATLINELENGTH: {
      LONG pos = Long(mp1) < 0 ? mle.cursor : Long(mp1);
      if (size_t(pos) > mle.text.size()) return Answer(0);
      size_t line = mle.layout.LineOf(size_t(pos));
      size_t start = mle.layout.Line(line).start, end = mle.layout.LineEnd(line);
      if (msg == MLM_QUERYLINELENGTH) return Answer(LONG(end - start));
      // This length runs from the given position, the one above from the start of the line. For
      // "abc\n" at position 1 the line length is 4, and in MLFIE_CFTEXT the format length is also
      // 4: b, c, CR and LF.
      return Answer(LONG(FormattedLength(mle.text, mle.layout.SoftBreaks(), size_t(pos),
                                         end - size_t(pos), mle.format)));
    }
    case MLM_QUERYTEXTLENGTH:
      return Answer(LONG(mle.text.size()));
    case MLM_QUERYFORMATTEXTLENGTH: {
      size_t from = ClampPos(mle, Long(mp1));
      size_t count = Long(mp2) < 0 ? mle.text.size() : size_t(Long(mp2));
      return Answer(
          LONG(FormattedLength(mle.text, mle.layout.SoftBreaks(), from, count, mle.format)));
    }
    case MLM_FORMAT:
      if (LONGFROMMP(mp1) > MLFIE_WINFMT) return Answer(FALSE);
      mle.format = LONGFROMMP(mp1);
      StoreWindowText(mle);
      return Answer(TRUE);
    case MLM_SETIMPORTEXPORT:
      return SetImportExport(mle, mp1, mp2);
    case MLM_QUERYIMPORTEXPORT: {
      auto* buffer = Record<PVOID>(mp1);
      auto* size = Record<ULONG>(mp2);
      // Either pointer may be unusable and is then skipped; the answer tells whether a buffer has
      // been set.
      if (buffer) *buffer = mle.ieBuffer;
      if (size) *size = mle.ieSize;
      return Answer(mle.ieBuffer != nullptr);
    }
    case MLM_IMPORT:
      return Import(mle, mp1, mp2);
    case MLM_EXPORT:
      return Export(mle, mp1, mp2);
    case MLM_DELETE:
      return Delete(mle, Long(mp1), Long(mp2));
    case MLM_INSERT:
      return Insert(mle, mp1);
    case MLM_SETSEL:
      Select(mle, Long(mp1), Long(mp2));
      return Answer(TRUE);
    case MLM_QUERYSEL:
      return QuerySel(mle, LONGFROMMP(mp1));
    case MLM_QUERYSELTEXT:
      return QuerySelText(mle, mp1);
    case MLM_QUERYUNDO:
      if (!mle.undo.valid) return Answer(0);
      return MRFROM2SHORT(mle.undo.op, mle.undo.redo);
    case MLM_UNDO:
      return Answer(Undo(mle));
    case MLM_RESETUNDO:
      mle.undo = MleUndo{};
      return Answer(TRUE);
    case MLM_QUERYFONT:
      return QueryFont(mle, mp1);
    case MLM_SETFONT:
      return SetFont(mle, mp1);
    case MLM_SETTEXTCOLOR:
    case MLM_SETBACKCOLOR: {
      // The reference picks the colour to change, so both messages share the exchange and answer
      // with the old value.
      LONG& color = msg == MLM_SETTEXTCOLOR ? mle.textColor : mle.backColor;
      LONG was = color;
      color = Long(mp1);
      Repaint(mle);
      return Answer(was);
    }
    case MLM_QUERYTEXTCOLOR:
      return Answer(mle.textColor);
    case MLM_QUERYBACKCOLOR:
      return Answer(mle.backColor);
    case MLM_QUERYFIRSTCHAR: {
      if (mle.topLine >= mle.layout.LineCount()) return Answer(0);
      return Answer(LONG(mle.layout.Line(mle.topLine).start));
    }
    case MLM_SETFIRSTCHAR:
      ScrollToLine(mle, mle.layout.LineOf(ClampPos(mle, Long(mp1))));
      return Answer(TRUE);
    case MLM_CUT:
      return Answer(LONG(Cut(mle)));
    case MLM_COPY:
      return Answer(LONG(Copy(mle)));
    case MLM_PASTE:
      return Answer(LONG(Paste(mle)));
    case MLM_CLEAR:
      return Answer(LONG(Clear(mle)));
    case MLM_DISABLEREFRESH:
      ++mle.refreshOff;
      return Answer(TRUE);
    case MLM_ENABLEREFRESH:
      // Disabling is counted, so just the last matching enable refreshes, and an enable without a
      // disable does nothing. Repaint invalidates nothing while the count is above zero, which is
      // why the whole view is brought up to date here.
      if (mle.refreshOff && --mle.refreshOff == 0) {
        Relayout(mle);
        ShowCursor(mle);
      }
      return Answer(TRUE);
    case MLM_SEARCH:
      return Search(mle, LONGFROMMP(mp1), mp2);
    default:
      return Answer(0);
  }
}

}  // namespace pm::controls
