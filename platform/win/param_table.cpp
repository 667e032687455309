/*
 * Describes, as compile-time constants, what the pointer parameters of certain messages reach, and
 * finds an entry by message number. The lookup is a binary search over kTable, so the order of its
 * rows is a precondition, enforced at build time. A row gives the size, alignment and access of
 * the outer records; where these hold further pointers, it names an Inner function that follows
 * them through the PointerScope it is given. The Inner functions dereference mp1 or mp2 directly,
 * so the outer records must have passed their own check first.
 */
#include "win/param_table.h"

#include <pm/pm.h>

#include <algorithm>
#include <array>

#include "win/param_check.h"

namespace pm::win {
namespace {

constexpr ULONG kRead = PAG_READ;
constexpr ULONG kWrite = PAG_WRITE;
constexpr ULONG kReadWrite = PAG_READ | PAG_WRITE;

// Size and alignment come from the type, so a row follows its structure when that changes. For an
// array the size grows with the count while the alignment stays that of one element:
// Record<RECTL>(kReadWrite, 2) covers two adjacent rectangles.
template <class T>
constexpr PointerParam Record(ULONG access, uint32_t count = 1) {
  return {Extent::kRecord, access, uint32_t(sizeof(T) * count), uint32_t(alignof(T))};
}
// The byte count stays 0 here and in kBufferOfMp1, since the reach depends on the message at run
// time: the end of the text, or the high short of mp1.
constexpr PointerParam kText{Extent::kText, kRead, 0};
constexpr PointerParam kBufferOfMp1{Extent::kShort2OfMp1, kWrite, 0};
constexpr PointerParam kNone{};
// Going through ULONG first keeps a negative code from being sign-extended into the upper half of
// a wider ULONG_PTR; the menu code is cut to 16 bits in the same way.
constexpr ULONG_PTR kListError = ULONG_PTR(ULONG(LIT_ERROR));
constexpr ULONG_PTR kMenuError = USHORT(MIT_ERROR);
constexpr ULONG_PTR kHelpError = HMERR_HELP_INST_CALLED_INVALID;

// The text, control data and presentation parameters that a WNDPARAMS points to, as far as its
// flags name them: read for WM_SETWINDOWPARAMS, written for WM_QUERYWINDOWPARAMS.
bool WindowParamsInner(const WNDPARAMS& wp, bool query, const PointerScope& scope) {
  ULONG access = query ? kWrite : kRead;
  if ((wp.fsStatus & WPM_TEXT) && wp.pszText) {
    // cchText is the room in the buffer for a query, but the bound of the text scan for a set. The
    // outcome counts only when cchText is not 0, so a zero length passes whatever the pointer is.
    bool text =
        query ? scope.Usable(wp.pszText, wp.cchText, access) : scope.Text(wp.pszText, wp.cchText);
    if (wp.cchText && !text) return false;
  }
  // A block with a null pointer or a zero size reaches no memory and passes, even with its flag
  // set; the same holds for the presentation parameters.
  if ((wp.fsStatus & WPM_CTLDATA) && wp.pCtlData && wp.cbCtlData &&
      !scope.Usable(wp.pCtlData, wp.cbCtlData, access))
    return false;
  if ((wp.fsStatus & WPM_PRESPARAMS) && wp.pPresParams && wp.cbPresParams &&
      !scope.Usable(wp.pPresParams, wp.cbPresParams, access))
    return false;
  return true;
}

bool SetWindowParamsInner(MPARAM mp1, MPARAM, const PointerScope& scope) {
  auto* wp = static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1));
  // Without a record there are no inner pointers, so null passes here.
  return !wp || WindowParamsInner(*wp, false, scope);
}

bool QueryWindowParamsInner(MPARAM mp1, MPARAM, const PointerScope& scope) {
  auto* wp = static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1));
  return !wp || WindowParamsInner(*wp, true, scope);
}

