// The second process of the frame tests, started in the test's desktop:
//
//   frame_child owned <owner>   makes a frame owned by <owner> (a frame of the test) at
//                               (500, 400, 150, 100) titled "Child owned" and runs until closed
//   frame_child foreign <frame> sends <frame> the frame messages with pointers into its own
//                               memory, which the frame must refuse, and the calls that carry
//                               their records through the desktop; exits with a bit for each
//                               thing that went wrong
#include <pm/pm.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Owned(HWND owner) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  ULONG fcf = FCF_TITLEBAR | FCF_DLGBORDER;
  HWND frame =
      WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, nullptr, "Child owned", 0, NULLHANDLE, 0, nullptr);
  if (!frame || !WinSetOwner(frame, owner)) return 1;
  WinSetWindowPos(frame, HWND_TOP, 500, 400, 150, 100, SWP_MOVE | SWP_SIZE | SWP_SHOW);
  // Closing a frame without a client ends the loop.
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}

template <class T>
bool Untouched(const T& value, unsigned char pattern) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
  for (size_t i = 0; i < sizeof value; ++i)
    if (bytes[i] != pattern) return false;
  return true;
}

int Foreign(HWND frame) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  int failures = 0;
  SWP before{};
  WinQueryWindowPos(frame, &before);

  SWP swps[8];
  RECTL rect;
  TRACKINFO ti;
  POINTL border;
  std::memset(swps, 0xAB, sizeof swps);
  std::memset(&rect, 0xAB, sizeof rect);
  std::memset(&ti, 0xAB, sizeof ti);
  std::memset(&border, 0xAB, sizeof border);
  if (WinSendMsg(frame, WM_FORMATFRAME, swps, &rect) || !Untouched(swps, 0xAB)) failures |= 1;
  if (WinSendMsg(frame, WM_CALCFRAMERECT, &rect, MPFROMLONG(TRUE)) || !Untouched(rect, 0xAB))
    failures |= 2;
  if (WinSendMsg(frame, WM_QUERYTRACKINFO, MPFROMSHORT(TF_MOVE), &ti) || !Untouched(ti, 0xAB))
    failures |= 4;
  if (WinSendMsg(frame, WM_QUERYBORDERSIZE, &border, nullptr) || !Untouched(border, 0xAB))
    failures |= 8;
  SWP pair[2] = {before, before};
  pair[0].x += 50;
  WinSendMsg(frame, WM_OWNERPOSCHANGE, &pair[0], &pair[1]);
  SWP maximize{SWP_MAXIMIZE, 0, 0, 0, 0, NULLHANDLE, frame, 0, 0};
  WinSendMsg(frame, WM_ADJUSTWINDOWPOS, &maximize, nullptr);
  SWP after{};
  WinQueryWindowPos(frame, &after);
  if (after.x != before.x || (after.fl & SWP_MAXIMIZE)) failures |= 16;

  // The calls take their records through the desktop, so the frame can answer them.
  RECTL r{before.x, before.y, before.x + before.cx, before.y + before.cy};
  if (!WinCalcFrameRect(frame, &r, TRUE) || r.xLeft <= before.x || r.yTop >= before.y + before.cy)
    failures |= 32;
  char text[32] = {};
  if (!WinSetWindowText(frame, "From the child") ||
      WinQueryWindowText(frame, sizeof text, text) != 14 || std::strcmp(text, "From the child"))
    failures |= 64;
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 100;
  std::string command = argv[1];
  HWND hwnd = HWND(std::strtoul(argv[2], nullptr, 0));
  if (command == "owned") return Owned(hwnd);
  if (command == "foreign") return Foreign(hwnd);
  return 101;
}
