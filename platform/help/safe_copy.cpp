#include "help/safe_copy.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace pm::help {
namespace {

// Cleared once the host refuses process_vm_readv, so that every later copy is direct.
std::atomic<bool> gKernelReads{true};

size_t PageSize() {
  static const size_t size = size_t(sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

bool SafeRead(const void* from, void* to, size_t bytes) {
  if (bytes == 0) return true;
  if (!from || !to) return false;
  if (gKernelReads.load(std::memory_order_relaxed)) {
    iovec local{to, bytes};
    iovec remote{const_cast<void*>(from), bytes};
    ssize_t n = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    if (n == ssize_t(bytes)) return true;
    if (n >= 0 || errno == EFAULT) return false;
    // The host does not allow the call (a sandbox, an old kernel): trust the pointer.
    gKernelReads.store(false, std::memory_order_relaxed);
  }
  std::memcpy(to, from, bytes);
  return true;
}

bool SafeWrite(void* to, const void* from, size_t bytes) {
  if (bytes == 0) return true;
  if (!from || !to) return false;
  if (gKernelReads.load(std::memory_order_relaxed)) {
    iovec local{const_cast<void*>(from), bytes};
    iovec remote{to, bytes};
    ssize_t n = process_vm_writev(getpid(), &local, 1, &remote, 1, 0);
    if (n == ssize_t(bytes)) return true;
    if (n >= 0 || errno == EFAULT) return false;
    gKernelReads.store(false, std::memory_order_relaxed);
  }
  std::memcpy(to, from, bytes);
  return true;
}

bool SafeReadString(const char* from, size_t maxBytes, std::string* out) {
  if (!from) return false;
  std::string text;
  char chunk[512];
  auto address = reinterpret_cast<uintptr_t>(from);
  while (text.size() <= maxBytes) {
    // Never read across a page that the string does not reach: it may not be mapped.
    size_t toPageEnd = PageSize() - (address % PageSize());
    size_t n = std::min(sizeof chunk, toPageEnd);
    if (!SafeRead(reinterpret_cast<const void*>(address), chunk, n)) return false;
    if (const void* end = std::memchr(chunk, 0, n)) {
      text.append(chunk, static_cast<const char*>(end) - chunk);
      if (text.size() > maxBytes) return false;
      *out = std::move(text);
      return true;
    }
    text.append(chunk, n);
    address += n;
  }
  return false;
}

}  // namespace pm::help
