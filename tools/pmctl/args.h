// The arguments of one pmctl command and the conversions of their values. Options begin with
// "--" and may stand anywhere before a lone "--"; everything else (also "-Shift" or "-5") is a
// positional argument. Every failure is a UsageError that names what was wrong.
#pragma once

#include <pm/pm.h>

#include <optional>
#include <string>
#include <vector>

namespace pmctl {

class Args {
 public:
  explicit Args(std::vector<std::string> args) : args_(std::move(args)) {}

  // Takes the flag out of the arguments; true when it was there.
  bool Flag(const std::string& name);
  // Takes "--name VALUE" or "--name=VALUE" out of the arguments.
  std::optional<std::string> Option(const std::string& name);
  // Takes one option that has two values, such as "--at DX DY".
  std::optional<std::pair<std::string, std::string>> Option2(const std::string& name);
  // What is left once the options a command knows have been taken: its positional arguments.
  // Throws for an option it did not take, and for fewer than `min` or more than `max`.
  std::vector<std::string> Positionals(size_t min, size_t max);

 private:
  // Index of the option among the arguments before "--", or npos.
  size_t Find(const std::string& name) const;

  std::vector<std::string> args_;
};

// A whole number in decimal (with a sign) or in hexadecimal after "0x", within [min, max].
long long ParseInteger(const std::string& text, const std::string& what, long long min,
                       long long max);
// A window handle: hexadecimal after "0x" (as pmctl prints them) or decimal, not 0.
HWND ParseHandle(const std::string& text, const std::string& what = "window handle");
// A duration in seconds, such as "10" or "0.5".
double ParseSeconds(const std::string& text, const std::string& what);

}  // namespace pmctl
