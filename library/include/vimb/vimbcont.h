/* VIMB's containers and files: the linked list, the height-balanced tree and the file and path
 * utilities. Include <vimb/vimb.h>, not this. */
#ifndef VIMB_VIMBCONT_H
#define VIMB_VIMBCONT_H

#include <pm/pm.h>

PM_EXTERN_C_BEGIN

/* Insertion modes of a list. */
#define LIST_ADD_FRONT 0
#define LIST_ADD_BACK 1
#define LIST_ADD_STACK 2

/* Key types of the list and the tree. */
#define LIST_KEY_FLOAT 0
#define LIST_KEY_LONG 1
#define LIST_KEY_BYTES 2
#define LIST_KEY_STRING 3
#define LIST_KEY_SHORT 4
#define LIST_KEY_ULONG 5
#define LIST_KEY_USHORT 6

typedef struct _LISTCELL {
  PVOID pData;
  PVOID pKey;
  struct _LISTCELL* pNext;
} LISTCELL, *PLISTCELL;

typedef struct _LISTHEADER {
  USHORT keySize;
  USHORT dataSize;
  USHORT position;
  BYTE insertMode;
  BYTE keyType;
  PLISTCELL head;
  PLISTCELL current;
} LISTHEADER, *PLISTHEADER;

PLISTHEADER APIENTRY ListCreate(BYTE insertMode, BYTE keyType, USHORT keySize, USHORT dataSize);
ULONG APIENTRY ListAdd(PLISTHEADER list, PVOID key, PVOID data);
ULONG APIENTRY ListFind(PLISTHEADER list, PVOID key);
ULONG APIENTRY ListQuery(PVOID buffer, PLISTHEADER list);
ULONG APIENTRY ListPop(PVOID buffer, PLISTHEADER list);
ULONG APIENTRY ListRemove(PVOID ignored, PLISTHEADER list);
ULONG APIENTRY ListIsEmpty(PLISTHEADER list);
ULONG APIENTRY ListDestroy(PLISTHEADER list);

PM_EXTERN_C_END

#endif
