// OS/2 paths over the host file system: the drive map (C: is / unless PM_DRIVES says otherwise),
// the current drive and each drive's current directory, and the translation of OS/2 paths to
// host paths and back. Every part of the platform that opens a file by an OS/2 name goes through
// here. The state is per process, as OS/2 keeps it; nothing here touches the arena.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pm {

inline constexpr uint32_t kDriveCount = 26;  // drive 1 is A:, 26 is Z:

// What an OS/2 path resolves to.
struct ResolvedPath {
  std::string host;     // absolute host path; names found on the host keep their host case
  uint32_t drive = 0;   // the drive it lies on, 1 = A:
  bool isRoot = false;  // it names the root folder of its drive
};

// Resolves an OS/2 path: a drive letter or the current drive, `\` or `/` as separators, "." and
// ".." folded (never above the root), relative paths against the drive's current directory, and
// every name that does not exist in its exact case matched without regard to case (one match
// wins; of several, the first in sorted order). Names that match nothing are kept as written,
// so that new files can be created. The empty path is the current directory.
// NO_ERROR, ERROR_INVALID_DRIVE, ERROR_FILENAME_EXCED_RANGE or ERROR_INVALID_NAME.
uint32_t ResolveOs2Path(std::string_view os2, ResolvedPath* out);

// ResolveOs2Path for callers that only need the host path; ERROR_INVALID_PARAMETER for null.
uint32_t HostPathOf(const char* os2, std::string* host);

// The OS/2 path of a host path (relative host paths are taken from the host's current
// directory): the drive whose folder is the longest prefix, then the rest with `\`.
// NO_ERROR, ERROR_PATH_NOT_FOUND (no drive holds it) or ERROR_FILENAME_EXCED_RANGE.
uint32_t Os2PathOf(std::string_view host, std::string* os2);

// Replaces the drive map: C: is / and `map` ("D=/srv/data;E=/mnt", null for none) adds or
// changes drives. The current drive becomes C:, whose current directory follows the host's;
// every other drive starts at its root. The first use of paths does this with PM_DRIVES.
void ConfigureDrives(const char* map);

// The current drive (1 = A:), and a bit per mapped drive (bit 0 = A:).
uint32_t CurrentDrive();
uint32_t MappedDriveBits();

// The host folder of a drive's root; empty when the drive is not mapped.
std::string DriveRootOf(uint32_t drive);

// The current directory of a drive as a host path. For the current drive that is the host's
// current directory while it lies on the drive. NO_ERROR or ERROR_INVALID_DRIVE.
uint32_t CurrentDirOf(uint32_t drive, std::string* host);

// Makes `drive` the current drive and moves the host's current directory to the drive's current
// directory, so that relative host paths keep meaning what OS/2 paths mean.
// NO_ERROR, ERROR_INVALID_DRIVE, or ERROR_NOT_READY when the drive's folder is gone.
uint32_t SetCurrentDrive(uint32_t drive);

// Sets the current directory of `drive` to the existing host folder `host` (which lies on the
// drive); for the current drive the host's current directory moves with it.
// NO_ERROR, ERROR_INVALID_DRIVE, ERROR_PATH_NOT_FOUND or ERROR_ACCESS_DENIED.
uint32_t SetCurrentDirOf(uint32_t drive, const std::string& host);

// The OS/2 form of a host path below a drive root: "sub\dir" for root + "/sub/dir".
std::string RelativeOs2Dir(const std::string& root, const std::string& host);

}  // namespace pm
