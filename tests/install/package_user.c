/* A program outside the tree that finds the platform and the library the usual ways (pkg-config,
 * CMake's find_package) and uses both: a window of its own and the library's class index of it.
 * Exit code 0 when both behaved. */
#include <stdio.h>
#include <vimb/vimb.h>

int main(void) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hab || !hmq) {
    fprintf(stderr, "package_user: no message queue\n");
    return 1;
  }
  HWND hwnd = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "outside", 0, 0, 0, 10, 10, NULLHANDLE,
                              HWND_TOP, 1, NULL, NULL);
  char cls[CLASSNAME_SIZE] = "";
  WinQueryClassName(hwnd, sizeof cls, cls);
  USHORT index = ClassNameQueryIndex(cls);
  WinDestroyWindow(hwnd);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  if (index != CLASSINDEX_FRAME) {
    fprintf(stderr, "package_user: class \"%s\" has index %u, not %u\n", cls, (unsigned)index,
            (unsigned)CLASSINDEX_FRAME);
    return 1;
  }
  printf("package user done\n");
  return 0;
}
