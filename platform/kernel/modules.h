// Modules of the desktop (DosLoadModule and friends, EMU_MODULE_INITTERM): the executable of
// every process, libpm and every shared library of ours, with desktop-wide use counts in the
// arena so that a library's initialisation runs when the first process of the desktop loads it
// and its termination when the last one frees it. HMODULE values are the same in every process.
// The functions below are for the rest of the platform; programs use the DOS calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <pm/pmtypes.h>

#include "kernel/handles.h"
#include "kernel/process_table.h"
#include "kernel/semaphores.h"

namespace pm {

inline constexpr size_t kMaxModules = 256;
inline constexpr size_t kModulePathMax = 1024;  // host path, with the terminating zero
inline constexpr size_t kModuleNameMax = 64;
// How long a module call waits for the desktop's loader, which one initialisation or termination
// routine at a time holds, before it gives up: a routine that never returns must not stop the
// loading of every process of the desktop.
inline constexpr uint32_t kLoaderWaitMs = 2000;

struct ModuleRecord {
  char path[kModulePathMax];     // canonical host path
  char name[kModuleNameMax];     // module name: upper case, no folder, no extension
  uint32_t isExecutable;         // a program, which other processes cannot load
  uint16_t refs[kMaxProcesses];  // per process table slot: loads plus the implicit reference
};

// The root record (ArenaRoot::kModules). A module's use count is the number of processes that
// reference it. Every change of references goes under the loader lock (held across the
// initialisation and termination routines, so that they run one at a time in the desktop, as
// OS/2's loader runs them) and the arena lock (held only for the change itself); a routine that
// waits for another process to load or free a module therefore waits for ever. Library
// constructors and destructors run inside the host's loader and only record; the module call
// that loaded the library, or joining, registers it. A registered library with a routine stays
// mapped until its process ends, so that the routine can still run when the process frees it
// with DosFreeModule or leaves the desktop; a plain dlclose does not free it.
struct ModuleTable {
  MutexCore loaderLock;
  SlotTable<ModuleRecord, kMaxModules, HandleKind::kModule> modules;
};

ModuleTable& Modules();

// The module name of a file: its base name up to the first '.', without the leading "lib" of a
// shared object, in upper case: libvimb.so is VIMB, ipmd.exe is IPMD, sampleapp is SAMPLEAPP.
void ModuleNameOf(const char* path, char (&name)[kModuleNameMax]);

// The canonical host path of this process's program, and of the loaded object (program or
// library) that holds `address` (empty for an address outside every one): the form the module
// records keep, whatever name the program was started by.
std::string ProgramFile();
std::string ModuleFileOf(const void* address);

// The calling process's executable, registered on first use; 0 without a desktop. For the PIB.
HMODULE ExecutableModule();

// The module that holds `address` in this process and the address's offset in it, registering
// the library as a module of the process if nobody did yet. False for an address outside every
// loaded object.
bool ModuleFromAddress(const void* address, HMODULE* module, uintptr_t* offset);

// The address at `offset` in `module` in this process, loading the module with dlopen if the
// process has not loaded it yet (it stays loaded until the process leaves the desktop). Null for
// an unknown module, a program other than this process's own, or an offset outside the module.
// So a procedure that one process installed as a hook can run in another. Must not be called
// with the arena lock held (loading runs the module's initialisation).
void* AddressInModule(HMODULE module, uintptr_t offset);

// How many processes use a module (0 for an unknown one), for tests and tools. Takes the lock.
uint32_t ModuleUseCount(HMODULE module);

}  // namespace pm
