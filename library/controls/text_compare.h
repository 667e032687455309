// Comparing texts without regard to case, as the helpers match class names, switch-list titles
// and menu texts. ASCII only, so that the result does not depend on the process's locale.
#pragma once

namespace vimb {

bool EqualNoCase(const char* a, const char* b);

}  // namespace vimb
