// WinWindowFind: the windows below a start window that match a caller's criteria.
#include <vimb/vimbcore.h>
#include <vimb/vimbinsp.h>

#include <cstring>
#include <string_view>

#include "controls/text_compare.h"
#include "inspect/window_walk.h"

namespace vimb {
namespace {

constexpr ULONG kTextBlockSize = 4096;
constexpr LONG kClassNameRoom = 256;

USHORT IdOf(HWND w) {
  return w ? WinQueryWindowUShort(w, QWS_ID) : 0;
}

class Matcher {
 public:
  Matcher(const FindCriteria& criteria, PCHAR textBlock)
      : c_(criteria),
        className_(strnlen(criteria.className, FIND_CLASSNAME_SIZE - 1)),
        prefix_(strnlen(criteria.text, FIND_TEXT_SIZE - 1)),
        textBlock_(textBlock) {}

  // The tests in their order, each skipped once one has failed.
  bool Matches(HWND w) const {
    ULONG f = c_.flags;
    if ((f & WWF_CLASS) && !ClassMatches(w)) return false;
    if ((f & WWF_TEXT) && !TextMatches(w)) return false;
    if ((f & WWF_ID) && IdOf(w) != c_.id) return false;
    if (f & (WWF_PARENTID | WWF_GRANDPARENTID)) {
      HWND parent = WinQueryWindow(w, QW_PARENT);
      if ((f & WWF_PARENTID) && (!parent || IdOf(parent) != c_.parentId)) return false;
      if (f & WWF_GRANDPARENTID) {
        HWND grandparent = parent ? WinQueryWindow(parent, QW_PARENT) : NULLHANDLE;
        if (!grandparent || IdOf(grandparent) != c_.grandparentId) return false;
      }
    }
    if ((f & WWF_POINT) && !PointMatches(w)) return false;
    return true;
  }

 private:
  bool ClassMatches(HWND w) const {
    CHAR name[kClassNameRoom] = {};
    WinQueryClassName(w, kClassNameRoom, name);
    return EqualNoCase(std::string_view(name), std::string_view(c_.className, className_));
  }

  // Only as much of the text as the prefix has is read, through the shared block, where the
  // window's process can deliver it.
  bool TextMatches(HWND w) const {
    if (prefix_ == 0) return true;
    textBlock_[0] = 0;
    WinQueryWindowText(w, LONG(prefix_ + 1), textBlock_);
    std::string_view text(textBlock_, strnlen(textBlock_, prefix_));
    return EqualNoCase(text, std::string_view(c_.text, prefix_));
  }

  bool PointMatches(HWND w) const {
    SWP swp{};
    if (!WinQueryWindowPos(w, &swp)) return false;
    return c_.x >= swp.x && c_.x <= swp.x + swp.cx && c_.y >= swp.y && c_.y <= swp.y + swp.cy;
  }

  const FindCriteria& c_;
  size_t className_;
  size_t prefix_;
  PCHAR textBlock_;
};

}  // namespace
}  // namespace vimb

using namespace vimb;

extern "C" {

USHORT WinWindowFind(PFindResult pResult, HWND hwndStart, const FindCriteria* pCriteria) {
  if (pResult) std::memset(pResult, 0, sizeof *pResult);
  if (!pResult || !hwndStart || !pCriteria || pCriteria->maxCount == 0 ||
      pCriteria->maxCount > FIND_MAX_RESULTS) {
    ReportError("WinWindowFind", 3, 0);
    return 0;
  }
  PLISTHEADER stack = WindowStackCreate();
  if (!stack) {
    ReportError("WinWindowFind", 4, 0);
    return 0;
  }
  PVOID block = nullptr;
  APIRET rc = DosAllocSharedMem(&block, nullptr, kTextBlockSize,
                                PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_GIVEABLE | OBJ_GETTABLE);
  if (rc != NO_ERROR) {
    ReportError("WinWindowFind", 5, rc);
    ListDestroy(stack);
    return 0;
  }
  Matcher matcher(*pCriteria, static_cast<PCHAR>(block));
  ListAdd(stack, nullptr, &hwndStart);
  HWND w = NULLHANDLE;
  while (ListPop(&w, stack) == 0) {
    if (matcher.Matches(w) && pResult->count < FIND_MAX_RESULTS) {
      pResult->hwnd[pResult->count++] = w;
      if (pResult->count == pCriteria->maxCount) break;
    }
    PushChildren(stack, w, "WinWindowFind");
  }
  ListDestroy(stack);
  DosFreeMem(block);
  return pResult->count;
}

}  // extern "C"
