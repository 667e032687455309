// Waiting for a condition with a deadline, for tests. Never sleep for a fixed time in a test:
// wait for what the test needs, and fail with a clear message when it does not come.
#pragma once

#include <chrono>
#include <functional>

namespace pm::test {

// Polls `condition` until it holds or `timeout` passes; true when it held.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

}  // namespace pm::test
