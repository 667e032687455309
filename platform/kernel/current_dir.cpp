// DosQueryCurrentDisk, DosQueryCurrentDir, DosSetDefaultDisk and DosSetCurrentDir over the drive
// state of the path unit.
#include <pm/pmdos.h>
#include <pm/pmerr.h>

#include <cstring>
#include <string>

#include "kernel/paths.h"

using namespace pm;

extern "C" {

APIRET APIENTRY DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical) {
  if (!pdisknum || !plogical) return ERROR_INVALID_PARAMETER;
  *pdisknum = CurrentDrive();
  *plogical = MappedDriveBits();
  return NO_ERROR;
}

APIRET APIENTRY DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf) {
  if (!pcbBuf || (!pBuf && *pcbBuf)) return ERROR_INVALID_PARAMETER;
  // Drive numbers start at 1 for A:, and 0 selects whichever drive is current.
  ULONG drive = disknum == 0 ? CurrentDrive() : disknum;
  if (drive > kDriveCount) return ERROR_INVALID_DRIVE;
  std::string host;
  ULONG rc = CurrentDirOf(drive, &host);
  if (rc != NO_ERROR) return rc;
  std::string dir = RelativeOs2Dir(DriveRootOf(drive), host);
  // The count includes the closing zero, so a 5-character directory needs 6 bytes. As at least 1
  // byte is needed, a null pBuf with a size of 0 ends here with the needed size and never reaches
  // the copy.
  if (dir.size() + 1 > *pcbBuf) {
    *pcbBuf = ULONG(dir.size() + 1);
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memcpy(pBuf, dir.c_str(), dir.size() + 1);
  return NO_ERROR;
}

APIRET APIENTRY DosSetDefaultDisk(ULONG disknum) {
  if (disknum == 0 || disknum > kDriveCount) return ERROR_INVALID_DRIVE;
  return SetCurrentDrive(disknum);
}

APIRET APIENTRY DosSetCurrentDir(PCSZ pszDir) {
  if (!pszDir) return ERROR_INVALID_PARAMETER;
  if (!*pszDir) return ERROR_PATH_NOT_FOUND;
  ResolvedPath resolved;
  ULONG rc = ResolveOs2Path(pszDir, &resolved);
  if (rc != NO_ERROR) return rc;
  // The directory is set for the drive that the path resolved to; making that drive current is
  // left to DosSetDefaultDisk.
  return SetCurrentDirOf(resolved.drive, resolved.host);
}

}  // extern "C"
