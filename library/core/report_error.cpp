// The uniform error report: the error alarm and the box that asks whether the process shall end.
#include <vimb/vimbcore.h>

#include <cstdio>

namespace {

constexpr char kTitle[] = "Utility .dll Error";
constexpr ULONG kBoxId = 5000;

}  // namespace

extern "C" ULONG ReportError(PCSZ pszFunction, USHORT usNumber, ULONG ulReturnCode) {
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  PCSZ function = pszFunction ? pszFunction : "";
  // The text is cut at the buffer's end: the place and the code come first, so they survive.
  CHAR text[REPORT_TEXT_SIZE];
  if (ulReturnCode != 0) {
    std::snprintf(text, sizeof text,
                  "Error in %s()-%u.\nReturn code is %ld.\nDo you want to exit this process?",
                  function, unsigned(usNumber), long(LONG(ulReturnCode)));
  } else {
    std::snprintf(text, sizeof text,
                  "Error in %s()-%u.\nLast error recorded is 0x%8lX.\nDo you want to exit this "
                  "process?",
                  function, unsigned(usNumber), static_cast<unsigned long>(WinGetLastError(hab)));
  }
  WinAlarm(HWND_DESKTOP, WA_ERROR);
  ULONG answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, kTitle, kBoxId,
                               MB_YESNO | MB_ERROR | MB_APPLMODAL);
  if (answer == MBID_YES) DosExit(EXIT_PROCESS, 0);
  return answer;
}
