// Commands of the test child that loads libvimb.so as a program does: the caller's side of the
// process information hook and of the mouse capture.
#include <vimb/vimb.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "inspect_child.h"
#include "support/child_command.h"

using namespace vimb::test;

namespace {

// The browse pointer (101) and the capture pointer (102), each a 4 x 4 red square with a blue
// middle, which a test can tell from every system pointer by its pels.
constexpr EMUPOINTERRES kPointers[] = {
    {101, 4, 4, 0, 0, "2222211221122222"},
    {102, 4, 4, 0, 0, "2222211221122222"},
};
constexpr EMURESOURCES kResources = {
    sizeof(EMURESOURCES), 0, nullptr, 0, nullptr, 2, kPointers, 0, nullptr, 0, nullptr};
EMU_MODULE_RESOURCES(kResources)

void Answer(ULONG_PTR result) {
  gReport->result.store(result);
  gReport->resultCount.fetch_add(1);
}

void NoteNotification(ULONG bits, ULONG marker) {
  InspectNote* n = gReport->NewNote();
  if (!n) return;
  n->bits = bits;
  n->marker = marker;
  n->window = ProcessInfoQueryWindow();
  n->pid = ProcessInfoQueryPID();
  n->ppid = ProcessInfoQueryPPID();
  n->tid = ProcessInfoQueryTID();
  n->proc = ProcessInfoQueryProc();
  ProcessInfoQueryText(SHORT(kInspectText), n->text);
  ProcessInfoQueryFPath(SHORT(kInspectText), n->path);
  ProcessInfoQueryEnvironment(SHORT(kInspectText), n->environment);
  gReport->CommitNote();
}

MRESULT EXPENTRY NotifyProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  LogMessage(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_SEM1:
      NoteNotification(LONGFROMMP(mp1), 0);
      return nullptr;
    case kSetLevel:
      Answer(ProcessInfoSetLevel(LONGFROMMP(mp1)));
      return nullptr;
    case kSetBrowse:
      Answer(ProcessInfoSetBrowse(LONGFROMMP(mp1)));
      return nullptr;
    case kRelease:
      Answer(ProcessInfoRelease());
      return nullptr;
    case kMarker:
      NoteNotification(0, LONGFROMMP(mp1));
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT EXPENTRY CaptureTargetProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  LogMessage(hwnd, msg, mp1, mp2);
  if (msg == kMouseTerm) {
    Answer(WinMouseTerm());
    NoteWindow(2, hwnd);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// pinfo_notify NAME POINTER_ID: an invisible notify window that starts the process information
// hook with the debugging program's triggers (button 1 down ends browsing, F11 held toggles it,
// F12 held takes the window once) and notes every notification with what the queries answer
// then. It obeys the messages of inspect_report.h.
PM_CHILD_COMMAND(pinfo_notify) {
  if (argc < 3 || !OpenReport(argv[1])) return 2;
  HAB hab = WinInitialize(0);
  if (!WinCreateMsgQueue(hab, 0) || !WinRegisterClass(hab, "PinfoNotify", NotifyProc, 0, 0))
    return 3;
  HWND hwnd = WinCreateWindow(HWND_DESKTOP, "PinfoNotify", "notify", 0, 0, 0, 10, 10, NULLHANDLE,
                              HWND_TOP, 1, nullptr, nullptr);
  if (!hwnd) return 4;
  NoteWindow(0, hwnd);
  Answer(ProcessInfoInit(hwnd, SHORT(std::atoi(argv[2])), WM_BUTTON1DOWN, 0, 0, 0, VK_F11,
                         KC_VIRTUALKEY, 0, VK_F12, KC_VIRTUALKEY));
  gReport->ready.store(1);
  Pump(hab);
  return 0;
}

// mouse_capture NAME X Y START END POINTER_ID: a window at (X, Y), 150 x 100, put on the mouse
// capture with the messages START and END as its triggers. Window 0 is it with its own
// procedure, window 1 with the capture's; kMouseTerm notes it again as window 2.
PM_CHILD_COMMAND(mouse_capture) {
  if (argc < 7 || !OpenReport(argv[1])) return 2;
  HAB hab = WinInitialize(0);
  if (!WinCreateMsgQueue(hab, 0) ||
      !WinRegisterClass(hab, "CaptureTarget", CaptureTargetProc, 0, 0))
    return 3;
  HWND hwnd =
      WinCreateWindow(HWND_DESKTOP, "CaptureTarget", argv[1], WS_VISIBLE, std::atoi(argv[2]),
                      std::atoi(argv[3]), 150, 100, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  if (!hwnd) return 4;
  NoteWindow(0, hwnd);
  Answer(ULONG_PTR(WinMouseInit(hwnd, SHORT(std::atoi(argv[6])), SPTR_ARROW,
                                ULONG(std::strtoul(argv[4], nullptr, 0)), 0, 0,
                                ULONG(std::strtoul(argv[5], nullptr, 0)), 0, 0)));
  NoteWindow(1, hwnd);
  gReport->ready.store(1);
  Pump(hab);
  return 0;
}

// pinfo_without_init CALL: a program that calls ProcessInfoRelease ("release") or
// ProcessInfoSetBrowse ("browse_on", "browse_off") though nobody started the hook in this
// desktop. Exit code 10 + the call's result.
PM_CHILD_COMMAND(pinfo_without_init) {
  if (argc < 2) return 2;
  HAB hab = WinInitialize(0);
  if (!WinCreateMsgQueue(hab, 0)) return 3;
  std::string call = argv[1];
  BOOL result = FALSE;
  if (call == "release") {
    result = ProcessInfoRelease();
  } else if (call == "browse_on" || call == "browse_off") {
    result = ProcessInfoSetBrowse(call == "browse_on");
  } else {
    return 4;
  }
  return 10 + int(result);
}
