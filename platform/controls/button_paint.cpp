// How buttons look: push buttons raised with a black frame (two pels thick for the default
// button) and sunken while pressed, check boxes and radio buttons as a box or circle with their
// text beside it, and user buttons drawn by their owner.
#include <algorithm>
#include <string>

#include "controls/button.h"
#include "controls/button_common.h"
#include "controls/control_base.h"
#include "win/marshal.h"

namespace pm::controls {
namespace {

// Draws a button from a copy of its record and its style, and works out the size it needs.
// PaintButton gathers colours and state into a Look and passes it to the painter for the kind; a
// user button gets its background filled and the rest is left to its owner. ButtonFitSize repeats
// the frame and padding sums of the painters, so a change to rings, bevel or indicator must be
// made in both places.
constexpr LONG kIndicatorSide = 13;  // the box of a check box, the circle of a radio button
constexpr LONG kIndicatorGap = 5;    // between the indicator and the text
constexpr LONG kFocusPad = 2;        // between the text and the focus mark around it
constexpr LONG kPushPadX = 6;
constexpr LONG kPushPadY = 2;

// Filled once per painting by PaintButton. The colours are either RGB values or system colour
// indices, which the presentation space accepts side by side.
struct Look {
  LONG fore;
  LONG back;
  bool enabled;
  bool focused;
};

ULONG TextFlags(const Look& look) {
  return DT_MNEMONIC | (look.enabled ? 0 : DT_HALFTONE);
}

// The dotted mark around where the text lands in `area`.
void MarkFocus(HPS hps, const std::string& text, const RECTL& area, ULONG flags,
               const RECTL& limit) {
  // DT_QUERYEXTENT overwrites the rectangle with the extent of the text and draws nothing, so a
  // copy is passed.
  RECTL extent = area;
  WinDrawText(hps, -1, text.c_str(), &extent, 0, 0, flags | DT_QUERYEXTENT);
  // Two pels are added at the sides and one above and below, then cut back to the limit so that
  // the mark stays off the frame.
  RECTL mark{std::max(extent.xLeft - kFocusPad, limit.xLeft),
             std::max(extent.yBottom - kFocusPad / 2, limit.yBottom),
             std::min(extent.xRight + kFocusPad, limit.xRight),
             std::min(extent.yTop + kFocusPad / 2, limit.yTop)};
  if (mark.xRight > mark.xLeft && mark.yTop > mark.yBottom) DrawFocusMark(hps, mark);
}

void DrawImageCentred(HPS hps, HPOINTER image, const RECTL& area, bool enabled) {
  SIZEL size = ImageSize(image);
  // An image larger than the area hangs over evenly: 32 pels in 20 start 6 before the left edge.
  LONG x = area.xLeft + (area.xRight - area.xLeft - size.cx) / 2;
  LONG y = area.yBottom + (area.yTop - area.yBottom - size.cy) / 2;
  WinDrawPointer(hps, x, y, image, enabled ? DP_NORMAL : DP_HALFTONED);
}

void PaintPush(HWND hwnd, HPS hps, const ButtonState& s, ULONG style, RECTL rect,
               const Look& look) {
  WinFillRect(hps, &rect, look.back);
  RECTL face = rect;
  bool pressed = s.hilite != 0;
  if (!(style & BS_NOBORDER)) {
    // A default button loses two rings and two bevel lines on each side, so 100 by 30 leaves a
    // face of 92 by 22.
    int rings = (style & BS_DEFAULT) ? 2 : 1;
    for (int i = 0; i < rings; ++i) {
      DrawFrame(hps, face, SYSCLR_BUTTONDEFAULT);
      face = Inset(face, 1, 1);
    }
    for (int i = 0; i < 2; ++i) {
      // The bevel is drawn raised or sunken from the highlight alone, so it follows the pointer
      // while the mouse button is held.
      DrawBevel(hps, face, !pressed);
      face = Inset(face, 1, 1);
    }
  }
  // Pressed, the face seems to sink: its contents move one pel down and to the right.
  RECTL content = face;
  if (pressed) {
    content.xLeft += 1;
    content.xRight += 1;
    // The origin is at the bottom left, so down means a smaller y.
    content.yBottom -= 1;
    content.yTop -= 1;
  }
  std::string text = ControlText(hwnd);
  ULONG flags = DT_CENTER | DT_VCENTER | TextFlags(look);
  // An image style without an image falls through to the text.
  if (ButtonShowsImage(style) && s.image) {
    DrawImageCentred(hps, s.image, content, look.enabled);
    if (look.focused) DrawFocusMark(hps, Inset(face, 1, 1));
    return;
  }
  RECTL area = content;
  WinDrawText(hps, -1, text.c_str(), &area, look.fore, look.back, flags);
  // The text is measured in the shifted content, but the mark is limited by the unshifted face, so
  // it cannot run over the bevel.
  if (look.focused) MarkFocus(hps, text, content, flags, face);
}

// Centres the square in the height and shrinks it in a low button: a height of 20 gives side 13
// starting 3 pels up, a height of 9 gives side 9.
RECTL IndicatorBox(const RECTL& rect) {
  LONG height = rect.yTop - rect.yBottom;
  LONG side = std::min(kIndicatorSide, height);
  LONG bottom = rect.yBottom + (height - side) / 2;
  return RECTL{rect.xLeft, bottom, rect.xLeft + side, bottom + side};
}

void DrawCheckMark(HPS hps, const RECTL& inside, LONG color) {
  LONG l = inside.xLeft, b = inside.yBottom, r = inside.xRight - 1, t = inside.yTop - 1;
  LONG w = r - l;
  GpiSetColor(hps, color);
  // Two pels thick: the stroke is drawn twice, one pel apart.
  for (LONG dy = 0; dy < 2; ++dy) {
    // For the usual box the inside is 11 pels wide and w is 10, so the stroke runs from (2, 5)
    // down to (4, 2) and up to (8, 8), counted from the lower left corner.
    POINTL start{l + 2, b + w / 2 + dy}, bend{l + w / 2 - 1, b + 2 + dy}, end{r - 2, t - 2 + dy};
    GpiMove(hps, &start);
    GpiLine(hps, &bend);
    GpiLine(hps, &end);
  }
}

void PaintIndicatorText(HWND hwnd, HPS hps, const RECTL& rect, const RECTL& box, const Look& look) {
  std::string text = ControlText(hwnd);
  RECTL area{box.xRight + kIndicatorGap, rect.yBottom, rect.xRight, rect.yTop};
  ULONG flags = DT_LEFT | DT_VCENTER | TextFlags(look);
  // Drawing gets its own copy, and the focus mark is measured from the untouched area.
  RECTL drawn = area;
  WinDrawText(hps, -1, text.c_str(), &drawn, look.fore, look.back, flags);
  if (look.focused) MarkFocus(hps, text, area, flags, rect);
}

void PaintCheck(HWND hwnd, HPS hps, const ButtonState& s, RECTL rect, const Look& look) {
  WinFillRect(hps, &rect, look.back);
  RECTL box = IndicatorBox(rect);
  DrawBevel(hps, box, false);
  RECTL inside = Inset(box, 1, 1);
  // The inside darkens while pressed, and the mark is drawn afterwards so that it stays visible.
  WinFillRect(hps, &inside, s.hilite ? SYSCLR_BUTTONMIDDLE : SYSCLR_ENTRYFIELD);
  LONG mark = look.enabled ? look.fore : SYSCLR_BUTTONDARK;
  if (s.check == 1) DrawCheckMark(hps, inside, mark);
  // One more pel is left free on each side, so the indeterminate pattern does not touch the bevel.
  if (s.check == 2) FillHalftone(hps, Inset(inside, 1, 1), mark);
  PaintIndicatorText(hwnd, hps, rect, box, look);
}

void PaintRadio(HWND hwnd, HPS hps, const ButtonState& s, RECTL rect, const Look& look) {
  WinFillRect(hps, &rect, look.back);
  RECTL box = IndicatorBox(rect);
  LONG side = box.xRight - box.xLeft;
  POINTL from{box.xLeft, box.yBottom}, to{box.xRight - 1, box.yTop - 1};
  // GpiBox leaves the current position where it was, so this one move serves both the filling and
  // the outline.
  GpiMove(hps, &from);
  GpiSetColor(hps, s.hilite ? SYSCLR_BUTTONMIDDLE : SYSCLR_ENTRYFIELD);
  // Corner roundings as wide as the box itself turn the square into a circle.
  GpiBox(hps, DRO_FILL, &to, side, side);
  GpiSetColor(hps, SYSCLR_BUTTONDARK);
  GpiBox(hps, DRO_OUTLINE, &to, side, side);
  if (s.check) {
    // With side 13 the inset is 4, which leaves a dot of 5 pels.
    RECTL dot = Inset(box, side / 4 + 1, side / 4 + 1);
    LONG d = dot.xRight - dot.xLeft;
    POINTL a{dot.xLeft, dot.yBottom}, b{dot.xRight - 1, dot.yTop - 1};
    GpiMove(hps, &a);
    GpiSetColor(hps, look.enabled ? look.fore : SYSCLR_BUTTONDARK);
    GpiBox(hps, DRO_FILL, &b, d, d);
  }
  PaintIndicatorText(hwnd, hps, rect, box, look);
}

}  // namespace

// The enabled state is passed separately from the style; of the style itself only BS_DEFAULT is
// looked at.
ULONG UserButtonState(const ButtonState& s, ULONG style, bool enabled) {
  return (s.hilite ? BDS_HILITED : 0) | (enabled ? 0 : BDS_DISABLED) |
         ((style & BS_DEFAULT) ? BDS_DEFAULT : 0);
}

void NotifyUserPaint(HWND hwnd, HPS hps, ULONG state, ULONG stateOld) {
  // The record holds a presentation space of this process: an owner elsewhere could not draw
  // with it, so only an owner of this process is asked.
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner || win::WindowOfOtherProcess(owner)) return;
  // The structure lives on this stack frame, so its address is good only until the function
  // returns.
  USERBUTTON ub{hwnd, hps, state, stateOld};
  NotifyOwner(hwnd, BN_PAINT, MPFROMP(&ub));
}

