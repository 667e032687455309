/* VIMB's containers and files: the linked list, the height-balanced tree and the file and path
 * utilities. Include <vimb/vimb.h>, not this. */
#ifndef VIMB_VIMBCONT_H
#define VIMB_VIMBCONT_H

#include <pm/pm.h>

PM_EXTERN_C_BEGIN

/* ---- Linked list and balanced tree ----
 * Every block of a list or a tree comes from MemManager. The functions report nothing; they
 * answer 0 for success and 1 for failure. One list or tree is used by one thread at a time. */

/* Insertion modes of a list. */
#define LIST_ADD_FRONT 0 /* before the head: last in, first out */
#define LIST_ADD_BACK 1  /* after the last node: first in, first out */
#define LIST_ADD_STACK 2 /* as LIST_ADD_FRONT */

/* Key types of the list and the tree. Any value not listed compares as LIST_KEY_FLOAT. */
#define LIST_KEY_FLOAT 0  /* 32-bit IEEE single precision */
#define LIST_KEY_LONG 1   /* signed 32-bit */
#define LIST_KEY_BYTES 2  /* the key size's bytes, as unsigned bytes */
#define LIST_KEY_STRING 3 /* a NUL-terminated string that fits in the key size with its NUL */
#define LIST_KEY_SHORT 4  /* signed 16-bit */
#define LIST_KEY_ULONG 5  /* unsigned 32-bit */
#define LIST_KEY_USHORT 6 /* unsigned 16-bit */

/* One node of a list: the list's own copies of the caller's data and key. */
typedef struct ListCell {
  PVOID pData;            /* data size bytes */
  PVOID pKey;             /* key size bytes; NULL when the list has no keys */
  struct ListCell* pNext; /* NULL at the last node */
} ListCell, LISTCELL, *PLISTCELL;

typedef struct ListHeader {
  USHORT keySize;  /* 0: the nodes carry no key */
  USHORT dataSize; /* 0: the list accepts no node */
  USHORT position; /* of the node found by ListFind, counted from 0 at the head */
  BYTE insertMode; /* LIST_ADD_ */
  BYTE keyType;    /* LIST_KEY_ */
  PLISTCELL head;
  PLISTCELL current; /* node found by the last successful ListFind */
} ListHeader, LISTHEADER, *PLISTHEADER;

/* A new empty list, or NULL when memory runs out, the insertion mode is not one of the three,
 * or a key size other than 0 is too small for the key type (4 bytes for the 32-bit types,
 * 2 for the 16-bit ones, 1 for bytes and strings). */
PLISTHEADER APIENTRY ListCreate(BYTE insertMode, BYTE keyType, USHORT keySize, USHORT dataSize);
/* Links a node holding copies of the data (data size bytes) and, when the list has keys, the
 * key by the insertion mode; the cursor stays. A string key longer than the key size allows is
 * refused. */
ULONG APIENTRY ListAdd(PLISTHEADER list, PVOID key, PVOID data);
/* Makes the first node from the head whose key equals key the current node: 0. Without a
 * match (a list without keys never matches, nor does a node beyond position 65,535) the
 * cursor goes back to the head: 1. */
ULONG APIENTRY ListFind(PLISTHEADER list, PVOID key);
/* Copies the current node's data into buffer; the list does not change. */
ULONG APIENTRY ListQuery(PVOID buffer, PLISTHEADER list);
/* Copies the head's data into buffer and removes the head; the cursor goes back to the head.
 * 1 when the list is empty or buffer is NULL: nothing changes then. */
ULONG APIENTRY ListPop(PVOID buffer, PLISTHEADER list);
/* Removes the current node, or without one the node at the recorded position; the position
 * stays, so a further call removes the node that now stands there. The first argument is
 * ignored. */
ULONG APIENTRY ListRemove(PVOID ignored, PLISTHEADER list);
/* 1 when list is NULL or has no nodes, else 0. */
ULONG APIENTRY ListIsEmpty(PLISTHEADER list);
/* Releases every node and the header; the allocator's result for the header, 0 for NULL. */
ULONG APIENTRY ListDestroy(PLISTHEADER list);

/* One node of a tree: keys before or equal to pKey on the left, after or equal on the right. */
typedef struct TreeCell {
  SHORT height; /* of the subtree rooted here: 0 for a leaf, an empty subtree counts -1 */
  PVOID pKey;   /* key size bytes */
  PVOID pData;  /* data size bytes */
  struct TreeCell* pLeft;
  struct TreeCell* pRight;
} TreeCell, *PTREECELL;

typedef struct TreeHeader {
  USHORT keySize;
  USHORT dataSize;
  BYTE keyType; /* LIST_KEY_ */
  PTREECELL root;
} TreeHeader, *PTREEHEADER;

/* Called by TreeTraverse for each node it visits, with the node's own buffers and the caller's
 * value. 0 descends into the node's subtrees, anything else skips them. It may find in the tree
 * and walk it again, but not change it: while a walk is under way, TreeNodeInsert,
 * TreeNodeDelete and TreeDestroy of that tree answer 1 and do nothing. */
typedef ULONG(APIENTRY* PFNTREEVISIT)(USHORT keySize, PVOID key, USHORT dataSize, PVOID data,
                                      ULONG_PTR user);

