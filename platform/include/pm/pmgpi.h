/* Graphics of the emulated environment (PMGPI and the drawing calls of PMWIN): presentation
 * spaces and their attributes, colours, lines, boxes, pels, text and fonts, and the error ids of
 * graphics calls. Coordinates are PM's: origin at the bottom left, y upward, in pels. */
#ifndef PM_PMGPI_H
#define PM_PMGPI_H

#include <pm/pmtypes.h>
#include <pm/pmwin.h>

/* Lets programs draw through presentation spaces and describe the colours, fonts and regions they
   draw with. A program gets an HPS for a window or the screen, sets attributes that stay in that
   space, draws with calls that use them and the current position, and gives the space back:
   WinReleasePS for WinGetPS and WinGetScreenPS, WinEndPaint for WinBeginPaint. Fonts take two
   steps, since GpiCreateLogFont ties attributes to a set id and GpiSetCharSet selects it. Regions
   collect areas to combine, paint or mark for repainting. Failure values differ between the
   families, so results are best compared with the named constants. */
PM_EXTERN_C_BEGIN

typedef const CHAR* PCCH;
/* Signed fixed point with 16 bits of whole number above 16 bits of fraction, so 1.0 is 0x00010000. */
typedef LONG FIXED;
typedef FIXED* PFIXED;
/* The whole part is shifted as a ULONG because shifting a negative signed value is not portable.
   The fraction counts upward from the whole part even below zero: MAKEFIXED(2, 0x4000) is 2.25,
   but MAKEFIXED(-1, 0x8000) is 0xFFFF8000, that is -0.5 and not -1.5. */
#define MAKEFIXED(intpart, fractpart) \
  ((FIXED)(((USHORT)(fractpart)) | ((ULONG)(LONG)(intpart) << 16)))
/* The SHORT cast brings the sign back, and the result rounds down: for -0.5 (0xFFFF8000) it is -1,
   with FIXEDFRAC giving 0x8000. */
#define FIXEDINT(fx) ((SHORT)(HIUSHORT(fx)))
#define FIXEDFRAC(fx) ((USHORT)(LOUSHORT(fx)))

typedef struct _SIZEF {
  FIXED cx;
  FIXED cy;
} SIZEF, *PSIZEF;

/* Eight characters with no room for a terminating zero, so a full name must not go to string
   functions. */
typedef struct _STR8 {
  CHAR str[8];
} STR8, *PSTR8;

/* ---- Results ---- */
#define GPI_ERROR 0
#define GPI_OK 1
/* Nonzero like GPI_OK, so testing a result for truth does not catch it. */
#define GPI_ALTERROR (-1)
#define GPI_HITS 2

/* ---- Colours: indexes of the default colour table ---- */
#define CLR_ERROR (-255)
#define CLR_FALSE (-5)
#define CLR_TRUE (-4)
#define CLR_DEFAULT (-3)
#define CLR_WHITE (-2)
#define CLR_BLACK (-1)
/* From here on the values are real table entries, 0 to 15. The negative ones above are special
   values and must not be used to index an array. */
#define CLR_BACKGROUND 0
#define CLR_BLUE 1
#define CLR_RED 2
#define CLR_PINK 3
#define CLR_GREEN 4
#define CLR_CYAN 5
#define CLR_YELLOW 6
#define CLR_NEUTRAL 7
#define CLR_DARKGRAY 8
#define CLR_DARKBLUE 9
#define CLR_DARKRED 10
#define CLR_DARKPINK 11
#define CLR_DARKGREEN 12
#define CLR_DARKCYAN 13
#define CLR_BROWN 14
#define CLR_PALEGRAY 15

/* As 32 bits this is 0xFFFFFF01. Colours have the form 0x00RRGGBB with a zero top byte, so it
   cannot be mistaken for one. */
#define RGB_ERROR (-255)
#define RGB_BLACK 0x00000000
#define RGB_BLUE 0x000000FF
#define RGB_GREEN 0x0000FF00
#define RGB_CYAN 0x0000FFFF
#define RGB_RED 0x00FF0000
#define RGB_PINK 0x00FF00FF
#define RGB_YELLOW 0x00FFFF00
#define RGB_WHITE 0x00FFFFFF

