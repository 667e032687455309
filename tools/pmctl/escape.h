// Texts of windows as pmctl prints them: escaped as in a C string literal, so that a line of
// output holds any text on one line and a script can take it apart.
#pragma once

#include <string>
#include <string_view>

namespace pmctl {

// \" \\ \n \r \t, and \xNN (always two digits) for the other bytes below 0x20 and from 0x7F on;
// with `escapeBlanks` the blank too (\x20), so that the result is one word.
std::string CEscape(std::string_view text, bool escapeBlanks = false);

}  // namespace pmctl
