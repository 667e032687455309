#include "kernel/sem_names.h"

#include <pm/pmerr.h>

namespace pm::sem {
namespace {

constexpr char kSemPrefix[] = "\\SEM32\\";
constexpr size_t kSemPrefixLength = sizeof kSemPrefix - 1;

// Names compare without regard to case and with either slash, so they are kept in one form.
// The buffer is not cleared beyond the name, and the hash takes eight characters at a time from
// a register rather than reading back what was just stored.
void NormaliseName(const char* name, SemName* out) {
  constexpr uint64_t kMultiplier = 0xff51afd7ed558ccdULL;
  out->rc = ERROR_INVALID_NAME;
  size_t length = strnlen(name, kSemNameMax);
  if (length >= kSemNameMax || length <= kSemPrefixLength) return;
  bool control = false;
  uint64_t hash = 0x9e3779b97f4a7c15ULL ^ length, word = 0;
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    control |= c < 0x20;
    c = c == '/' ? '\\' : c;
    c = c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
    out->text[i] = static_cast<char>(c);
    word |= uint64_t(c) << (8 * (i & 7));
    if ((i & 7) == 7) {
      hash = (hash ^ word) * kMultiplier;
      hash ^= hash >> 32;
      word = 0;
    }
  }
  out->text[length] = '\0';
  if (control || std::memcmp(out->text, kSemPrefix, kSemPrefixLength) != 0) return;
  hash = (hash ^ word) * kMultiplier;
  out->hash = static_cast<uint32_t>(hash ^ (hash >> 29));
  out->length = length;
  for (auto& place : out->places) place.version = 1;
  out->rc = NO_ERROR;
}

// Frees the thread's memo when the thread ends.
struct MemoOwner {
  ~MemoOwner() {
    delete detail::tNameMemo;
    detail::tNameMemo = nullptr;
  }
};

}  // namespace

constinit thread_local detail::NameMemo* detail::tNameMemo
    __attribute__((tls_model("initial-exec"))) = nullptr;

const SemName& detail::NormaliseAndRemember(const char* name) {
  // Kept off the thread's static block, which the memo would bloat in every thread; passing the
  // owner's declaration registers its destructor for the thread.
  static thread_local MemoOwner owner;
  if (!tNameMemo) tNameMemo = new NameMemo{};
  NormaliseName(name, &tNameMemo->normal);
  if (tNameMemo->normal.rc == NO_ERROR)
    std::memcpy(tNameMemo->given, name, tNameMemo->normal.length + 1);
  return tNameMemo->normal;
}

void BeginNamesChange() {
  PM_ASSERT_LOCKED();
  auto& version = Semaphores().namesVersion;
  version.store(version.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
}

void EndNamesChange() {
  PM_ASSERT_LOCKED();
  auto& version = Semaphores().namesVersion;
  version.store(version.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

}  // namespace pm::sem
