// Commands of the library's test child for the inspection tests: windows of a program that
// knows nothing of the library, to be inspected from outside.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "inspect_child.h"
#include "support/child_command.h"

using namespace vimb::test;

namespace {

struct Made {
  HAB hab;
  bool ok;
};

Made Start(const char* report, PCSZ className) {
  if (!OpenReport(report)) return {0, false};
  HAB hab = WinInitialize(0);
  if (!WinCreateMsgQueue(hab, 0)) return {hab, false};
  return {hab, WinRegisterClass(hab, className, LoggingWindowProc, 0, 0) != FALSE};
}

HWND Make(HWND parent, PCSZ cls, const std::string& text, LONG x, LONG y, LONG cx, LONG cy,
          ULONG id, ULONG style = 0) {
  return WinCreateWindow(parent, cls, text.c_str(), WS_VISIBLE | style, x, y, cx, cy, NULLHANDLE,
                         HWND_TOP, id, nullptr, nullptr);
}

}  // namespace

// inspect_target NAME X Y [focus]: a top-level window NAME at (X, Y), 200 x 150, with a child
// "NAME child" and in it a grandchild "NAME leaf"; with "focus" the top-level window takes the
// focus. Windows 0 to 2 of the report.
PM_CHILD_COMMAND(inspect_target) {
  if (argc < 4) return 2;
  Made m = Start(argv[1], "InspectTarget");
  if (!m.ok) return 3;
  std::string name = argv[1];
  HWND top = Make(HWND_DESKTOP, "InspectTarget", name, std::atoi(argv[2]), std::atoi(argv[3]), 200,
                  150, 1);
  HWND child = Make(top, "InspectTarget", name + " child", 20, 20, 160, 110, 2);
  HWND leaf = Make(child, "InspectTarget", name + " leaf", 20, 20, 60, 40, 3);
  if (!top || !child || !leaf) return 4;
  if (argc > 4 && std::string(argv[4]) == "focus" && !WinSetFocus(HWND_DESKTOP, top)) return 5;
  NoteWindow(0, top);
  NoteWindow(1, child);
  NoteWindow(2, leaf);
  gReport->ready.store(1);
  Pump(m.hab);
  return 0;
}

// find_tree NAME N: the windows the search tests look for, made in the order the search visits
// them (each new window goes in front of its siblings): a frame (ID 100 + N, its title "Probe
// Frame N" in a case of its own per N) with a client of the program's own class "FindTarget"
// (ID 200, text "client N"), in it five static texts "Item N.k" (IDs 301 to 305, 100 x 30 at
// (10, 10 + 50 (k - 1))), and in the first of them a "FindTarget" window "leaf N" (ID 400).
// Windows 0 frame, 1 client, 2 first static, 3 leaf, 4 to 7 the other statics.
PM_CHILD_COMMAND(find_tree) {
  if (argc < 3) return 2;
  Made m = Start(argv[1], "FindTarget");
  if (!m.ok) return 3;
  int n = std::atoi(argv[2]);
  const char* titles[] = {"Probe Frame", "PROBE frame", "probe FRAME"};
  std::string number = std::to_string(n);
  HWND frame = Make(HWND_DESKTOP, WC_FRAME, std::string(titles[(n - 1) % 3]) + " " + number,
                    50 + 320 * (n - 1), 100, 300, 400, ULONG(100 + n));
  HWND client = Make(frame, "FindTarget", "client " + number, 10, 10, 280, 380, 200);
  if (!frame || !client) return 4;
  NoteWindow(0, frame);
  NoteWindow(1, client);
  ULONG next = 2;
  for (int k = 1; k <= 5; ++k) {
    HWND item = Make(client, WC_STATIC, "Item " + number + "." + std::to_string(k), 10,
                     10 + 50 * (k - 1), 100, 30, ULONG(300 + k), SS_TEXT);
    if (!item) return 5;
    NoteWindow(next++, item);
    if (k == 1) {
      HWND leaf = Make(item, "FindTarget", "leaf " + number, 5, 5, 20, 10, 400);
      if (!leaf) return 6;
      NoteWindow(next++, leaf);
    }
  }
  gReport->ready.store(1);
  Pump(m.hab);
  return 0;
}
