// pmctl: drives a running desktop from a shell, as a user at its screen would, for scripts and
// end-to-end tests: it lists the window tree, moves the pointer, clicks, presses keys, types,
// waits for windows, takes snapshots, reads the beep log and the clipboard, and sends and posts
// messages. It is a program of the desktop like any other and uses only the public calls.
//
//   pmctl [--desktop NAME] [--answer-timeout S] COMMAND [ARGS...]
//
// Results go to standard output, messages to standard error. Exit codes: 0 success; 1 the thing
// asked for was not there or did not come in time; 2 a bad command line; 3 no desktop.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "args.h"
#include "context.h"
#include "pmctl.h"

namespace {

using namespace pmctl;

constexpr double kDefaultAnswerSeconds = 10;

const Command* const kCommands[] = {
    &kWindowsCommand, &kFindCommand, &kWaitWindowCommand, &kMoveCommand,  &kClickCommand,
    &kKeyCommand,     &kTypeCommand, &kSnapshotCommand,   &kBeepsCommand, &kClipboardCommand,
    &kSendCommand,    &kPostCommand, &kRecordCommand,     &kPlayCommand,
};

const Command* FindCommand(const std::string& name) {
  for (const Command* c : kCommands)
    if (name == c->name) return c;
  return nullptr;
}

void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: pmctl [--desktop NAME] [--answer-timeout S] COMMAND [ARGS...]\n");
}

void PrintOverview() {
  PrintUsage(stdout);
  std::printf(
      "\n"
      "Drives a running desktop as a user at its screen would: for scripts and tests.\n"
      "\n"
      "Commands:\n");
  for (const Command* c : kCommands) std::printf("  %-12s %s\n", c->name, c->summary);
  std::printf(
      "\n"
      "Options:\n"
      "  --desktop NAME       the desktop to drive; without it the one PM_DESKTOP names\n"
      "  --answer-timeout S   how long a program of the desktop may take to answer a message\n"
      "                       or to take its input before pmctl gives up (default 10)\n"
      "\n"
      "Handles print as 0x and eight hexadecimal digits; points are in desktop coordinates,\n"
      "the origin at the bottom left of the screen and y growing upwards.\n"
      "Exit codes: 0 success; 1 the thing asked for was not there or did not come in time;\n"
      "2 a bad command line; 3 no desktop could be joined, or it ended.\n"
      "pmctl COMMAND --help explains a command.\n");
}

void PrintCommandHelp(const Command& c) {
  std::printf("usage: pmctl %s %s\n\n%s\n", c.name, c.synopsis, c.help);
}

bool AsksForHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (a == "--help") return true;
  }
  return false;
}

int UsageFailure(const std::string& what) {
  std::fprintf(stderr, "pmctl: %s\n", what.c_str());
  PrintUsage(stderr);
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  std::string desktop;
  double answerSeconds = kDefaultAnswerSeconds;
  int i = 1;
  try {
    for (; i < argc && argv[i][0] == '-'; ++i) {
      std::string a = argv[i];
      if (a == "--help" || a == "-h") {
        PrintOverview();
        return kOk;
      }
      size_t eq = a.find('=');
      std::string name = a.substr(0, eq);
      if (name != "--desktop" && name != "--answer-timeout")
        return UsageFailure("unknown option " + name);
      std::string value;
      if (eq != std::string::npos) {
        value = a.substr(eq + 1);
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        return UsageFailure(name + " needs a value");
      }
      if (name == "--desktop") {
        if (value.empty()) return UsageFailure("--desktop needs a name");
        desktop = value;
      } else {
        answerSeconds = ParseSeconds(value, "--answer-timeout");
        if (answerSeconds <= 0) return UsageFailure("--answer-timeout must be more than 0");
      }
    }
  } catch (const UsageError& e) {
    return UsageFailure(e.what());
  }
  if (i >= argc) return UsageFailure("no command (pmctl --help lists them)");
  std::string name = argv[i];
  std::vector<std::string> rest(argv + i + 1, argv + argc);
  if (name == "help") {
    if (rest.empty()) {
      PrintOverview();
      return kOk;
    }
    name = rest[0];
    rest = {"--help"};
  }
  const Command* command = FindCommand(name);
  if (!command) return UsageFailure("unknown command '" + name + "' (pmctl --help lists them)");
  if (AsksForHelp(rest)) {
    PrintCommandHelp(*command);
    return kOk;
  }

  int code;
  {
    Args args(rest);
    Context context(command->name, desktop, answerSeconds);
    try {
      code = command->run(args, context);
    } catch (const UsageError& e) {
      std::fprintf(stderr, "pmctl: %s: %s\nusage: pmctl %s %s\n", command->name, e.what(),
                   command->name, command->synopsis);
      code = kUsage;
    } catch (const Failure& e) {
      std::fprintf(stderr, "pmctl: %s: %s\n", command->name, e.what());
      code = e.code();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "pmctl: %s: %s\n", command->name, e.what());
      code = kNotFound;
    }
    std::fflush(stdout);
  }
  return code;
}
