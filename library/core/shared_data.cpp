// Obtaining the shared data block once per process, whichever process of the desktop comes
// first.
#include "core/shared_data.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>

namespace vimb {
namespace {

constexpr ULONG kAccess = PAG_READ | PAG_WRITE;
// The creator lays the block out right after it allocated it; this only has to cover a creator
// that is preempted in between.
constexpr auto kReadyTimeout = std::chrono::seconds(2);
// Enough for the case where the block's last holder frees it between our two calls.
constexpr int kAttempts = 3;

std::mutex obtainMutex;
std::atomic<SharedData*> shared{nullptr};

std::atomic_ref<ULONG> ReadyWord(SharedData& data) {
  return std::atomic_ref<ULONG>(data.header.ready);
}

SharedData* LayOut(PVOID block) {
  auto* data = static_cast<SharedData*>(block);
  std::memset(block, 0, kSharedDataBytes);
  data->header.magic = kSharedDataMagic;
  data->header.version = kSharedDataVersion;
  data->header.cb = kSharedDataBytes;
  ReadyWord(*data).store(kSharedDataReady, std::memory_order_release);
  return data;
}

bool WaitReady(SharedData& data) {
  auto deadline = std::chrono::steady_clock::now() + kReadyTimeout;
  while (ReadyWord(data).load(std::memory_order_acquire) != kSharedDataReady) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    DosSleep(1);
  }
  return true;
}

bool Compatible(const SharedData& data) {
  return data.header.magic == kSharedDataMagic && data.header.version == kSharedDataVersion &&
         data.header.cb == kSharedDataBytes;
}

SharedData* Obtain() {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    PVOID block = nullptr;
    APIRET rc = DosAllocSharedMem(&block, kSharedDataName, kSharedDataBytes, kAccess | PAG_COMMIT);
    if (rc == NO_ERROR) return LayOut(block);
    // Another process created it first, perhaps a moment ago.
    if (rc != ERROR_ALREADY_EXISTS) return nullptr;
    rc = DosGetNamedSharedMem(&block, kSharedDataName, kAccess);
    if (rc == ERROR_FILE_NOT_FOUND) continue;
    if (rc != NO_ERROR) return nullptr;
    auto* data = static_cast<SharedData*>(block);
    if (WaitReady(*data) && Compatible(*data)) return data;
    DosFreeMem(block);
    return nullptr;
  }
  return nullptr;
}

}  // namespace

SharedData* SharedDataGet() {
  SharedData* data = shared.load(std::memory_order_acquire);
  if (data) return data;
  std::lock_guard<std::mutex> guard(obtainMutex);
  data = shared.load(std::memory_order_relaxed);
  if (!data) {
    data = Obtain();
    shared.store(data, std::memory_order_release);
  }
  return data;
}

void SharedDataRelease() {
  std::lock_guard<std::mutex> guard(obtainMutex);
  SharedData* data = shared.exchange(nullptr, std::memory_order_acq_rel);
  if (data) DosFreeMem(data);
}

}  // namespace vimb
