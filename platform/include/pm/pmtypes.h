/* Basic OS/2 types of the emulated environment. Widths follow OS/2: ULONG and LONG are 32-bit,
 * USHORT and SHORT 16-bit; pointer types take the host's width. Include <pm/pm.h>, not this. */
#ifndef PM_PMTYPES_H
#define PM_PMTYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define PM_EXTERN_C_BEGIN extern "C" {
#define PM_EXTERN_C_END }
#else
#define PM_EXTERN_C_BEGIN
#define PM_EXTERN_C_END
#endif

#define APIENTRY
#define EXPENTRY
#define APIRET ULONG

typedef uint8_t BYTE;
typedef uint8_t UCHAR;
typedef char CHAR;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint32_t BOOL;
typedef void VOID;
/* An integer as wide as a pointer on this host (thread arguments, message parameters). */
typedef uintptr_t ULONG_PTR;

typedef BYTE *PBYTE;
typedef UCHAR *PUCHAR;
typedef CHAR *PCHAR;
typedef SHORT *PSHORT;
typedef USHORT *PUSHORT;
typedef LONG *PLONG;
typedef ULONG *PULONG;
typedef BOOL *PBOOL;
typedef void *PVOID;
typedef PVOID *PPVOID;
typedef char *PSZ;
typedef const char *PCSZ;
typedef PSZ *PPSZ;

typedef ULONG LHANDLE;
typedef LHANDLE HMODULE;
typedef LHANDLE PID;
typedef LHANDLE TID;
typedef LHANDLE HEV;
typedef LHANDLE HMTX;
typedef LHANDLE HSEM;
typedef LHANDLE HDIR;
typedef LHANDLE HFILE;
typedef HMODULE *PHMODULE;
typedef PID *PPID;
typedef TID *PTID;
typedef HEV *PHEV;
typedef HMTX *PHMTX;
typedef HDIR *PHDIR;

typedef int (*PFN)(void);
typedef PFN *PPFN;

#define NULLHANDLE ((LHANDLE)0)
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAKEULONG(l, h) ((ULONG)(((USHORT)(l)) | ((ULONG)((USHORT)(h))) << 16))
#define MAKELONG(l, h) ((LONG)MAKEULONG(l, h))
#define MAKEUSHORT(l, h) ((USHORT)(((UCHAR)(l)) | ((USHORT)((UCHAR)(h))) << 8))
#define LOUSHORT(l) ((USHORT)((ULONG)(l)))
#define HIUSHORT(l) ((USHORT)(((ULONG)(l) >> 16) & 0xffff))
#define LOUCHAR(w) ((UCHAR)(w))
#define HIUCHAR(w) ((UCHAR)(((USHORT)(w) >> 8) & 0xff))

#define CCHMAXPATH 260
#define CCHMAXPATHCOMP 256

typedef struct _POINTL {
  LONG x;
  LONG y;
} POINTL, *PPOINTL;

typedef struct _RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
} RECTL, *PRECTL;

typedef struct _SIZEL {
  LONG cx;
  LONG cy;
} SIZEL, *PSIZEL;

#endif
