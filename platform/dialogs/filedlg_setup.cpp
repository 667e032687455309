#include "dialogs/filedlg_setup.h"

#include <pm/pmerr.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/paths.h"

namespace pm::dialogs {
namespace {

constexpr ULONG kKnownFlags = 0x0fff;
// A caller's text is read up to this many characters, so that a string without its terminator
// costs a short title rather than a read far past it.
constexpr size_t kMaxText = 255;
constexpr size_t kMaxTypes = 256;
// More drive entries than there are drives twice over is a table without its end.
constexpr size_t kMaxDriveEntries = 2 * kDriveCount;

std::string Bounded(PCSZ text, size_t max = kMaxText) {
  return text ? std::string(text, strnlen(text, max)) : std::string();
}

SetupFailure Failure(LONG code, ERRORID error = PMERR_INVALID_PARAMETERS) {
  return SetupFailure{code, error};
}

LONG PathFailureCode(uint32_t rc) {
  switch (rc) {
    case ERROR_INVALID_DRIVE:
      return FDS_ERR_INVALID_DRIVE;
    case ERROR_FILENAME_EXCED_RANGE:
      return FDS_ERR_PATH_TOO_LONG;
    default:
      return FDS_ERR_INVALID_PATHFILE;
  }
}

SetupFailure ReadTypes(const FILEDLG& r, FileDialog* d) {
  if (r.papszITypeList) {
    const PSZ* table = *r.papszITypeList;  // as a pointer: the table is longer than APSZ's one
    for (size_t i = 0;; ++i) {
      PSZ type = table[i];
      if (!type) break;
      if (i == kMaxTypes) return Failure(FDS_ERR_TOO_MANY_FILE_TYPES);
      d->types.push_back(Bounded(type));
    }
  }
  std::string first = Bounded(r.pszIType);
  if (first.empty()) return {};
  for (size_t i = 0; i < d->types.size(); ++i)
    if (strcasecmp(d->types[i].c_str(), first.c_str()) == 0) {
      d->typeIndex = LONG(i);
      return {};
    }
  return Failure(FDS_ERR_INVALID_FILTER);
}

// A drive entry is "D:", "D" or "D:\".
uint32_t DriveOfEntry(PCSZ entry) {
  std::string text = Bounded(entry, 4);
  if (text.size() == 3 && (text[2] == '\\' || text[2] == '/')) text.pop_back();
  return DriveOfName(text);
}

SetupFailure ReadDrives(const FILEDLG& r, FileDialog* d) {
  uint32_t mapped = MappedDriveBits();
  auto isMapped = [&](uint32_t drive) { return drive && (mapped & (1u << (drive - 1))); };
  if (r.papszIDriveList) {
    const PSZ* table = *r.papszIDriveList;
    for (size_t i = 0;; ++i) {
      PSZ entry = table[i];
      if (!entry) break;
      if (i == kMaxDriveEntries) return Failure(FDS_ERR_INVALID_DRIVE);
      uint32_t drive = DriveOfEntry(entry);
      if (!isMapped(drive)) return Failure(FDS_ERR_INVALID_DRIVE);
      if (std::find(d->drives.begin(), d->drives.end(), drive) == d->drives.end())
        d->drives.push_back(drive);
    }
  }
  if (d->drives.empty())
    for (uint32_t drive = 1; drive <= kDriveCount; ++drive)
      if (isMapped(drive)) d->drives.push_back(drive);
  if (d->drives.empty()) return Failure(FDS_ERR_DRIVE_ERROR);
  return {};
}

bool Offered(const FileDialog& d, uint32_t drive) {
  return std::find(d.drives.begin(), d.drives.end(), drive) != d.drives.end();
}

// The name the dialog starts with: a pattern, a folder, a file name, each with or without a drive
// and folders before it, taken on the drive the caller names (pszIDrive) or the current one.
SetupFailure ReadFirstName(const FILEDLG& r, FileDialog* d) {
  if (!std::memchr(r.szFullFile, 0, sizeof r.szFullFile)) return Failure(FDS_ERR_INVALID_PATHFILE);
  uint32_t drive = CurrentDrive();
  if (r.pszIDrive) {
    drive = DriveOfEntry(r.pszIDrive);
    if (!Offered(*d, drive)) return Failure(FDS_ERR_INVALID_DRIVE);
  } else if (!Offered(*d, drive)) {
    drive = d->drives.front();
  }
  if (uint32_t rc = FolderOfDrive(drive, &d->folder); rc != NO_ERROR)
    return Failure(FDS_ERR_INVALID_DRIVE);

  std::string first = r.szFullFile;
  if (first.find_first_not_of(' ') == std::string::npos) return {};
  TypedName typed;
  if (uint32_t rc = InterpretName(d->folder, first, &typed); rc != NO_ERROR)
    return Failure(PathFailureCode(rc));
  if (!Offered(*d, typed.folder.drive)) return Failure(FDS_ERR_INVALID_DRIVE);
  d->folder = typed.folder;
  switch (typed.kind) {
    case TypedName::Kind::kFilter:
      d->pattern = typed.name;
      d->nameText = typed.name;
      break;
    case TypedName::Kind::kFolder:
      break;
    case TypedName::Kind::kFile:
      d->nameText = typed.name;
      break;
  }
  return {};
}

}  // namespace

SetupFailure ReadFileDlgRecord(const FILEDLG& r, FileDialog* d) {
  bool open = r.fl & FDS_OPEN_DIALOG, saveAs = r.fl & FDS_SAVEAS_DIALOG;
  // A modeless dialog would write into the record after WinFileDlg returned; this one does not
  // offer that.
  if ((r.fl & ~kKnownFlags) || (open && saveAs) || (r.fl & FDS_MODELESS))
    return Failure(FDS_ERR_INVALID_DIALOG, PMERR_INVALID_FLAG);
  d->fl = saveAs ? r.fl : r.fl | FDS_OPEN_DIALOG;
  d->userProc = r.pfnDlgProc;
  d->title = r.pszTitle ? Bounded(r.pszTitle) : std::string(saveAs ? "Save As" : "Open");
  d->okText = r.pszOKButton ? Bounded(r.pszOKButton) : std::string("OK");
  if (SetupFailure f = ReadTypes(r, d); f.code != FDS_SUCCESSFUL) return f;
  if (SetupFailure f = ReadDrives(r, d); f.code != FDS_SUCCESSFUL) return f;
  return ReadFirstName(r, d);
}

}  // namespace pm::dialogs
