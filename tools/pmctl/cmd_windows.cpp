// pmctl windows: the window tree, one line per window.
#include <cstdio>
#include <string>

#include "args.h"
#include "context.h"
#include "escape.h"
#include "pmctl.h"
#include "window_info.h"

namespace pmctl {

namespace {

// In the place of the text of a window whose thread does not answer.
constexpr const char* kUnreadable = "<unreadable>";

void PrintWindow(Context& context, HWND hwnd, int level) {
  WindowInfo w;
  if (!QueryWindowInfo(hwnd, &w)) return;
  std::optional<std::string> text = QueryText(context, hwnd);
  std::string shown = text ? "\"" + CEscape(*text) + "\"" : kUnreadable;
  std::printf("%*s%s %s 0x%04X %ld %ld %ld %ld %s %lu %lu %s\n", level * 2, "",
              HandleText(hwnd).c_str(), CEscape(w.className, true).c_str(), unsigned(w.id),
              long(w.origin.x), long(w.origin.y), long(w.cx), long(w.cy),
              HandleText(w.owner).c_str(), static_cast<unsigned long>(w.pid),
              static_cast<unsigned long>(w.tid), shown.c_str());
}

int RunWindows(Args& args, Context& context) {
  std::optional<std::string> root = args.Option("--root");
  bool object = args.Flag("--object");
  // -1 stands for no --depth option, as distinct from 0, the root alone.
  int depth = -1;
  if (auto d = args.Option("--depth")) depth = int(ParseInteger(*d, "--depth", 0, 1000000));
  args.Positionals(0, 0);
  if (root && object) throw UsageError("--root and --object exclude each other");
  HWND given = root ? ParseHandle(*root, "--root") : NULLHANDLE;

  // The checks above come before Join, so a bad option is a usage error even when no desktop runs.
  // ResolveHandle needs the anchor block and has to follow.
  HAB hab = context.Join();
  HWND top = root ? ResolveHandle(hab, given) : object ? ObjectWindow() : DesktopWindow(hab);
  RequireWindow(top);
  PrintWindow(context, top, 0);
  WalkDescendants(top, depth, [&](HWND hwnd, int level) {
    PrintWindow(context, hwnd, level);
    return true;
  });
  // The listing goes out before the check can throw, so it precedes the error message. Without the
  // check, a desktop that ended midway could leave a shortened list with exit code 0.
  std::fflush(stdout);
  context.CheckDesktop();
  return kOk;
}

}  // namespace

const Command kWindowsCommand{
    "windows",
    "[--root H | --object] [--depth N]",
    "list the window tree with handle, class, id, position, owner, pid, tid and text",
    "Lists the window tree, one line per window: first the root (the desktop window unless\n"
    "told otherwise), then its descendants depth-first, the children of each window front\n"
    "to back, each level indented by two more blanks.\n"
    "  --root H    start at window H\n"
    "  --object    start at the object window, the parent of windows that are never shown\n"
    "  --depth N   go at most N levels below the root (0: the root alone)\n"
    "\n"
    "Each line holds these fields, separated by blanks; only the last may contain blanks:\n"
    "  HANDLE   the window handle, 0x and eight hexadecimal digits\n"
    "  CLASS    the class name, such as #1 for frames and #6 for entry fields\n"
    "           (a blank or an unusual byte in it is written \\xNN)\n"
    "  ID       the window id, 0x and four hexadecimal digits\n"
    "  X Y      the lower-left corner in desktop coordinates (origin bottom left, y up)\n"
    "  CX CY    the width and height\n"
    "  OWNER    the owner window, 0x00000000 for none\n"
    "  PID TID  the process and thread of the window (thread 1 is a process's main thread)\n"
    "  \"TEXT\"   the window's text in double quotes, escaped as in C: \\\" \\\\ \\n \\r \\t,\n"
    "           and \\xNN with exactly two hexadecimal digits for any other byte below 0x20\n"
    "           or from 0x7F on (texts are in the desktop's code page); <unreadable>\n"
    "           without quotes when the window's thread did not answer within the\n"
    "           answer time (pmctl says so on standard error and lists on)\n"
    "For example  pmctl windows | awk '$2 == \"#1\" {print $1}'  prints the frames.\n"
    "\n"
    "Exit codes: 0 listed; 1 the root window does not exist.",
    RunWindows,
};

}  // namespace pmctl
