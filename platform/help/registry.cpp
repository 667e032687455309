/*
 * Maps window handles to the help instances they own, and keeps a list of pairs tying application
 * windows to instances. One mutex guards both; it is not recursive, so code run under it must not
 * call back into the registry. FindInstance lends a raw pointer, good only until the entry is
 * removed.
 */
#include "help/registry.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "help/instance.h"
#include "kernel/desktop.h"

namespace pm::help {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<HWND, std::unique_ptr<Instance>> instances;
  std::vector<std::pair<HWND, HWND>> associations;  // application window, instance
};

Registry& Get() {
  // Never deleted, so it stays usable while other static objects are destroyed at exit.
  static auto* registry = new Registry;
  return *registry;
}

// Handles of one desktop mean nothing on the next: a process that leaves forgets its instances.
void Forget() {
  // Declared outside the locked block so that the instances are destroyed after the mutex is
  // released, when their destructors can take it again.
  std::map<HWND, std::unique_ptr<Instance>> gone;
  {
    Registry& r = Get();
    std::lock_guard guard(r.mutex);
    gone.swap(r.instances);
    r.associations.clear();
  }
}

struct Hooks {
  Hooks() { RegisterLeaveHook(Forget); }
} gHooks;

}  // namespace

void AddInstance(HWND hwnd, std::unique_ptr<Instance> instance) {
  Registry& r = Get();
  std::lock_guard guard(r.mutex);
  r.instances[hwnd] = std::move(instance);
}

Instance* FindInstance(HWND hwnd) {
  Registry& r = Get();
  std::lock_guard guard(r.mutex);
  auto it = r.instances.find(hwnd);
  return it == r.instances.end() ? nullptr : it->second.get();
}

bool IsInstance(HWND hwnd) {
  return hwnd && FindInstance(hwnd) != nullptr;
}

std::unique_ptr<Instance> TakeInstance(HWND hwnd) {
  Registry& r = Get();
  std::lock_guard guard(r.mutex);
  std::erase_if(r.associations, [&](const auto& a) { return a.second == hwnd; });
  auto it = r.instances.find(hwnd);
  if (it == r.instances.end()) return nullptr;
  // Moved out so that the instance is destroyed by the caller, outside the lock.
  std::unique_ptr<Instance> instance = std::move(it->second);
  r.instances.erase(it);
  return instance;
}

void DropAssociations(HWND instance) {
  Registry& r = Get();
  std::lock_guard guard(r.mutex);
  std::erase_if(r.associations, [&](const auto& a) { return a.second == instance; });
}

void Associate(HWND app, HWND instance) {
  Registry& r = Get();
  std::lock_guard guard(r.mutex);
  // Removing the old pair first keeps one instance per window; tying a window again moves it to
  // the end of the order.
  std::erase_if(r.associations, [&](const auto& a) { return a.first == app; });
  if (instance) r.associations.emplace_back(app, instance);
}

HWND AssociatedInstance(HWND app) {
  Registry& r = Get();
  std::lock_guard guard(r.mutex);
  for (const auto& [window, instance] : r.associations)
    if (window == app) return instance;
  return 0;
}

std::vector<HWND> AssociatedWindows(HWND instance) {
  std::vector<HWND> windows;
  {
    Registry& r = Get();
    std::lock_guard guard(r.mutex);
    for (const auto& [window, owner] : r.associations)
      if (owner == instance) windows.push_back(window);
  }
  // Windows destroyed without being untied drop out here.
  std::erase_if(windows, [](HWND w) { return !WinIsWindow(0, w); });
  return windows;
}

}  // namespace pm::help
