// The module's second resource table: a string.
#include <pm/pm.h>

namespace {

const EMUSTRINGRES kStrings[] = {{701, "A string of the module"}};
const EMURESOURCES kStringTable = {
    sizeof(EMURESOURCES), 0, nullptr, 0, nullptr, 0, nullptr, 1, kStrings, 0, nullptr};

}  // namespace

EMU_MODULE_RESOURCES(kStringTable)
