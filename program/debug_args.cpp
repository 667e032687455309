#include "debug_args.h"

#include <cstring>

namespace zoravent {
namespace {

// Appends at most kSettingSize - 1 characters of `text`.
void Append(CHAR* block, size_t* used, PCSZ text) {
  size_t n = text ? strnlen(text, kSettingSize - 1) : 0;
  std::memcpy(block + *used, text, n);
  *used += n;
}

void AppendChar(CHAR* block, size_t* used, CHAR c) {
  block[(*used)++] = c;
}

}  // namespace

PCSZ DebuggerBaseName(PCSZ fileName) {
  if (!fileName) return "";
  PCSZ base = fileName;
  if (fileName[0] && fileName[1] == ':') base = fileName + 2;
  for (PCSZ p = base; *p; ++p)
    if (*p == '\\' || *p == '/') base = p + 1;
  return base;
}

size_t DebugArgumentBlock(PCSZ debugger, PCSZ debuggerArgs, PCSZ application, PCSZ applicationArgs,
                          CHAR (&block)[kArgumentBlockSize]) {
  static_assert(4 * (kSettingSize - 1) + 5 <= kArgumentBlockSize);
  std::memset(block, 0, sizeof block);
  size_t used = 0;
  Append(block, &used, DebuggerBaseName(debugger));
  AppendChar(block, &used, 0);
  Append(block, &used, debuggerArgs);
  AppendChar(block, &used, ' ');
  Append(block, &used, application);
  AppendChar(block, &used, ' ');
  Append(block, &used, applicationArgs);
  AppendChar(block, &used, 0);
  AppendChar(block, &used, 0);
  return used;
}

}  // namespace zoravent
