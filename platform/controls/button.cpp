// The button window procedure: pressing with the mouse (with the capture) and the space bar,
// what a click does for each kind, and the BM_ messages.
#include "controls/button.h"

#include <cstddef>

#include "controls/button_common.h"
#include "controls/control_base.h"

namespace pm::controls {
namespace {

// Drives a button from its window messages: ButtonProc picks the handler, and the handlers share
// one record kept in the window words. They work on copies of it, so a change must be saved before
// a call that reloads the record or repaints from it, such as SetHilite or Repaint. A mouse click
// runs through Press, Track and Release, a space bar click through Key twice, and both end in
// Click, which updates the check and tells the owner.
constexpr uint32_t kButtonClass = 3;

ButtonKind Kind(HWND hwnd) {
  return KindOf(StyleOf(hwnd));
}

// Loads the image an image button's text names, giving up one it loaded before.
void TakeImageFromText(HWND hwnd, ButtonState& s) {
  // An image handed in by the creator lacks the ownership flag and is left alone here.
  if (s.image && (s.flags & kButtonOwnsImage)) WinDestroyPointer(s.image);
  NamedImage image = ImageFromText(ControlText(hwnd), false);
  s.image = image.hptr;
  // The flag follows the new image, so a text that names no image leaves both the handle and the
  // flag cleared. The caller saves the record.
  s.flags = uint16_t((s.flags & ~kButtonOwnsImage) | (image.owned ? kButtonOwnsImage : 0));
}

// Reduces a requested check to one the kind can hold: 2 stays 2 for a three-state button but
// becomes 1 for a check box or radio button, and any other nonzero value becomes 1.
uint16_t CheckFor(ButtonKind kind, USHORT requested) {
  if (!ButtonCheckable(kind) || requested == 0) return 0;
  return (requested == 2 && kind == ButtonKind::kThreeState) ? 2 : 1;
}

MRESULT Create(HWND hwnd, MPARAM mp1) {
  ButtonState s{};
  ULONG style = StyleOf(hwnd);
  ButtonKind kind = KindOf(style);
  const auto* data = static_cast<const BTNCDATA*>(PVOIDFROMMP(mp1));
  if (data && data->cb >= offsetof(BTNCDATA, hImage)) {
    s.check = CheckFor(kind, data->fsCheckState);
    s.hilite = data->fsHiliteState ? 1 : 0;
    if (data->cb >= sizeof *data) s.image = data->hImage;
  }
  if (ButtonShowsImage(style) && !s.image) TakeImageFromText(hwnd, s);
  if (style & BS_AUTOSIZE) s.flags |= kButtonSizePending;
  SaveWordsRecord(hwnd, s);
  return MRFROMLONG(FALSE);
}

// The record is still readable during WM_DESTROY, which makes this the place to give up an image
// loaded from the text.
void Destroy(HWND hwnd) {
  auto s = LoadWordsRecord<ButtonState>(hwnd);
  if (s && s->image && (s->flags & kButtonOwnsImage)) WinDestroyPointer(s->image);
}

// BS_AUTOSIZE: the placement that follows creation gives the button the size its contents need
// where the creator left the size open (zero or negative).
void SizeAtCreation(HWND hwnd, MPARAM mp1) {
  auto s = LoadWordsRecord<ButtonState>(hwnd);
  SWP* swp = AdjustedPosition(mp1);
  if (!s || !(s->flags & kButtonSizePending) || !swp) return;
  // Cleared and saved before the SWP_SIZE test, so the first placement uses up the request even
  // when it carries no size.
  s->flags &= ~kButtonSizePending;
  SaveWordsRecord(hwnd, *s);
  if (!(swp->fl & SWP_SIZE)) return;
  SIZEL fit = ButtonFitSize(hwnd, *s, StyleOf(hwnd));
  // Width and height are decided apart: with cx -1 and cy 30 the width is fitted and the height
  // stays 30.
  if (swp->cx <= 0) swp->cx = fit.cx;
  if (swp->cy <= 0) swp->cy = fit.cy;
}

// Once WinBeginPaint succeeds, WinEndPaint runs even if the record cannot be loaded, so the two
// stay paired.
void Paint(HWND hwnd) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (!hps) return;
  if (auto s = LoadWordsRecord<ButtonState>(hwnd)) PaintButton(hwnd, hps, *s, StyleOf(hwnd));
  WinEndPaint(hps);
}

// Does nothing when the highlight already has the wanted value, which spares a repaint for every
// mouse move that Track passes on.
void SetHilite(HWND hwnd, bool on) {
  auto s = LoadWordsRecord<ButtonState>(hwnd);
  if (!s || (s->hilite != 0) == on) return;
  ULONG style = StyleOf(hwnd);
  bool enabled = !(style & WS_DISABLED);
  // Taken before the record changes, because the owner of a user button is told both the old and
  // the new state.
  ULONG before = UserButtonState(*s, style, enabled);
  s->hilite = on ? 1 : 0;
  SaveWordsRecord(hwnd, *s);
  if (KindOf(style) != ButtonKind::kUser) {
    Repaint(hwnd);
    return;
  }
  // A user button's owner hears of the change itself, with the state it had before.
  if (HPS hps = WinGetPS(hwnd)) {
    NotifyUserPaint(hwnd, hps, UserButtonState(*s, style, enabled), before);
    WinReleasePS(hps);
  }
}

// Posts the command instead of sending it, so the click does not wait for the owner to carry it
// out. BS_SYSCOMMAND takes precedence over BS_HELP when both are set.
void PostCommand(HWND hwnd, ULONG style, bool pointer) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return;
  ULONG msg = (style & BS_SYSCOMMAND) ? WM_SYSCOMMAND : (style & BS_HELP) ? WM_HELP : WM_COMMAND;
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  WinPostMsg(owner, msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, pointer ? TRUE : FALSE));
}

