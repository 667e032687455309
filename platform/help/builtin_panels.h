// The panel the help manager shows for "help for help" when the application gave none of its
// own (HM_REPLACE_HELP_FOR_HELP): how to use the help window.
#pragma once

#include "help/library.h"

namespace pm::help {

const Panel& UsingHelpPanel();

}  // namespace pm::help
