// The help instances of this process and the application windows each one serves. Both are
// process-local, as the instances are: F1 in a window finds an instance only when that window
// belongs to the process of the instance. Safe to call from any thread; an Instance itself is
// only used on the thread of its window.
#pragma once

#include <pm/pmwin.h>

#include <memory>
#include <vector>

namespace pm::help {

class Instance;

void AddInstance(HWND hwnd, std::unique_ptr<Instance> instance);
// nullptr when `hwnd` is not an instance window of this process.
Instance* FindInstance(HWND hwnd);
bool IsInstance(HWND hwnd);
// Removes the instance and every association it had; the caller destroys it.
std::unique_ptr<Instance> TakeInstance(HWND hwnd);

// Unties every window from the instance.
void DropAssociations(HWND instance);
// Ties `app` to `instance`, or unties it when `instance` is 0.
void Associate(HWND app, HWND instance);
// The instance tied to `app` itself, 0 when none.
HWND AssociatedInstance(HWND app);
// The windows tied to the instance that still exist, in the order they were tied.
std::vector<HWND> AssociatedWindows(HWND instance);

}  // namespace pm::help