/* Logical colour tables (GpiCreateLogColorTable). */
#define LCOL_RESET 0x0001
#define LCOL_REALIZABLE 0x0002
#define LCOL_PURECOLOR 0x0004
#define LCOL_OVERRIDE_DEFAULT_COLORS 0x0008
#define LCOL_REALIZED 0x0010
#define LCOLF_DEFAULT 0
/* alTable holds pairs of index and RGB value, so lCount counts both: setting entries 1 and 5 takes
   four elements. With LCOLF_CONSECRGB it holds RGB values alone, for the entries from lStart on. */
#define LCOLF_INDRGB 1
#define LCOLF_CONSECRGB 2
/* Switches the presentation space from indexes to RGB values: colour parameters are then read as
   0x00RRGGBB, and a CLR_ index such as 2 would mean a near-black blue. */
#define LCOLF_RGB 3
#define LCOLF_PALETTE 4
#define LCOLOPT_REALIZED 0x0001
#define LCOLOPT_INDEX 0x0002

/* ---- System colours (WinQuerySysColor) ---- */
#define SYSCLR_SHADOWHILITEBGND (-50)
#define SYSCLR_SHADOWHILITEFGND (-49)
#define SYSCLR_SHADOWTEXT (-48)
#define SYSCLR_ENTRYFIELD (-47)
#define SYSCLR_MENUDISABLEDTEXT (-46)
#define SYSCLR_MENUHILITE (-45)
#define SYSCLR_MENUHILITEBGND (-44)
#define SYSCLR_PAGEBACKGROUND (-43)
#define SYSCLR_FIELDBACKGROUND (-42)
#define SYSCLR_BUTTONLIGHT (-41)
#define SYSCLR_BUTTONMIDDLE (-40)
#define SYSCLR_BUTTONDARK (-39)
#define SYSCLR_BUTTONDEFAULT (-38)
#define SYSCLR_TITLEBOTTOM (-37)
#define SYSCLR_SHADOW (-36)
#define SYSCLR_ICONTEXT (-35)
#define SYSCLR_DIALOGBACKGROUND (-34)
#define SYSCLR_HILITEFOREGROUND (-33)
#define SYSCLR_HILITEBACKGROUND (-32)
#define SYSCLR_INACTIVETITLETEXTBGND (-31)
#define SYSCLR_ACTIVETITLETEXTBGND (-30)
#define SYSCLR_INACTIVETITLETEXT (-29)
#define SYSCLR_ACTIVETITLETEXT (-28)
#define SYSCLR_OUTPUTTEXT (-27)
#define SYSCLR_WINDOWSTATICTEXT (-26)
#define SYSCLR_SCROLLBAR (-25)
#define SYSCLR_BACKGROUND (-24)
#define SYSCLR_ACTIVETITLE (-23)
#define SYSCLR_INACTIVETITLE (-22)
#define SYSCLR_MENU (-21)
#define SYSCLR_WINDOW (-20)
#define SYSCLR_WINDOWFRAME (-19)
#define SYSCLR_MENUTEXT (-18)
#define SYSCLR_WINDOWTEXT (-17)
#define SYSCLR_TITLETEXT (-16)
#define SYSCLR_ACTIVEBORDER (-15)
#define SYSCLR_INACTIVEBORDER (-14)
#define SYSCLR_APPWORKSPACE (-13)
#define SYSCLR_HELPBACKGROUND (-12)
#define SYSCLR_HELPTEXT (-11)
#define SYSCLR_HELPHILITE (-10)
/* The values run without a gap from -50 to -10, which makes 41. Subtracting
   SYSCLR_SHADOWHILITEBGND turns one into an array index from 0 to 40; a new value must extend the
   run and this count together. */
#define SYSCLR_CSYSCOLORS 41

/* ---- Mixes ---- */
#define FM_ERROR (-1)
#define FM_DEFAULT 0
#define FM_OR 1
#define FM_OVERPAINT 2
/* Drawing the same figure twice with this mix restores the pels beneath it. */
#define FM_XOR 4
#define FM_LEAVEALONE 5
#define FM_AND 6
#define FM_SUBTRACT 7
#define FM_MASKSRCNOT 8
#define FM_ZERO 9
#define FM_NOTMERGESRC 10
#define FM_NOTXORSRC 11
#define FM_INVERT 12
#define FM_MERGESRCNOT 13
#define FM_NOTCOPYSRC 14
#define FM_MERGENOTSRC 15
#define FM_NOTMASKSRC 16
#define FM_ONE 17

