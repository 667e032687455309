/* VIMB message tracing: the names of PM messages and of the library's own messages, and the
 * trace of messages to the output log. Include <vimb/vimb.h>, not this. */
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

/* The room of the name buffer that the trace hands to a caller's name callback: a name of at
 * most 23 characters and the zero. */
#define MSGNAME_CALLBACK_SIZE 24

/* A caller's names for its own messages, of the same form as ConvertMsgToText: it is asked only
 * for a number that has no name in the library, may write a name into pszBuffer (or leave it
 * empty) and its result is not used. */
typedef PSZ(APIENTRY* PFNMSGNAME)(ULONG msg, PSZ pszBuffer);

/* Appends one trace line for a message to the output log ("VIMB.out" in the folder TMP names):
 * the label, the PM system time, window, name (or number) of the message, its parameters and
 * the result mr, in two text lines. pfnName (may be NULL) names messages the library does not
 * know. 0 when the line was written and the log closed, non-zero otherwise. */
LONG APIENTRY ReportMsg(PCSZ pszLabel, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT mr,
                        PFNMSGNAME pfnName);
/* The same for a queue message record; non-zero, writing nothing, for a NULL record. */
LONG APIENTRY ReportQmsg(PCSZ pszLabel, PQMSG pqmsg, MRESULT mr, PFNMSGNAME pfnName);

PM_EXTERN_C_END

#endif
