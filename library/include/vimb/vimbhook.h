/* VIMB's client hooks: the journal modes, which watch, record or play the desktop's input for a
 * client program, and the keyboard hook, which tells a client of a hot key pressed anywhere.
 * Include <vimb/vimb.h>, not this. */
#ifndef VIMB_VIMBHOOK_H
#define VIMB_VIMBHOOK_H

#include <pm/pm.h>

PM_EXTERN_C_BEGIN

/* The library's own messages of the journal modes. HKM_INSTALL asks the owner window to call
 * HookInstall with its block on its own thread; the others are names only. */
#define HKM_DONE 0x1001
#define HKM_INSTALL 0x1002
#define HKM_RELEASE 0x1003
#define HKM_SUSPEND 0x1004

/* The modes of HookModeInit and HookModeQuery. */
#define HOOKMODE_NONE 0
#define HOOKMODE_INPUT 1  /* every input message any application takes (HK_INPUT) */
#define HOOKMODE_PLAY 2   /* journal playback, playing (HK_JOURNALPLAYBACK) */
#define HOOKMODE_PAUSED 3 /* journal playback, paused */
#define HOOKMODE_RECORD 4 /* journal record (HK_JOURNALRECORD) */

/* WM_SEM1 bits (first parameter) that the journal modes and the keyboard hook post to their
 * owner windows. Pending WM_SEM1 messages merge by OR, so one message may carry several. */
#define HOOK_SEM_CHANGED 0x0001     /* mode or suspension changed */
#define KBHOOK_SEM_RELEASED 0x0002  /* keyboard hook released */
#define HOOK_SEM_ENDED 0x0008       /* the mode has ended: its thread is gone */
#define KBHOOK_SEM_INSTALLED 0x0010 /* keyboard hook installed */
#define KBHOOK_SEM_FIRED 0x0080     /* the hot key was pressed (and swallowed) */

/* The state of one running journal mode, in the library's shared data. */
typedef struct HookModeBlock HookModeBlock;
typedef HookModeBlock* PHOOKMODEBLOCK;

/* The client's callback in input and record mode: one captured message, in the order of
 * capture, on the mode's own thread. fFirst is 1 on the first call of the mode. */
typedef VOID(APIENTRY* PFNHOOKRECORD)(PQMSG pqmsg, ULONG fFirst, PVOID pvData);
/* The client's callback in playback mode: fills *pqmsg and *pulDelay (milliseconds to wait
 * before the message is played). Returns more than 0 when more messages follow at once, 0 for
 * the last message of a batch, less than 0 when it supplied nothing and playback is over. */
typedef SHORT(APIENTRY* PFNHOOKPLAY)(PQMSG pqmsg, PULONG pulDelay, ULONG fFirst, PVOID pvData);

/* Starts a journal mode for the owner window: pfnCallback is a PFNHOOKRECORD in modes 1 and 4,
 * a PFNHOOKPLAY otherwise. sKey and sFlags are the trigger that suspends and resumes the mode
 * (0 and 0: F12 alone); idActive and idSuspended name pointer resources of the program (below 1:
 * the pointer current now). Returns the mode's block, or NULL when no mode was started: mode 0,
 * or a mode still running or ending (one mode at a time). */
PHOOKMODEBLOCK APIENTRY HookModeInit(HWND hwndOwner, UCHAR mode, HMQ hmq, PFN pfnCallback,
                                     SHORT sKey, SHORT sFlags, SHORT idActive, SHORT idSuspended,
                                     PVOID pvData);
/* Sets the mode's PM hook; in playback the owner calls it on HKM_INSTALL. */
VOID APIENTRY HookInstall(PHOOKMODEBLOCK pBlock);
/* The mode (which 0) or the mode before the last change (which not 0); 0 for a NULL block. */
UCHAR APIENTRY HookModeQuery(PHOOKMODEBLOCK pBlock, UCHAR which);
/* Suspend or resume the mode as the trigger key does. */
VOID APIENTRY HookModeSuspend(PHOOKMODEBLOCK pBlock);
VOID APIENTRY HookModeResume(PHOOKMODEBLOCK pBlock);
/* Playback only: pauses a playing mode (2 becomes 3) or continues a paused one. */
VOID APIENTRY HookModeTogglePlay(PHOOKMODEBLOCK pBlock);
/* Ends the mode; the owner window receives WM_SEM1 with HOOK_SEM_ENDED once it has ended. */
VOID APIENTRY HookModeTerminate(PHOOKMODEBLOCK pBlock);
/* 1 while the mode is suspended; 0 for a NULL block. */
ULONG APIENTRY HookQuerySuspend(PHOOKMODEBLOCK pBlock);
/* The mode's PM hook type (HK_INPUT, HK_JOURNALRECORD, HK_JOURNALPLAYBACK), 0 once it has
 * ended; 0 for a NULL block. */
ULONG APIENTRY HookQueryType(PHOOKMODEBLOCK pBlock);

/* The hook procedures of the modes, which PM calls in whichever process takes or routes the
 * input. */
BOOL EXPENTRY InputHookCallback(HAB hab, PQMSG pqmsg, ULONG fs);
VOID EXPENTRY RecordHookCallback(HAB hab, PQMSG pqmsg);
ULONG EXPENTRY PlayHookCallback(HAB hab, BOOL fSkip, PQMSG pqmsg);

/* Sets a system-wide hook that swallows the hot key (sKey a virtual key held with the shift
 * keys that sFlags names; sKey 0: every press of mouse button 1) in every application and
 * posts WM_SEM1 with KBHOOK_SEM_FIRED to the owner window for it. Install and release post
 * KBHOOK_SEM_INSTALLED and KBHOOK_SEM_RELEASED. */
VOID APIENTRY KBHookInstall(SHORT sKey, SHORT sFlags, HWND hwndOwner);
VOID APIENTRY KBHookRelease(VOID);
BOOL EXPENTRY KBHookCallback(HAB hab, PQMSG pqmsg, ULONG fs);

PM_EXTERN_C_END

#endif
