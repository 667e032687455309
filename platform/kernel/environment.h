// The two views of a process's environment (ENVIRONMENT.md beside this file has the rule). The
// host view, environ and getenv, is what host programs and libraries read: host paths, ':'
// between the items of a list. The OS/2 view, DosScanEnv and the environment area of the PIB,
// is what OS/2 programs, the library and the platform's own OS/2 services read: OS/2 paths, ';'
// between items. Only the path variables differ between the two; this unit converts them. It
// is not for variables of the platform itself (PM_DESKTOP, PM_DRIVES, ...), which are host
// variables and read with getenv.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pm {

enum class PathVariable { kNone, kList, kSingle };

// Whether a variable holds a list of paths (PATH, HELP, ...), one path (TMP, USER_INI, ...) or
// neither. Names are compared exactly, as the host compares them.
PathVariable PathVariableOf(std::string_view name);

// True when a value is in OS/2 form already: it holds ';' or '\', or starts with a drive.
bool InOs2Form(std::string_view value);

// The OS/2 form of the host value of a path variable (a value in OS/2 form is kept as it is);
// empty when nothing of it lies on a mapped drive. Other variables keep their value.
std::optional<std::string> Os2ValueOf(std::string_view name, std::string_view hostValue);

// The host form of the OS/2 value of a path variable (a value in host form is kept as it is);
// empty when nothing of it names a folder of the host. Other variables keep their value.
std::optional<std::string> HostValueOf(std::string_view name, std::string_view os2Value);

// Whole environments as "NAME=value" entries. The OS/2 view always has TMP: the OS/2 form of
// the host's TMP, else of TMPDIR, else of /tmp.
std::vector<std::string> Os2EnvironmentOf(const std::vector<std::string>& hostEntries);
std::vector<std::string> HostEnvironmentOf(const std::vector<std::string>& os2Entries);

// The calling process's OS/2 view as an environment area ("NAME=value\0...\0\0"), made from
// its host environment as that is now. The area stays valid until the process ends, also after
// a change of the host environment has made a newer one. Does not join a desktop.
const char* Os2EnvironmentArea();

// One variable of the calling process's OS/2 view; false when it has none of that name.
bool Os2Variable(std::string_view name, std::string* value);

}  // namespace pm
