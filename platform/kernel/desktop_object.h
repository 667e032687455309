// The shared memory objects of desktops: their names, the check that an object is this user's
// own before anything of it is read, making a new one with its space reserved, reading an
// object's header without mapping it, and removing objects whose host is gone. Anybody may put
// an object into /dev/shm under any name, so an object is trusted only when it is a plain file
// of this user, mode 0600, with one name. For desktop.cpp; the rest of the platform uses
// desktop.h.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

#include "kernel/arena.h"

namespace pm {

// Why an object cannot be this user's own desktop (for a message: "belongs to user 1001, not
// to this user", ...); empty when it can be.
std::string DistrustOf(const struct stat& st);

// The host file of a shared memory object name ("/pm-0-x" is /dev/shm/pm-0-x).
std::string ObjectFileOf(const std::string& shmName);

// The objects that may hold desktop `desktop` of this user, primary name (ShmNameOf) first,
// then those that a desktop of that name took because another user's object had its primary
// name. Only names are listed; nothing is opened.
std::vector<std::string> ObjectNamesOf(const std::string& desktop);

enum class ObjectOpen { kOpened, kMissing, kForeign, kFailed };

// Opens an object for reading and writing if it is this user's own; the object is never opened
// otherwise. `why` says what is wrong with a foreign one.
ObjectOpen OpenOwnObject(const std::string& shmName, int* fd, std::string* why);

// Reads the header of an opened object; false when it is smaller than a header.
bool PeekHeader(int fd, ArenaHeader* out);
bool HostOfHeaderAlive(const ArenaHeader& header);

// Whether the opened object, which has no header yet, is still being made: its maker holds the
// object's lock from its creation on (the lock goes with the maker's process), or it was made
// a moment ago, before its maker could take the lock. Else its maker died before the header.
bool BeingMade(int fd);

// Makes the object of a new desktop, `bytes` long with its memory reserved, so that a full
// shared memory file system fails here and not with a fault later. Takes the primary name, or
// a name of its own when another user's object has the primary one. NO_ERROR with `fd` and
// `shmName` set, ERROR_DUPLICATE_NAME when an object of this user has the name,
// ERROR_NOT_ENOUGH_MEMORY (with a message) when the space is not there, ERROR_ACCESS_DENIED.
uint32_t MakeDesktopObject(const std::string& desktop, size_t bytes, int* fd, std::string* shmName);

// Removes this user's desktop objects of this layout whose host ended without removing them,
// and those whose maker died before it wrote a header.
void SweepStaleDesktops();

}  // namespace pm
