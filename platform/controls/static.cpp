// The static window procedure: its image, its size at creation, the SM_ messages, and how it
// stays out of the way of the focus and of the controls it surrounds.
#include "controls/static.h"

#include "controls/control_base.h"

namespace pm::controls {
namespace {

constexpr uint32_t kStaticClass = 5;

void TakeImageFromText(HWND hwnd, StaticState& s, ULONG style) {
  if (s.image && (s.flags & kStaticOwnsImage)) WinDestroyPointer(s.image);
  NamedImage image = ImageFromText(ControlText(hwnd), StaticType(style) == SS_SYSICON);
  s.image = image.hptr;
  s.flags = uint16_t((s.flags & ~kStaticOwnsImage) | (image.owned ? kStaticOwnsImage : 0));
}

MRESULT Create(HWND hwnd) {
  StaticState s{};
  ULONG style = StyleOf(hwnd);
  if (StaticShowsImage(style)) TakeImageFromText(hwnd, s, style);
  if (style & SS_AUTOSIZE) s.flags |= kStaticSizePending;
  SaveWordsRecord(hwnd, s);
  return MRFROMLONG(FALSE);
}

void Destroy(HWND hwnd) {
  auto s = LoadWordsRecord<StaticState>(hwnd);
  if (s && s->image && (s->flags & kStaticOwnsImage)) WinDestroyPointer(s->image);
}

// SS_AUTOSIZE: the placement that follows creation takes the size of the text or image; the
// lower-left corner stays where the creator put it.
void SizeAtCreation(HWND hwnd, MPARAM mp1) {
  auto s = LoadWordsRecord<StaticState>(hwnd);
  SWP* swp = AdjustedPosition(mp1);
  if (!s || !(s->flags & kStaticSizePending) || !swp) return;
  s->flags &= ~kStaticSizePending;
  SaveWordsRecord(hwnd, *s);
  ULONG style = StyleOf(hwnd);
  if (!(swp->fl & SWP_SIZE) || !(StaticType(style) == SS_TEXT || StaticShowsImage(style))) return;
  SIZEL fit = StaticFitSize(hwnd, *s, style, swp->cx);
  swp->cx = fit.cx;
  swp->cy = fit.cy;
}

void Paint(HWND hwnd) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (!hps) return;
  if (auto s = LoadWordsRecord<StaticState>(hwnd)) PaintStatic(hwnd, hps, *s, StyleOf(hwnd));
  WinEndPaint(hps);
}

MRESULT SetWindowParams(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  MRESULT done = WinDefWindowProc(hwnd, WM_SETWINDOWPARAMS, mp1, mp2);
  ULONG style = StyleOf(hwnd);
  if (StaticShowsImage(style)) {
    // A new "#nnn" names a new image, unless the program gave one of its own.
    if (auto s = LoadWordsRecord<StaticState>(hwnd);
        s && (s->flags & kStaticOwnsImage || !s->image)) {
      TakeImageFromText(hwnd, *s, style);
      SaveWordsRecord(hwnd, *s);
    }
  }
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return done;
}

MRESULT SetHandle(HWND hwnd, MPARAM mp1) {
  auto s = LoadWordsRecord<StaticState>(hwnd);
  if (!s || !StaticShowsImage(StyleOf(hwnd))) return MRFROMLONG(FALSE);
  if (s->image && (s->flags & kStaticOwnsImage)) WinDestroyPointer(s->image);
  s->image = HPOINTER(LONGFROMMP(mp1));
  s->flags &= ~kStaticOwnsImage;
  SaveWordsRecord(hwnd, *s);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

// A static answers for its mnemonic; it takes no focus itself, so the dialog manager moves the
// focus on to the control after it.
bool MatchesOwnMnemonic(HWND hwnd, USHORT ch) {
  ULONG style = StyleOf(hwnd);
  bool mnemonics =
      StaticType(style) == SS_GROUPBOX || (StaticType(style) == SS_TEXT && (style & DT_MNEMONIC));
  return mnemonics && MatchesMnemonic(ControlText(hwnd), ch);
}

MRESULT EXPENTRY StaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      return Create(hwnd);
    case WM_DESTROY:
      Destroy(hwnd);
      break;
    case WM_ADJUSTWINDOWPOS:
      SizeAtCreation(hwnd, mp1);
      break;
    case WM_PAINT:
      Paint(hwnd);
      return nullptr;
    case WM_HITTEST:
      if (StaticIsOutline(StyleOf(hwnd))) return MRFROMSHORT(HT_TRANSPARENT);
      break;
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
    case WM_SYSCOLORCHANGE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_SETWINDOWPARAMS:
      return SetWindowParams(hwnd, mp1, mp2);
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_STATIC);
    case WM_MATCHMNEMONIC:
      return MRFROMLONG(MatchesOwnMnemonic(hwnd, SHORT1FROMMP(mp1)) ? TRUE : FALSE);
    case SM_SETHANDLE:
      return SetHandle(hwnd, mp1);
    case SM_QUERYHANDLE: {
      auto s = LoadWordsRecord<StaticState>(hwnd);
      return MRFROMLONG(s ? s->image : 0);
    }
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Registration {
  Registration() {
    RegisterControlClass(kStaticClass, StaticProc, CS_SIZEREDRAW | CS_HITTEST,
                         ControlWordsFor(sizeof(StaticState)));
  }
} gRegistration;

}  // namespace
}  // namespace pm::controls
