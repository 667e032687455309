// The output log and ReportArgs, the writer of free-form trace lines.
#include "core/output_log.h"

#include <unistd.h>
#include <vimb/vimbcore.h>

#include <cstdarg>
#include <cstdio>

namespace vimb {

LONG OutputLogAppend(const char* text, size_t length) {
  CHAR name[REPORT_TEXT_SIZE];
  FileGetName(LOG_OUTPUT, name);
  if (!name[0]) return 1;
  FILE* file = EmuFopen(name, "a");
  if (!file) return 1;
  // One write of the whole text to a file opened for appending: it lands at the end in one
  // piece whoever else writes at the same time.
  bool written = write(fileno(file), text, length) == ssize_t(length);
  bool closed = std::fclose(file) == 0;
  return written && closed ? 0 : 1;
}

LONG TraceTime() {
  return LONG(WinGetCurrentTime(WinQueryAnchorBlock(HWND_DESKTOP)));
}

}  // namespace vimb

extern "C" LONG ReportArgs(PCSZ pszLabel, PCSZ pszFormat, ...) {
  if (!pszFormat) return 1;
  LONG time = vimb::TraceTime();
  CHAR prefix[REPORT_TEXT_SIZE];
  std::snprintf(prefix, sizeof prefix, "%s:  Time %ld,  ", pszLabel ? pszLabel : "", long(time));
  CHAR text[REPORT_TEXT_SIZE];
  va_list args;
  va_start(args, pszFormat);
  std::vsnprintf(text, sizeof text, pszFormat, args);
  va_end(args);
  // Both as strings, as they would be printed: a zero the format produced ends the text.
  CHAR line[2 * REPORT_TEXT_SIZE];
  int length = std::snprintf(line, sizeof line, "%s%s", prefix, text);
  return vimb::OutputLogAppend(line, size_t(length));
}
