// pmctl snapshot: a PNG file of the screen or of a window, as the framebuffer holds it.
#include <filesystem>
#include <string>
#include <system_error>

#include "args.h"
#include "context.h"
#include "pmctl.h"
#include "window_info.h"

namespace pmctl {

namespace {

int RunSnapshot(Args& args, Context& context) {
  std::optional<std::string> window = args.Option("--window");
  std::string file = args.Positionals(1, 1)[0];
  if (file.empty()) throw UsageError("the file name is empty");
  // ParseHandle refuses 0, so NULLHANDLE can only mean that --window was left out, and it reaches
  // EmuSnapshot as the request for the whole screen.
  HWND given = window ? ParseHandle(*window, "--window") : NULLHANDLE;

  HAB hab = context.Join();
  HWND hwnd = given ? ResolveHandle(hab, given) : NULLHANDLE;
  if (hwnd) RequireWindow(hwnd);
  // The platform takes OS/2 paths; a shell user gives host paths, relative to the current folder.
  std::error_code error;
  // This overload reports through error instead of throwing, so error has to be tested before the
  // path is used. The path need not exist yet.
  std::filesystem::path host = std::filesystem::absolute(file, error);
  char os2[CCHMAXPATH * 4] = {};
  if (error || EmuOs2Path(host.c_str(), os2, sizeof os2) != NO_ERROR)
    throw Failure(kNotFound, "cannot name " + file + " to the desktop");
  APIRET rc = EmuSnapshot(os2, hwnd);
  // Comes before the switch, so the state of the desktop is looked at before rc is read as a
  // problem with the file or window.
  context.CheckDesktop();
  switch (rc) {
    case NO_ERROR:
      return kOk;
    // Still possible after RequireWindow, because the window can be destroyed between that check
    // and the snapshot.
    case ERROR_INVALID_HANDLE:
      throw Failure(kNotFound, "no window " + HandleText(hwnd));
    case ERROR_INVALID_DATA:
      throw Failure(kNotFound, "window " + HandleText(hwnd) + " has no pel on the screen");
    case ERROR_PATH_NOT_FOUND:
      throw Failure(kNotFound, "cannot write " + file + ": its folder does not exist");
    case ERROR_ACCESS_DENIED:
      throw Failure(kNotFound, "cannot write " + file + ": access denied");
    case ERROR_DISK_FULL:
      throw Failure(kNotFound, "cannot write " + file + ": the disk is full");
    // The one result with the exit code kNoDesktop; the other failures share kNotFound and differ
    // only in their text.
    case ERROR_NOT_READY:
      throw Failure(kNoDesktop, "the desktop has ended");
    // Keeps the raw number in the message, as no text is known for it here.
    default:
      throw Failure(kNotFound, "cannot write " + file + " (error " + std::to_string(rc) + ")");
  }
}

}  // namespace

const Command kSnapshotCommand{
    "snapshot",
    "FILE.png [--window H]",
    "write a PNG file of the screen or of a window",
    "Writes a PNG file of the whole screen, or with --window H of the window's rectangle on\n"
    "the screen (clipped to it), as the programs have drawn it so far; the pointer is not in\n"
    "it. The file is written whole or not at all.\n"
    "\n"
    "Exit codes: 0 written; 1 no such window, the window is not on the screen, or the file\n"
    "cannot be written.",
    RunSnapshot,
};

}  // namespace pmctl
