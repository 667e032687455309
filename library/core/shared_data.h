// The library's shared data segment: one named block of the desktop's shared memory, at the
// same address in every process that loads the library, where the library keeps the records
// that its hook procedures in other processes hand to their callers. Reach it only through
// SharedDataGet.
#pragma once

#include <pm/pm.h>

#include "inspect/mouse_capture_record.h"
#include "inspect/process_info_records.h"
#include "trace/hook_mode_block.h"
#include "trace/kb_hook.h"

namespace vimb {

inline constexpr char kSharedDataName[] = "\\SHAREMEM\\VIMB\\DATA";
inline constexpr ULONG kSharedDataMagic = 0x424D4956;  // "VIMB" in memory order
// Bumped whenever a record of the block changes its layout: processes of two builds of the
// library must not share a block they read differently.
inline constexpr ULONG kSharedDataVersion = 4;
inline constexpr ULONG kSharedDataReady = 0x59444552;  // "REDY"
// Fixed, so that the records of every later service fit without moving the block.
inline constexpr ULONG kSharedDataBytes = 64 * 1024;

struct SharedDataHeader {
  ULONG magic;
  ULONG version;
  ULONG cb;     // size of the block
  ULONG ready;  // kSharedDataReady once the creator has laid the block out; read atomically
};

// The block's layout. The services' records (hook state, trigger tables, the hook mode blocks
// with their journal rings) follow the header as they are built.
struct SharedData {
  SharedDataHeader header;
  ProcessInfoControl processInfoControl;
  ProcessInfoRecord processInfoRecord;
  MouseCapture mouseCapture;
  HookModes hookModes;  // the journal modes
  KBHookState kbHook;
};
static_assert(sizeof(SharedData) <= kSharedDataBytes);

// The block, obtained on first use in this process: created when no process of the desktop has
// it yet, else taken over. nullptr when the desktop has no room or holds a block of another
// layout; the next call tries again. Any thread may call it.
SharedData* SharedDataGet();

// Gives up this process's reference to the block; the block ends with the last reference. Only
// for the library's termination, when no thread uses the block any more.
void SharedDataRelease();

}  // namespace vimb
