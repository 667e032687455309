/*
 * Turns command-line words into PM message numbers and parameters. ParseInteger reads and bounds
 * the numbers, MessageByName looks up the names, and an unknown name or a pair of shorts without a
 * comma throws UsageError.
 */
#include "message_args.h"

#include <cctype>

#include "args.h"
#include "message_names.h"
#include "pmctl.h"

namespace pmctl {

ULONG ParseMessage(const std::string& text) {
  if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])))
    return ULONG(ParseInteger(text, "the message", 0, 0xFFFFFFFFll));
  size_t plus = text.find('+');
  std::optional<ULONG> base = MessageByName(text.substr(0, plus));
  if (!base) throw UsageError("unknown message '" + text.substr(0, plus) + "'");
  if (plus == std::string::npos) return *base;
  // The upper bound shrinks by the base so that the sum still fits 32 bits: with a base of 0x1000
  // the largest offset is 0xFFFFEFFF.
  long long offset =
      ParseInteger(text.substr(plus + 1), "the number after " + text.substr(0, plus + 1), 0,
                   0xFFFFFFFFll - *base);
  return ULONG(*base + offset);
}

MPARAM ParseParam(const std::string& text, const std::string& what) {
  if (text.rfind("s:", 0) == 0) {
    size_t comma = text.find(',');
    if (comma == std::string::npos) throw UsageError(what + " s:LOW,HIGH needs two numbers");
    // Each half may be written signed or unsigned: -1 and 65535 both become 0xFFFF.
    long long low = ParseInteger(text.substr(2, comma - 2), what + " LOW", -0x8000, 0xFFFF);
    long long high = ParseInteger(text.substr(comma + 1), what + " HIGH", -0x8000, 0xFFFF);
    return MPFROM2SHORT(USHORT(low), USHORT(high));
  }
  // A negative number is a LONG, as MPFROMLONG makes it; a larger one may fill the pointer.
  long long value = ParseInteger(text, what, -0x80000000ll, 0x7FFFFFFFFFFFFFFFll);
  if (value < 0) return MPFROMLONG(LONG(value));
  return reinterpret_cast<MPARAM>(static_cast<ULONG_PTR>(value));
}

}  // namespace pmctl