void PaintButton(HWND hwnd, HPS hps, const ButtonState& s, ULONG style) {
  // Comes before any drawing, because PresColor may return RGB values that would otherwise be
  // taken for colour indices.
  UseRgb(hps);
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  Look look{};
  look.enabled = !(style & WS_DISABLED);
  look.focused = (s.flags & kButtonFocused) != 0;
  look.fore = PresColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWTEXT);
  switch (KindOf(style)) {
    case ButtonKind::kPush:
      look.back = PresColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_BUTTONMIDDLE);
      PaintPush(hwnd, hps, s, style, rect, look);
      break;
    case ButtonKind::kUser: {
      look.back = PresColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_BUTTONMIDDLE);
      WinFillRect(hps, &rect, look.back);
      ULONG state = UserButtonState(s, style, look.enabled);
      // Equal old and new states go with a full painting; SetHilite passes two different ones for
      // a change.
      NotifyUserPaint(hwnd, hps, state, state);
      break;
    }
    case ButtonKind::kCheckBox:
    case ButtonKind::kThreeState:
      look.back =
          PresColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND);
      PaintCheck(hwnd, hps, s, rect, look);
      break;
    case ButtonKind::kRadio:
      look.back =
          PresColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND);
      PaintRadio(hwnd, hps, s, rect, look);
      break;
  }
}

