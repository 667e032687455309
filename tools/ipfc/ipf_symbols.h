// The symbols of help source (&colon., &amp., ...): the UTF-8 text each one stands for.
#pragma once

#include <string_view>

namespace pm::ipfc {

// nullptr for a name that is no symbol. Names compare with regard to case, as &Ae. and &ae.
// are two letters.
const char* SymbolText(std::string_view name);

}  // namespace pm::ipfc