#define BM_ERROR (-1)
/* The background mixes share their numbers with the foreground mixes of the same name; 3 is used
   by neither. */
#define BM_DEFAULT 0
#define BM_OR 1
#define BM_OVERPAINT 2
#define BM_XOR 4
#define BM_LEAVEALONE 5

/* ---- Line types ---- */
#define LINETYPE_ERROR (-1)
#define LINETYPE_DEFAULT 0
#define LINETYPE_DOT 1
#define LINETYPE_SHORTDASH 2
#define LINETYPE_DASHDOT 3
#define LINETYPE_DOUBLEDOT 4
#define LINETYPE_LONGDASH 5
#define LINETYPE_DASHDOUBLEDOT 6
#define LINETYPE_SOLID 7
#define LINETYPE_INVISIBLE 8
#define LINETYPE_ALTERNATE 9

/* ---- GpiBox ---- */
#define DRO_FILL 1
#define DRO_OUTLINE 2
/* Equals DRO_FILL | DRO_OUTLINE, so the two parts can be tested as bits. */
#define DRO_OUTLINEFILL 3

/* ---- Text boxes (GpiQueryTextBox) ---- */
#define TXTBOX_TOPLEFT 0
#define TXTBOX_BOTTOMLEFT 1
#define TXTBOX_TOPRIGHT 2
#define TXTBOX_BOTTOMRIGHT 3
#define TXTBOX_CONCAT 4
/* The values above index the array that GpiQueryTextBox fills, and this is the array's full size.
   The TXTBOX_CONCAT point is where a following string would start. */
#define TXTBOX_COUNT 5

/* ---- Fonts ---- */
#define FACESIZE 32
#define LCID_ERROR (-1)
/* The same number as LCID_ERROR. Check the answer of GpiQueryCharSet before handing it to
   GpiDeleteSetId, because a failed query would otherwise ask for every set id to be deleted. */
#define LCID_ALL (-1)
#define LCID_DEFAULT 0
/* Both this and FONT_MATCH are nonzero: the first says that no font fitted the attributes and the
   default is used, the second that one did. */
#define FONT_DEFAULT 1
#define FONT_MATCH 2

#define FATTR_SEL_ITALIC 0x0001
#define FATTR_SEL_UNDERSCORE 0x0002
#define FATTR_SEL_OUTLINE 0x0008
#define FATTR_SEL_STRIKEOUT 0x0010
#define FATTR_SEL_BOLD 0x0020

#define FATTR_TYPE_KERNING 0x0004
#define FATTR_TYPE_MBCS 0x0008
#define FATTR_TYPE_DBCS 0x0010
#define FATTR_TYPE_ANTIALIASED 0x0020

#define FATTR_FONTUSE_NOMIX 0x0002
#define FATTR_FONTUSE_OUTLINE 0x0004
#define FATTR_FONTUSE_TRANSFORMABLE 0x0008

/* The attributes of a logical font: 56 bytes, OS/2's layout. */
typedef struct _FATTRS {
  /* Holds sizeof(FATTRS). The members add up to 56 bytes with each LONG on a multiple of 4, so the
     layout needs no packing; a member added or moved would break it. */
  USHORT usRecordLength;
  USHORT fsSelection;
  /* 0 leaves the choice of font to the other attributes; the lMatch value from a FONTMETRICS asks
     for that very font. */
  LONG lMatch;
  CHAR szFacename[FACESIZE];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lMaxBaselineExt;
  LONG lAveCharWidth;
  USHORT fsType;
  USHORT fsFontUse;
} FATTRS, *PFATTRS;

#define FM_TYPE_FIXED 0x0001
#define FM_TYPE_LICENSED 0x0002
#define FM_TYPE_KERNING 0x0004
#define FM_TYPE_DBCS 0x0010
/* Contains the bit of FM_TYPE_DBCS, so a plain AND is also true for a DBCS font; compare the
   masked value with 0x0018. FATTR_TYPE_MBCS is 0x0008 and not interchangeable with it. */
