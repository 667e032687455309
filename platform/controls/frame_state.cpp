// Minimizing, maximizing and restoring a frame, and its owned frames following it. The frame
// turns SWP_MINIMIZE, SWP_MAXIMIZE and SWP_RESTORE into the place of its new state in
// WM_ADJUSTWINDOWPOS (remembering where to restore to in QWS_XRESTORE ...), and arranges its
// controls and owned windows for that state once the change is made.
#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "controls/frame.h"
#include "controls/minmax.h"
#include "controls/sysmenu.h"
#include "win/core.h"
#include "win/marshal.h"

namespace pm::controls {
namespace {

constexpr ULONG kStateSwp = SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE;
// An icon is drawn in a window this much larger than the icon, on a grid of icon places.
constexpr LONG kIconMargin = 4;
constexpr LONG kIconGap = 8;

LONG Sys(LONG id) {
  return WinQuerySysValue(HWND_DESKTOP, id);
}

// The children that minimizing hid, to be shown again on restoring. Windows of this process
// only: a frame's procedure runs in the process that owns it.
std::mutex gHiddenMutex;
std::map<HWND, std::vector<HWND>>& HiddenChildren() {
  static auto* hidden = new std::map<HWND, std::vector<HWND>>;
  return *hidden;
}

RECTL CurrentRect(HWND frame) {
  SWP swp{};
  WinQueryWindowPos(frame, &swp);
  return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
}

void SaveRestoreRect(HWND frame, const RECTL& r) {
  WinSetWindowUShort(frame, QWS_XRESTORE, USHORT(SHORT(r.xLeft)));
  WinSetWindowUShort(frame, QWS_YRESTORE, USHORT(SHORT(r.yBottom)));
  WinSetWindowUShort(frame, QWS_CXRESTORE, USHORT(SHORT(r.xRight - r.xLeft)));
  WinSetWindowUShort(frame, QWS_CYRESTORE, USHORT(SHORT(r.yTop - r.yBottom)));
}

SIZEL IconWindowSize() {
  return SIZEL{Sys(SV_CXICON) + 2 * kIconMargin + kIconTitleWidth,
               Sys(SV_CYICON) + 2 * kIconMargin};
}

// The top-level frames beside this one, with their positions.
std::vector<SWP> SiblingFrames(HWND frame) {
  std::vector<SWP> out;
  HENUM e = WinBeginEnumWindows(WinQueryWindow(frame, QW_PARENT));
  for (HWND h; (h = WinGetNextWindow(e));) {
    SWP swp;
    if (h != frame && IsFrameWindow(h) && WinQueryWindowPos(h, &swp)) out.push_back(swp);
  }
  WinEndEnumWindows(e);
  return out;
}

// Where the frame's icon goes: the place it had before, else the first free place of the row
// of icons along the bottom of its parent.
RECTL IconPlace(HWND frame) {
  SIZEL size = IconWindowSize();
  if (FrameState(frame) & kStateMinimizePlaced) {
    LONG x = SHORT(WinQueryWindowUShort(frame, QWS_XMINIMIZE));
    LONG y = SHORT(WinQueryWindowUShort(frame, QWS_YMINIMIZE));
    return RECTL{x, y, x + size.cx, y + size.cy};
  }
  RECTL parent{};
  WinQueryWindowRect(WinQueryWindow(frame, QW_PARENT), &parent);
  std::vector<SWP> others = SiblingFrames(frame);
  auto taken = [&](LONG x, LONG y) {
    return std::any_of(others.begin(), others.end(), [&](const SWP& s) {
      return (s.fl & SWP_MINIMIZE) && s.x < x + size.cx && x < s.x + s.cx && s.y < y + size.cy &&
             y < s.y + s.cy;
    });
  };
  LONG columns = std::max<LONG>(1, (parent.xRight - kIconGap) / (size.cx + kIconGap));
  LONG rows = std::max<LONG>(1, (parent.yTop - kIconGap) / (size.cy + kIconGap));
  LONG x = kIconGap, y = kIconGap;
  // Row by row upwards from the bottom; when every place is taken the icons pile up at the first.
  for (LONG i = 0; i < columns * rows; ++i) {
    LONG cx = kIconGap + (i % columns) * (size.cx + kIconGap);
    LONG cy = kIconGap + (i / columns) * (size.cy + kIconGap);
    if (!taken(cx, cy)) {
      x = cx;
      y = cy;
      break;
    }
  }
  WinSetWindowUShort(frame, QWS_XMINIMIZE, USHORT(SHORT(x)));
  WinSetWindowUShort(frame, QWS_YMINIMIZE, USHORT(SHORT(y)));
  SetFrameState(frame, kStateMinimizePlaced, true);
  return RECTL{x, y, x + size.cx, y + size.cy};
}

// A maximized frame fills its parent with its client and title, its border just outside.
RECTL MaximizedPlace(HWND frame) {
  RECTL parent{};
  WinQueryWindowRect(WinQueryWindow(frame, QW_PARENT), &parent);
  SIZEL b = FrameBorder(frame);
  return RECTL{parent.xLeft - b.cx, parent.yBottom - b.cy, parent.xRight + b.cx,
               parent.yTop + b.cy};
}

void HideChildren(HWND frame) {
  std::vector<HWND> hidden;
  HENUM e = WinBeginEnumWindows(frame);
  for (HWND child; (child = WinGetNextWindow(e));)
    if (WinQueryWindowULong(child, QWL_STYLE) & WS_VISIBLE) hidden.push_back(child);
  WinEndEnumWindows(e);
  for (HWND child : hidden) WinShowWindow(child, FALSE);
  std::lock_guard guard(gHiddenMutex);
  HiddenChildren()[frame] = std::move(hidden);
}

void ShowChildren(HWND frame) {
  std::vector<HWND> hidden;
  {
    std::lock_guard guard(gHiddenMutex);
    auto it = HiddenChildren().find(frame);
    if (it == HiddenChildren().end()) return;
    hidden = std::move(it->second);
    HiddenChildren().erase(it);
  }
  for (HWND child : hidden)
    if (WinQueryWindow(child, QW_PARENT) == frame) WinShowWindow(child, TRUE);
}

// The top-level frames that this frame owns, front to back.
std::vector<HWND> OwnedFrames(HWND frame) {
  std::vector<HWND> owned;
  HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
  for (HWND h; (h = WinGetNextWindow(e));)
    if (WinQueryWindow(h, QW_OWNER) == frame && IsFrameWindow(h)) owned.push_back(h);
  WinEndEnumWindows(e);
  return owned;
}

// The frames this one owns, and those they own in turn, each once (an owner chain may loop).
std::vector<HWND> OwnedFramesBelow(HWND frame) {
  std::vector<HWND> all{frame};
  for (size_t i = 0; i < all.size(); ++i)
    for (HWND h : OwnedFrames(all[i]))
      if (std::find(all.begin(), all.end(), h) == all.end()) all.push_back(h);
  all.erase(all.begin());
  return all;
}

bool InOwnerChain(HWND frame, HWND candidate) {
  HWND at = frame;
  for (int depth = 0; at && depth < 64; ++depth) {
    if (at == candidate) return true;
    at = WinQueryWindow(at, QW_OWNER);
  }
  return false;
}

// The owned frames go away with their owner's icon and come back with it, and so do the
// frames that they own.
void HideOwned(HWND frame) {
  for (HWND h : OwnedFramesBelow(frame)) {
    if (!(WinQueryWindowULong(h, QWL_STYLE) & WS_VISIBLE)) continue;
    WinSetWindowBits(h, QWS_FLAGS, FF_OWNERHIDDEN, FF_OWNERHIDDEN);
    WinShowWindow(h, FALSE);
  }
}

void ShowOwned(HWND frame) {
  for (HWND h : OwnedFramesBelow(frame)) {
    if (!(WinQueryWindowUShort(h, QWS_FLAGS) & FF_OWNERHIDDEN)) continue;
    WinSetWindowBits(h, QWS_FLAGS, 0, FF_OWNERHIDDEN);
    WinShowWindow(h, TRUE);
  }
}

// Owned frames stay in front of their owner: when it comes forward they come with it, in the
// order they had, the hidden ones too, so that they show in front of it later. Each one's own
// move brings the frames it owns along in turn.
void BringOwnedForward(HWND frame) {
  std::vector<HWND> below = OwnedFramesBelow(frame);
  auto isBelow = [&](HWND h) { return std::find(below.begin(), below.end(), h) != below.end(); };
  for (HWND h : OwnedFrames(frame)) {
    if (InOwnerChain(frame, h)) continue;
    // Already among the owned windows right in front of the frame: nothing to do.
    bool inFront = false;
    for (HWND at = WinQueryWindow(frame, QW_PREV); at && isBelow(at) && !inFront;
         at = WinQueryWindow(at, QW_PREV))
      inFront = at == h;
    if (inFront) continue;
    HWND front = WinQueryWindow(frame, QW_PREV);
    WinSetWindowPos(h, front ? front : HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  }
}

// WM_OWNERPOSCHANGE carries the owner's new and old places; to a window of another process
// both travel in the arena.
void TellOwned(HWND owned, const SWP& now, const SWP& old) {
  SWP pair[2] = {now, old};
  win::SendWithRecord(owned, WM_OWNERPOSCHANGE, pair, sizeof pair, win::RecordParam::At(0),
                      win::RecordParam::At(sizeof(SWP)));
}

}  // namespace

RECTL RestoreRect(HWND frame) {
  ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  if (!(style & (WS_MINIMIZED | WS_MAXIMIZED))) return CurrentRect(frame);
  LONG x = SHORT(WinQueryWindowUShort(frame, QWS_XRESTORE));
  LONG y = SHORT(WinQueryWindowUShort(frame, QWS_YRESTORE));
  LONG cx = SHORT(WinQueryWindowUShort(frame, QWS_CXRESTORE));
  LONG cy = SHORT(WinQueryWindowUShort(frame, QWS_CYRESTORE));
  return RECTL{x, y, x + std::max<LONG>(cx, 0), y + std::max<LONG>(cy, 0)};
}

MRESULT AdjustFramePos(HWND frame, SWP* swp) {
  if (!swp || !(swp->fl & kStateSwp)) return nullptr;
  ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  bool minimized = style & WS_MINIMIZED, maximized = style & WS_MAXIMIZED;
  ULONG want = (swp->fl & SWP_MINIMIZE)   ? SWP_MINIMIZE
               : (swp->fl & SWP_MAXIMIZE) ? SWP_MAXIMIZE
                                          : SWP_RESTORE;
  // A frame minimized from maximized goes back to being maximized.
  if (want == SWP_RESTORE && minimized && (FrameState(frame) & kStateRestoreToMax))
    want = SWP_MAXIMIZE;
  // The frame places itself, so what the window manager would do for the state is taken out.
  swp->fl &= ~kStateSwp;
  if ((want == SWP_MINIMIZE && minimized) || (want == SWP_MAXIMIZE && maximized) ||
      (want == SWP_RESTORE && !minimized && !maximized))
    return nullptr;
  RECTL place = want == SWP_MINIMIZE   ? IconPlace(frame)
                : want == SWP_MAXIMIZE ? MaximizedPlace(frame)
                                       : RestoreRect(frame);
  // The frame's own procedure (a subclass) may refuse the change or move its place.
  SWP ask = *swp;
  ask.fl |= want | SWP_MOVE | SWP_SIZE;
  ask.x = place.xLeft;
  ask.y = place.yBottom;
  ask.cx = place.xRight - place.xLeft;
  ask.cy = place.yTop - place.yBottom;
  if (WinSendMsg(frame, WM_MINMAXFRAME, &ask, nullptr)) return nullptr;
  if (!minimized && !maximized) SaveRestoreRect(frame, CurrentRect(frame));
  SetFrameState(frame, kStateRestoreToMax, want == SWP_MINIMIZE && maximized);
  WinSetWindowBits(frame, QWL_STYLE,
                   want == SWP_MINIMIZE   ? WS_MINIMIZED
                   : want == SWP_MAXIMIZE ? WS_MAXIMIZED
                                          : 0,
                   WS_MINIMIZED | WS_MAXIMIZED);
  swp->fl |= SWP_MOVE | SWP_SIZE;
  swp->x = ask.x;
  swp->y = ask.y;
  swp->cx = ask.cx;
  swp->cy = ask.cy;
  return nullptr;
}

void FramePosChanged(HWND frame, const SWP& now, const SWP& old) {
  ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  bool minimized = style & WS_MINIMIZED, maximized = style & WS_MAXIMIZED;
  ULONG state = FrameState(frame);
  bool wasMinimized = state & kStateArrangedMin, wasMaximized = state & kStateArrangedMax;
  bool stateChanged = minimized != wasMinimized || maximized != wasMaximized;
  if (stateChanged) {
    SetFrameState(frame, kStateArrangedMin, minimized);
    SetFrameState(frame, kStateArrangedMax, maximized);
    if (minimized && !wasMinimized) {
      HideChildren(frame);
      HideOwned(frame);
    } else if (!minimized && wasMinimized) {
      ShowChildren(frame);
      ShowOwned(frame);
    }
    UpdateMinMax(frame);
    UpdateSysMenu(frame);
    WinInvalidateRect(frame, nullptr, FALSE);
  }
  bool sized = now.cx != old.cx || now.cy != old.cy;
  bool moved = now.x != old.x || now.y != old.y;
  if (!minimized && (sized || stateChanged)) FormatFrame(frame);
  if (minimized && moved && !stateChanged) {
    // An icon the user moved keeps its new place.
    WinSetWindowUShort(frame, QWS_XMINIMIZE, USHORT(SHORT(now.x)));
    WinSetWindowUShort(frame, QWS_YMINIMIZE, USHORT(SHORT(now.y)));
  }
  if (moved && !stateChanged)
    for (HWND owned : OwnedFrames(frame)) TellOwned(owned, now, old);
  if ((now.fl & (SWP_ZORDER | SWP_SHOW)) && !minimized && (style & WS_VISIBLE))
    BringOwnedForward(frame);
}

MRESULT OwnerPosChange(HWND frame, const SWP* now, const SWP* old) {
  if (!now || !old) return nullptr;
  ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  if (style & (FS_NOMOVEWITHOWNER | WS_MINIMIZED | WS_MAXIMIZED)) return nullptr;
  LONG dx = now->x - old->x, dy = now->y - old->y;
  if (!dx && !dy) return nullptr;
  SWP self;
  if (!WinQueryWindowPos(frame, &self)) return nullptr;
  WinSetWindowPos(frame, NULLHANDLE, self.x + dx, self.y + dy, 0, 0, SWP_MOVE | SWP_NOADJUST);
  return nullptr;
}

void ForgetHiddenChildren(HWND frame) {
  std::lock_guard guard(gHiddenMutex);
  HiddenChildren().erase(frame);
}

}  // namespace pm::controls