// The texts of LM_INSERTMULTITEMS: an array of as many text pointers as the LBOXINFO counts.
bool InsertMultiItemsInner(MPARAM mp1, MPARAM mp2, const PointerScope& scope) {
  auto* info = static_cast<const LBOXINFO*>(PVOIDFROMMP(mp1));
  auto* texts = static_cast<const PSZ*>(PVOIDFROMMP(mp2));
  if (!info || !texts || info->ulItemCount == 0) return true;
  // The array itself must be aligned and readable before the loop loads a pointer from it. The
  // product is formed in size_t, so with 8-byte pointers 0x20000000 items give 0x100000000 bytes
  // where 32 bits would wrap to 0.
  if (reinterpret_cast<uintptr_t>(texts) % alignof(PSZ) != 0 ||
      !scope.Usable(texts, size_t(info->ulItemCount) * sizeof(PSZ), kRead))
    return false;
  // Null entries are skipped; a single unusable text refuses the whole message.
  for (ULONG i = 0; i < info->ulItemCount; ++i)
    if (texts[i] && !scope.Text(texts[i])) return false;
  return true;
}

// MM_INSERTITEM reads its text only for an item that shows text.
bool InsertMenuItemInner(MPARAM mp1, MPARAM mp2, const PointerScope& scope) {
  auto* mi = static_cast<const MENUITEM*>(PVOIDFROMMP(mp1));
  const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
  // With one of these styles mp2 is not looked at, so it may hold something other than a text.
  if (!mi || !text || (mi->afStyle & (MIS_SEPARATOR | MIS_BITMAP | MIS_OWNERDRAW))) return true;
  return scope.Text(text);
}

bool SearchInner(MPARAM, MPARAM mp2, const PointerScope& scope) {
  auto* data = static_cast<const MLE_SEARCHDATA*>(PVOIDFROMMP(mp2));
  if (!data) return true;
  // A positive length bounds the scan; 0 or a negative one means the record sets no bound. So 5
  // gives 5, while 0 and -1 both give SIZE_MAX.
  auto bound = [](SHORT cch) { return cch > 0 ? size_t(cch) : SIZE_MAX; };
  if (data->pchFind && !scope.Text(data->pchFind, bound(data->cchFind))) return false;
  return !data->pchReplace || scope.Text(data->pchReplace, bound(data->cchReplace));
}

// Serves as a `present` test: when the window's own rectangle is to be matched, mp1 is not treated
// as a pointer.
bool FormatRectGiven(MPARAM, MPARAM mp2) {
  return !(LONGFROMMP(mp2) & MLFFMTRECT_MATCHWINDOW);
}

// mp1 is a text only when mp2 says that the panel is given by name; otherwise it must not be
// followed as a pointer.
bool PanelNameGiven(MPARAM, MPARAM mp2) {
  return LONGFROMMP(mp2) == HM_PANELNAME;
}

