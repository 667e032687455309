// pmdesktop: creates a desktop, runs a program in it, and ends the desktop once the program and
// every process it started have ended, or when it is asked to end (SIGINT, SIGTERM). Without a
// program it hosts the desktop until it is asked to end (a signal, or its X11 window closed).
//
//   pmdesktop [--name NAME] [--screen WxH] [--display none|x11|auto] [-- PROGRAM ARGS...]
//
// The first line on standard output is "desktop NAME". The exit code is the program's (128 plus
// the signal when it was killed or pmdesktop was asked to end), 2 for a bad command line.
#include <pm/pm.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// How long the processes of the desktop get to leave before they are killed.
constexpr ULONG kGraceMs = 3000;

struct Options {
  std::string name;
  LONG cx = 0, cy = 0;
  std::string display = "auto";
  std::vector<std::string> program;
};

void Usage(FILE* out) {
  std::fprintf(out,
               "usage: pmdesktop [--name NAME] [--screen WxH] [--display none|x11|auto] "
               "[-- PROGRAM ARGS...]\n"
               "  --display  x11 shows the desktop in an X11 window; auto does so when DISPLAY is\n"
               "             set; none runs headless (default: PM_DISPLAY, else auto)\n");
}

// Parses the command line into `options`; on failure returns what is wrong.
std::string Parse(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--") {
      options->program.assign(argv + i + 1, argv + argc);
      if (options->program.empty()) return "no program after --";
      return "";
    }
    if (arg != "--name" && arg != "--screen" && arg != "--display") return "unknown option: " + arg;
    if (i + 1 >= argc) return arg + " needs a value";
    std::string value = argv[++i];
    if (arg == "--name") {
      options->name = value;
    } else if (arg == "--screen") {
      char x = 0, rest = 0;
      if (std::sscanf(value.c_str(), "%d%c%d%c", &options->cx, &x, &options->cy, &rest) != 3 ||
          x != 'x' || options->cx <= 0 || options->cy <= 0)
        return "the screen size must be WIDTHxHEIGHT: " + value;
    } else if (value == "none" || value == "x11" || value == "auto") {
      options->display = value;
    } else {
      return "unknown display (none, x11 or auto): " + value;
    }
  }
  return "";
}

// The arguments after the program name, in the form DosExecPgm splits again: blanks separate,
// double quotes group and \" stands for a quote.
std::string ArgumentString(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) {
    if (!out.empty()) out += ' ';
    if (!a.empty() && a.find_first_of(" \t\"") == std::string::npos) {
      out += a;
      continue;
    }
    // Trailing backslashes stay outside the quotes, where no quote follows them.
    size_t end = a.find_last_not_of('\\') + 1;
    out += '"';
    for (size_t i = 0; i < end; ++i)
      out += a[i] == '"' ? std::string("\\\"") : std::string(1, a[i]);
    out += '"';
    out += a.substr(end);
  }
  return out;
}

const char* CreateFailure(APIRET rc) {
  switch (rc) {
    case ERROR_DUPLICATE_NAME: return "a desktop of that name is running";
    case ERROR_INVALID_NAME: return "the name may hold letters, digits, '-', '_' and '.' only";
    case ERROR_INVALID_PARAMETER: return "the screen size is out of range";
    default: return "the shared memory could not be set up";
  }
}

int ExitCodeOf(const RESULTCODES& result) {
  if (result.codeTerminate == TC_EXIT) return int(result.codeResult & 0xFF);
  return 128 + int(result.codeResult ? result.codeResult : SIGKILL);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    Usage(stdout);
    return 0;
  }
  Options options;
  if (const char* display = std::getenv("PM_DISPLAY"); display && *display)
    options.display = display;  // the default; --display overrides it
  if (std::string error = Parse(argc, argv, &options); !error.empty()) {
    std::fprintf(stderr, "pmdesktop: %s\n", error.c_str());
    Usage(stderr);
    return 2;
  }

  // The signals are taken by sigtimedwait below; blocked before any thread starts, so that none
  // of the desktop's threads is interrupted by them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  EMUDESKTOPOPTIONS desktop{};
  desktop.cb = sizeof desktop;
  desktop.pszName = options.name.empty() ? nullptr : options.name.c_str();
  desktop.cxScreen = options.cx;
  desktop.cyScreen = options.cy;
  desktop.pszDisplay = options.display.c_str();
  if (APIRET rc = EmuCreateDesktop(&desktop); rc != NO_ERROR) {
    std::fprintf(stderr, "pmdesktop: cannot create the desktop: %s (error %lu)\n",
                 CreateFailure(rc), static_cast<unsigned long>(rc));
    return 1;
  }
  char name[EMU_DESKTOPNAME_MAX + 1] = {};
  EmuQueryDesktopName(name, sizeof name);
  std::printf("desktop %s\n", name);
  std::fflush(stdout);

  PID child = 0;
  if (!options.program.empty()) {
    const std::string& program = options.program[0];
    std::string block = program + '\0' +
                        ArgumentString({options.program.begin() + 1, options.program.end()}) +
                        '\0' + '\0';
    char failing[CCHMAXPATH] = {};
    RESULTCODES started{};
    APIRET rc = DosExecPgm(failing, sizeof failing, EXEC_ASYNCRESULT, block.c_str(), nullptr,
                           &started, program.c_str());
    if (rc != NO_ERROR) {
      std::fprintf(stderr, "pmdesktop: cannot start %s (error %lu)\n",
                   failing[0] ? failing : program.c_str(), static_cast<unsigned long>(rc));
      EmuEndDesktop(0);
      return 127;
    }
    child = started.codeTerminate;
  }

  // Descendants of the program end without telling anyone, so their end is looked for on every
  // slice; a signal to end cuts the slice short.
  int code = 0;
  for (;;) {
    timespec slice{0, 100 * 1000 * 1000};
    int sig = sigtimedwait(&signals, nullptr, &slice);
    if (sig > 0) {
      code = 128 + sig;
      break;
    }
    RESULTCODES result{};
    PID ended = 0;
    if (child && DosWaitChild(DCWA_PROCESSTREE, DCWW_NOWAIT, &result, &ended, child) == NO_ERROR) {
      code = ExitCodeOf(result);
      break;
    }
    // Closing the desktop's window ends it; the program then leaves on its own.
    if (!child && EmuQueryDesktopEnded()) break;
  }
  EmuEndDesktop(kGraceMs);
  return code;
}
