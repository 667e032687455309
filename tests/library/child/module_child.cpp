// A program linked with libvimb.so, as the debugging program is: it joins the desktop named by
// PM_DESKTOP and checks that the library's initialisation has set up the shared data without
// being asked. Exit code 0 when it has.
#include <vimb/vimb.h>

#include <cstring>

#include "core/shared_data.h"

int main() {
  // Calling the library keeps it among the program's modules whatever the linker's defaults.
  CHAR name[MSGNAME_SIZE];
  if (std::strcmp(ConvertMsgToText(WM_PAINT, name), "WM_PAINT") != 0) return 1;
  PVOID block = nullptr;
  if (DosGetNamedSharedMem(&block, vimb::kSharedDataName, PAG_READ) != NO_ERROR) return 2;
  bool ready = static_cast<vimb::SharedData*>(block)->header.ready == vimb::kSharedDataReady;
  DosFreeMem(block);
  return ready ? 0 : 3;
}