// WM_MEASUREITEM is not here: its second parameter is a record for menus and an item number for
// list boxes, which only the sender knows; its receivers check what they read themselves.
constexpr PointerMessage kTable[] = {
    // Only the creation of a window sends it, on the window's own thread.
    {WM_CREATE, {Extent::kOwnOnly, kRead, 0}, {Extent::kOwnOnly, kRead, 0}, TRUE},
    {WM_ADJUSTWINDOWPOS, Record<SWP>(kReadWrite), kNone},
    {WM_CALCVALIDRECTS, Record<RECTL>(kReadWrite, 2), Record<SWP>(kRead)},
    {WM_SETWINDOWPARAMS, Record<WNDPARAMS>(kRead), kNone, 0, nullptr, SetWindowParamsInner},
    {WM_QUERYWINDOWPARAMS, Record<WNDPARAMS>(kReadWrite), kNone, 0, nullptr,
     QueryWindowParamsInner},
    {WM_DRAWITEM, kNone, Record<OWNERITEM>(kReadWrite)},
    {WM_QUERYDLGCODE, Record<QMSG>(kRead), kNone},
    {WM_FORMATFRAME, {Extent::kOpen, kWrite, 0, alignof(SWP)}, Record<RECTL>(kRead)},
    {WM_MINMAXFRAME, Record<SWP>(kReadWrite), kNone},
    {WM_TRANSLATEACCEL, Record<QMSG>(kReadWrite), kNone},
    {WM_QUERYTRACKINFO, kNone, Record<TRACKINFO>(kReadWrite)},
    {WM_QUERYBORDERSIZE, Record<POINTL>(kWrite), kNone},
    {WM_OWNERPOSCHANGE, Record<SWP>(kRead), Record<SWP>(kRead)},
    {WM_CALCFRAMERECT, Record<RECTL>(kReadWrite), kNone},
    {WM_WINDOWPOSCHANGED, Record<SWP>(kRead, 2), kNone},
    {WM_QUERYCONVERTPOS, Record<RECTL>(kReadWrite), kNone},
    {LM_INSERTITEM, kNone, kText, kListError},
    {LM_SETITEMTEXT, kNone, kText},
    {LM_QUERYITEMTEXT, kNone, kBufferOfMp1},
    {LM_SEARCHSTRING, kNone, kText, kListError},
    {LM_INSERTMULTITEMS, Record<LBOXINFO>(kRead), kNone, 0, nullptr, InsertMultiItemsInner},
    {MM_INSERTITEM, Record<MENUITEM>(kRead), kNone, kMenuError, nullptr, InsertMenuItemInner},
    {MM_QUERYITEM, kNone, Record<MENUITEM>(kWrite)},
    {MM_SETITEM, kNone, Record<MENUITEM>(kRead)},
    {MM_QUERYITEMTEXT, kNone, kBufferOfMp1},
    {MM_SETITEMTEXT, kNone, kText},
    {MM_QUERYITEMRECT, kNone, Record<RECTL>(kWrite)},
    {MLM_SETFORMATRECT, Record<RECTL>(kRead), kNone, 0, FormatRectGiven},
    {MLM_QUERYFORMATRECT, Record<RECTL>(kWrite), kNone},
    {MLM_SETIMPORTEXPORT, {Extent::kLongOfMp2, kReadWrite, 0}, kNone},
    {MLM_IMPORT, Record<IPT>(kReadWrite), kNone},
    {MLM_EXPORT, Record<IPT>(kReadWrite), Record<ULONG>(kReadWrite)},
    {MLM_INSERT, kText, kNone},
    {MLM_QUERYSELTEXT, {Extent::kOpen, kWrite, 0}, kNone},
    {MLM_QUERYFONT, Record<FATTRS>(kWrite), kNone},
    {MLM_SETFONT, Record<FATTRS>(kRead), kNone},
    {MLM_SEARCH, kNone, Record<MLE_SEARCHDATA>(kReadWrite), 0, nullptr, SearchInner},
    {MLM_QUERYIMPORTEXPORT, Record<PVOID>(kWrite), Record<ULONG>(kWrite)},
    {HM_DISPLAY_HELP, kText, kNone, kHelpError, PanelNameGiven},
    {HM_CREATE_HELP_TABLE, Record<HELPTABLE>(kRead), kNone, HMERR_HELPTABLE_UNDEFINE},
    {HM_SET_HELP_WINDOW_TITLE, kText, kNone, kHelpError},
    {HM_SET_HELP_LIBRARY_NAME, kText, kNone, kHelpError},
};

// Equal neighbours fail as well as descending ones, so a message cannot have two rows, of which
// the search would find just the first.
constexpr bool Ascending() {
  for (size_t i = 1; i < std::size(kTable); ++i)
    if (kTable[i - 1].msg >= kTable[i].msg) return false;
  return true;
}
static_assert(Ascending(), "the pointer table must stay in ascending order of message number");

}  // namespace

// The span views the static array, so it stays valid for the life of the program and owns nothing.
std::span<const PointerMessage> PointerMessages() {
  return kTable;
}

// The search stops at the first row whose number is not below `msg`, which may be the end or a
// larger number. In rows 5 and 8, looking for 6 stops at 8 and gives null. The end must be tested
// before the row is read.
const PointerMessage* FindPointerMessage(ULONG msg) {
  auto at = std::lower_bound(std::begin(kTable), std::end(kTable), msg,
                             [](const PointerMessage& m, ULONG key) { return m.msg < key; });
  return at != std::end(kTable) && at->msg == msg ? at : nullptr;
}

}  // namespace pm::win