// What a click does: automatic kinds change their own check first, so that the owner finds the
// new state when it hears of the click.
void Click(HWND hwnd, bool pointer, bool doubleClick) {
  auto s = LoadWordsRecord<ButtonState>(hwnd);
  ULONG style = StyleOf(hwnd);
  if (!s || (style & WS_DISABLED)) return;
  ButtonKind kind = KindOf(style);
  uint16_t before = s->check;
  // The full style is needed here, since Kind does not tell automatic buttons from plain ones.
  // Plain kinds keep their check and leave the change to the owner.
  switch (style & BS_PRIMARYSTYLES) {
    case BS_AUTOCHECKBOX:
      s->check = s->check ? 0 : 1;
      break;
    case BS_AUTO3STATE:
      // Steps 0, 1, 2 and back to 0.
      s->check = uint16_t((s->check + 1) % 3);
      break;
    case BS_AUTORADIOBUTTON:
      s->check = 1;
      break;
    default:
      break;
  }
  // Clicking an automatic radio button that is already checked changes nothing and skips the
  // repaint, yet the group is still cleared and the owner still notified below.
  if (s->check != before) {
    SaveWordsRecord(hwnd, *s);
    Repaint(hwnd);
  }
  // The button's own check is saved by now. Mates are asked first, so the ones already unchecked
  // get no BM_SETCHECK. The group is a list of handles built beforehand, and no lock is held here
  // while messages are sent.
  if ((style & BS_PRIMARYSTYLES) == BS_AUTORADIOBUTTON) {
    for (HWND mate : RadioGroupOf(hwnd))
      if (mate != hwnd && LONGFROMMR(WinSendMsg(mate, BM_QUERYCHECK, nullptr, nullptr)))
        WinSendMsg(mate, BM_SETCHECK, MPFROMSHORT(0), nullptr);
  }
  if (kind == ButtonKind::kPush || kind == ButtonKind::kUser) {
    PostCommand(hwnd, style, pointer);
    return;
  }
  // Radio buttons alone report a double click as such; check boxes and three-state buttons report
  // an ordinary click.
  USHORT code = doubleClick && kind == ButtonKind::kRadio ? BN_DBLCLICKED : BN_CLICKED;
  NotifyOwner(hwnd, code, MPFROMHWND(hwnd));
}

void Press(HWND hwnd, bool doubleClick) {
  // The focus moves before the record is loaded: WM_SETFOCUS makes Focus save kButtonFocused, and
  // a copy taken earlier would wipe that flag out when saved below.
  if (!(StyleOf(hwnd) & BS_NOPOINTERFOCUS) && WinQueryFocus(HWND_DESKTOP) != hwnd)
    WinSetFocus(HWND_DESKTOP, hwnd);
  auto s = LoadWordsRecord<ButtonState>(hwnd);
  if (!s) return;
  WinSetCapture(HWND_DESKTOP, hwnd);
  s->flags |= kButtonTracking;
  // Written either way, so a plain press does not inherit the mark of an earlier double click.
  s->flags =
      uint16_t(doubleClick ? (s->flags | kButtonDoubleClick) : (s->flags & ~kButtonDoubleClick));
  SaveWordsRecord(hwnd, *s);
  SetHilite(hwnd, true);
}

// While the mouse button is held, the button shows pressed exactly when the pointer is over it.
void Track(HWND hwnd, MPARAM mp1) {
  auto s = LoadWordsRecord<ButtonState>(hwnd);
  if (!s || !(s->flags & kButtonTracking)) return;
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  // The capture also delivers positions outside the window, so the halves are read as signed:
  // 0xFFFB is -5, left of or below the button, and not 65531.
  LONG x = SHORT(SHORT1FROMMP(mp1)), y = SHORT(SHORT2FROMMP(mp1));
  SetHilite(hwnd, x >= rect.xLeft && x < rect.xRight && y >= rect.yBottom && y < rect.yTop);
}

