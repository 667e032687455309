// What a profile handle names in this process: the handles that PrfOpenProfile gives out, and
// the user and system profiles named by USER_INI and SYSTEM_INI. A file is represented once per
// process however many handles name it, so that they share one view of it. Handles are local
// to the process, as PM's are. Thread-safe.
#pragma once

#include <pm/pmprf.h>

#include <cstdint>
#include <memory>
#include <string>

#include "shell/profile_file.h"

namespace pm::shell {

// The files one call works on.
struct ProfileTarget {
  std::shared_ptr<ProfileFile> primary;
  // HINI_PROFILE on queries: the system profile, searched after the user profile.
  std::shared_ptr<ProfileFile> secondary;
};

// 0 and the files that `hini` names, or the PM error. Writes through HINI_PROFILE go to the
// user profile alone.
uint32_t ResolveProfile(HINI hini, bool forWriting, ProfileTarget* out);

// Opens (creating when missing) the profile at an OS/2 path and gives it a handle; `damaged`
// tells whether the file read was damaged. 0 or the PM error.
uint32_t OpenProfileHandle(const char* os2Path, HINI* out, bool* damaged);
uint32_t CloseProfileHandle(HINI hini);

// The host file of the user or system profile when its variable is unset: os2.ini or
// os2sys.ini in the folder .pm of the home folder. Empty when there is no home folder.
std::string DefaultProfilePath(bool system);

}  // namespace pm::shell
