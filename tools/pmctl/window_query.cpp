/*
 * Turns the window options of a command line into a WindowQuery and finds the windows that meet
 * it. ParseWindowQuery only reads arguments and needs no desktop; FindWindows joins one, settles
 * the root and walks the tree below it, putting each window to Matches. All given criteria must
 * hold, and one left out accepts any window.
 */
#include "window_query.h"

#include <strings.h>

#include "args.h"
#include "context.h"
#include "escape.h"
#include "pmctl.h"
#include "window_info.h"

namespace pmctl {

namespace {

struct ClassAlias {
  const char* name;
  // Not a string to read: the pointer value itself carries the class number in its low 16 bits.
  PSZ pseudo;
};

// The predefined classes by the names programs create them with, so that a shell user need not
// quote "#1" (a word that begins with # is a comment to the shell).
const ClassAlias kClassAliases[] = {
    {"WC_FRAME", WC_FRAME},           {"WC_COMBOBOX", WC_COMBOBOX},
    {"WC_BUTTON", WC_BUTTON},         {"WC_MENU", WC_MENU},
    {"WC_STATIC", WC_STATIC},         {"WC_ENTRYFIELD", WC_ENTRYFIELD},
    {"WC_LISTBOX", WC_LISTBOX},       {"WC_SCROLLBAR", WC_SCROLLBAR},
    {"WC_TITLEBAR", WC_TITLEBAR},     {"WC_MLE", WC_MLE},
    {"WC_APPSTAT", WC_APPSTAT},       {"WC_KBDSTAT", WC_KBDSTAT},
    {"WC_PECIC", WC_PECIC},           {"WC_DBE_KKPOPUP", WC_DBE_KKPOPUP},
    {"WC_SPINBUTTON", WC_SPINBUTTON}, {"WC_CONTAINER", WC_CONTAINER},
    {"WC_SLIDER", WC_SLIDER},         {"WC_VALUESET", WC_VALUESET},
    {"WC_NOTEBOOK", WC_NOTEBOOK},
};

// Gives an alias, written in any case, the "#N" form that Matches compares with a window's class:
// "wc_frame" becomes "#1". Other names pass unchanged and must match in case.
std::string ClassNameOf(const std::string& given) {
  for (const ClassAlias& alias : kClassAliases)
    if (strcasecmp(given.c_str(), alias.name) == 0)
      return "#" + std::to_string(LOUSHORT(reinterpret_cast<ULONG_PTR>(alias.pseudo)));
  return given;
}

// An empty prefix begins every text, so an empty --title accepts each window whose text can be
// read.
bool BeginsWith(const std::string& text, const std::string& prefix, bool ignoreCase) {
  if (text.size() < prefix.size()) return false;
  return ignoreCase ? strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0
                    : text.compare(0, prefix.size(), prefix) == 0;
}

// The cheap criteria first: the text may take a message to another program.
bool Matches(Context& context, const WindowQuery& query, HWND hwnd) {
  WindowInfo info;
  if (!QueryWindowInfo(hwnd, &info)) return false;
  if (query.className && info.className != *query.className) return false;
  if (query.id && info.id != *query.id) return false;
  if (query.pid && info.pid != *query.pid) return false;
  if (query.visibleOnly && !WinIsWindowVisible(hwnd)) return false;
  if (!query.title) return true;
  std::optional<std::string> text = QueryText(context, hwnd);
  // Unreadable is not the same as empty: there is nothing to compare, so the query decides.
  if (!text) return query.unreadableTitleMatches;
  return BeginsWith(*text, *query.title, query.ignoreCase);
}

}  // namespace

const char* const kWindowQueryHelp =
    "  --title PREFIX   the window's text begins with PREFIX (--ignore-case: in any case)\n"
    "  --class NAME     its class is NAME, such as \"#1\" or WC_FRAME for frames\n"
    "  --id N           its window id is N (decimal or 0x hexadecimal)\n"
    "  --pid PID        it belongs to process PID\n"
    "  --visible        it has WS_VISIBLE, and so have its parents\n"
    "  --parent H       search below window H only, not the whole desktop\n";

// Tests whether a value was given, not what it is, so id 0 counts. The visible and parent criteria
// only narrow a search and do not count.
bool WindowQuery::Names() const {
  return title || className || id || pid;
}

std::string WindowQuery::Describe() const {
  std::string out;
  auto add = [&out](const std::string& part) { out += (out.empty() ? "" : ", ") + part; };
  if (title) add("title \"" + CEscape(*title) + "\"" + (ignoreCase ? " in any case" : ""));
  if (className) add("class " + CEscape(*className, true));
  if (id) add("id " + std::to_string(*id));
  if (pid) add("pid " + std::to_string(*pid));
  if (visibleOnly) add("visible");
  if (parent) add("below " + HandleText(*parent));
  return out;
}

WindowQuery ParseWindowQuery(Args& args) {
  WindowQuery q;
  q.title = args.Option("--title");
  q.ignoreCase = args.Flag("--ignore-case");
  if (auto c = args.Option("--class")) {
    if (c->empty()) throw UsageError("--class needs a class name");
    q.className = ClassNameOf(*c);
  }
  if (auto id = args.Option("--id")) q.id = USHORT(ParseInteger(*id, "--id", 0, 0xFFFF));
  if (auto pid = args.Option("--pid")) q.pid = PID(ParseInteger(*pid, "--pid", 1, 0x7FFFFFFF));
  q.visibleOnly = args.Flag("--visible");
  // A pseudo-handle stays as given here; resolving it takes the HAB that FindWindows gets by
  // joining.
  if (auto parent = args.Option("--parent")) q.parent = ParseHandle(*parent, "--parent");
  if (q.ignoreCase && !q.title) throw UsageError("--ignore-case goes with --title");
  return q;
}

std::vector<HWND> FindWindows(Context& context, const WindowQuery& query, size_t limit) {
  HAB hab = context.Join();
  HWND root = query.parent ? ResolveHandle(hab, *query.parent) : DesktopWindow(hab);
  RequireWindow(root);
  // QueryText skips a thread that has failed to answer for the rest of a search; forgetting it
  // here lets each new search ask again.
  context.ForgetUnanswered();
  std::vector<HWND> found;
  WalkDescendants(root, -1, [&](HWND hwnd, int) {
    if (Matches(context, query, hwnd)) found.push_back(hwnd);
    // Checked after the window is added, so a limit of 1 ends the walk at the first match, before
    // further programs are asked for their text.
    return limit == 0 || found.size() < limit;
  });
  return found;
}

}  // namespace pmctl
