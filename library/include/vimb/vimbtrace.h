/* VIMB message tracing: the names of PM messages and of the library's own messages. Include
 * <vimb/vimb.h>, not this. */
#ifndef VIMB_VIMBTRACE_H
#define VIMB_VIMBTRACE_H

#include <pm/pm.h>

PM_EXTERN_C_BEGIN

/* A message name has at most 22 characters; the buffer takes them and the zero. */
#define MSGNAME_SIZE 23

/* Writes the name under which message msg is declared ("WM_PAINT", "HKM_SUSPEND") into
 * pszBuffer, or the empty string when the number has no name, and returns pszBuffer. The whole
 * 32-bit number counts: every number above 0xFFFF has no name. */
PSZ APIENTRY ConvertMsgToText(ULONG msg, PSZ pszBuffer);

PM_EXTERN_C_END

#endif
