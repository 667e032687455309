/* Profiles (PMSHAPI) of the emulated environment: named settings kept in files, grouped by
 * application and key, each value a string or binary data. The files are readable text and are
 * rewritten whole and atomically on every change; every process that opens a file sees the
 * changes that the others make. */
#ifndef PM_PMPRF_H
#define PM_PMPRF_H

#include <pm/pmtypes.h>
#include <pm/pmwin.h>

PM_EXTERN_C_BEGIN

typedef LHANDLE HINI;
typedef HINI* PHINI;

/* HINI_PROFILE searches the user profile and then the system profile on queries; writes
 * through it go to the user profile. USER_INI and SYSTEM_INI name the two files (OS/2 paths);
 * unset, they are os2.ini and os2sys.ini in the folder .pm of the user's home folder. */
#define HINI_PROFILE ((HINI)0)
#define HINI_USERPROFILE ((HINI)-1L)
#define HINI_SYSTEMPROFILE ((HINI)-2L)
#define HINI_USER HINI_USERPROFILE
#define HINI_SYSTEM HINI_SYSTEMPROFILE

/* Opens the profile file, creating an empty one when it does not exist. A file that is not a
 * profile fails with PMERR_INI_FILE_CORRUPT; a damaged one opens with what could be read, and
 * PMERR_INI_FILE_CORRUPT is left as the last error. Any HAB, 0 included, is accepted. */
HINI APIENTRY PrfOpenProfile(HAB hab, PCSZ pszFileName);
BOOL APIENTRY PrfCloseProfile(HINI hini);

/* With pszApp NULL, the names of all applications; with pszKey NULL, the keys of pszApp: each
 * name followed by a zero, the list ended by another zero, cut after the last whole name that
 * fits. Otherwise the value as a string, cut to cchBufferMax - 1 characters. Answers the bytes
 * written including the final zero; for a missing value, pszDefault (or 0 when it is NULL). */
ULONG APIENTRY PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault,
                                     PVOID pBuffer, ULONG cchBufferMax);
/* Stores pszData as a string; NULL deletes the key, and pszKey NULL the whole application. */
BOOL APIENTRY PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);

/* The value's bytes (a string reads with its terminating zero) or the name lists as above.
 * *pulBufferLength is the buffer's size on entry and the bytes copied on return; a value that
 * does not fit is cut and answers FALSE with PMERR_BUFFER_TOO_SMALL. */
BOOL APIENTRY PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                                  PULONG pulBufferLength);
/* Stores binary data; pData NULL deletes the key, and pszKey NULL the whole application. */
BOOL APIENTRY PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData,
                                  ULONG cchDataLength);

/* The size PrfQueryProfileData needs for the value or the name list. */
BOOL APIENTRY PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);

/* The decimal integer at the start of the value (blanks and a sign allowed, kept within the
 * range of a LONG), or sDefault when the value is missing or starts with no digit. */
LONG APIENTRY PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault);

/* Profile errors (WinGetLastError). */
#define PMERR_INVALID_INI_FILE_HANDLE 0x1115
#define PMERR_OPENING_INI_FILE 0x1301
#define PMERR_INI_FILE_CORRUPT 0x1302
#define PMERR_INVALID_PARM 0x1303
#define PMERR_NOT_IN_IDX 0x1304
#define PMERR_INI_WRITE_FAIL 0x1306
#define PMERR_MEMORY_ALLOC 0x1309
#ifndef PMERR_BUFFER_TOO_SMALL
#define PMERR_BUFFER_TOO_SMALL 0x110B
#endif

PM_EXTERN_C_END

#endif
