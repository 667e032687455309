/*
 * Builds a null-terminated pointer table and its name buffers in one zeroed block, and records the
 * block's address in a mutex-guarded set that decides whether a later free is accepted.
 */
#include "dialogs/filedlg_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace pm::dialogs {
namespace {

std::mutex gMutex;
std::unordered_set<void*>& Tables() {
  static auto* tables = new std::unordered_set<void*>;
  return *tables;
}

}  // namespace

PAPSZ MakeNameTable(const std::vector<std::string>& names) {
  size_t count = names.size();
  // The extra PSZ is the closing null pointer, so an empty list still gives a readable table.
  void* block = std::calloc(1, count * (sizeof(PSZ) + CCHMAXPATH) + sizeof(PSZ));
  if (!block) return nullptr;
  auto* pointers = static_cast<PSZ*>(block);
  char* buffers = static_cast<char*>(block) + (count + 1) * sizeof(PSZ);
  for (size_t i = 0; i < count; ++i) {
    pointers[i] = buffers + i * CCHMAXPATH;
    std::memcpy(pointers[i], names[i].c_str(), std::min<size_t>(names[i].size(), CCHMAXPATH - 1));
  }
  std::lock_guard guard(gMutex);
  Tables().insert(block);
  return reinterpret_cast<PAPSZ>(block);
}

bool FreeNameTable(PAPSZ table) {
  {
    std::lock_guard guard(gMutex);
    // Erasing under the lock lets only one of two racing calls reach free().
    if (Tables().erase(table) == 0) return false;
  }
  std::free(table);
  return true;
}

}  // namespace pm::dialogs
