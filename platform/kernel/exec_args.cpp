/*
 * Turns the zero-separated blocks of a program start into host string lists and back.
 * ArgvOfArgumentBlock measures a block before SplitArguments cuts its second string, and
 * CommandArea and EnvironmentArea write such lists out as blocks again. The functions share no
 * state, and both block readers empty their output list first.
 */
#include "kernel/exec_args.h"

#include <cstring>

#include <pm/pmerr.h>

namespace pm {

std::vector<std::string> SplitArguments(std::string_view arguments) {
  std::vector<std::string> result;
  std::string current;
  bool inArgument = false;  // a pair of quotes makes an argument even when it is empty
  bool quoted = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    char c = arguments[i];
    // Tested before the plain quote case, so it also holds inside quotes. Backslashes do not
    // escape each other: in \\" the first stays literal and the second makes the quote literal.
    if (c == '\\' && i + 1 < arguments.size() && arguments[i + 1] == '"') {
      current += '"';
      inArgument = true;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inArgument) result.push_back(std::move(current));
      // A moved-from string has unspecified contents, so it is cleared before reuse.
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  // The last argument has no blank after it; an unclosed quote also ends here.
  if (inArgument) result.push_back(std::move(current));
  return result;
}

uint32_t ArgvOfArgumentBlock(const char* block, const char* programName,
                             std::vector<std::string>* argv) {
  argv->clear();
  if (!block) {
    argv->emplace_back(programName);
    return NO_ERROR;
  }
  size_t programLength = strnlen(block, kMaxBlockBytes);
  if (programLength == kMaxBlockBytes) return ERROR_INVALID_PARAMETER;
  const char* arguments = block + programLength + 1;
  size_t budget = kMaxBlockBytes - programLength - 1;
  size_t argumentsLength = strnlen(arguments, budget);
  // A 65535-byte program string leaves a budget of 0, which is refused here without reading
  // further.
  if (argumentsLength == budget) return ERROR_INVALID_PARAMETER;
  argv->emplace_back(programLength ? std::string(block, programLength) : std::string(programName));
  for (auto& a : SplitArguments(std::string_view(arguments, argumentsLength)))
    argv->push_back(std::move(a));
  return NO_ERROR;
}

uint32_t EntriesOfEnvironmentBlock(const char* block, std::vector<std::string>* entries) {
  entries->clear();
  size_t used = 0;
  while (used < kMaxBlockBytes) {
    const char* entry = block + used;
    size_t length = strnlen(entry, kMaxBlockBytes - used);
    if (length == 0) return NO_ERROR;
    if (used + length == kMaxBlockBytes) break;
    entries->emplace_back(entry, length);
    used += length + 1;
  }
  // No empty string was found within the limit, so the partial list is dropped.
  entries->clear();
  return ERROR_BAD_ENVIRONMENT;
}

void SetEnvironmentEntry(std::vector<std::string>* entries, std::string_view name,
                         std::string_view value) {
  std::string prefix = std::string(name) + "=";
  // The "=" in the prefix keeps PATHEXT=x when PATH is set; case matters.
  std::erase_if(*entries, [&](const std::string& e) { return e.starts_with(prefix); });
  entries->push_back(prefix + std::string(value));
}

// Quotes are not put back, so an argument holding a blank would split in two if parsed again.
std::string CommandArea(const std::vector<std::string>& argv) {
  std::string area = argv.empty() ? std::string() : argv[0];
  area += '\0';
  for (size_t i = 1; i < argv.size(); ++i) {
    if (i > 1) area += ' ';
    area += argv[i];
  }
  area += '\0';
  area += '\0';
  return area;
}

std::string EnvironmentArea(const std::vector<std::string>& entries) {
  std::string area;
  for (const auto& e : entries) {
    if (e.empty()) continue;
    area += e;
    area += '\0';
  }
  area += '\0';
  if (area.size() == 1) area += '\0';  // an empty block still reads as "no first string"
  return area;
}

}  // namespace pm