/* A new empty tree, or NULL when memory runs out or the key size is too small for the key
 * type (as for ListCreate; a tree always has keys, so 0 is too small). */
PTREEHEADER APIENTRY TreeCreate(BYTE keyType, USHORT keySize, USHORT dataSize);
/* Adds a node with copies of key and data; an equal key is added again, never replaced. 1 when
 * an argument is NULL, a string key does not fit or memory runs out: the tree is unchanged. */
ULONG APIENTRY TreeNodeInsert(PTREEHEADER tree, PVOID key, PVOID data);
/* Copies the data of the first node met whose key equals key into buffer, which is zero-filled
 * when the key is absent; 0 either way. 1 when an argument is NULL. */
ULONG APIENTRY TreeNodeFind(PVOID buffer, PTREEHEADER tree, PVOID key);
/* Removes the first node met whose key equals key; an absent key is no failure. */
ULONG APIENTRY TreeNodeDelete(PTREEHEADER tree, PVOID key);
/* Visits the nodes in pre-order (node, left, right); see PFNTREEVISIT. */
ULONG APIENTRY TreeTraverse(PTREEHEADER tree, PFNTREEVISIT visit, ULONG_PTR user);
/* 1 when tree is NULL or has no nodes, else 0. */
ULONG APIENTRY TreeIsEmpty(PTREEHEADER tree);
/* Releases every node and the header. */
ULONG APIENTRY TreeDestroy(PTREEHEADER tree);

/* ---- Files and paths ----
 * Names are OS/2 paths; the environment is the process's OS/2 view (DosScanEnv), where PATH
 * lists directories separated by ";". */

/* The whole room of a ring buffer; a capacity is at most this. */
#define FILE_RING_SIZE 5120
/* Bytes that FileBufferLoad reads from the file at most per call. */
#define FILE_PIECE_SIZE 512

/* The caller's record of one file being loaded by FileBufferLoad: cleared before the first
 * call, kept between calls. Only the caller moves readPos, to consume what it has taken. */
typedef struct FileRingBuffer {
  BYTE data[FILE_RING_SIZE]; /* only the first capacity bytes are used */
  USHORT readPos;            /* first byte the caller has not consumed */
  USHORT writePos;           /* where the next bytes read from the file go */
  ULONG endOfFile;           /* 1 once the file has been read to its end */
  ULONG fileOffset;          /* offset in the file of the next byte to read */
} FileRingBuffer, *PFILERINGBUFFER;

/* Called by FileDirSearch for each file found, with its name (no directory) and the caller's
 * value: 0 goes on, anything else ends the search with that result. */
typedef ULONG(APIENTRY* PFNFILEFOUND)(PCSZ pszName, ULONG_PTR user);

/* 1 when pszPath names an existing file (a directory is none). A name with a drive or a
 * directory is only opened; a bare name is looked for where DosExecPgm looks for a program of
 * that name: in the directories of PATH, in order, and nowhere else. A name ending in ".exe"
 * also stands for the host program of that name without the extension. */
ULONG APIENTRY FileIsValid(PCSZ pszPath);
/* 1 when a directory listed in the environment variable pszVariable holds pszFileName (letter
 * case aside), looking at the files that match pszPattern, or without one "*" and the name's
 * extension ("*.exe" for "ipmd.exe", "*.*" for a name without one). The directories are
 * searched in order; an empty one between two ";" is the root of the current drive. */
ULONG APIENTRY FileSearchEnvPath(PCSZ pszFileName, PCSZ pszPattern, PCSZ pszVariable);
/* Calls found for each normal, read-only or archived file of pszDirectory (the root of the
 * current drive when empty) that matches pszPattern; the first non-zero answer, else 0. A
 * search that fails to start for another reason than finding nothing is reported. Directory,
 * backslash and pattern take at most 255 characters; a longer search is not started. */
ULONG APIENTRY FileDirSearch(PCSZ pszDirectory, PCSZ pszPattern, PFNFILEFOUND found,
                             ULONG_PTR user);
/* Writes the directory of the system (which 0: SYSTEM_INI) or user (1: USER_INI) profile, up to
 * and including the backslash before ".ini" (or else ".INI") and cut to cbOut - 1 characters,
 * into pszOut; empty when the variable is unset or holds neither after a backslash. Returns
 * pszOut. */
PSZ APIENTRY FileDirGetINI(BYTE which, USHORT cbOut, PSZ pszOut);
/* Writes the current drive and directory ("D:\OS2\APPS", "D:\" at the root) into pszOut, the
 * drive part alone when the directory does not fit; empty when cbOut is below 4. Returns
 * pszOut. */
PSZ APIENTRY FileDirQueryCurDir(PSZ pszOut, USHORT cbOut);
/* Reads the next piece of pszPath (up to FILE_PIECE_SIZE bytes) into the ring while no more
 * than a piece is pending and room is left, then copies every pending byte from the read
 * position into pchDest, which holds capacity bytes, and terminates it with a NUL after the last
 * one. Returns the count of pending bytes; 0 when none are, the capacity is 0 or above
 * FILE_RING_SIZE, the positions lie outside it or the file cannot be opened. At most
 * capacity - 1 bytes are ever pending. */
USHORT APIENTRY FileBufferLoad(PFILERINGBUFFER ring, PCHAR pchDest, USHORT capacity, PCSZ pszPath);

PM_EXTERN_C_END

#endif
