// Help libraries keep their text in UTF-8; the help window draws code page 850, the code page
// of presentation spaces. This converts between the two.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pm::help {

// Converts UTF-8 to code page 850. False when the text is not UTF-8 or holds a character that
// code page 850 lacks; `badOffset` (when given) then tells the byte where that starts.
bool Utf8ToCp850(std::string_view utf8, std::string* cp850, size_t* badOffset = nullptr);

// The same, with '?' for every character that cannot be converted.
std::string Utf8ToCp850Lenient(std::string_view utf8);

// True when the UTF-8 sequence starting at `text[at]` is valid; its length goes to `length`.
bool DecodeUtf8(std::string_view text, size_t at, char32_t* c, size_t* length);

}  // namespace pm::help
