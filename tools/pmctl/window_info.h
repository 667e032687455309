// What pmctl tells of a window, read through the public calls any program of the desktop may
// make, and the walk over the window tree that the listing and the searches share.
#pragma once

#include <pm/pm.h>

#include <functional>
#include <optional>
#include <string>

namespace pmctl {

class Context;

struct WindowInfo {
  HWND hwnd = NULLHANDLE;
  std::string className;
  USHORT id = 0;
  POINTL origin{};  // lower-left corner in desktop coordinates
  LONG cx = 0, cy = 0;
  HWND owner = NULLHANDLE;
  PID pid = 0;
  TID tid = 0;  // the thread's ordinal in its process, 1 for the main thread
};

// Everything but the text, which may take a message to the window's thread. False when the
// window no longer exists.
bool QueryWindowInfo(HWND hwnd, WindowInfo* info);

// The window's text, or nullopt when it is unreadable: its thread did not answer within the
// answer time, now or earlier in the walk (the context remembers it). Windows of classes that
// keep their own text are asked for it with a message.
std::optional<std::string> QueryText(Context& context, HWND hwnd);

// The real handles of the desktop and object windows (not the pseudo-handles 1 and 2), and a
// handle given on a command line with those pseudo-handles resolved.
HWND DesktopWindow(HAB hab);
HWND ObjectWindow();
HWND ResolveHandle(HAB hab, HWND hwnd);

// Throws Failure(kNotFound) when `hwnd` names no window.
void RequireWindow(HWND hwnd);

// Visits the descendants of `root` depth-first, each window's children front to back, down to
// `maxDepth` levels below it (negative: all). `visit` gets each window with its level (1 for
// the children of the root) and answers false to end the walk. Windows destroyed meanwhile
// are left out, with their descendants.
void WalkDescendants(HWND root, int maxDepth, const std::function<bool(HWND, int)>& visit);

}  // namespace pmctl
