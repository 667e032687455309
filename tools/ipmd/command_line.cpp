/*
 * Splits the program's words into its own options, the application and the application's
 * arguments, and joins such arguments into one string for a direct start. Parsing is a single pass
 * that stops at the first word that is not an option, so nothing after the application is ever
 * read as an option. Faults come back as text in the result; nothing is printed here.
 */
#include "command_line.h"

#include <cctype>

namespace ipmd {

// Repeats the first line of kUsage, so the two change together.
const char* const kUsageLine = "usage: ipmd.exe [/i] [--] [APPLICATION [ARGUMENTS...]]\n";
const char* const kUsage =
    "usage: ipmd.exe [/i] [--] [APPLICATION [ARGUMENTS...]]\n"
    "\n"
    "Runs APPLICATION with its ARGUMENTS under gdb and shows the handles of its windows,\n"
    "one entry field each, so that a debugging program can point at them. Its\n"
    "Breakpoints menu (command 27112) asks for a code address (hexadecimal, with or\n"
    "without 0x), sets a breakpoint there in gdb and lists and logs it; when the\n"
    "application stops there, the list and the log show the message the window\n"
    "procedure was given and its window, and Run > Go lets the application go on;\n"
    "Breakpoints > Clear all removes every breakpoint.\n"
    "The log is the file IPMD_LOG names, else ipmd.log in the folder TMP names.\n"
    "Without gdb the application is started directly and breakpoints are only\n"
    "recorded. The application ends when ipmd.exe ends.\n"
    "\n"
    "  APPLICATION  an OS/2 path (c:\\apps\\myapp.exe, in any case), a host path, or a\n"
    "               bare name looked for along PATH\n"
    "  /i           start the application at once (what the debugger always does)\n"
    "  /?, /h, --help  print this and end\n"
    "  --           ends the options: the next word is the application\n"
    "Options may begin with '/' or '-' and are letters in any case. Every word after\n"
    "the application is the application's.\n"
    "\n"
    "Environment: IPMD_GDB names the gdb to run (else gdb along PATH); IPMD_LOG the log.\n";

namespace {

// "/i", "-I", "/?": an option word. "/usr/bin/app" and "/app" with a dot are paths.
bool IsOptionWord(const std::string& word) {
  // A lone "/" or "-" is no option and so becomes the application.
  if (word.size() < 2 || (word[0] != '/' && word[0] != '-')) return false;
  // The second slash makes "/usr/bin/app" a path, but "/tmp" is all letters and is taken for an
  // option. Such a path has to follow "--".
  for (size_t i = 1; i < word.size(); ++i)
    if (!std::isalpha(static_cast<unsigned char>(word[i])) && word[i] != '?') return false;
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& word = args[i];
    // "--" and "--help" are compared first because IsOptionWord rejects a second '-' and would let
    // them end up as the application.
    if (word == "--") {
      ++i;
      break;
    }
    if (word == "--help") {
      line.help = true;
      continue;
    }
    if (!IsOptionWord(word)) break;
    std::string name = Lower(word.substr(1));
    // Accepted without effect.
    if (name == "i") continue;
    if (name == "?" || name == "h") {
      // Parsing goes on, so help and an error can both be set.
      line.help = true;
      continue;
    }
    line.error = "unknown option " + word;
    return line;
  }
  // Here i is at the first word that is not an option, or at the end if there is none. For "/i app
  // -x" it is 1: the application is "app" and "-x" its only argument.
  if (i < args.size()) {
    line.application = args[i];
    line.arguments.assign(args.begin() + long(i) + 1, args.end());
  }
  // Only an empty word gets here with no name; giving no word at all is allowed.
  if (!line.help && line.application.empty() && i < args.size())
    line.error = "the application's name is empty";
  return line;
}

std::string ArgumentString(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) {
    if (!out.empty()) out += ' ';
    if (!a.empty() && a.find_first_of(" \t\"") == std::string::npos) {
      out += a;
      continue;
    }
    // A backslash just before the closing quote would make it a literal quote: trailing
    // backslashes go after it.
    size_t end = a.find_last_not_of('\\') + 1;
    out += '"';
    for (char c : a.substr(0, end)) out += c == '"' ? std::string("\\\"") : std::string(1, c);
    out += '"';
    out += a.substr(end);
  }
  return out;
}

}  // namespace ipmd
