// Which windows a script means: the criteria of find, wait-window and click, and the search
// over the window tree in the order the listing shows it.
#pragma once

#include <pm/pm.h>

#include <optional>
#include <string>
#include <vector>

namespace pmctl {

class Args;
class Context;

struct WindowQuery {
  std::optional<std::string> title;  // the text begins with it
  bool ignoreCase = false;           // for the title
  std::optional<std::string> className;
  std::optional<USHORT> id;
  std::optional<PID> pid;
  bool visibleOnly = false;
  std::optional<HWND> parent;  // search below it; the desktop when not given
  // Whether a window whose text cannot be read matches a title: not while waiting for a window
  // to come, but while waiting for one to go, since a window that does not answer is still there.
  bool unreadableTitleMatches = false;

  // True when at least one criterion names the window (title, class, id or pid).
  bool Names() const;
  // The criteria in words, for messages.
  std::string Describe() const;
};

// Takes --title, --class, --id, --pid, --parent, --visible and --ignore-case from the arguments.
WindowQuery ParseWindowQuery(Args& args);

// The options ParseWindowQuery takes, for the help texts.
extern const char* const kWindowQueryHelp;

// The windows that match, depth-first from the parent with each window's children front to
// back; at most `limit` of them (0: all). Throws Failure(kNotFound) for a parent that does not
// exist.
std::vector<HWND> FindWindows(Context& context, const WindowQuery& query, size_t limit);

}  // namespace pmctl
