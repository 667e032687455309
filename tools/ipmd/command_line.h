// ipmd.exe's command line: its options, then the application to debug and the application's own
// arguments, as a debugging program hands them over ("/i c:\apps\myapp.exe arg1 arg2") or a
// shell does (a host path, options with '-'). Pure functions, without a desktop.
#pragma once

#include <string>
#include <vector>

namespace ipmd {

struct CommandLine {
  bool help = false;                   // print the usage and end
  std::string application;             // empty: no application, the debugger waits alone
  std::vector<std::string> arguments;  // the application's, as they came
  std::string error;                   // not empty: the command line is refused for this reason
};

// Parses argv[1...]. Options come first, '/' or '-' and a letter or '?' in any case ("/i",
// "-I", "/?"), or "--help"; "--" ends them. The first other word is the application (an OS/2
// path, a host path or a bare name); every word after it belongs to the application, options
// included.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The arguments as one string that the platform splits back into the same words: blanks
// separate, a word with blanks, tabs or quotes (or an empty one) is quoted, \" is a quote.
std::string ArgumentString(const std::vector<std::string>& args);

// What `ipmd.exe --help` prints, and its first line, which follows the error of a bad command
// line.
extern const char* const kUsage;
extern const char* const kUsageLine;

}  // namespace ipmd
