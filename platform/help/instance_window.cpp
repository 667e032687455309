/*
 * Routes the messages of the help object window to the Instance that the registry holds for it.
 * InstanceProc looks the instance up on each message, passes help manager messages through
 * Dispatch and leaves the rest to PM. The classes must be registered before CreateInstanceWindow
 * can succeed.
 */
#include "help/instance_window.h"

#include <cstdio>
#include <exception>
#include <new>

#include "help/help_window.h"
#include "help/instance.h"
#include "help/registry.h"
#include "win/core.h"

namespace pm::help {
namespace {

constexpr const char* kInstanceClass = "PMHelpInstance";

bool InstanceMessage(ULONG msg) {
  return msg == kHelpRequestMsg || (msg > HM_MSG_BASE && msg <= HM_SET_HELP_LIBRARY_NAME) ||
         msg == HM_QUERY;
}

MRESULT Dispatch(Instance& instance, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != kHelpRequestMsg) return instance.Message(msg, mp1, mp2);
  auto* request = static_cast<const HelpRequest*>(PVOIDFROMMP(mp1));
  if (!win::ParamPointerUsable(request, sizeof *request)) return MRFROMLONG(FALSE);
  instance.Request(HelpRequest(*request));
  return MRFROMLONG(TRUE);
}

MRESULT EXPENTRY InstanceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Instance* instance = FindInstance(hwnd);
  if (!instance) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (msg == WM_DESTROY) {
    DropAssociations(hwnd);
    instance->Close();
    // When the application destroys the window from inside a running message, the count is still
    // above zero, so removal is left to the Leave of the outer call.
    if (instance->Idle()) TakeInstance(hwnd);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  if (!InstanceMessage(msg)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  instance->Enter();
  MRESULT result = nullptr;
  try {
    result = Dispatch(*instance, msg, mp1, mp2);
  } catch (const std::bad_alloc&) {
    // No exception may pass into PM, and Leave below has to run to balance Enter. A help request
    // answers a boolean, so it gets TRUE rather than an error code.
    result = msg == kHelpRequestMsg ? MRFROMLONG(TRUE) : MRFROMLONG(HMERR_NO_MEMORY);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pm: help instance: %s\n", e.what());
    result = MRFROMLONG(HMERR_HELP_INST_CALLED_INVALID);
  }
  if (instance->Leave()) TakeInstance(hwnd);
  return result;
}

}  // namespace

void RegisterHelpClasses(HAB hab) {
  WinRegisterClass(hab, kInstanceClass, InstanceProc, 0, 0);
  HelpWindow::Register(hab);
}

HWND CreateInstanceWindow() {
  return WinCreateWindow(HWND_OBJECT, kInstanceClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM, 0,
                         nullptr, nullptr);
}

}  // namespace pm::help