#define FM_TYPE_MBCS 0x0018
#define FM_TYPE_64K 0x8000

#define FM_DEFN_OUTLINE 0x0001
#define FM_DEFN_IFI 0x0002
#define FM_DEFN_WIN 0x0004
#define FM_DEFN_GENERIC 0x8000

#define FM_SEL_ITALIC 0x0001
#define FM_SEL_UNDERSCORE 0x0002
#define FM_SEL_NEGATIVE 0x0004
#define FM_SEL_OUTLINE 0x0008
#define FM_SEL_STRIKEOUT 0x0010
#define FM_SEL_BOLD 0x0020

#define FM_CAP_NOMIX 0x0001

/* Ten classification bytes and two more make 12, a multiple of 4, so FONTMETRICS ends without
   padding. */
typedef struct _PANOSE {
  BYTE bFamilyType;
  BYTE bSerifStyle;
  BYTE bWeight;
  BYTE bProportion;
  BYTE bContrast;
  BYTE bStrokeVariation;
  BYTE bArmStyle;
  BYTE bLetterform;
  BYTE bMidline;
  BYTE bXHeight;
  BYTE fbPassedISO;
  BYTE fbFailedISO;
} PANOSE, *PPANOSE;

/* The metrics of a font (GpiQueryFontMetrics), in pels; OS/2's layout. */
typedef struct _FONTMETRICS {
  CHAR szFamilyname[FACESIZE];
  CHAR szFacename[FACESIZE];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lEmHeight;
  LONG lXHeight;
  LONG lMaxAscender;
  LONG lMaxDescender;
  LONG lLowerCaseAscent;
  LONG lLowerCaseDescent;
  LONG lInternalLeading;
  LONG lExternalLeading;
  LONG lAveCharWidth;
  LONG lMaxCharInc;
  LONG lEmInc;
  /* Ascender plus descender, without lExternalLeading. With 12, 4 and a leading of 2 this is 16,
     and lines of text belong 18 pels apart. */
  LONG lMaxBaselineExt;
  SHORT sCharSlope;
  SHORT sInlineDir;
  SHORT sCharRot;
  USHORT usWeightClass;
  USHORT usWidthClass;
  SHORT sXDeviceRes;
  SHORT sYDeviceRes;
  SHORT sFirstChar;
  SHORT sLastChar;
  SHORT sDefaultChar;
  SHORT sBreakChar;
  /* In tenths of a point: 120 is 12 point. */
  SHORT sNominalPointSize;
  SHORT sMinimumPointSize;
  SHORT sMaximumPointSize;
  USHORT fsType;
  USHORT fsDefn;
  USHORT fsSelection;
  USHORT fsCapabilities;
  LONG lSubscriptXSize;
  LONG lSubscriptYSize;
  LONG lSubscriptXOffset;
  LONG lSubscriptYOffset;
  LONG lSuperscriptXSize;
  LONG lSuperscriptYSize;
  LONG lSuperscriptXOffset;
  LONG lSuperscriptYOffset;
  LONG lUnderscoreSize;
  LONG lUnderscorePosition;
  LONG lStrikeoutSize;
  LONG lStrikeoutPosition;
  SHORT sKerningPairs;
  SHORT sFamilyClass;
  LONG lMatch;
  LONG FamilyNameAtom;
  LONG FaceNameAtom;
  PANOSE panose;
} FONTMETRICS, *PFONTMETRICS;

/* ---- Presentation parameters (WinSetPresParam, WinQueryPresParam) ---- */
#define PP_FOREGROUNDCOLOR 1
/* A colour index parameter is its RGB parameter plus 1. Do not tell the two apart by parity: RGB
   ids are odd up to 13, even from 18 to 28, and odd again from 31. */
