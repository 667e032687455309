#include "controls/button_common.h"

#include <cstring>

#include "gpi/ps.h"
#include "input/pointer_image.h"
#include "kernel/lock.h"
#include "win/core.h"

namespace pm::controls {
namespace {

// Lock held. The record's bytes in the window's words, or nullptr.
uint8_t* StateBytes(HWND hwnd, size_t bytes) {
  // The address holds only while the lock does, so the two callers copy within the same lock.
  PM_ASSERT_LOCKED();
  win::WindowRecord* w = win::FindWindow(hwnd);
  if (!w || !w->words || w->cbWords < kWordsRecordOffset + bytes) return nullptr;
  return w->words + kWordsRecordOffset;
}

// Folds ASCII letters alone; other characters compare as they are.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

}  // namespace

bool ReadWordsRecord(HWND hwnd, void* state, size_t bytes) {
  ArenaLock lock;
  const uint8_t* at = StateBytes(hwnd, bytes);
  if (!at) return false;
  std::memcpy(state, at, bytes);
  return true;
}

bool WriteWordsRecord(HWND hwnd, const void* state, size_t bytes) {
  ArenaLock lock;
  uint8_t* at = StateBytes(hwnd, bytes);
  if (!at) return false;
  std::memcpy(at, state, bytes);
  return true;
}

// A window that has gone gives 0, which looks the same as a window with no style bits.
ULONG StyleOf(HWND hwnd) {
  ArenaLock lock;
  win::WindowRecord* w = win::FindWindow(hwnd);
  return w ? w->style : 0;
}

LONG PresColor(HWND hwnd, ULONG ppRgb, ULONG ppIndex, LONG sysColor) {
  ULONG found = 0;
  LONG rgb = 0;
  // A parameter counts only if exactly one colour came back. The mask drops the top byte, so
  // 0xFF123456 becomes 0x123456.
  if (WinQueryPresParam(hwnd, ppRgb, ppIndex, &found, sizeof rgb, &rgb, QPF_ID2COLORINDEX) ==
      sizeof rgb)
    return rgb & 0xFFFFFF;
  return sysColor;
}

void UseRgb(HPS hps) {
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
}

void DrawFrame(HPS hps, const RECTL& rect, LONG color) {
  if (rect.xRight <= rect.xLeft || rect.yTop <= rect.yBottom) return;
  GpiSetColor(hps, color);
  // GpiBox includes both corners, hence the subtraction: a rectangle from 0 to 10 is outlined from
  // 0 to 9.
  POINTL from{rect.xLeft, rect.yBottom}, to{rect.xRight - 1, rect.yTop - 1};
  GpiMove(hps, &from);
  GpiBox(hps, DRO_OUTLINE, &to, 0, 0);
}

void FillHalftone(HPS hps, const RECTL& rect, LONG color) {
  if (rect.xRight <= rect.xLeft || rect.yTop <= rect.yBottom) return;
  // The window's origin on the screen decides the phase, so that neighbouring windows' halftones
  // meet without a seam.
  POINTL origin{0, 0};
  if (HWND hwnd = gpi::WindowOfPS(hps)) WinMapWindowPoints(hwnd, HWND_DESKTOP, &origin, 1);
  LONG oldType = GpiQueryLineType(hps);
  GpiSetColor(hps, color);
  GpiSetLineType(hps, LINETYPE_ALTERNATE);
  for (LONG y = rect.yBottom; y < rect.yTop; ++y) {
    // Starts each row on a pel whose screen x and y add up to an even number. With xLeft 3, y 2
    // and origin (100, 50) the sum is 155, so the row starts at 4.
    LONG x = rect.xLeft + ((rect.xLeft + origin.x + y + origin.y) & 1);
    // In a row one pel wide the shift can pass the right edge.
    if (x >= rect.xRight) continue;
    POINTL from{x, y}, to{rect.xRight - 1, y};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
  }
  GpiSetLineType(hps, oldType);
}

// A side that would turn inside out collapses to the middle: 0 to 3 shrunk by 2 becomes 1 to 1.
RECTL Inset(const RECTL& rect, LONG dx, LONG dy) {
  RECTL r{rect.xLeft + dx, rect.yBottom + dy, rect.xRight - dx, rect.yTop - dy};
  if (r.xRight < r.xLeft) r.xRight = r.xLeft = (rect.xLeft + rect.xRight) / 2;
  if (r.yTop < r.yBottom) r.yTop = r.yBottom = (rect.yBottom + rect.yTop) / 2;
  return r;
}

// The painting happens inside this call and reads the window words, so the caller saves its record
// first.
void Repaint(HWND hwnd) {
  WinInvalidateRect(hwnd, nullptr, FALSE);
  WinUpdateWindow(hwnd);
}

std::string WithoutMnemonic(std::string_view text) {
  std::string shown(text);
  if (size_t at = shown.find('~'); at != std::string::npos) shown.erase(at, 1);
  return shown;
}

bool MatchesMnemonic(std::string_view text, USHORT ch) {
  size_t at = text.find('~');
  // A '~' at the very end marks nothing. Codes above 0xFF are refused because the cast to char
  // would fold 0x141 into 'A'.
  if (at == std::string_view::npos || at + 1 >= text.size() || ch == 0 || ch > 0xFF) return false;
  return Upper(text[at + 1]) == Upper(char(ch));
}

NamedImage ImageFromText(std::string_view text, bool systemPointer) {
  // One to five digits, so the number is at most 99999 and cannot overflow.
  if (text.size() < 2 || text.size() > 6 || text[0] != '#') return {};
  ULONG id = 0;
  for (char c : text.substr(1)) {
    if (c < '0' || c > '9') return {};
    id = id * 10 + ULONG(c - '0');
  }
  if (systemPointer) return {WinQuerySysPointer(HWND_DESKTOP, LONG(id), FALSE), false};
  HPOINTER loaded = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, id);
  // A failed load is not owned, so nobody destroys a null handle.
  return {loaded, loaded != 0};
}

SIZEL ImageSize(HPOINTER hptr) {
  gfx::Image image;
  if (hptr && input::PointerImageOf(hptr, &image)) return {image.width, image.height};
  return {WinQuerySysValue(HWND_DESKTOP, SV_CXICON), WinQuerySysValue(HWND_DESKTOP, SV_CYICON)};
}

SWP* AdjustedPosition(MPARAM mp1) {
  return static_cast<SWP*>(PVOIDFROMMP(mp1));
}

MeasuredText MeasureText(HPS hps, std::string_view text) {
  MeasuredText size;
  FONTMETRICS fm{};
  if (GpiQueryFontMetrics(hps, sizeof fm, &fm)) size.cy = fm.lMaxAscender + fm.lMaxDescender;
  POINTL box[TXTBOX_COUNT] = {};
  // TXTBOX_CONCAT is the point where following text would start, which makes its x the advance
  // width. An empty text keeps width 0 but still gets a line height.
  if (!text.empty() && GpiQueryTextBox(hps, LONG(text.size()), text.data(), TXTBOX_COUNT, box))
    size.cx = box[TXTBOX_CONCAT].x;
  return size;
}

MeasuredText MeasureWindowText(HWND hwnd, std::string_view text) {
  HPS hps = WinGetPS(hwnd);
  if (!hps) return {};
  MeasuredText size = MeasureText(hps, text);
  WinReleasePS(hps);
  return size;
}

}  // namespace pm::controls
