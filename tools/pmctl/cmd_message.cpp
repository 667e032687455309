// pmctl send and pmctl post: a message to a window.
#include <cstdio>
#include <string>
#include <vector>

#include "args.h"
#include "context.h"
#include "message_args.h"
#include "pmctl.h"
#include "window_info.h"

namespace pmctl {

namespace {

// The command line of send or post after parsing. hwnd is still the handle as the user wrote it
// and goes through ResolveHandle once the desktop is joined.
struct Message {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
};

// Parameters left out stay null, which the window receives as 0. Both commands call this before
// Join, so a malformed argument is reported without a desktop.
Message ParseMessageArgs(Args& args) {
  std::vector<std::string> a = args.Positionals(2, 4);
  Message m{ParseHandle(a[0]), ParseMessage(a[1]), nullptr, nullptr};
  if (a.size() > 2) m.mp1 = ParseParam(a[2], "MP1");
  if (a.size() > 3) m.mp2 = ParseParam(a[3], "MP2");
  return m;
}

int RunSend(Args& args, Context& context) {
  Message m = ParseMessageArgs(args);
  HAB hab = context.Join();
  HWND hwnd = ResolveHandle(hab, m.hwnd);
  RequireWindow(hwnd);
  char what[64];
  std::snprintf(what, sizeof what, "sending message 0x%04lX to window ",
                static_cast<unsigned long>(m.msg));
  context.ExpectAnswer(what + HandleText(hwnd));
  WinGetLastError(hab);
  MRESULT result = WinSendMsg(hwnd, m.msg, m.mp1, m.mp2);
  context.Answered();
  context.CheckDesktop();
  if (ERRORIDERROR(WinGetLastError(hab)) == PMERR_SEND_TIMEOUT) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", context.answerSeconds());
    throw Failure(kNotFound, std::string("no answer within ") + seconds + " s while " + what +
                                 HandleText(hwnd));
  }
  std::printf("0x%08llX\n", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(result)));
  return kOk;
}

int RunPost(Args& args, Context& context) {
  Message m = ParseMessageArgs(args);
  HAB hab = context.Join();
  HWND hwnd = ResolveHandle(hab, m.hwnd);
  RequireWindow(hwnd);
  // Posting does not wait for the window's thread, so this call needs no Expect and Answered
  // around it.
  if (!WinPostMsg(hwnd, m.msg, m.mp1, m.mp2)) {
    context.CheckDesktop();
    char error[16];
    // ERRORIDERROR keeps the low 16 bits, the error code, and drops the severity in the high word.
    std::snprintf(error, sizeof error, "0x%04lX",
                  static_cast<unsigned long>(ERRORIDERROR(WinGetLastError(hab))));
    throw Failure(kNotFound, "the message was not posted to window " + HandleText(hwnd) +
                                 " (PM error " + error + ")");
  }
  return kOk;
}

constexpr const char* kArgumentsHelp =
    "  H     the window, as pmctl prints handles (0x...), or 1 and 2 for the desktop and\n"
    "        object windows\n"
    "  MSG   a number, or a name: WM_COMMAND, WM_CLOSE, WM_SYSCOMMAND, WM_CHAR, WM_QUIT,\n"
    "        WM_SEM1, WM_TIMER, WM_BUTTON1DOWN ... (any WM_ name), BM_CLICK, EM_SETSEL,\n"
    "        LM_SELECTITEM, MM_SELECTITEM ...; NAME+N adds N, as in WM_USER+5\n"
    "  MP1 MP2  0 when left out; a number (decimal, -1, 0x1A2B), or s:LOW,HIGH for two\n"
    "        shorts in one parameter, as in s:27112,0\n";

// This string and kPostHelp have to stay above the Commands that take their c_str().
const std::string kSendHelp =
    std::string(
        "Sends the message to the window and prints the answer in hexadecimal, such as\n"
        "0x0000002A, once the window's thread has answered.\n") +
    kArgumentsHelp +
    "\n"
    "Exit codes: 0 answered; 1 no such window, or no answer within the answer time.";

const std::string kPostHelp =
    std::string("Posts the message to the window's queue and returns at once.\n") + kArgumentsHelp +
    "\n"
    "Exit codes: 0 posted; 1 no such window, or its queue did not take the message.";

}  // namespace

const Command kSendCommand{
    "send",
    "H MSG [MP1 [MP2]]",
    "send a message to a window and print the answer",
    kSendHelp.c_str(),
    RunSend,
};

const Command kPostCommand{
    "post", "H MSG [MP1 [MP2]]", "post a message to a window", kPostHelp.c_str(), RunPost,
};

}  // namespace pmctl
