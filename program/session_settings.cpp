/*
 * Reads a session's settings from the profile and gives the caller's default, or "not confirmed",
 * when there is no profile or the query returns zero.
 */
#include "session_settings.h"

#include <cstring>

namespace zoravent {

void ReadSetting(HINI hini, PCSZ app, PCSZ key, PCSZ fallback, CHAR (&value)[kSettingSize]) {
  value[0] = 0;
  if (!hini || !PrfQueryProfileString(hini, app, key, fallback, value, sizeof value)) {
    std::strncpy(value, fallback, sizeof value - 1);
    // strncpy writes no zero when the fallback fills all the room it is given.
    value[sizeof value - 1] = 0;
  }
}

bool SettingConfirmed(HINI hini, const SessionProgram& program) {
  CHAR flag[2] = {};
  if (!hini || !PrfQueryProfileString(hini, program.app, kConfirmedKey, "N", flag, sizeof flag))
    return false;
  return flag[0] != 'N';
}

}  // namespace zoravent
