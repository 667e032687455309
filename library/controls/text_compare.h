// Comparing texts without regard to case, as the helpers match class names, switch-list titles
// and menu texts, the window search its criteria and the file functions their names. ASCII only,
// so that the result does not depend on the process's locale.
#pragma once

#include <string_view>

namespace vimb {

bool EqualNoCase(const char* a, const char* b);
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace vimb
