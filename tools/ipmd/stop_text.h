// What ipmd.exe says about a breakpoint and a stop of the application: the address a user gives,
// the name of a message, the lines of the list and of the log. Pure functions, without a desktop.
#pragma once

#include <pm/pm.h>

#include <cstdint>
#include <optional>
#include <string>

namespace ipmd {

// A code address as a user or a debugging program gives one: hexadecimal digits in any case,
// with or without "0x"; nullopt for anything else or a number wider than 64 bits.
std::optional<uint64_t> ParseAddress(const std::string& text);

// "WM_PAINT" for a message the platform's tools know, "WM_USER+0x0005" above WM_USER, else the
// number in hexadecimal ("0x0FFF").
std::string MessageText(ULONG msg);

// The window procedure's arguments at a stop; no message when the registers could not say.
struct StopArguments {
  std::optional<ULONG> msg;
  HWND hwnd = NULLHANDLE;
};

// "stopped at ADDR in FUNC: WM_PAINT (0x0023) to 0x8000001A" for the list ("in FUNC" when the
// function is known), "stop ADDR WM_PAINT 0x8000001A" for the log; "unknown" for the message
// when it could not be read.
std::string StopListLine(const std::string& address, const std::string& function,
                         const StopArguments& args);
std::string StopLogLine(const std::string& address, const StopArguments& args);

}  // namespace ipmd
