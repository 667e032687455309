// pmsnapshot: joins a running desktop and writes PNG snapshots of windows, as the screen shows
// them (without the pointer), to files in a folder.
//
//   pmsnapshot [--desktop NAME] [--out DIR] [--screen] [--all-top] [WINDOW...]
//
// A WINDOW is a handle in hexadecimal with its 0x, or the beginning of the titles of top-level
// windows (every one that matches is written). --all-top takes every visible top-level window.
// Each window goes to DIR/HANDLE.png (8 hex digits), the screen to DIR/screen.png, and one line
// "HANDLE FILE" ("screen FILE") is printed for each file. The desktop is --desktop or
// PM_DESKTOP. Exit codes: 0 every file written; 1 a window was not found or a file could not be
// written (the others are still written); 2 a bad command line; 3 no desktop to join.
#include <pm/pm.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

enum Exit { kDone = 0, kSomeFailed = 1, kUsage = 2, kNoDesktop = 3 };

constexpr ULONG kDisplayWaitMs = 5000;

struct Options {
  std::string desktop;
  std::string out = ".";
  bool screen = false;
  bool allTop = false;
  std::vector<std::string> windows;
};

void Usage(FILE* out) {
  std::fprintf(out,
               "usage: pmsnapshot [--desktop NAME] [--out DIR] [--screen] [--all-top] "
               "[WINDOW...]\n"
               "  WINDOW   a window handle such as 0x80000012, or the beginning of the titles\n"
               "           of top-level windows\n"
               "  --all-top  every visible top-level window\n"
               "  --screen   the whole screen, as screen.png\n"
               "  --out DIR  the folder for the files (made if missing; default .)\n"
               "  --desktop NAME  the desktop to join (default: PM_DESKTOP)\n"
               "Writes DIR/HANDLE.png for each window and prints \"HANDLE FILE\" for each.\n"
               "Exit codes: 0 all written, 1 some window or file failed, 2 bad usage,\n"
               "3 no desktop.\n");
}

// Parses the command line; on failure returns what is wrong.
std::string Parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--screen") {
      o->screen = true;
    } else if (arg == "--all-top") {
      o->allTop = true;
    } else if (arg == "--desktop" || arg == "--out") {
      if (i + 1 >= argc || !*argv[i + 1]) return arg + " needs a value";
      (arg == "--desktop" ? o->desktop : o->out) = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
      return "unknown option: " + arg;
    } else if (arg.empty()) {
      return "an empty window name";
    } else {
      o->windows.push_back(arg);
    }
  }
  if (!o->screen && !o->allTop && o->windows.empty()) return "no window to snapshot";
  return "";
}

// A handle written as 0x and one to eight hexadecimal digits.
bool ParseHandle(const std::string& s, HWND* hwnd) {
  if (s.size() < 3 || s.size() > 10 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return false;
  char* end = nullptr;
  errno = 0;
  unsigned long v = std::strtoul(s.c_str() + 2, &end, 16);
  if (errno || *end) return false;
  *hwnd = HWND(v);
  return true;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> out;
  HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
  while (HWND hwnd = WinGetNextWindow(henum)) out.push_back(hwnd);
  WinEndEnumWindows(henum);
  return out;
}

std::string Title(HWND hwnd) {
  char text[512] = {};
  WinQueryWindowText(hwnd, sizeof text, text);
  return text;
}

const char* Why(APIRET rc) {
  switch (rc) {
    case ERROR_INVALID_HANDLE:
      return "no such window";
    case ERROR_INVALID_DATA:
      return "the window has no pels on the screen";
    case ERROR_PATH_NOT_FOUND:
      return "the folder does not exist";
    case ERROR_ACCESS_DENIED:
      return "access denied";
    case ERROR_DISK_FULL:
      return "the disk is full";
    default:
      return "cannot write it";
  }
}

APIRET JoinDesktop(const Options& o, std::string* name) {
  const char* env = std::getenv("PM_DESKTOP");
  *name = !o.desktop.empty() ? o.desktop : env ? env : "";
  if (name->empty()) return ERROR_INVALID_NAME;
  return EmuJoinDesktop(name->c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    Usage(stdout);
    return kDone;
  }
  Options o;
  if (std::string error = Parse(argc, argv, &o); !error.empty()) {
    std::fprintf(stderr, "pmsnapshot: %s\n", error.c_str());
    Usage(stderr);
    return kUsage;
  }
  std::string desktop;
  if (APIRET rc = JoinDesktop(o, &desktop); rc != NO_ERROR) {
    if (desktop.empty())
      std::fprintf(stderr, "pmsnapshot: no desktop: give --desktop NAME or set PM_DESKTOP\n");
    else
      std::fprintf(stderr, "pmsnapshot: cannot join desktop '%s' (error %lu)\n", desktop.c_str(),
                   static_cast<unsigned long>(rc));
    return kNoDesktop;
  }
  std::error_code ec;
  std::filesystem::create_directories(o.out, ec);
  if (ec) {
    std::fprintf(stderr, "pmsnapshot: cannot make %s: %s\n", o.out.c_str(), ec.message().c_str());
    return kSomeFailed;
  }
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);

  int exitCode = kDone;
  std::vector<HWND> chosen;
  auto choose = [&](HWND hwnd) {
    for (HWND h : chosen)
      if (h == hwnd) return;
    chosen.push_back(hwnd);
  };
  std::vector<HWND> top = TopLevelWindows();
  if (o.allTop)
    for (HWND hwnd : top)
      if (WinIsWindowVisible(hwnd)) choose(hwnd);
  for (const std::string& w : o.windows) {
    HWND hwnd = 0;
    if (ParseHandle(w, &hwnd)) {
      if (WinIsWindow(hab, hwnd)) {
        choose(hwnd);
      } else {
        std::fprintf(stderr, "pmsnapshot: %s: no such window\n", w.c_str());
        exitCode = kSomeFailed;
      }
      continue;
    }
    bool found = false;
    for (HWND h : top)
      if (Title(h).compare(0, w.size(), w) == 0) {
        choose(h);
        found = true;
      }
    if (!found) {
      std::fprintf(stderr, "pmsnapshot: no top-level window titled \"%s...\"\n", w.c_str());
      exitCode = kSomeFailed;
    }
  }

  auto write = [&](HWND hwnd, const std::string& label, const std::string& file) {
    std::string host = (std::filesystem::path(o.out) / file).string();
    char os2[CCHMAXPATH] = {};
    APIRET rc = EmuOs2Path(host.c_str(), os2, sizeof os2);
    if (rc == NO_ERROR) rc = EmuSnapshot(os2, hwnd);
    if (rc != NO_ERROR) {
      std::fprintf(stderr, "pmsnapshot: %s: %s\n", host.c_str(), Why(rc));
      exitCode = kSomeFailed;
      return;
    }
    std::printf("%s %s\n", label.c_str(), host.c_str());
  };
  // A desktop shown in a window is written as that window shows it: once its frontend has taken
  // everything drawn so far, or has given up opening.
  EmuWaitDisplayIdle(kDisplayWaitMs);
  if (o.screen) write(NULLHANDLE, "screen", "screen.png");
  for (HWND hwnd : chosen) {
    char label[16];
    std::snprintf(label, sizeof label, "0x%08lx", static_cast<unsigned long>(hwnd));
    write(hwnd, label, std::string(label + 2) + ".png");
  }

  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  EmuLeaveDesktop();
  return exitCode;
}
