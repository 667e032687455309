// pmctl find and pmctl wait-window: the windows that match criteria, now or once they come.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "args.h"
#include "context.h"
#include "pmctl.h"
#include "window_query.h"

namespace pmctl {

namespace {

// Often enough that a script does not notice the wait, seldom enough that the programs asked
// for their texts do not notice the asking.
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// The help text of wait-window states this value in words, so the two have to change together.
constexpr double kDefaultWaitSeconds = 10;

// Both commands call this after taking their own options and before Positionals, which would
// otherwise report the search options as unknown. --visible or --parent alone is not enough.
WindowQuery NamingQuery(Args& args) {
  WindowQuery query = ParseWindowQuery(args);
  if (!query.Names()) throw UsageError("say which window: --title, --class, --id or --pid");
  return query;
}

int RunFind(Args& args, Context& context) {
  bool first = args.Flag("--first");
  WindowQuery query = NamingQuery(args);
  args.Positionals(0, 0);
  // The last argument limits the number of matches: 1 for --first, 0 for all of them.
  std::vector<HWND> found = FindWindows(context, query, first ? 1 : 0);
  for (HWND hwnd : found) std::printf("%s\n", HandleText(hwnd).c_str());
  context.CheckDesktop();
  // With an empty list the loop above has printed nothing, so a script gets no output together
  // with the failing exit code.
  if (found.empty()) throw Failure(kNotFound, "no window with " + query.Describe());
  return kOk;
}

int RunWaitWindow(Args& args, Context& context) {
  double timeout = kDefaultWaitSeconds;
  if (auto t = args.Option("--timeout")) timeout = ParseSeconds(*t, "--timeout");
  bool gone = args.Flag("--gone");
  WindowQuery query = NamingQuery(args);
  query.unreadableTitleMatches = gone;
  args.Positionals(0, 0);

  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(timeout));
  context.Join();
  for (;;) {
    // A single look is a find, with the whole answer time; a wait ends by its deadline.
    std::chrono::duration<double> left = deadline - std::chrono::steady_clock::now();
    if (timeout > 0) context.LimitAnswerTime(left.count());
    std::vector<HWND> found = FindWindows(context, query, 1);
    context.CheckDesktop();
    if (!gone && !found.empty()) {
      std::printf("%s\n", HandleText(found.front()).c_str());
      return kOk;
    }
    if (gone && found.empty()) return kOk;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kPollInterval);
  }
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", timeout);
  throw Failure(kNotFound, std::string(gone ? "a window is still there" : "no window came") +
                               " within " + seconds + " s: " + query.Describe());
}

std::string FindHelp() {
  return std::string(
             "Prints the handle of every window that matches, one per line, depth-first from\n"
             "the desktop (or the parent) with the children of each window front to back, the\n"
             "order of pmctl windows.\n"
             "  --first          print the first match only\n") +
         kWindowQueryHelp +
         "At least one of --title, --class, --id and --pid is needed. A window whose thread\n"
         "does not answer for its text within the answer time has no title that matches.\n"
         "\n"
         "Exit codes: 0 found; 1 no window matches, or the parent does not exist.";
}

std::string WaitHelp() {
  return std::string(
             "Waits until a window that matches exists and prints its handle (the first in\n"
             "the order of pmctl windows), looking every 20 ms.\n"
             "  --timeout S      give up after S seconds (default 10; 0 looks once, as find\n"
             "                   does)\n"
             "  --gone           wait instead until no window matches, and print nothing\n") +
         kWindowQueryHelp +
         "At least one of --title, --class, --id and --pid is needed. A window whose thread\n"
         "does not answer for its text has no title that matches while a window is waited\n"
         "for, and may have the title while one is waited to go; asking it never takes\n"
         "longer than the time left.\n"
         "\n"
         "Exit codes: 0 found (or gone); 1 timed out; 3 the desktop ended meanwhile.";
}

// The two Commands below take c_str() of these strings while they are being initialised. Objects
// of one source file are initialised in the order of their definitions, so the strings have to
// stay above them.
const std::string kFindHelp = FindHelp();
const std::string kWaitHelp = WaitHelp();

}  // namespace

const Command kFindCommand{
    "find",
    "[--title PREFIX] [--class NAME] [--id N] [--pid PID] [--visible] [--parent H] [--first]",
    "print the handles of the windows that match, without waiting",
    kFindHelp.c_str(),
    RunFind,
};

const Command kWaitWindowCommand{
    "wait-window",
    "[--title PREFIX] [--class NAME] [--id N] [--pid PID] [--visible] [--parent H] "
    "[--timeout S] [--gone]",
    "wait for a window that matches and print its handle",
    kWaitHelp.c_str(),
    RunWaitWindow,
};

}  // namespace pmctl
