/* VIMB's core: the uniform error report, the output log and its names, and the allocator that
 * every dynamic block of the program and the library comes from. Include <vimb/vimb.h>, not
 * this. */
#ifndef VIMB_VIMBCORE_H
#define VIMB_VIMBCORE_H

#include <pm/pm.h>

PM_EXTERN_C_BEGIN

/* Log kinds of FileGetName. */
#define LOG_ERROR 0  /* VIMB.err */
#define LOG_OUTPUT 1 /* VIMB.out */

/* Room of the buffers that hold a log file's path or one composed report. */
#define REPORT_TEXT_SIZE 256

/* Sounds the error alarm and asks the user, in the message box "Utility .dll Error", whether
 * the process shall end after a failure at call usNumber of function pszFunction. With
 * ulReturnCode 0 the box shows the calling thread's PM last error. Returns the box's answer
 * (MBID_NO, or MBID_ERROR when no box could be shown); does not return when the user answers
 * Yes. */
ULONG APIENTRY ReportError(PCSZ pszFunction, USHORT usNumber, ULONG ulReturnCode);

/* Appends "LABEL:  Time T,  " and the formatted text (cut at 255 characters) to the output log
 * in one write; no line break is added. 0 when the text was written and the file closed. */
LONG APIENTRY ReportArgs(PCSZ pszLabel, PCSZ pszFormat, ...);

/* Writes the path of the log of the given kind (in the folder TMP names, the root of the
 * current drive without TMP) into pszBuffer, which holds REPORT_TEXT_SIZE bytes, and returns
 * pszBuffer. A path too long for the buffer leaves it empty, and no log is written there. */
PSZ APIENTRY FileGetName(UCHAR kind, PSZ pszBuffer);

/* Allocates (*ppv empty, cb not 0), resizes (*ppv set, cb not 0) or releases (*ppv set, cb 0)
 * a block of the calling process's heap; every call of the system takes its turn under the
 * named mutex "\SEM32\VIMBMEM". 0 on success, 1 on failure: no memory (*ppv stays empty), a
 * refused resize (*ppv still names the old block, unchanged and still the caller's), nothing to
 * release, or a NULL ppv. */
ULONG APIENTRY MemManager(PPVOID ppv, ULONG cb);

/* Copies count bytes forward, one by one; 0 or less, or a NULL pointer, copies nothing. Returns
 * the bytes copied. */
SHORT APIENTRY MemCopy(PVOID pvDest, PVOID pvSource, SHORT count);

PM_EXTERN_C_END

#endif