void Release(HWND hwnd) {
  auto s = LoadWordsRecord<ButtonState>(hwnd);
  if (!s || !(s->flags & kButtonTracking)) return;
  // Both facts are taken before the flags and the highlight are cleared. A button released with
  // the pointer off it is not highlighted and so does not click.
  bool clicked = s->hilite != 0;
  bool doubleClick = (s->flags & kButtonDoubleClick) != 0;
  s->flags &= ~(kButtonTracking | kButtonDoubleClick);
  SaveWordsRecord(hwnd, *s);
  // The capture is given back only if this button still holds it.
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  SetHilite(hwnd, false);
  // The click comes last because it may run the owner's code; nothing after it relies on the
  // window.
  if (clicked) Click(hwnd, true, doubleClick);
}

// The space bar presses the button with the focus and clicks it when released.
bool Key(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1);
  USHORT vkey = SHORT2FROMMP(mp2), chr = SHORT1FROMMP(mp2);
  // With KC_VIRTUALKEY set the virtual key decides, otherwise the character does.
  bool space = (fs & KC_VIRTUALKEY) ? vkey == VK_SPACE : chr == ' ';
  if (!space || (fs & (KC_CTRL | KC_ALT))) return false;
  auto s = LoadWordsRecord<ButtonState>(hwnd);
  if (!s) return true;
  if (fs & KC_KEYUP) {
    // A release without a press recorded here, for instance after the focus was lost in between,
    // is swallowed without a click.
    if (!(s->flags & kButtonSpaceDown)) return true;
    s->flags &= ~kButtonSpaceDown;
    SaveWordsRecord(hwnd, *s);
    SetHilite(hwnd, false);
    Click(hwnd, false, false);
    return true;
  }
  // Auto-repeat and a space bar pressed during a mouse press are swallowed, so one press gives one
  // click.
  if ((fs & KC_PREVDOWN) || (s->flags & (kButtonSpaceDown | kButtonTracking))) return true;
  s->flags |= kButtonSpaceDown;
  SaveWordsRecord(hwnd, *s);
  SetHilite(hwnd, true);
  return true;
}

void Focus(HWND hwnd, bool gained) {
  auto s = LoadWordsRecord<ButtonState>(hwnd);
  if (!s) return;
  // Worked out before the flags change. Clearing kButtonSpaceDown makes Key ignore the later
  // release, and the save must precede SetHilite, which loads the record afresh.
  bool releaseSpace = !gained && (s->flags & kButtonSpaceDown);
  s->flags = uint16_t(gained ? (s->flags | kButtonFocused) : (s->flags & ~kButtonFocused));
  if (releaseSpace) s->flags &= ~kButtonSpaceDown;
  SaveWordsRecord(hwnd, *s);
  // A space bar released elsewhere clicks nothing.
  if (releaseSpace) SetHilite(hwnd, false);
  // The focus mark is drawn by the button; a user button's owner draws without knowing of it.
  if (Kind(hwnd) != ButtonKind::kUser) WinInvalidateRect(hwnd, nullptr, FALSE);
}

MRESULT SetWindowParams(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  // The default runs first, so that the image is looked up in the text the window has afterwards.
  // An image supplied by the creator is kept whatever the text says.
  MRESULT done = WinDefWindowProc(hwnd, WM_SETWINDOWPARAMS, mp1, mp2);
  if (ButtonShowsImage(StyleOf(hwnd))) {
    if (auto s = LoadWordsRecord<ButtonState>(hwnd);
        s && (s->flags & kButtonOwnsImage || !s->image)) {
      TakeImageFromText(hwnd, *s);
      SaveWordsRecord(hwnd, *s);
    }
  }
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return done;
}

ULONG DialogCode(HWND hwnd) {
  ULONG style = StyleOf(hwnd);
  switch (KindOf(style)) {
    case ButtonKind::kPush:
    case ButtonKind::kUser:
      return DLGC_BUTTON | DLGC_PUSHBUTTON | ((style & BS_DEFAULT) ? DLGC_DEFAULT : 0);
    case ButtonKind::kRadio:
      return DLGC_BUTTON | DLGC_RADIOBUTTON;
    default:
      return DLGC_BUTTON | DLGC_CHECKBOX;
  }
}

