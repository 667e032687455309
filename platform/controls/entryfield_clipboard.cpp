// The entry field and the clipboard: CF_TEXT as PM keeps it, a zero-terminated text in a
// giveable shared block that the clipboard owns once it is set.
#include <algorithm>
#include <cstring>

#include "controls/entryfield.h"
#include "kernel/shared_mem.h"

namespace pm::controls {
namespace {

// The clipboard's text may come from any program of the desktop, terminated or not: at most
// this much of it is read, and never beyond the shared block it lies in.
constexpr size_t kMaxPaste = 0x10000;

size_t ReadableBytes(const char* p) {
  SharedMemInfo info{};
  if (SharedMemQuery(p, &info)) return std::min<size_t>(size_t(info.size), kMaxPaste);
  // Data its owner frees itself may start inside a block: find how far the block goes.
  size_t good = 0, step = kMaxPaste;
  while (step) {
    if (SharedMemRangeValid(p, good + step)) good += step;
    step /= 2;
  }
  return std::min(good, kMaxPaste);
}

}  // namespace

bool PutTextOnClipboard(HAB hab, std::string_view text) {
  if (!WinOpenClipbrd(hab)) return false;
  PVOID block = nullptr;
  bool done = false;
  if (DosAllocSharedMem(&block, nullptr, ULONG(text.size() + 1),
                        PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE) == NO_ERROR) {
    std::memcpy(block, text.data(), text.size());
    static_cast<char*>(block)[text.size()] = 0;
    WinEmptyClipbrd(hab);
    done = WinSetClipbrdData(hab, ULONG_PTR(block), CF_TEXT, CFI_POINTER);
    if (!done) DosFreeMem(block);
  }
  WinCloseClipbrd(hab);
  return done;
}

std::optional<std::string> TextFromClipboard(HAB hab) {
  if (!WinOpenClipbrd(hab)) return std::nullopt;
  std::optional<std::string> text;
  ULONG info = 0;
  const auto* data = reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT));
  if (data && WinQueryClipbrdFmtInfo(hab, CF_TEXT, &info) && (info & CFI_POINTER)) {
    size_t n = ReadableBytes(data);
    text = std::string(data, strnlen(data, n));
  }
  WinCloseClipbrd(hab);
  return text;
}

}  // namespace pm::controls
