/* VIMB window style descriptions: the names of the style bits of a window, its class and its
 * control class, as comma-terminated text. Include <vimb/vimb.h>, not this. */
#ifndef VIMB_VIMBSTYLE_H
#define VIMB_VIMBSTYLE_H

#include <pm/pm.h>
#include <vimb/vimbctl.h>

PM_EXTERN_C_BEGIN

/* Kinds of conversion for StyleAddStyles. */
#define STYLES_CLASS 0   /* class style bits: "CS_" names into classStyles */
#define STYLES_WINDOW 1  /* window style bits: "WS_" names into windowStyles */
#define STYLES_CONTROL 2 /* control style bits: names into classTexts[class index] */

/* Every text holds at most 255 characters and its zero. */
#define STYLES_TEXTSIZE 256

/* The record that a caller hands to StyleAddStyles: its layout is part of the interface. Each
 * text is a run of names, each ending in a comma ("WS_VISIBLE,WS_CLIPSIBLINGS,"). The library
 * only appends to the texts and never writes style. */
typedef struct StyleNames {
  CHAR classStyles[STYLES_TEXTSIZE];
  CHAR windowStyles[STYLES_TEXTSIZE];
  CHAR classTexts[CLASSINDEX_COUNT][STYLES_TEXTSIZE];
  ULONG style; /* the style value to describe */
} StyleNames, *PSTYLENAMES;

/* Appends the names of the set bits of pStyles->style, highest bit first, to the text of the
 * kind. For STYLES_CONTROL the class name selects the class and its text. A name that would
 * take a text past 255 characters is not appended, and neither is any name after it, so a text
 * always ends in a whole name. Any other kind, and a NULL record, change nothing. */
VOID APIENTRY StyleAddStyles(PSTYLENAMES pStyles, UCHAR kind, PCSZ pszClassName);

PM_EXTERN_C_END

#endif
