// List-box helpers: items named by index, handle or text; selecting one or all of them.
#include <vimb/vimb.h>

namespace {

SHORT Answer16(MRESULT mr) {
  return SHORT(SHORT1FROMMR(mr));
}

SHORT ItemCount(HWND list) {
  return Answer16(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
}

SHORT NextSelected(HWND list, SHORT after) {
  return Answer16(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(after), MPVOID));
}

ULONG_PTR ItemHandle(HWND list, SHORT index) {
  return ULONG_PTR(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(index), MPVOID));
}

// The list reads its room as unsigned, so a negative size would pass for one of up to 65,535
// bytes; below 1 there is no room at all.
SHORT QueryText(HWND list, SHORT index, SHORT cchMax, PSZ text) {
  SHORT room = cchMax > 0 ? cchMax : SHORT(0);
  return Answer16(WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, room), MPFROMP(text)));
}

// The item whose whole text is `text` in any case, or LIT_NONE.
SHORT FindText(HWND list, PCSZ text) {
  return Answer16(WinSendMsg(list, LM_SEARCHSTRING, MPFROM2SHORT(0, LIT_FIRST),
                             MPFROMP(const_cast<PSZ>(text))));
}

}  // namespace

extern "C" {

ULONG LBItemIsSelected(HWND hwndList, SHORT index) {
  // A window that is no list box, or no window at all, answers every query with 0, which would
  // read as item 0 being selected; it has no items, so nothing is selected.
  if (ItemCount(hwndList) <= 0) return index == LIT_CURSOR ? USHORT(LIT_NONE) : 0;
  if (index == LIT_CURSOR) {
    SHORT cursor = NextSelected(hwndList, LIT_CURSOR);
    return SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYSELECTION, MPFROMSHORT(cursor), MPVOID));
  }
  // Selected items come in ascending order; a list that names the same item again (a single
  // selection ignores where the walk is) ends the walk.
  SHORT previous = LIT_FIRST;
  for (SHORT at = NextSelected(hwndList, LIT_FIRST); at != LIT_NONE && at > previous;
       at = NextSelected(hwndList, at)) {
    if (at == index) return 1;
    if (at > index) return 0;
    previous = at;
  }
  return 0;
}

ULONG LBItemQuery(HWND hwndList, UCHAR selector, SHORT cchMax, PSZ pszText, ULONG_PTR* phItem,
                  PSHORT pIndex) {
  SHORT count = ItemCount(hwndList);
  if (count <= 0) return 1;
  switch (selector) {
    case LBQ_BYHANDLE: {
      if (!phItem || !pIndex) return 1;
      for (SHORT at = 0; at < count; ++at) {
        if (ItemHandle(hwndList, at) != *phItem) continue;
        *pIndex = at;
        if (pszText && QueryText(hwndList, at, cchMax, pszText) == 0)
          ReportError("LBItemQuery", 1, 0);
        return 0;
      }
      return 1;
    }
    case LBQ_BYINDEX: {
      if (!pIndex || *pIndex < 0 || *pIndex >= count) return 1;
      if (pszText && QueryText(hwndList, *pIndex, cchMax, pszText) == 0)
        ReportError("LBItemQuery", 2, 0);
      if (phItem) *phItem = ItemHandle(hwndList, *pIndex);
      return 0;
    }
    case LBQ_BYTEXT: {
      if (!pszText) return 1;
      SHORT at = FindText(hwndList, pszText);
      if (at < 0) return 1;
      if (pIndex) *pIndex = at;
      if (phItem) *phItem = ItemHandle(hwndList, at);
      return 0;
    }
    default:
      return 1;
  }
}

VOID LBItemSelect(HWND hwndList, PCSZ pszText, SHORT index, BOOL fSelect, BOOL fMakeTop) {
  if (ItemCount(hwndList) <= 0) return;
  if (pszText) index = FindText(hwndList, pszText);
  if (index == LIT_NONE) return;
  if (!WinSendMsg(hwndList, LM_SELECTITEM, MPFROMSHORT(index), MPFROMLONG(fSelect)))
    ReportError("LBItemSelect", 1, 0);
  if (fMakeTop == TRUE &&
      Answer16(WinSendMsg(hwndList, LM_QUERYTOPINDEX, MPVOID, MPVOID)) != index) {
    if (!WinSendMsg(hwndList, LM_SETTOPINDEX, MPFROMSHORT(index), MPVOID))
      ReportError("LBItemSelect", 2, 0);
  }
}

VOID LBSelectAll(HWND hwndList, BOOL fSelect) {
  if (!(WinQueryWindowULong(hwndList, QWL_STYLE) & LS_MULTIPLESEL)) return;
  SHORT count = ItemCount(hwndList);
  for (SHORT at = 0; at < count; ++at) {
    if (!WinSendMsg(hwndList, LM_SELECTITEM, MPFROMSHORT(at), MPFROMLONG(fSelect)))
      ReportError("LBSelectAll", 1, 0);
  }
}

}  // extern "C"