#define PP_FOREGROUNDCOLORINDEX 2
#define PP_BACKGROUNDCOLOR 3
#define PP_BACKGROUNDCOLORINDEX 4
#define PP_HILITEFOREGROUNDCOLOR 5
#define PP_HILITEFOREGROUNDCOLORINDEX 6
#define PP_HILITEBACKGROUNDCOLOR 7
#define PP_HILITEBACKGROUNDCOLORINDEX 8
#define PP_DISABLEDFOREGROUNDCOLOR 9
#define PP_DISABLEDFOREGROUNDCOLORINDEX 10
#define PP_DISABLEDBACKGROUNDCOLOR 11
#define PP_DISABLEDBACKGROUNDCOLORINDEX 12
#define PP_BORDERCOLOR 13
#define PP_BORDERCOLORINDEX 14
/* The value is a string of point size, dot and face name, such as "8.Helv". */
#define PP_FONTNAMESIZE 15
#define PP_FONTHANDLE 16
#define PP_RESERVED 17
#define PP_ACTIVECOLOR 18
#define PP_ACTIVECOLORINDEX 19
#define PP_INACTIVECOLOR 20
#define PP_INACTIVECOLORINDEX 21
#define PP_ACTIVETEXTFGNDCOLOR 22
#define PP_ACTIVETEXTFGNDCOLORINDEX 23
#define PP_ACTIVETEXTBGNDCOLOR 24
#define PP_ACTIVETEXTBGNDCOLORINDEX 25
#define PP_INACTIVETEXTFGNDCOLOR 26
#define PP_INACTIVETEXTFGNDCOLORINDEX 27
#define PP_INACTIVETEXTBGNDCOLOR 28
#define PP_INACTIVETEXTBGNDCOLORINDEX 29
#define PP_SHADOW 30
#define PP_MENUFOREGROUNDCOLOR 31
#define PP_MENUFOREGROUNDCOLORINDEX 32
#define PP_MENUBACKGROUNDCOLOR 33
#define PP_MENUBACKGROUNDCOLORINDEX 34
#define PP_MENUHILITEFGNDCOLOR 35
#define PP_MENUHILITEFGNDCOLORINDEX 36
#define PP_MENUHILITEBGNDCOLOR 37
#define PP_MENUHILITEBGNDCOLORINDEX 38
#define PP_MENUDISABLEDFGNDCOLOR 39
#define PP_MENUDISABLEDFGNDCOLORINDEX 40
#define PP_MENUDISABLEDBGNDCOLOR 41
#define PP_MENUDISABLEDBGNDCOLORINDEX 42
#define PP_USER 0x8000

/* ---- WinDrawText ---- */
#define DT_LEFT 0x00000000
/* Measures without drawing: the rectangle passed in is changed to the one the text would take up. */
#define DT_QUERYEXTENT 0x00000002
#define DT_UNDERSCORE 0x00000010
#define DT_STRIKEOUT 0x00000020
#define DT_TEXTATTRS 0x00000040
#define DT_EXTERNALLEADING 0x00000080
#define DT_CENTER 0x00000100
#define DT_RIGHT 0x00000200
/* Zero, like DT_LEFT, so neither can be tested with AND; they hold when the other flags of their
   direction are absent. */
#define DT_TOP 0x00000000
#define DT_VCENTER 0x00000400
#define DT_BOTTOM 0x00000800
#define DT_HALFTONE 0x00001000
#define DT_MNEMONIC 0x00002000
#define DT_WORDBREAK 0x00004000
#define DT_ERASERECT 0x00008000

/* ---- WinDrawBorder ---- */
#define DB_PATCOPY 0x0000
#define DB_PATINVERT 0x0001
#define DB_DESTINVERT 0x0002
#define DB_AREAMIXMODE 0x0003
/* A mask for the low three bits, which hold a number and not flags: DB_AREAMIXMODE is 3, the same
   bits as DB_PATINVERT | DB_DESTINVERT. Mask first, then compare. */
#define DB_ROP 0x0007
#define DB_INTERIOR 0x0008
#define DB_AREAATTRS 0x0010
#define DB_STANDARD 0x0100
#define DB_DLGBORDER 0x0200
#define DB_RAISED 0x0400
#define DB_DEPRESSED 0x0800

