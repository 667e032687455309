// What a profile query finds: a value, a list of application or key names, or nothing. For
// HINI_PROFILE it searches the user profile and then the system profile, and its name lists
// hold the names of both. Used by the query calls only.
#pragma once

#include <pm/pmprf.h>

#include <cstdint>

#include "shell/profile_data.h"

namespace pm::shell {

struct Found {
  enum class Kind { kNothing, kValue, kList };
  Kind kind = Kind::kNothing;
  ProfileValue value;
  NameList list;
};

// A null `app` asks for the application names, a null `key` for the keys of `app`. 0 or the
// PM error of a handle or file that cannot be used.
uint32_t Lookup(HINI hini, const char* app, const char* key, Found* out);

}  // namespace pm::shell
