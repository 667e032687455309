// The Window List: the desktop's list of the programs in the switch list, which Ctrl+Esc opens
// and from which the user switches to one. A service of the desktop host owns it; its window
// exists only while it is shown, so that it is no window of anyone's tree the rest of the time.
#pragma once

namespace pm::shell {

// Asks the service to show the Window List (again). Host process only; lock not held.
void RequestWindowList();

}  // namespace pm::shell