SIZEL ButtonFitSize(HWND hwnd, const ButtonState& s, ULONG style) {
  ButtonKind kind = KindOf(style);
  if (ButtonShowsImage(style) && s.image) {
    SIZEL image = ImageSize(s.image);
    // Two pels of ring, two of bevel and the padding on each side make a 32 pel image 44 wide,
    // whatever the border style.
    return {image.cx + 2 * (2 + 2 + kPushPadY), image.cy + 2 * (2 + 2 + kPushPadY)};
  }
  // The marker is not drawn, so it must not add to the width.
  MeasuredText text = MeasureWindowText(hwnd, WithoutMnemonic(ControlText(hwnd)));
  if (kind == ButtonKind::kPush || kind == ButtonKind::kUser) {
    // For a text of 50 by 16 a default button has frame 4 and comes to 70 by 28, an ordinary one
    // frame 3 and 68 by 26.
    LONG frame = (style & BS_NOBORDER) ? 0 : ((style & BS_DEFAULT) ? 2 : 1) + 2;
    return {text.cx + 2 * (frame + kPushPadX), text.cy + 2 * (frame + kPushPadY)};
  }
  // The same text beside an indicator needs 13 + 5 + 50 + 2 = 70 pels, and a low font still leaves
  // room for the indicator's height.
  return {kIndicatorSide + kIndicatorGap + text.cx + kFocusPad,
          std::max(kIndicatorSide, text.cy + kFocusPad)};
}

}  // namespace pm::controls
