#include "file_name_dialog.h"

#include <vimb/vimb.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "placement.h"
#include "resource_ids.h"

namespace zoravent {
namespace {

constexpr PCSZ kNotificationTitle = "Zoravent Notification";

void LowerCase(PSZ text) {
  for (; *text; ++text) *text = CHAR(std::tolower(static_cast<unsigned char>(*text)));
}

// Fills a field and selects all of it.
void Show(HWND hwnd, USHORT field, PCSZ text, const FileNameDialog& dialog, USHORT setReport) {
  if (!WinSetDlgItemText(hwnd, field, text)) ReportError(dialog.function, setReport, 0);
  if (!WinSendDlgItemMsg(hwnd, field, EM_SETSEL, MPFROM2SHORT(0, kSettingSize), nullptr))
    ReportError(dialog.function, USHORT(setReport + 1), 0);
}

void Write(HINI hini, PCSZ key, PCSZ value, const FileNameDialog& dialog, USHORT report) {
  if (!hini || !PrfWriteProfileString(hini, dialog.program.app, key, value))
    ReportError(dialog.function, report, 0);
}

// OK: the file name is stored only when the file is found, the arguments whenever there are
// some. false when the user chose to correct the name, so that the dialog stays.
bool Store(HWND hwnd, const FileNameDialog& dialog) {
  AppRecord* record = RecordOf(hwnd);
  HINI hini = record ? record->hini : NULLHANDLE;
  CHAR name[kSettingSize] = {};
  WinQueryDlgItemText(hwnd, dialog.nameField, sizeof name, name);
  bool found = name[0] && FileIsValid(name);
  if (found) {
    Write(hini, dialog.program.app, name, dialog, 11);
    if (dialog.confirmedByName) Write(hini, kConfirmedKey, "Y", dialog, dialog.confirmedReport);
  } else if (WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, dialog.notFound, kNotificationTitle, 0,
                           MB_RETRYCANCEL | MB_QUERY) == MBID_RETRY) {
    return false;
  }
  CHAR args[kSettingSize] = {};
  WinQueryDlgItemText(hwnd, dialog.argsField, sizeof args, args);
  if (args[0]) Write(hini, kArgumentsKey, args, dialog, dialog.argsReport);
  if (!dialog.confirmedByName) Write(hini, kConfirmedKey, "Y", dialog, dialog.confirmedReport);
  return true;
}

}  // namespace

void FileNameDialogInit(HWND hwnd, AppRecord* record, const FileNameDialog& dialog) {
  ProcInit(hwnd, record, FALSE);
  HINI hini = record ? record->hini : NULLHANDLE;
  if (!WinSendDlgItemMsg(hwnd, dialog.nameField, EM_SETTEXTLIMIT, MPFROMSHORT(kSettingSize),
                         nullptr))
    ReportError(dialog.function, 21, 0);
  if (!WinSendDlgItemMsg(hwnd, dialog.argsField, EM_SETTEXTLIMIT, MPFROMSHORT(kSettingSize),
                         nullptr))
    ReportError(dialog.function, 22, 0);
  CHAR value[kSettingSize];
  ReadSetting(hini, dialog.program.app, dialog.program.app, dialog.program.nameDefault, value);
  LowerCase(value);
  Show(hwnd, dialog.nameField, value, dialog, 23);
  ReadSetting(hini, dialog.program.app, kArgumentsKey, dialog.program.argsDefault, value);
  Show(hwnd, dialog.argsField, value, dialog, 25);
}

bool FileNameDialogCommand(HWND hwnd, USHORT id, const FileNameDialog& dialog) {
  switch (id) {
    case DID_OK:
      return !Store(hwnd, dialog);
    case kFileList: {
      CHAR name[kSettingSize];
      if (HarvestFileDlg(hwnd, dialog.fileDialogTitle, name, sizeof name) == DID_OK)
        WinSetDlgItemText(hwnd, dialog.nameField, name);
      return true;
    }
    default:
      return false;
  }
}

ULONG HarvestFileDlg(HWND owner, PCSZ title, PSZ fileName, ULONG size) {
  FILEDLG fd{};
  fd.cbSize = sizeof fd;
  fd.fl = FDS_CENTER | FDS_OPEN_DIALOG;
  fd.pszTitle = const_cast<PSZ>(title);
  std::strcpy(fd.szFullFile, "*.exe");
  if (!WinFileDlg(HWND_DESKTOP, owner, &fd)) {
    ReportError("HarvestFileDlg", 1, 0);
    return 0;
  }
  WinFreeFileDlgList(fd.papszFQFilename);
  if (fd.lReturn != DID_OK) return ULONG(fd.lReturn);
  size_t length = strnlen(fd.szFullFile, sizeof fd.szFullFile);
  if (length >= size) {
    CHAR text[160];
    std::snprintf(text, sizeof text,
                  "The file name chosen has %zu characters; a file name can have at most %lu. "
                  "Choose a file with a shorter name, or type a name found along PATH.",
                  length, static_cast<unsigned long>(size - 1));
    WinMessageBox(HWND_DESKTOP, owner, text, kNotificationTitle, 0, MB_OK | MB_WARNING);
    return DID_CANCEL;
  }
  std::memcpy(fileName, fd.szFullFile, length + 1);
  LowerCase(fileName);
  return DID_OK;
}

}  // namespace zoravent
