// WinSubstituteStrings: %0 to %9 in a text replaced by what a window answers to
// WM_SUBSTITUTESTRING, as dialog templates use it for their texts.
#include <cstring>
#include <string>

#include "kernel/arena.h"
#include "kernel/lock.h"
#include "kernel/process_table.h"
#include "win/core.h"

using namespace pm;

namespace {

constexpr size_t kMaxSubstitute = 4096;

// The text a window answered. A window of another process can only answer with a string in
// the desktop arena; any other address is one of its own and means nothing here.
std::string Answer(const char* text, bool foreign) {
  if (!text) return {};
  if (!foreign) return std::string(text, strnlen(text, kMaxSubstitute));
  std::string copy;
  for (size_t i = 0; i < kMaxSubstitute && ArenaContains(text + i, 1) && text[i]; ++i)
    copy.push_back(text[i]);
  return copy;
}

}  // namespace

extern "C" {

LONG WinSubstituteStrings(HWND hwnd, PCSZ pszSrc, LONG cchDstMax, PSZ pszDst) {
  if (!win::Ready()) return 0;
  if (!pszSrc || !pszDst || cchDstMax <= 0) return win::Fail(PMERR_INVALID_PARAMETERS, LONG(0));
  bool foreign;
  {
    ArenaLock lock;
    win::WindowRecord* w = win::FindWindow(hwnd);
    if (!w) return win::Fail(PMERR_INVALID_HWND, LONG(0));
    foreign = w->thread.processSlot != SelfSlot();
  }
  std::string out;
  for (const char* p = pszSrc; *p; ++p) {
    if (*p == '%' && p[1] >= '0' && p[1] <= '9') {
      MRESULT r = WinSendMsg(hwnd, WM_SUBSTITUTESTRING, MPFROMSHORT(p[1] - '0'), nullptr);
      out += Answer(static_cast<const char*>(PVOIDFROMMR(r)), foreign);
      ++p;
    } else if (*p == '%' && p[1] == '%') {
      out.push_back('%');
      ++p;
    } else {
      out.push_back(*p);
    }
  }
  size_t n = std::min(out.size(), size_t(cchDstMax - 1));
  out.copy(pszDst, n);
  pszDst[n] = 0;
  return LONG(n);
}

}  // extern "C"
