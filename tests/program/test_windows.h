// What the test program zoravent_test_windows shows (test_windows.cpp says more), for the tests
// that look at its windows through the debugging program.
#pragma once

#include <pm/pm.h>

namespace zoravent::test {

inline constexpr PCSZ kMainTitle = "Test Windows";
inline constexpr PCSZ kTabbedTitle = "Tabbed\ttitle\twith tabs";
inline constexpr PCSZ kCameTitle = "Test Window Came";
inline constexpr PCSZ kWentTitle = "Test Window Went";
inline constexpr PCSZ kClientClass = "TestClient";
inline constexpr PCSZ kEightClass = "TestEightWords";
inline constexpr PCSZ kNoWordsClass = "TestNoWords";
inline constexpr PCSZ kManyClass = "TestManyWords";
inline constexpr ULONG kManyBytes = 2048;
inline constexpr ULONG ManyWord(ULONG i) {
  return 0xC0DE0000u | i;
}
// Ids of the client's windows.
inline constexpr USHORT kEightId = 11;
inline constexpr USHORT kNoWordsId = 12;
inline constexpr USHORT kManyId = 13;
inline constexpr USHORT kListId = 14;
inline constexpr USHORT kWatchId = 15;
// Commands of the client.
inline constexpr USHORT kCmdCome = 1001;
inline constexpr USHORT kCmdGo = 1002;

}  // namespace zoravent::test