/* ---- Error ids of graphics calls (WinGetLastError) ---- */
#define PMERR_BASE_ERROR 0x2006
#define PMERR_FONT_NOT_LOADED 0x202F
#define PMERR_HARDWARE_INIT_FAILURE 0x2031
#define PMERR_INSUFFICIENT_MEMORY 0x203E
#define PMERR_INV_BACKGROUND_COL_ATTR 0x2044
#define PMERR_INV_BACKGROUND_MIX_ATTR 0x2045
#define PMERR_INV_BOX_CONTROL 0x2049
#define PMERR_INV_BOX_ROUNDING_PARM 0x204A
#define PMERR_INV_CODEPAGE 0x2052
#define PMERR_INV_COLOR_ATTR 0x2053
#define PMERR_INV_COLOR_FORMAT 0x2055
#define PMERR_INV_COLOR_INDEX 0x2056
#define PMERR_INV_COLOR_OPTIONS 0x2057
#define PMERR_INV_COLOR_START_INDEX 0x2058
#define PMERR_INV_COORDINATE 0x205B
#define PMERR_INV_FONT_ATTRS 0x2072
#define PMERR_INV_HPS 0x207F
#define PMERR_INV_HRGN 0x2080
#define PMERR_INV_LENGTH_OR_COUNT 0x2092
#define PMERR_INV_LINE_TYPE_ATTR 0x2095
#define PMERR_INV_MIX_ATTR 0x20A3
#define PMERR_INV_RGBCOLOR 0x20C3
#define PMERR_INV_SETID 0x20CA
#define PMERR_PEL_IS_CLIPPED 0x20EF
#define PMERR_PEL_NOT_AVAILABLE 0x20F0
#define PMERR_SETID_IN_USE 0x2102
#define PMERR_SETID_NOT_FOUND 0x2103

/* ---- Presentation spaces of windows and of the screen ---- */
HPS APIENTRY WinGetScreenPS(HWND hwndDesktop);
BOOL APIENTRY WinReleasePS(HPS hps);

/* ---- Attributes ---- */
BOOL APIENTRY GpiSetColor(HPS hps, LONG lColor);
LONG APIENTRY GpiQueryColor(HPS hps);
BOOL APIENTRY GpiSetBackColor(HPS hps, LONG lColor);
LONG APIENTRY GpiQueryBackColor(HPS hps);
BOOL APIENTRY GpiSetMix(HPS hps, LONG lMixMode);
LONG APIENTRY GpiQueryMix(HPS hps);
BOOL APIENTRY GpiSetBackMix(HPS hps, LONG lMixMode);
LONG APIENTRY GpiQueryBackMix(HPS hps);
BOOL APIENTRY GpiSetLineType(HPS hps, LONG lLineType);
LONG APIENTRY GpiQueryLineType(HPS hps);
BOOL APIENTRY GpiSetCurrentPosition(HPS hps, PPOINTL pptlPoint);
BOOL APIENTRY GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint);
BOOL APIENTRY GpiMove(HPS hps, PPOINTL pptlPoint);

/* ---- Colour tables ---- */
BOOL APIENTRY GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart,
                                     LONG lCount, PLONG alTable);
LONG APIENTRY GpiQueryRGBColor(HPS hps, ULONG flOptions, LONG lColorIndex);
LONG APIENTRY WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);

/* ---- Drawing ---- */
LONG APIENTRY GpiLine(HPS hps, PPOINTL pptlEndPoint);
/* Draws between the current position and pptlPoint as opposite corners, so set the position first
   with GpiMove. Both corners belong to the box. */
LONG APIENTRY GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound);
LONG APIENTRY GpiSetPel(HPS hps, PPOINTL pptlPoint);
LONG APIENTRY GpiQueryPel(HPS hps, PPOINTL pptlPoint);
BOOL APIENTRY GpiErase(HPS hps);
/* The right and top edges are left out: xLeft 10 and xRight 20 fill 10 pels, where a GpiBox
   between the same x values covers 11. */
BOOL APIENTRY WinFillRect(HPS hps, PRECTL prcl, LONG lColor);
BOOL APIENTRY WinInvertRect(HPS hps, PRECTL prcl);
BOOL APIENTRY WinDrawBorder(HPS hps, PRECTL prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack,
                            ULONG flCmd);

/* ---- Text and fonts ---- */
LONG APIENTRY GpiCharString(HPS hps, LONG lCount, PCCH pchString);
/* Leaves the current position at the end of the text, so a GpiCharString after it carries on the
   same line. */
