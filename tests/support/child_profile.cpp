// Child commands of the profile tests. Exit codes: 0 when the command did all it should, 3 when
// it did not see what the other process wrote, 4 for a profile call that failed, 5 when a wait
// ran out.
#include <pm/pm.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "support/child_command.h"

namespace {

// Waits with a deadline; the child cannot use the test library's helper.
template <class Condition>
bool WaitFor(Condition condition, std::chrono::seconds timeout = std::chrono::seconds(20)) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::string Query(HINI hini, const char* app, const std::string& key) {
  char buffer[256] = {};
  PrfQueryProfileString(hini, app, key.c_str(), "", buffer, sizeof buffer);
  return buffer;
}

}  // namespace

// profile_alternate FILE ROUNDS: takes turns with the test process. In round i it waits for the
// turn "C<i>", checks that it sees the test's "P<i>", writes "C<i>" and hands the turn back.
PM_CHILD_COMMAND(profile_alternate) {
  if (argc < 3) return 2;
  HINI hini = PrfOpenProfile(0, argv[1]);
  if (!hini) return 4;
  int rounds = std::atoi(argv[2]);
  for (int i = 0; i < rounds; ++i) {
    std::string n = std::to_string(i);
    if (!WaitFor([&] { return Query(hini, "TURN", "NEXT") == "C" + n; })) return 5;
    if (Query(hini, "VALUES", "P" + n) != n) return 3;
    if (!PrfWriteProfileString(hini, "VALUES", ("C" + n).c_str(), n.c_str())) return 4;
    std::string next = "P" + std::to_string(i + 1);
    if (!PrfWriteProfileString(hini, "TURN", "NEXT", next.c_str())) return 4;
  }
  return PrfCloseProfile(hini) ? 0 : 4;
}

// profile_write_keys FILE PREFIX COUNT GO: once the event GO is posted, writes the keys
// PREFIX0 .. PREFIX<COUNT-1> of the application "W", each with its number as value.
PM_CHILD_COMMAND(profile_write_keys) {
  if (argc < 5) return 2;
  HEV go = 0;
  if (DosOpenEventSem(argv[4], &go) != NO_ERROR || DosWaitEventSem(go, 20000) != NO_ERROR) return 5;
  HINI hini = PrfOpenProfile(0, argv[1]);
  if (!hini) return 4;
  int count = std::atoi(argv[3]);
  for (int i = 0; i < count; ++i) {
    std::string key = argv[2] + std::to_string(i);
    if (!PrfWriteProfileString(hini, "W", key.c_str(), std::to_string(i).c_str())) return 4;
  }
  return PrfCloseProfile(hini) ? 0 : 4;
}

// profile_write_loop FILE WRITES SEED: writes large binary values until it is killed. Write n
// replaces key "K<n % 4>" of the application "BIG" with the value KillTestValue(n) (see the
// test), going on from the highest n already in the file. Once WRITES writes are done, the
// process kills itself at a moment drawn from SEED within the time that one write takes, so
// that the kill lands anywhere in a write.
PM_CHILD_COMMAND(profile_write_loop) {
  if (argc < 4) return 2;
  HINI hini = PrfOpenProfile(0, argv[1]);
  if (!hini) return 4;
  uint64_t n = 0;
  for (int k = 0; k < 4; ++k) {
    std::string key = "K" + std::to_string(k);
    uint64_t stored = 0;
    ULONG cb = sizeof stored;
    PrfQueryProfileData(hini, "BIG", key.c_str(), &stored, &cb);
    if (cb == sizeof stored && stored > n) n = stored;
  }
  const int writes = std::atoi(argv[2]);
  std::mt19937 random(uint32_t(std::strtoul(argv[3], nullptr, 10)));
  std::atomic<int> done{0};
  auto start = std::chrono::steady_clock::now();
  std::thread killer([&] {
    if (!WaitFor([&] { return done.load() >= writes; })) std::_Exit(5);
    auto perWrite = (std::chrono::steady_clock::now() - start) / writes;
    std::this_thread::sleep_for(perWrite * (random() % 1000) / 1000);
    kill(getpid(), SIGKILL);
  });
  killer.detach();
  for (;;) {
    ++n;
    // Keep in step with KillTestValue in the test.
    std::string value(49152 + n * 7919 % 16384, '\0');
    std::memcpy(value.data(), &n, sizeof n);
    for (size_t i = sizeof n; i < value.size(); ++i) value[i] = char((n * 31 + i) & 0xFF);
    std::string key = "K" + std::to_string(n % 4);
    if (!PrfWriteProfileData(hini, "BIG", key.c_str(), value.data(), ULONG(value.size()))) return 4;
    done.fetch_add(1);
  }
}
