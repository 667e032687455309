// The profile calls of the C API: opening and closing profiles, and the queries and writes of
// their values. Every failure sets the PM last error; no exception leaves these functions.
#include <pm/pmprf.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

#include "kernel/desktop.h"
#include "shell/profile_lookup.h"
#include "shell/profile_registry.h"
#include "win/core.h"

using namespace pm;
using namespace pm::shell;

namespace {

// Profiles need only the files, but they are PM calls: like every other one they join the
// desktop, and a process that cannot join still gets its profiles.
void Enter() {
  EnsureDesktop();
}

template <class T>
T Fail(uint32_t error, T result) {
  win::SetError(error);
  return result;
}

// Runs a call's body, turning an exception (a failed allocation) into the PM error.
template <class T, class Body>
T Guarded(T onError, Body&& body) {
  try {
    Enter();
    return body();
  } catch (const std::bad_alloc&) {
    return Fail(PMERR_MEMORY_ALLOC, onError);
  } catch (...) {
    return Fail(PMERR_INVALID_PARM, onError);
  }
}

// Names are written through the API as non-empty strings; an empty one could not be listed.
bool UsableName(PCSZ name) {
  return name && *name;
}

ULONG CopyString(std::string_view text, char* out, ULONG capacity) {
  size_t n = std::min<size_t>(text.size(), capacity - 1);
  std::memmove(out, text.data(), n);
  out[n] = '\0';
  return ULONG(n + 1);
}

// The leading decimal integer of a value, kept within the range of a LONG.
bool ParseInteger(std::string_view text, LONG* out) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (i == text.size() || text[i] < '0' || text[i] > '9') return false;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL << 32);
  }
  if (negative) value = -value;
  *out = LONG(std::clamp<long long>(value, std::numeric_limits<LONG>::min(),
                                    std::numeric_limits<LONG>::max()));
  return true;
}

// Applies a write to the file that `hini` names for writing.
BOOL Write(HINI hini, PCSZ app, PCSZ key, const std::function<bool(ProfileData&)>& edit) {
  if (!UsableName(app) || (key && !*key)) return Fail(PMERR_INVALID_PARM, FALSE);
  ProfileTarget target;
  if (uint32_t error = ResolveProfile(hini, true, &target)) return Fail(error, FALSE);
  if (uint32_t error = target.primary->Change(edit)) return Fail(error, FALSE);
  return TRUE;
}

}  // namespace

extern "C" {

HINI PrfOpenProfile(HAB, PCSZ pszFileName) {
  return Guarded<HINI>(0, [&]() -> HINI {
    if (!UsableName(pszFileName)) return Fail(PMERR_INVALID_PARM, HINI(0));
    HINI hini = 0;
    bool damaged = false;
    if (uint32_t error = OpenProfileHandle(pszFileName, &hini, &damaged)) return Fail(error, hini);
    // The profile opens with what could be read; the last error tells that something could not.
    if (damaged) win::SetError(PMERR_INI_FILE_CORRUPT);
    return hini;
  });
}

BOOL PrfCloseProfile(HINI hini) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    if (uint32_t error = CloseProfileHandle(hini)) return Fail(error, FALSE);
    return TRUE;
  });
}

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax) {
  return Guarded<ULONG>(0, [&]() -> ULONG {
    auto* out = static_cast<char*>(pBuffer);
    if (!out || cchBufferMax == 0) return Fail(PMERR_INVALID_PARM, ULONG(0));
    Found found;
    uint32_t error = Lookup(hini, pszApp, pszKey, &found);
    if (!error && found.kind == Found::Kind::kList)
      return ULONG(found.list.CopyTo(out, cchBufferMax));
    if (!error && found.kind == Found::Kind::kValue) {
      return CopyString(found.value.Text(), out, cchBufferMax);
    }
    // A profile that cannot be read still gives the caller its default.
    if (error) win::SetError(error);
    if (pszDefault) return CopyString(pszDefault, out, cchBufferMax);
    out[0] = '\0';
    return error ? 0 : Fail(PMERR_NOT_IN_IDX, ULONG(0));
  });
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    return Write(hini, pszApp, pszKey, [&](ProfileData& data) {
      if (!pszKey) return data.RemoveApp(pszApp);
      if (!pszData) return data.RemoveKey(pszApp, pszKey);
      return data.Set(pszApp, pszKey, ProfileValue{pszData, false});
    });
  });
}

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                         PULONG pulBufferLength) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    if (!pulBufferLength) return Fail(PMERR_INVALID_PARM, FALSE);
    ULONG capacity = *pulBufferLength;
    auto* out = static_cast<char*>(pBuffer);
    *pulBufferLength = 0;
    if (!out && capacity != 0) return Fail(PMERR_INVALID_PARM, FALSE);
    Found found;
    if (uint32_t error = Lookup(hini, pszApp, pszKey, &found)) return Fail(error, FALSE);
    size_t needed = 0;
    if (found.kind == Found::Kind::kList) {
      needed = found.list.Size();
      *pulBufferLength = ULONG(found.list.CopyTo(out, capacity));
    } else if (found.kind == Found::Kind::kValue) {
      needed = found.value.DataSize();
      // A string's data is its text and the zero after it, as PM stores strings.
      size_t n = std::min<size_t>(needed, capacity);
      std::memcpy(out, found.value.bytes.data(), std::min(n, found.value.bytes.size()));
      if (n > found.value.bytes.size()) out[n - 1] = '\0';
      *pulBufferLength = ULONG(n);
    } else {
      return Fail(PMERR_NOT_IN_IDX, FALSE);
    }
    if (needed > capacity) return Fail(PMERR_BUFFER_TOO_SMALL, FALSE);
    return TRUE;
  });
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData, ULONG cchDataLength) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    return Write(hini, pszApp, pszKey, [&](ProfileData& data) {
      if (!pszKey) return data.RemoveApp(pszApp);
      if (!pData) return data.RemoveKey(pszApp, pszKey);
      std::string bytes(static_cast<const char*>(pData), cchDataLength);
      return data.Set(pszApp, pszKey, ProfileValue{std::move(bytes), true});
    });
  });
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen) {
  return Guarded<BOOL>(FALSE, [&]() -> BOOL {
    if (!pulReqLen) return Fail(PMERR_INVALID_PARM, FALSE);
    *pulReqLen = 0;
    Found found;
    if (uint32_t error = Lookup(hini, pszApp, pszKey, &found)) return Fail(error, FALSE);
    if (found.kind == Found::Kind::kNothing) return Fail(PMERR_NOT_IN_IDX, FALSE);
    size_t size = found.kind == Found::Kind::kList ? found.list.Size() : found.value.DataSize();
    *pulReqLen = ULONG(size);
    return TRUE;
  });
}

LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault) {
  return Guarded<LONG>(sDefault, [&]() -> LONG {
    if (!pszApp || !pszKey) return Fail(PMERR_INVALID_PARM, sDefault);
    Found found;
    if (uint32_t error = Lookup(hini, pszApp, pszKey, &found)) return Fail(error, sDefault);
    if (found.kind != Found::Kind::kValue) return sDefault;
    LONG value = sDefault;
    ParseInteger(found.value.Text(), &value);
    return value;
  });
}

}  // extern "C"