// Returns the check from before the call. It neither notifies the owner nor unchecks the rest of a
// radio group; Click does both.
MRESULT SetCheck(HWND hwnd, MPARAM mp1) {
  auto s = LoadWordsRecord<ButtonState>(hwnd);
  if (!s) return MRFROMSHORT(0);
  uint16_t before = s->check;
  s->check = CheckFor(Kind(hwnd), SHORT1FROMMP(mp1));
  if (s->check != before) {
    SaveWordsRecord(hwnd, *s);
    Repaint(hwnd);
  }
  return MRFROMSHORT(before);
}

// Gives the zero-based place of the first checked button in the group, or -1 when none is checked
// or this is no radio button.
MRESULT CheckIndex(HWND hwnd) {
  if (Kind(hwnd) != ButtonKind::kRadio) return MRFROMSHORT(-1);
  std::vector<HWND> group = RadioGroupOf(hwnd);
  for (size_t i = 0; i < group.size(); ++i) {
    bool checked;
    if (group[i] == hwnd) {
      auto s = LoadWordsRecord<ButtonState>(hwnd);
      checked = s && s->check;
    } else {
      checked = LONGFROMMR(WinSendMsg(group[i], BM_QUERYCHECK, nullptr, nullptr)) != 0;
    }
    if (checked) return MRFROMSHORT(SHORT(i));
  }
  return MRFROMSHORT(-1);
}

// The default mark lives in the window style, not in the record. The mask limits the change to
// that one bit, and TRUE means the kind can be a default button, even if nothing changed.
MRESULT SetDefault(HWND hwnd, MPARAM mp1) {
  ButtonKind kind = Kind(hwnd);
  if (kind != ButtonKind::kPush && kind != ButtonKind::kUser) return MRFROMLONG(FALSE);
  ULONG before = StyleOf(hwnd) & BS_DEFAULT;
  ULONG after = SHORT1FROMMP(mp1) ? BS_DEFAULT : 0;
  if (before != after) {
    WinSetWindowBits(hwnd, QWL_STYLE, after, BS_DEFAULT);
    Repaint(hwnd);
  }
  return MRFROMLONG(TRUE);
}

// Cases that break go on to WinDefWindowProc after the button's own work; cases that return
// replace the default.
MRESULT EXPENTRY ButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      return Create(hwnd, mp1);
    case WM_DESTROY:
      Destroy(hwnd);
      break;
    case WM_ADJUSTWINDOWPOS:
      SizeAtCreation(hwnd, mp1);
      break;
    case WM_PAINT:
      Paint(hwnd);
      return nullptr;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      Press(hwnd, msg == WM_BUTTON1DBLCLK);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      Track(hwnd, mp1);
      break;  // the default sets the pointer
    case WM_BUTTON1UP:
      Release(hwnd);
      return MRFROMLONG(TRUE);
    case WM_CHAR:
      if (Key(hwnd, mp1, mp2)) return MRFROMLONG(TRUE);
      break;
    case WM_SETFOCUS:
      Focus(hwnd, SHORT1FROMMP(mp2) != 0);
      return nullptr;
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
    case WM_SYSCOLORCHANGE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_SETWINDOWPARAMS:
      return SetWindowParams(hwnd, mp1, mp2);
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DialogCode(hwnd));
    case WM_MATCHMNEMONIC:
      return MRFROMLONG(MatchesMnemonic(ControlText(hwnd), SHORT1FROMMP(mp1)) ? TRUE : FALSE);
    case BM_CLICK:
      Click(hwnd, false, false);
      return nullptr;
    case BM_QUERYCHECK: {
      auto s = LoadWordsRecord<ButtonState>(hwnd);
      return MRFROMSHORT(s && ButtonCheckable(Kind(hwnd)) ? s->check : 0);
    }
    case BM_SETCHECK:
      return SetCheck(hwnd, mp1);
    case BM_QUERYCHECKINDEX:
      return CheckIndex(hwnd);
    case BM_QUERYHILITE: {
      auto s = LoadWordsRecord<ButtonState>(hwnd);
      return MRFROMLONG(s && s->hilite ? TRUE : FALSE);
    }
    case BM_SETHILITE: {
      auto s = LoadWordsRecord<ButtonState>(hwnd);
      if (!s) return MRFROMLONG(FALSE);
      SetHilite(hwnd, SHORT1FROMMP(mp1) != 0);
      // This copy was loaded before SetHilite ran, so the reply is the previous highlight.
      return MRFROMLONG(s->hilite ? TRUE : FALSE);
    }
    case BM_SETDEFAULT:
      return SetDefault(hwnd, mp1);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The constructor of the global object registers the class during static initialization, with
// window words for the application's pointer plus the record.
struct Registration {
  Registration() {
    RegisterControlClass(kButtonClass, ButtonProc, CS_SIZEREDRAW,
                         ControlWordsFor(sizeof(ButtonState)));
  }
} gRegistration;

}  // namespace
}  // namespace pm::controls
