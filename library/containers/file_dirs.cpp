// The directory of the system or user profile, and the current drive and directory as one path.
#include <vimb/vimbcont.h>

#include <algorithm>
#include <cstring>

extern "C" {

PSZ FileDirGetINI(BYTE which, USHORT cbOut, PSZ pszOut) {
  if (!pszOut || cbOut == 0) return pszOut;
  *pszOut = '\0';
  PCSZ variable = which == 0 ? "SYSTEM_INI" : (which == 1 ? "USER_INI" : nullptr);
  PCSZ value = nullptr;
  if (!variable || DosScanEnv(variable, &value) != NO_ERROR || !value) return pszOut;
  // Only an all-lowercase or all-capital extension is recognised; for a name such as "Os2.Ini" the
  // result stays empty.
  const char* extension = std::strstr(value, ".ini");
  if (!extension) extension = std::strstr(value, ".INI");
  if (!extension) return pszOut;
  const char* backslash = extension;
  while (backslash > value && *backslash != '\\') --backslash;
  if (*backslash != '\\') return pszOut;
  // The backslash stays in the result: "C:\OS2\OS2.INI" gives the 7 characters "C:\OS2\". With
  // cbOut 5 only "C:\O" is copied, so that the NUL still fits.
  size_t length = std::min(size_t(backslash - value + 1), size_t(cbOut - 1));
  std::memcpy(pszOut, value, length);
  pszOut[length] = '\0';
  return pszOut;
}

PSZ FileDirQueryCurDir(PSZ pszOut, USHORT cbOut) {
  if (!pszOut) return pszOut;
  std::memset(pszOut, 0, cbOut);
  // "D:\" and its NUL need four characters.
  if (cbOut < 4) return pszOut;
  ULONG drive = 0, mapped = 0;
  if (DosQueryCurrentDisk(&drive, &mapped) != NO_ERROR || drive < 1 || drive > 26) return pszOut;
  ULONG room = cbOut - 3U;
  // DosQueryCurrentDir gives the path without drive and leading backslash, hence the three
  // characters left free in front. When it fails, the tail is cleared and the caller gets the
  // root, such as "C:\".
  if (DosQueryCurrentDir(drive, reinterpret_cast<PBYTE>(pszOut + 3), &room) != NO_ERROR)
    std::memset(pszOut + 3, 0, cbOut - 3U);
  pszOut[0] = char(64 + drive);
  pszOut[1] = ':';
  pszOut[2] = '\\';
  return pszOut;
}

}  // extern "C"
