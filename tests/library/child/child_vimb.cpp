// Commands of the library's test child program (vimb_test_child NAME args...), run inside the
// desktop named by PM_DESKTOP.
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/shared_data.h"
#include "ring_exchange.h"
#include "support/child_command.h"

// Takes the library's shared data through its accessor and checks that it is the one named
// block of the desktop, laid out. Exit code 0 when it is.
PM_CHILD_COMMAND(shared_data_check) {
  vimb::SharedData* data = vimb::SharedDataGet();
  if (!data) return 1;
  PVOID named = nullptr;
  if (DosGetNamedSharedMem(&named, vimb::kSharedDataName, PAG_READ | PAG_WRITE) != NO_ERROR) {
    return 2;
  }
  bool same = named == data;
  DosFreeMem(named);
  if (!same) return 3;
  if (data->header.magic != vimb::kSharedDataMagic ||
      data->header.version != vimb::kSharedDataVersion) {
    return 4;
  }
  return 0;
}

// ring_producer ID COUNT: puts COUNT messages numbered 0, 1, ... into the exchange's ring, each
// with message number 0x2000 + ID, never more than kRingExchangeInFlight at a time.
PM_CHILD_COMMAND(ring_producer) {
  if (argc < 3) return 2;
  ULONG id = ULONG(std::atoi(argv[1]));
  ULONG count = ULONG(std::atoi(argv[2]));
  PVOID block = nullptr;
  if (DosGetNamedSharedMem(&block, vimb::test::kRingExchangeName, PAG_READ | PAG_WRITE) !=
      NO_ERROR) {
    return 3;
  }
  auto* exchange = static_cast<vimb::test::RingExchange*>(block);
  std::atomic_ref<ULONG> inFlight(exchange->inFlight);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (ULONG seq = 0; seq < count; ++seq) {
    while (inFlight.fetch_add(1) >= vimb::test::kRingExchangeInFlight) {
      inFlight.fetch_sub(1);
      if (std::chrono::steady_clock::now() > deadline) return 4;
      sched_yield();
    }
    QMSG msg{};
    msg.msg = 0x2000 + id;
    msg.mp1 = MPFROMLONG(seq);
    if (vimb::JournalPut(&exchange->ring, &msg, seq)) return 5;
  }
  DosFreeMem(block);
  return 0;
}
