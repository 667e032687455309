// The state a window procedure keeps in its own process beside a window of the arena, found by
// the window's handle. One map per kind of state; it is never destroyed, so that a thread still
// painting while the process exits finds it. Handles come back from desktop to desktop, so a
// kind that outlives its windows clears its map when the process leaves a desktop.
#pragma once

#include <pm/pmtypes.h>

#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace pm::win {

template <class State>
class WindowStateMap {
 public:
  using Ref = std::shared_ptr<State>;

  static WindowStateMap& Instance() {
    static auto* map = new WindowStateMap;
    return *map;
  }

  // Replaces whatever an earlier window of the same handle left.
  void Put(HWND hwnd, Ref state) {
    std::lock_guard guard(mutex_);
    states_[hwnd] = std::move(state);
  }

  Ref Find(HWND hwnd) const {
    std::lock_guard guard(mutex_);
    auto it = states_.find(hwnd);
    return it == states_.end() ? nullptr : it->second;
  }

  // Removes the window's state and hands it to the caller, who finishes it off.
  Ref Take(HWND hwnd) {
    std::lock_guard guard(mutex_);
    auto it = states_.find(hwnd);
    if (it == states_.end()) return nullptr;
    Ref state = std::move(it->second);
    states_.erase(it);
    return state;
  }

  // The window's state, or the one `make` gives, which is kept for it (nullptr is not kept).
  template <class Make>
  Ref FindOrPut(HWND hwnd, Make make) {
    std::lock_guard guard(mutex_);
    auto it = states_.find(hwnd);
    if (it != states_.end()) return it->second;
    Ref state = make();
    if (state) states_[hwnd] = state;
    return state;
  }

  void Clear() {
    std::lock_guard guard(mutex_);
    states_.clear();
  }

 private:
  WindowStateMap() = default;

  mutable std::mutex mutex_;
  std::unordered_map<HWND, Ref> states_;
};

}  // namespace pm::win
