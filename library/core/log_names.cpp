// Log file names: TMP's folder, the base name "VIMB" and the extension of the kind.
#include "core/log_names.h"

#include <vimb/vimbcore.h>

#include <cstdio>
#include <cstring>

namespace vimb {

void LogName(UCHAR kind, PCSZ tmp, PSZ buffer) {
  PCSZ folder = tmp ? tmp : "";
  size_t length = std::strlen(folder);
  PCSZ separator = length > 0 && folder[length - 1] == '\\' ? "" : "\\";
  PCSZ extension = kind == LOG_OUTPUT ? ".out" : kind == LOG_ERROR ? ".err" : "";
  int written = std::snprintf(buffer, REPORT_TEXT_SIZE, "%s%sVIMB%s", folder, separator, extension);
  if (written < 0 || written >= REPORT_TEXT_SIZE) buffer[0] = '\0';
}

}  // namespace vimb

extern "C" PSZ FileGetName(UCHAR kind, PSZ pszBuffer) {
  if (!pszBuffer) return pszBuffer;
  PCSZ tmp = nullptr;
  if (DosScanEnv("TMP", &tmp) != NO_ERROR) tmp = nullptr;
  vimb::LogName(kind, tmp, pszBuffer);
  return pszBuffer;
}
