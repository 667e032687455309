/*
 * Rewrites a text byte by byte so that it prints on one line.
 */
#include "escape.h"

#include <cstdio>

namespace pmctl {

std::string CEscape(std::string_view text, bool escapeBlanks) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    // The unsigned copy matters where char is signed: byte 0xE4 would be negative, pass for less
    // than 0x20 and print as more than two digits. Here it gives \xE4.
    if (byte < 0x20 || byte >= 0x7F || (escapeBlanks && c == ' ')) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace pmctl
