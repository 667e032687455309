/*
 * Each command takes the options it knows out of one argument list and then asks for the
 * positional arguments, so whatever still looks like an option by then is reported as unknown.
 * That fixes the order of calls: Positionals comes after the last Flag, Option or Option2. The
 * number parsers do not touch the list; each turns one string into a checked value, or throws a
 * UsageError that carries the caller's label for it.
 */
#include "args.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "pmctl.h"

namespace pmctl {

// Matches the bare name or the name followed by '=', so a search for --id does not stop at --idle.
size_t Args::Find(const std::string& name) const {
  for (size_t i = 0; i < args_.size(); ++i) {
    const std::string& a = args_[i];
    if (a == "--") break;
    if (a == name || a.rfind(name + "=", 0) == 0) return i;
  }
  return std::string::npos;
}

bool Args::Flag(const std::string& name) {
  size_t i = Find(name);
  if (i == std::string::npos) return false;
  if (args_[i] != name) throw UsageError(name + " takes no value");
  args_.erase(args_.begin() + long(i));
  // Find reports only the first match, so a repeat shows up by searching again after the erase.
  if (Find(name) != std::string::npos) throw UsageError(name + " is given twice");
  return true;
}

std::optional<std::string> Args::Option(const std::string& name) {
  size_t i = Find(name);
  if (i == std::string::npos) return std::nullopt;
  std::string value;
  if (args_[i] == name) {
    if (i + 1 >= args_.size()) throw UsageError(name + " needs a value");
    // The next argument is taken whatever it looks like, so a value may begin with a dash, as in
    // --id -5.
    value = args_[i + 1];
    args_.erase(args_.begin() + long(i), args_.begin() + long(i) + 2);
  } else {
    // Skips the name and its '='. "--title=" gives an empty string, which is not the same as
    // nullopt.
    value = args_[i].substr(name.size() + 1);
    args_.erase(args_.begin() + long(i));
  }
  if (Find(name) != std::string::npos) throw UsageError(name + " is given twice");
  return value;
}

std::optional<std::pair<std::string, std::string>> Args::Option2(const std::string& name) {
  size_t i = Find(name);
  if (i == std::string::npos) return std::nullopt;
  // The "--name=VALUE" form is refused too, as it has no place for a second value.
  if (args_[i] != name || i + 2 >= args_.size()) throw UsageError(name + " needs two values");
  std::pair<std::string, std::string> values{args_[i + 1], args_[i + 2]};
  args_.erase(args_.begin() + long(i), args_.begin() + long(i) + 3);
  if (Find(name) != std::string::npos) throw UsageError(name + " is given twice");
  return values;
}

std::vector<std::string> Args::Positionals(size_t min, size_t max) {
  std::vector<std::string> out;
  bool optionsEnded = false;
  for (const std::string& a : args_) {
    // Only the first "--" is dropped; a later one is kept as a positional argument.
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && a.size() > 2 && a.rfind("--", 0) == 0)
      throw UsageError("unknown option " + a.substr(0, a.find('=')));
    out.push_back(a);
  }
  if (out.size() < min)
    throw UsageError(min == max && min == 1 ? "an argument is missing" : "too few arguments");
  if (out.size() > max) throw UsageError("too many arguments, from '" + out[max] + "' on");
  return out;
}

long long ParseInteger(const std::string& text, const std::string& what, long long min,
                       long long max) {
  const char* s = text.c_str();
  bool negative = *s == '-';
  const char* digits = negative || *s == '+' ? s + 1 : s;
  int base = 10;
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits += 2;
  }
  // strtoull alone would take blanks, a second sign and an empty number.
  bool valid = *digits != 0;
  for (const char* p = digits; *p && valid; ++p)
    valid =
        base == 16 ? std::isxdigit(static_cast<unsigned char>(*p)) != 0 : (*p >= '0' && *p <= '9');
  if (!valid) throw UsageError(what + " must be a number: '" + text + "'");
  // strtoull sets errno on overflow but leaves it alone on success, so an old ERANGE has to be
  // cleared first.
  errno = 0;
  unsigned long long magnitude = std::strtoull(digits, nullptr, base);
  bool inRange = errno != ERANGE;
  long long value = 0;
  if (inRange && negative) {
    // A negative number may have the magnitude 2^63, one more than the largest long long. Negating
    // while still unsigned avoids signed overflow: for -5, 0 - 5 wraps to 2^64 - 5, which converts
    // to -5.
    inRange = magnitude <= 1ull << 63;
    value = inRange ? static_cast<long long>(0 - magnitude) : 0;
  } else if (inRange) {
    inRange = magnitude <= static_cast<unsigned long long>(max);
    value = static_cast<long long>(magnitude);
  }
  if (!inRange || value < min || value > max)
    throw UsageError(what + " must be from " + std::to_string(min) + " to " + std::to_string(max) +
                     ": '" + text + "'");
  return value;
}

HWND ParseHandle(const std::string& text, const std::string& what) {
  return HWND(ParseInteger(text, what, 1, 0xFFFFFFFFll));
}

double ParseSeconds(const std::string& text, const std::string& what) {
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so "10s" leaves end on the 's'. It also
  // skips leading blanks and accepts "inf" and "nan", which the isspace and isfinite tests turn
  // away.
  if (text.empty() || *end != 0 || errno == ERANGE || !std::isfinite(value) || value < 0 ||
      std::isspace(static_cast<unsigned char>(text[0])))
    throw UsageError(what + " must be a number of seconds: '" + text + "'");
  // Longer than a day is taken for a mistake rather than waited for.
  if (value > 86400) throw UsageError(what + " is more than a day: '" + text + "'");
  return value;
}

}  // namespace pmctl
