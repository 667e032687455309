// pmctl move and pmctl click: the pointer and the mouse buttons.
#include <cctype>
#include <string>

#include "args.h"
#include "context.h"
#include "input.h"
#include "pmctl.h"
#include "window_info.h"
#include "window_query.h"

namespace pmctl {

namespace {

// A mouse button under its two accepted spellings, with the bit that InjectMouse gets while it is
// held.
struct ButtonName {
  const char* name;
  const char* number;
  ULONG bit;
};

// The left button has to stay first: RunClick takes the first entry when no button is named.
const ButtonName kButtons[] = {
    {"left", "1", EMU_BUTTON1},
    {"right", "2", EMU_BUTTON2},
    {"middle", "3", EMU_BUTTON3},
};

// Compares exactly, so "Left" is not found. The result points into the static table, or is null
// for an unknown word.
const ButtonName* FindButton(const std::string& word) {
  for (const ButtonName& b : kButtons)
    if (word == b.name || word == b.number) return &b;
  return nullptr;
}

// Looks at the first character only, just enough to tell a coordinate from a button word. "12abc"
// passes here and is refused later by ParsePoint.
bool LooksLikeNumber(const std::string& word) {
  return !word.empty() &&
         (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-' || word[0] == '+');
}

std::string PointText(POINTL p) {
  return std::to_string(p.x) + "," + std::to_string(p.y);
}

POINTL ParsePoint(const std::string& x, const std::string& y, const char* xName,
                  const char* yName) {
  // The limits are symmetric, so the smallest 32-bit value is left out and any accepted coordinate
  // can be negated without overflow.
  return POINTL{LONG(ParseInteger(x, xName, -0x7FFFFFFF, 0x7FFFFFFF)),
                LONG(ParseInteger(y, yName, -0x7FFFFFFF, 0x7FFFFFFF))};
}

// A point the user gave, in desktop coordinates; with `topLeft` its y counted screen rows.
POINTL OnDesktop(POINTL p, bool topLeft) {
  // Rows count from 0 at the top: on a screen 768 high, row 0 becomes y 767 and row 767 becomes y
  // 0.
  if (topLeft) p.y = ScreenSize().cy - 1 - p.y;
  return p;
}

// The platform would move a point off the screen to its edge, which is not where the user
// meant to click.
void RequireOnScreen(POINTL p) {
  SIZEL screen = ScreenSize();
  // Valid coordinates end one below the size: on a 1024x768 screen the last point is (1023, 767).
  if (p.x < 0 || p.y < 0 || p.x >= screen.cx || p.y >= screen.cy)
    throw Failure(kNotFound, "the point " + PointText(p) + " is off the screen (" +
                                 std::to_string(screen.cx) + "x" + std::to_string(screen.cy) + ")");
}

// Where a click on the window lands: its centre, or `at` in its own coordinates. The point must
// show the window (or one of its descendants), or the click would reach another window.
POINTL PointOnWindow(HWND hwnd, const std::optional<POINTL>& at) {
  RequireWindow(hwnd);
  if (!WinIsWindowVisible(hwnd))
    throw Failure(kNotFound, "window " + HandleText(hwnd) + " is not visible");
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  // The rectangle is in the window's own coordinates, with the origin at its lower-left corner, so
  // half of each size is the centre. A window of 201 by 101 gives (100, 50) after integer
  // division.
  POINTL p = at ? *at : POINTL{(rect.xRight - rect.xLeft) / 2, (rect.yTop - rect.yBottom) / 2};
  // Converts p in place from window to desktop coordinates, which the checks below and the caller
  // expect.
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
  RequireOnScreen(p);
  POINTL probe = p;
  // TRUE makes the search go down through the descendants, so a point on a dialog usually yields
  // one of its controls. That is why a descendant of hwnd is accepted below as well as hwnd
  // itself.
  HWND hit = WinWindowFromPoint(HWND_DESKTOP, &probe, TRUE);
  if (hit != hwnd && !(hit && WinIsChild(hit, hwnd))) {
    WindowInfo info;
    // Covers both a point with no window and a window whose details cannot be read, perhaps
    // because it has gone meanwhile.
    std::string by = hit && QueryWindowInfo(hit, &info)
                         ? "window " + HandleText(hit) + " of class " + info.className
                         : "no window";
    throw Failure(kNotFound, "window " + HandleText(hwnd) + " does not show at " + PointText(p) +
                                 ": " + by + " is there");
  }
  return p;
}

int RunMove(Args& args, Context& context) {
  bool topLeft = args.Flag("--top-left");
  std::vector<std::string> xy = args.Positionals(2, 2);
  POINTL given = ParsePoint(xy[0], xy[1], "X", "Y");
  context.Join();
  // The flip and the bounds check need the screen size, so they come after Join, while the numbers
  // were already parsed before it.
  POINTL p = OnDesktop(given, topLeft);
  RequireOnScreen(p);
  InjectMouse(context, p.x, p.y, 0);
  context.WaitInputIdle();
  return kOk;
}

// Settles everything that the command line alone can decide before Join, then finds one desktop
// point by one of three ways (a handle, a search or X Y), and only then injects input. A refused
// click therefore does not even move the pointer.
int RunClick(Args& args, Context& context) {
  bool topLeft = args.Flag("--top-left");
  bool twice = args.Flag("--double");
  std::optional<std::string> window = args.Option("--window");
  std::optional<std::pair<std::string, std::string>> atText = args.Option2("--at");
  WindowQuery query = ParseWindowQuery(args);
  std::vector<std::string> rest = args.Positionals(0, 3);

  // The button comes first when given: a word, or a number that leaves X Y after it.
  const ButtonName* button = &kButtons[0];
  // An odd count has to start with a button: "right" alone, or "2 100 50". With two arguments the
  // first is a button only if it does not look like a number, so "100 50" is a point. "right 100"
  // loses its button here and the single number left is refused below.
  if (!rest.empty() && (rest.size() % 2 == 1 || !LooksLikeNumber(rest[0]))) {
    button = FindButton(rest[0]);
    if (!button) throw UsageError("unknown button '" + rest[0] + "' (left, right or middle)");
    rest.erase(rest.begin());
  }
  bool onWindow = window || query.Names();
  if (window && query.Names())
    throw UsageError("--window and a search for a window exclude each other");
  // These two only narrow a search, so without a naming option they would have nothing to act on.
  if (!onWindow && (query.parent || query.visibleOnly))
    throw UsageError("--parent and --visible go with --title, --class, --id or --pid");
  if (onWindow && !rest.empty()) throw UsageError("a click on a window takes no X Y");
  if (!onWindow && rest.size() != 2)
    throw UsageError("say where: X Y, --window H or --title PREFIX");
  if (atText && !onWindow) throw UsageError("--at goes with --window or --title");
  if (topLeft && onWindow) throw UsageError("--top-left goes with X Y");
  std::optional<POINTL> at;
  if (atText) at = ParsePoint(atText->first, atText->second, "DX", "DY");
  // Without a window the checks above have left exactly two entries in rest, so both indexes are
  // valid.
  POINTL xy = onWindow ? POINTL{} : ParsePoint(rest[0], rest[1], "X", "Y");
  HWND given = window ? ParseHandle(*window, "--window") : NULLHANDLE;

  HAB hab = context.Join();
  POINTL p;
  // Tests the option and not the handle; a window given by handle and one found by searching go
  // through the same checks in PointOnWindow.
  if (window) {
    p = PointOnWindow(ResolveHandle(hab, given), at);
  } else if (onWindow) {
    std::vector<HWND> found = FindWindows(context, query, 1);
    if (found.empty()) throw Failure(kNotFound, "no window with " + query.Describe());
    p = PointOnWindow(found.front(), at);
  } else {
    p = OnDesktop(xy, topLeft);
    RequireOnScreen(p);
  }
  // Moves with no button down first, so the pointer is already in place when the button is
  // pressed.
  InjectMouse(context, p.x, p.y, 0);
  // Each pass is a press and a release at the same point. With --double the second follows without
  // a wait, giving down, up, down, up within the double-click time.
  for (int i = 0; i < (twice ? 2 : 1); ++i) {
    InjectMouse(context, p.x, p.y, button->bit);
    InjectMouse(context, p.x, p.y, 0);
  }
  context.WaitInputIdle();
  return kOk;
}

}  // namespace

const Command kMoveCommand{
    "move",
    "[--top-left] X Y",
    "move the pointer",
    "Moves the pointer to (X, Y) in desktop coordinates: the origin is the bottom left\n"
    "corner of the screen and y grows upwards, as in PM. With --top-left Y counts screen\n"
    "rows from the top instead. The window under the pointer hears of it as WM_MOUSEMOVE.\n"
    "The command returns once the programs have taken that input.\n"
    "\n"
    "Exit codes: 0 moved; 1 the point is off the screen, or the input was not taken.",
    RunMove,
};

const Command kClickCommand{
    "click",
    "[left|right|middle] [--double] ([--top-left] X Y | --window H | --title PREFIX ...) "
    "[--at DX DY]",
    "press and release a mouse button at a point or on a window",
    "Moves the pointer and presses and releases a mouse button (left unless told: left,\n"
    "right, middle or 1, 2, 3) at one of\n"
    "  X Y              a point in desktop coordinates (origin bottom left, y up; with\n"
    "                   --top-left Y counts rows from the top of the screen)\n"
    "  --window H       the centre of window H\n"
    "  --title PREFIX   the centre of the first window that matches; --class, --id, --pid,\n"
    "                   --visible, --parent and --ignore-case narrow it as for find\n"
    "  --at DX DY       with a window: the point (DX, DY) in the window's own coordinates\n"
    "                   (from its lower-left corner) instead of its centre\n"
    "  --double         click twice, which PM reports as a double click\n"
    "A click on a window is refused when another window covers that point. Two clicks at\n"
    "the same place within the double-click time are a double click, as by hand. The\n"
    "command returns once the programs have taken the input.\n"
    "\n"
    "Exit codes: 0 clicked; 1 no such window, the point is off the screen or covered, or\n"
    "the input was not taken.",
    RunClick,
};

}  // namespace pmctl
