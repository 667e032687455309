#include "stop_text.h"

#include <cctype>
#include <cstdio>

#include "message_names.h"

namespace ipmd {
namespace {

std::string Hex(const char* format, unsigned long value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::optional<uint64_t> ParseAddress(const std::string& text) {
  size_t i = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 2 : 0;
  if (i == text.size()) return std::nullopt;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isxdigit(c) || value >> 60) return std::nullopt;
    value = value * 16 + uint64_t(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
  }
  return value;
}

std::string MessageText(ULONG msg) {
  if (const char* name = pmctl::NameOfMessage(msg)) return name;
  if (msg >= WM_USER) return "WM_USER+" + Hex("0x%04lX", msg - WM_USER);
  return Hex("0x%04lX", msg);
}

std::string StopListLine(const std::string& address, const std::string& function,
                         const StopArguments& args) {
  std::string line = "stopped at " + address + (function.empty() ? "" : " in " + function) + ": ";
  if (!args.msg) return line + "unknown message";
  return line + MessageText(*args.msg) + " (" + Hex("0x%04lX", *args.msg) + ") to " +
         Hex("0x%08lX", args.hwnd);
}

std::string StopLogLine(const std::string& address, const StopArguments& args) {
  return "stop " + address + " " + (args.msg ? MessageText(*args.msg) : "unknown") + " " +
         Hex("0x%08lX", args.hwnd);
}

}  // namespace ipmd
