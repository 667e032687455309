// What the pieces of the frame window (#1) share: its private window words, its border, the
// layout of its frame controls, and the entry points of the frame procedure's parts. Internal
// to the frame and its controls; programs use the messages and calls of pmframe.h.
#pragma once

#include <pm/pm.h>

namespace pm::controls {

// The frame's window words: PM's documented ones (QWS_FLAGS ... QWL_PSTATBLK) and, in the
// bytes PM keeps for itself between QWL_HWNDFOCUSSAVE and QWL_DEFBUTTON, the frame's own.
inline constexpr ULONG kFrameWindowWords = 0x58;
inline constexpr LONG kQwlCreateFlags = 0x1C;  // FCF_ flags of the frame controls it was made with
inline constexpr LONG kQwlIcon = 0x20;         // HPOINTER of WM_SETICON
inline constexpr LONG kQwlSwitch = 0x24;       // HSWITCH of FCF_TASKLIST
inline constexpr LONG kQwsBorderCx = 0x28;     // border of WM_SETBORDERSIZE
inline constexpr LONG kQwsBorderCy = 0x2A;
inline constexpr LONG kQwlState = 0x2C;  // FrameStateBit bits

enum FrameStateBit : ULONG {
  kStateIconOwned = 0x0001,       // the frame loaded its icon and destroys it
  kStateBorderSet = 0x0002,       // WM_SETBORDERSIZE replaced the border of the style
  kStateMinimizePlaced = 0x0004,  // QWS_XMINIMIZE and QWS_YMINIMIZE hold the icon's place
  kStateRestoreToMax = 0x0008,    // minimized from maximized: restoring maximizes again
  kStateArrangedMin = 0x0010,     // the controls are arranged for this state
  kStateArrangedMax = 0x0020,
  kStateInTrack = 0x0040,  // a WM_TRACKFRAME is running
};

// A minimized frame is its icon with its title beside it, in a band this wide.
inline constexpr LONG kIconTitleWidth = 112;

// The frame controls and the client, one bit each, in the order WM_FORMATFRAME places them.
enum FrameControl : ULONG {
  kControlSysMenu = 0x01,
  kControlTitleBar = 0x02,
  kControlMinMax = 0x04,
  kControlMenu = 0x08,
  kControlVertScroll = 0x10,
  kControlHorzScroll = 0x20,
  kControlClient = 0x40,
};
struct FrameControlId {
  FrameControl bit;
  USHORT id;
};
inline constexpr FrameControlId kFrameControls[] = {
    {kControlSysMenu, FID_SYSMENU},       {kControlTitleBar, FID_TITLEBAR},
    {kControlMinMax, FID_MINMAX},         {kControlMenu, FID_MENU},
    {kControlVertScroll, FID_VERTSCROLL}, {kControlHorzScroll, FID_HORZSCROLL},
    {kControlClient, FID_CLIENT},
};

// ---- Words (frame_words.cpp) ----
ULONG FrameState(HWND frame);
void SetFrameState(HWND frame, ULONG bits, bool on);
ULONG CreateFlags(HWND frame);
// The frame of a frame control: its owner when that is a frame, else its parent when that is.
HWND FrameOf(HWND control);
bool IsFrameWindow(HWND hwnd);
// The frame controls (kControl bits) that exist as children of the frame.
ULONG PresentControls(HWND frame);

// ---- Layout (frame_layout.cpp) ----
struct FrameLayout {
  ULONG present = 0;    // kControl bits
  RECTL rects[7] = {};  // frame coordinates, in the order of kFrameControls
  RECTL client{};       // the client area, also when there is no client window

  RECTL& Of(FrameControl bit);
  const RECTL& Of(FrameControl bit) const;
};
// The width and height of the border the frame has now.
SIZEL FrameBorder(HWND frame);
// How the frame controls that exist fit into a frame of cx by cy.
FrameLayout LayOut(HWND frame, LONG cx, LONG cy);
// The frame rectangle around a client rectangle, or the client inside a frame rectangle.
RECTL CalcFrameRect(HWND frame, const RECTL& rect, bool rectIsFrame);
// Places the frame controls (WM_QUERYFRAMECTLCOUNT, WM_FORMATFRAME, WinSetMultWindowPos).
void FormatFrame(HWND frame);
MRESULT FormatFrameMessage(HWND frame, MPARAM mp1, MPARAM mp2);
MRESULT QueryFrameCtlCount(HWND frame);

// ---- Creation (frame_create.cpp) ----
MRESULT CreateFrame(HWND frame, const FRAMECDATA* data, const CREATESTRUCT* cs);
void DestroyFrame(HWND frame);
// The FS_ styles that creation flags stand for, and the other way round.
ULONG StylesOfFlags(ULONG fcf);
ULONG FlagsOfStyles(ULONG fs);

// ---- Painting (frame_paint.cpp) ----
void PaintFrame(HWND frame);
// The border ring needs drawing again (activation changed).
void InvalidateBorder(HWND frame);

// ---- Sizing and moving (frame_sizing.cpp) ----
// The TF_ edges of the sizing border under a point of the frame, 0 elsewhere.
ULONG SizingEdgesAt(HWND frame, POINTL ptl);
bool SetSizingPointer(ULONG edges);
MRESULT TrackFrame(HWND frame, ULONG flags);
MRESULT QueryTrackInfo(HWND frame, ULONG flags, TRACKINFO* ti);
// The tracking loop behind WinTrackRect: input is taken with the mouse captured to `capture`.
BOOL TrackRect(HWND capture, HWND hwnd, TRACKINFO* ti);

// ---- Minimize, maximize, restore and the owner's moves (frame_state.cpp) ----
MRESULT AdjustFramePos(HWND frame, SWP* swp);
void FramePosChanged(HWND frame, const SWP& now, const SWP& old);
MRESULT OwnerPosChange(HWND frame, const SWP* now, const SWP* old);
// Where the frame goes back to from being minimized or maximized; its place when it is neither.
RECTL RestoreRect(HWND frame);
// A frame being destroyed no longer needs the list of children its minimizing hid.
void ForgetHiddenChildren(HWND frame);

// ---- Commands and keys (frame_commands.cpp) ----
MRESULT SysCommand(HWND frame, USHORT command, USHORT source);
// A key that reached the frame: the system keys of PM and the action bar's. TRUE when used.
bool FrameKey(HWND frame, MPARAM mp1, MPARAM mp2);

}  // namespace pm::controls
