// Multi-line entry fields for the tests: made with or without a font of their own, and read
// back whole with MLM_EXPORT in the format given.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/listbox/control_fixture.h"

namespace pm::test {

class MleTest : public OwnedControlTest {
 protected:
  // A field of the given style at (10, 10) in the owner; `font` is a PP_FONTNAMESIZE or null.
  HWND MakeMle(ULONG style, LONG cx = 300, LONG cy = 150, const char* font = nullptr,
               const char* text = "") {
    std::vector<BYTE> pp;
    if (font) {
      ULONG cb = ULONG(std::strlen(font) + 1);
      pp.resize(sizeof(ULONG) * 3 + cb);
      ULONG header[3] = {ULONG(2 * sizeof(ULONG) + cb), PP_FONTNAMESIZE, cb};
      std::memcpy(pp.data(), header, sizeof header);
      std::memcpy(pp.data() + sizeof header, font, cb);
    }
    return Create(WC_MLE, WS_VISIBLE | style, 10, 10, cx, cy, text, kControlId, nullptr,
                  font ? pp.data() : nullptr);
  }

  // The whole text in `format`, exported through a buffer of `room` bytes at a time.
  std::string Export(HWND mle, ULONG format = MLFIE_CFTEXT, ULONG room = 4096) {
    std::string out;
    std::vector<char> buffer(room);
    Send(mle, MLM_FORMAT, MPFROMLONG(format));
    Send(mle, MLM_SETIMPORTEXPORT, MPFROMP(buffer.data()), MPFROMLONG(room));
    IPT ipt = 0;
    ULONG left =
        ULONG(LONGFROMMR(Send(mle, MLM_QUERYFORMATTEXTLENGTH, MPFROMLONG(0), MPFROMLONG(-1))));
    for (int guard = 0; left > 0 && guard < 10000; ++guard) {
      LONG n = SendLong(mle, MLM_EXPORT, MPFROMP(&ipt), MPFROMP(&left));
      if (n <= 0) break;
      out.append(buffer.data(), size_t(n));
    }
    return out;
  }

  LONG Import(HWND mle, const std::string& text, ULONG format = MLFIE_CFTEXT, IPT at = 0) {
    static std::vector<char> buffer;
    buffer.assign(text.begin(), text.end());
    buffer.resize(std::max<size_t>(buffer.size(), 1));
    Send(mle, MLM_FORMAT, MPFROMLONG(format));
    Send(mle, MLM_SETIMPORTEXPORT, MPFROMP(buffer.data()), MPFROMLONG(buffer.size()));
    return SendLong(mle, MLM_IMPORT, MPFROMP(&at), MPFROMLONG(text.size()));
  }

  std::string Text(HWND mle) {
    char buf[8192] = {};
    WinQueryWindowText(mle, sizeof buf, buf);
    return buf;
  }

  // The height of a line of the field's font.
  static LONG LineHeight(HWND mle) {
    HPS hps = WinGetPS(mle);
    FONTMETRICS fm{};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    return fm.lMaxAscender + fm.lMaxDescender;
  }

  // The leftmost and the rightmost x (window coordinates) where line `line` of a bordered field
  // has pels other than the background; -1 for a line without any.
  static std::pair<LONG, LONG> InkSpan(HWND mle, LONG line) {
    RECTL win;
    WinQueryWindowRect(mle, &win);
    LONG h = LineHeight(mle);
    LONG top = win.yTop - 2 - line * h;
    uint32_t back = SysRgb(SYSCLR_WINDOW);
    LONG first = -1, last = -1;
    for (LONG x = 3; x < win.xRight - 3; ++x) {
      bool ink = false;
      for (LONG y = top - h + 1; y < top - 1 && !ink; ++y) ink = Pel(mle, x, y) != back;
      if (!ink) continue;
      if (first < 0) first = x;
      last = x;
    }
    return {first, last};
  }
};

}  // namespace pm::test