LONG APIENTRY GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCCH pchString);
BOOL APIENTRY GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2,
                              PPOINTL aptlPoints);
BOOL APIENTRY GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);
LONG APIENTRY GpiCreateLogFont(HPS hps, PSTR8 pName, LONG lLcid, PFATTRS pfatAttrs);
BOOL APIENTRY GpiSetCharSet(HPS hps, LONG llcid);
LONG APIENTRY GpiQueryCharSet(HPS hps);
/* A set id that is still selected cannot be deleted; go back to LCID_DEFAULT with GpiSetCharSet
   first. */
BOOL APIENTRY GpiDeleteSetId(HPS hps, LONG lLcid);
/* The sizes are FIXED, not whole numbers: 12 is passed as MAKEFIXED(12, 0), and a bare 12 would be
   almost nothing. */
BOOL APIENTRY GpiSetCharBox(HPS hps, PSIZEF psizfxBox);
BOOL APIENTRY GpiQueryCharBox(HPS hps, PSIZEF psizfxSize);
/* Answers how many characters were drawn. With DT_WORDBREAK one call draws one line, so a
   paragraph takes a loop that advances the text by the answer and lowers the rectangle. */
LONG APIENTRY WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore,
                          LONG clrBack, ULONG flCmd);

/* ---- Regions ---- */
typedef LHANDLE HRGN;
typedef HRGN *PHRGN;

#define CRGN_OR 1
#define CRGN_COPY 2
#define CRGN_XOR 4
#define CRGN_AND 6
/* The first source without the second, so the order of the sources matters here, as it does for
   CRGN_COPY, which takes the first alone. */
#define CRGN_DIFF 7

#define RGN_ERROR 0
/* An empty region is a valid result and differs from RGN_ERROR. */
#define RGN_NULL 1
#define RGN_RECT 2
#define RGN_COMPLEX 3

#define PRGN_ERROR 0
/* Nonzero although the point is outside, so compare the answer of GpiPtInRegion with PRGN_INSIDE. */
#define PRGN_OUTSIDE 1
#define PRGN_INSIDE 2

#define HRGN_ERROR ((HRGN)-1)

/* Regions belong to the process that makes them; coordinates are those of the presentation space
 * they are used with (window coordinates for a window's PS). */
HRGN APIENTRY GpiCreateRegion(HPS hps, LONG lCount, PRECTL arclRectangles);
BOOL APIENTRY GpiDestroyRegion(HPS hps, HRGN hrgn);
BOOL APIENTRY GpiSetRegion(HPS hps, HRGN hrgn, LONG lcount, PRECTL arclRectangles);
LONG APIENTRY GpiCombineRegion(HPS hps, HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, LONG lMode);
LONG APIENTRY GpiQueryRegionBox(HPS hps, HRGN hrgn, PRECTL prclBound);
LONG APIENTRY GpiPtInRegion(HPS hps, HRGN hrgn, PPOINTL pptlPoint);
LONG APIENTRY GpiPaintRegion(HPS hps, HRGN hrgn);

/* ---- Painting windows ---- */
HPS APIENTRY WinGetPS(HWND hwnd);
/* Clips drawing to the update region and marks that region valid. A WM_PAINT handler that skips it
   leaves the region in place, and the message keeps coming back. */
HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL APIENTRY WinEndPaint(HPS hps);
/* Adds to the update region and NULL means the whole window. Painting normally follows later
   through WM_PAINT; WinUpdateWindow brings it forward. */
BOOL APIENTRY WinInvalidateRect(HWND hwnd, PRECTL pwrc, BOOL fIncludeChildren);
BOOL APIENTRY WinInvalidateRegion(HWND hwnd, HRGN hrgn, BOOL fIncludeChildren);
BOOL APIENTRY WinValidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren);
BOOL APIENTRY WinValidateRegion(HWND hwnd, HRGN hrgn, BOOL fIncludeChildren);
BOOL APIENTRY WinQueryUpdateRect(HWND hwnd, PRECTL prcl);
LONG APIENTRY WinQueryUpdateRegion(HWND hwnd, HRGN hrgn);
BOOL APIENTRY WinUpdateWindow(HWND hwnd);

PM_EXTERN_C_END

#endif
