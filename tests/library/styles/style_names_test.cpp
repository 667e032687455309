// StyleAddStyles: every named bit of every table, the leading names of each class, the static
// and slider rules, descending order, and texts that run full.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <cstring>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace {

// Which text of the record a conversion writes: the two style texts or a class text.
constexpr int kClassStyleText = -2;
// These values lie below the class indexes, so one int can name any text of a record. Convert
// counts from kClassStyleText up through this one to the class texts at 0, so the two must stay -2
// and -1.
constexpr int kWindowStyleText = -1;
// Being below the start of Convert's loop, it matches no text there, so all of them are checked to
// be empty.
constexpr int kNoText = -3;

// Takes one of the two style constants or a class index below CLASSINDEX_COUNT. kNoText must not
// come here, because -3 would index before the start of classTexts.
CHAR* Text(StyleNames& record, int which) {
  if (which == kClassStyleText) return record.classStyles;
  if (which == kWindowStyleText) return record.windowStyles;
  return record.classTexts[which];
}

// Names are appended to what a text already holds, so a conversion can be checked in full only if
// each text starts as an empty string.
std::unique_ptr<StyleNames> Cleared() {
  auto record = std::make_unique<StyleNames>();
  std::memset(record.get(), 0, sizeof(StyleNames));
  return record;
}

// Runs one conversion on a cleared record and checks that it wrote to no text but `which`.
std::string Convert(UCHAR kind, PCSZ className, ULONG style, int which) {
  auto record = Cleared();
  // The bits are read from the record, so style must be set before the call.
  record->style = style;
  StyleAddStyles(record.get(), kind, className);
  EXPECT_EQ(record->style, style) << "the style field is input only";
  // Walks every text, from the class styles at -2 to the last class text, so names that land in a
  // wrong text are reported with its number.
  for (int text = kClassStyleText; text < CLASSINDEX_COUNT; ++text) {
    if (text == which) continue;
    EXPECT_STREQ(Text(*record, text), "") << "text " << text << " was written";
  }
  // The test for kNoText comes first, since Text has no text for it; such a case yields an empty
  // string.
  return which == kNoText ? std::string() : std::string(Text(*record, which));
}

// One conversion and the whole text it must produce. In the control rows the upper 16 bits add
// nothing: 0x80010501 on a static counts as 0x0501, where type 1 gives "SS_TEXT,", 0x0100 gives
// "DT_CENTER," and 0x0400 gives "DT_VCENTER,".
struct Case {
  UCHAR kind;
  PCSZ className;
  ULONG style;
  // Given apart from the class name because the two can differ: the "TSListbox" rows expect
  // CLASSINDEX_LISTBOX, not CLASSINDEX_TSLISTBOX.
  int text;
  // Null goes together with kNoText, where no text is written; an empty string instead means that
  // the class has a text and the style adds no name to it.
  PCSZ expected;
};

// For each table: every named bit at once (names, bits and descending order in one string),
// and every other bit at once (which must add nothing beyond the leading names).
const Case kCases[] = {
    // Class styles and window styles, whatever the class.
    {STYLES_CLASS, "#3", 0x3E00003D, kClassStyleText,
     "CS_CLIPCHILDREN,CS_CLIPSIBLINGS,CS_PARENTCLIP,CS_SAVEBITS,CS_SYNCPAINT,CS_FRAME,CS_PUBLIC,"
     "CS_HITTEST,CS_SIZEREDRAW,CS_MOVENOTIFY,"},
    {STYLES_CLASS, "#3", 0xC1FFFFC2, kClassStyleText, ""},
    {STYLES_WINDOW, "#3", 0xFFC70000, kWindowStyleText,
     "WS_VISIBLE,WS_DISABLED,WS_CLIPCHILDREN,WS_CLIPSIBLINGS,WS_PARENTCLIP,WS_SAVEBITS,"
     "WS_SYNCPAINT,WS_MINIMIZED,WS_MAXIMIZED,WS_ANIMATE,WS_MULTISELECT,WS_TABSTOP,WS_GROUP,"},
    {STYLES_WINDOW, "#3", 0x0038FFFF, kWindowStyleText, ""},
    {STYLES_WINDOW, "#5", 0x90000000, kWindowStyleText, "WS_VISIBLE,WS_CLIPSIBLINGS,"},
    {STYLES_WINDOW, "MyClass", 0x90000000, kWindowStyleText, "WS_VISIBLE,WS_CLIPSIBLINGS,"},
    {STYLES_CLASS, "MyClass", 0x00000005, kClassStyleText, "CS_SIZEREDRAW,CS_MOVENOTIFY,"},

    // Buttons: the primary style first, then the bits.
    {STYLES_CONTROL, "#3", 0x0400, CLASSINDEX_BUTTON, "BS_PUSHBUTTON,BS_DEFAULT,"},
    {STYLES_CONTROL, "#3", 0x0802, CLASSINDEX_BUTTON, "BS_AUTOCHECKBOX,BS_NOPOINTERFOCUS,"},
    {STYLES_CONTROL, "#3", 0x0001, CLASSINDEX_BUTTON, "BS_CHECKBOX,"},
    {STYLES_CONTROL, "#3", 0x0003, CLASSINDEX_BUTTON, "BS_RADIOBUTTON,"},
    {STYLES_CONTROL, "#3", 0x0004, CLASSINDEX_BUTTON, "BS_AUTORADIOBUTTON,"},
    {STYLES_CONTROL, "#3", 0x0005, CLASSINDEX_BUTTON, "BS_3STATE,"},
    {STYLES_CONTROL, "#3", 0x0006, CLASSINDEX_BUTTON, "BS_AUTO3STATE,"},
    {STYLES_CONTROL, "#3", 0x0007, CLASSINDEX_BUTTON, "BS_USERBUTTON,"},
    {STYLES_CONTROL, "#3", 0x0008, CLASSINDEX_BUTTON, ""},
    {STYLES_CONTROL, "#3", 0x004F, CLASSINDEX_BUTTON, "BS_BITMAP,"},
    {STYLES_CONTROL, "#3", 0x80017FC0, CLASSINDEX_BUTTON,
     "BS_PUSHBUTTON,BS_AUTOSIZE,BS_NOCURSORSELECT,BS_NOBORDER,BS_NOPOINTERFOCUS,BS_DEFAULT,"
     "BS_SYSCOMMAND,BS_HELP,BS_ICON,BS_BITMAP,"},
    {STYLES_CONTROL, "#3", 0x8038, CLASSINDEX_BUTTON, ""},

    // Combination boxes: the three leading names only for a low word of 0.
    {STYLES_CONTROL, "#2", 0x0000, CLASSINDEX_COMBOBOX, "ES_ANY,CBS_SIMPLE,LS_HORZSCROLL,"},
    {STYLES_CONTROL, "#2", 0x80010000, CLASSINDEX_COMBOBOX, "ES_ANY,CBS_SIMPLE,LS_HORZSCROLL,"},
    {STYLES_CONTROL, "#2", 0x0001, CLASSINDEX_COMBOBOX, ""},
    {STYLES_CONTROL, "#2", 0x301E, CLASSINDEX_COMBOBOX,
     "ES_DBCS,ES_SBCS,ES_AUTOTAB,CBS_COMPATIBLE,CBS_DROPDOWNLIST,CBS_DROPDOWN,"},
    {STYLES_CONTROL, "#2", 0xCFE1, CLASSINDEX_COMBOBOX, ""},

    {STYLES_CONTROL, "#37", 0x007F, CLASSINDEX_CONTAINER,
     "CCS_MINIRECORDCORE,CCS_READONLY,CCS_VERIFYPOINTERS,CCS_AUTOPOSITION,CCS_SINGLESEL,"
     "CCS_MULTIPLESEL,CCS_EXTENDSEL,"},
    {STYLES_CONTROL, "#37", 0xFF80, CLASSINDEX_CONTAINER, ""},

    // Entry fields: "ES_ANY," while bit 0x0001 is clear.
    {STYLES_CONTROL, "#6", 0x0000, CLASSINDEX_ENTRYFIELD, "ES_ANY,"},
    {STYLES_CONTROL, "#6", 0x0002, CLASSINDEX_ENTRYFIELD, "ES_ANY,ES_RIGHT,"},
    {STYLES_CONTROL, "#6", 0x3001, CLASSINDEX_ENTRYFIELD, "ES_DBCS,ES_SBCS,ES_CENTER,"},
    {STYLES_CONTROL, "#6", 0x32FF, CLASSINDEX_ENTRYFIELD,
     "ES_DBCS,ES_SBCS,ES_AUTOSIZE,ES_UNREADABLE,ES_COMMAND,ES_READONLY,ES_AUTOTAB,ES_MARGIN,"
     "ES_AUTOSCROLL,ES_RIGHT,ES_CENTER,"},
    {STYLES_CONTROL, "#6", 0xCD00, CLASSINDEX_ENTRYFIELD, "ES_ANY,"},

    {STYLES_CONTROL, "#1", 0x9FFF, CLASSINDEX_FRAME,
     "FS_APPSTAT,FS_AUTOICON,FS_SIZEBORDER,FS_MOUSEALIGN,FS_SCREENALIGN,FS_BORDER,FS_DLGBORDER,"
     "FS_SYSMODAL,FS_NOMOVEWITHOWNER,FS_NOBYTEALIGN,FS_TASKLIST,FS_SHELLPOSITION,FS_ACCELTABLE,"
     "FS_ICON,"},
    {STYLES_CONTROL, "#1", 0x6000, CLASSINDEX_FRAME, ""},

    // List boxes, and the tab-stop list box, whose names go to the list-box text.
    {STYLES_CONTROL, "#7", 0x001F, CLASSINDEX_LISTBOX,
     "LS_EXTENDEDSEL,LS_HORZSCROLL,LS_NOADJUSTPOS,LS_OWNERDRAW,LS_MULTIPLESEL,"},
    {STYLES_CONTROL, "#7", 0xFFE0, CLASSINDEX_LISTBOX, ""},
    {STYLES_CONTROL, "TSListbox", 0x001F, CLASSINDEX_LISTBOX,
     "LS_EXTENDEDSEL,LS_HORZSCROLL,LS_NOADJUSTPOS,LS_OWNERDRAW,LS_MULTIPLESEL,"},
    {STYLES_CONTROL, "tslistbox", 0x0002, CLASSINDEX_LISTBOX, "LS_OWNERDRAW,"},

    {STYLES_CONTROL, "#4", 0x0047, CLASSINDEX_MENU,
     "MS_CONDITIONALCASCADE,MS_VERTICALFLIP,MS_TITLEBUTTON,MS_ACTIONBAR,"},
    {STYLES_CONTROL, "#4", 0xFFB8, CLASSINDEX_MENU, ""},

    {STYLES_CONTROL, "#10", 0x007F, CLASSINDEX_MLE,
     "MLS_DISABLEUNDO,MLS_IGNORETAB,MLS_READONLY,MLS_HSCROLL,MLS_VSCROLL,MLS_BORDER,"
     "MLS_WORDWRAP,"},
    {STYLES_CONTROL, "#10", 0xFF80, CLASSINDEX_MLE, ""},

    // Notebooks: four leading names while bit 0x0001 is clear. All named bits together exceed a
    // text, so they are checked in two halves.
    {STYLES_CONTROL, "#40", 0x0000, CLASSINDEX_NOTEBOOK,
     "BKS_SQUARETABS,BKS_STATUSTEXTLEFT,BKS_SOLIDBIND,BKS_TABTEXTLEFT,"},
    {STYLES_CONTROL, "#40", 0xF001, CLASSINDEX_NOTEBOOK,
     "BKS_TABTEXTCENTER,BKS_TABTEXTRIGHT,BKS_STATUSTEXTCENTER,BKS_STATUSTEXTRIGHT,"
     "BKS_BACKPAGESBR,"},
    {STYLES_CONTROL, "#40", 0x07FF, CLASSINDEX_NOTEBOOK,
     "BKS_SPIRALBIND,BKS_POLYGONTABS,BKS_ROUNDEDTABS,BKS_MAJORTABBOTTOM,BKS_MAJORTABTOP,"
     "BKS_MAJORTABLEFT,BKS_MAJORTABRIGHT,BKS_BACKPAGESTL,BKS_BACKPAGESTR,BKS_BACKPAGESBL,"
     "BKS_BACKPAGESBR,"},
    {STYLES_CONTROL, "#40", 0x0801, CLASSINDEX_NOTEBOOK, "BKS_BACKPAGESBR,"},

    {STYLES_CONTROL, "#8", 0x0000, CLASSINDEX_SCROLLBAR, "SBS_HORZ,"},
    {STYLES_CONTROL, "#8", 0x2007, CLASSINDEX_SCROLLBAR,
     "SBS_AUTOSIZE,SBS_AUTOTRACK,SBS_THUMBSIZE,SBS_VERT,"},
    {STYLES_CONTROL, "#8", 0xDFF8, CLASSINDEX_SCROLLBAR, "SBS_HORZ,"},

    // Sliders: five leading names while bit 0x0001 is clear, then the pairs, then the bits.
    {STYLES_CONTROL, "#38", 0x0000, CLASSINDEX_SLIDER,
     "SLS_HORIZONTAL,SLS_CENTER,SLS_HOMEBOTTOM,SLS_HOMELEFT,SLS_PRIMARYSCALE1,"},
    {STYLES_CONTROL, "#38", 0x0011, CLASSINDEX_SLIDER,
     "SLS_BUTTONSBOTTOM,SLS_BUTTONSLEFT,SLS_VERTICAL,"},
    {STYLES_CONTROL, "#38", 0x0003, CLASSINDEX_SLIDER, "SLS_BOTTOM,SLS_LEFT,SLS_VERTICAL,"},
    {STYLES_CONTROL, "#38", 0x0005, CLASSINDEX_SLIDER, "SLS_TOP,SLS_RIGHT,SLS_VERTICAL,"},
    {STYLES_CONTROL, "#38", 0x0021, CLASSINDEX_SLIDER,
     "SLS_BUTTONSTOP,SLS_BUTTONSRIGHT,SLS_VERTICAL,"},
    {STYLES_CONTROL, "#38", 0x0201, CLASSINDEX_SLIDER, "SLS_HOMETOP,SLS_HOMERIGHT,SLS_VERTICAL,"},
    {STYLES_CONTROL, "#38", 0x0237, CLASSINDEX_SLIDER,
     "SLS_BOTTOM,SLS_LEFT,SLS_TOP,SLS_RIGHT,SLS_BUTTONSBOTTOM,SLS_BUTTONSLEFT,SLS_BUTTONSTOP,"
     "SLS_BUTTONSRIGHT,SLS_HOMETOP,SLS_HOMERIGHT,SLS_VERTICAL,"},
    {STYLES_CONTROL, "#38", 0x05C9, CLASSINDEX_SLIDER,
     "SLS_PRIMARYSCALE2,SLS_RIBBONSTRIP,SLS_READONLY,SLS_OWNERDRAW,SLS_SNAPTOINCREMENT,"
     "SLS_VERTICAL,"},
    {STYLES_CONTROL, "#38", 0xF801, CLASSINDEX_SLIDER, "SLS_VERTICAL,"},

    // Spin buttons: two leading names while bit 0x0001 is clear.
    {STYLES_CONTROL, "#32", 0x0000, CLASSINDEX_SPINBUTTON, "SPBS_ALLCHARACTERS,SPBS_JUSTDEFAULT,"},
    {STYLES_CONTROL, "#32", 0x000C, CLASSINDEX_SPINBUTTON,
     "SPBS_ALLCHARACTERS,SPBS_JUSTDEFAULT,SPBS_JUSTLEFT,SPBS_JUSTRIGHT,"},
    {STYLES_CONTROL, "#32", 0x01BF, CLASSINDEX_SPINBUTTON,
     "SPBS_FASTSPIN,SPBS_PADWITHZEROS,SPBS_NOBORDER,SPBS_MASTER,SPBS_JUSTLEFT,SPBS_JUSTRIGHT,"
     "SPBS_READONLY,SPBS_NUMERICONLY,"},
    {STYLES_CONTROL, "#32", 0xFE40, CLASSINDEX_SPINBUTTON, "SPBS_ALLCHARACTERS,SPBS_JUSTDEFAULT,"},

    // Statics: the type in the low four bits, the text styles of a text static, the autosize
    // flag last. The first three come from the program's own dialog templates.
    {STYLES_CONTROL, "#5", 0x80010101, CLASSINDEX_STATIC, "SS_TEXT,DT_CENTER,"},
    {STYLES_CONTROL, "#5", 0x80010501, CLASSINDEX_STATIC, "SS_TEXT,DT_CENTER,DT_VCENTER,"},
    {STYLES_CONTROL, "#5", 0x00000002, CLASSINDEX_STATIC, "SS_GROUPBOX,"},
    {STYLES_CONTROL, "#5", 0x0001, CLASSINDEX_STATIC, "SS_TEXT,DT_LEFT,DT_TOP,"},
    {STYLES_CONTROL, "#5", 0x0003, CLASSINDEX_STATIC, "SS_ICON,"},
    {STYLES_CONTROL, "#5", 0x0004, CLASSINDEX_STATIC, "SS_BITMAP,"},
    {STYLES_CONTROL, "#5", 0x0005, CLASSINDEX_STATIC, "SS_FGNDRECT,"},
    {STYLES_CONTROL, "#5", 0x0006, CLASSINDEX_STATIC, "SS_HALFTONERECT,"},
    {STYLES_CONTROL, "#5", 0x0007, CLASSINDEX_STATIC, "SS_BKGNDRECT,"},
    {STYLES_CONTROL, "#5", 0x0008, CLASSINDEX_STATIC, "SS_FGNDFRAME,"},
    {STYLES_CONTROL, "#5", 0x0009, CLASSINDEX_STATIC, "SS_HALFTONEFRAME,"},
    {STYLES_CONTROL, "#5", 0x000A, CLASSINDEX_STATIC, "SS_BKGNDFRAME,"},
    {STYLES_CONTROL, "#5", 0x000B, CLASSINDEX_STATIC, "SS_SYSICON,"},
    {STYLES_CONTROL, "#5", 0x0040, CLASSINDEX_STATIC, "SS_AUTOSIZE,"},
    {STYLES_CONTROL, "#5", 0x0041, CLASSINDEX_STATIC, "SS_TEXT,DT_LEFT,DT_TOP,SS_AUTOSIZE,"},
    {STYLES_CONTROL, "#5", 0x0044, CLASSINDEX_STATIC, "SS_BITMAP,SS_AUTOSIZE,"},
    {STYLES_CONTROL, "#5", 0x2101, CLASSINDEX_STATIC, "SS_TEXT,DT_CENTER,DT_MNEMONIC,"},
    {STYLES_CONTROL, "#5", 0xFFF1, CLASSINDEX_STATIC,
     "SS_TEXT,DT_UNDERSCORE,DT_STRIKEOUT,DT_EXTERNALLEADING,DT_CENTER,DT_RIGHT,DT_VCENTER,"
     "DT_BOTTOM,DT_HALFTONE,DT_MNEMONIC,DT_WORDBREAK,DT_ERASERECT,SS_AUTOSIZE,"},
    {STYLES_CONTROL, "#5", 0x0503, CLASSINDEX_STATIC, "SS_ICON,"},
    {STYLES_CONTROL, "#5", 0x0000, kNoText, nullptr},
    {STYLES_CONTROL, "#5", 0x000C, kNoText, nullptr},
    {STYLES_CONTROL, "#5", 0xFFBF, kNoText, nullptr},

    {STYLES_CONTROL, "#39", 0x03FF, CLASSINDEX_VALUESET,
     "VS_OWNERDRAW,VS_RIGHTTOLEFT,VS_SCALEBITMAPS,VS_ITEMBORDER,VS_BORDER,VS_COLORINDEX,VS_RGB,"
     "VS_TEXT,VS_ICON,VS_BITMAP,"},
    {STYLES_CONTROL, "#39", 0xFC00, CLASSINDEX_VALUESET, ""},

    // Classes without control names write nothing at all.
    {STYLES_CONTROL, "#16", 0xFFFFFFFF, kNoText, nullptr},
    {STYLES_CONTROL, "#17", 0xFFFFFFFF, kNoText, nullptr},
    {STYLES_CONTROL, "#18", 0xFFFFFFFF, kNoText, nullptr},
    {STYLES_CONTROL, "#19", 0xFFFFFFFF, kNoText, nullptr},
    {STYLES_CONTROL, "#9", 0xFFFFFFFF, kNoText, nullptr},
    {STYLES_CONTROL, "TSStatic", 0xFFFFFFFF, kNoText, nullptr},
    {STYLES_CONTROL, "MyClass", 0xFFFFFFFF, kNoText, nullptr},
    {STYLES_CONTROL, "#41", 0xFFFFFFFF, kNoText, nullptr},
    {STYLES_CONTROL, nullptr, 0xFFFFFFFF, kNoText, nullptr},
};

TEST(StyleAddStyles, NamesTheSetBitsOfEachTable) {
  // Rows often come in pairs whose bits together cover the range. For class styles 0x3E00003D sets
  // the ten named bits and 0xC1FFFFC2 all the others, so the first proves the names and the second
  // that no unnamed bit yields one.
  for (const Case& c : kCases) {
    // The kind is a character type and would print as a character, so it is turned into an int; it
    // comes before std::hex to print in decimal.
    SCOPED_TRACE(testing::Message()
                 << "kind " << int(c.kind) << " class " << (c.className ? c.className : "(null)")
                 << " style 0x" << std::hex << c.style);
    // A null expected text is compared as "", which is what Convert returns for kNoText; a null
    // pointer must not reach the string comparison.
    EXPECT_EQ(Convert(c.kind, c.className, c.style, c.text), c.expected ? c.expected : "");
  }
}

// The names of one text, each with its comma.
std::vector<std::string> Names(const std::string& text) {
  // The comma stays with its name, so names compare whole and match the tables below:
  // "ES_ANY,ES_RIGHT," gives "ES_ANY," and "ES_RIGHT,". Text after the last comma is left out.
  std::vector<std::string> names;
  size_t start = 0;
  // The loop's step searches again from start, which the body has already moved past the comma
  // just used. With "ES_ANY,ES_RIGHT," the first comma is at 6, start becomes 7 and the next comma
  // is found at 15.
  for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
    names.push_back(text.substr(start, comma - start + 1));
    start = comma + 1;
  }
  return names;
}

// The bits of one table that yield exactly one name each. Bits that yield two cannot stand here,
// because the test expects one: slider bit 0x0002, for example, gives both "SLS_BOTTOM," and
// "SLS_LEFT,". Such bits are checked through kCases.
struct BitTable {
  UCHAR kind;
  PCSZ className;
  int text;
  ULONG base;  // set together with every bit: the type of a static
  // The order of the pairs does not matter, since each bit is converted on its own; the order of
  // names in a text is checked by kCases.
  std::vector<std::pair<ULONG, std::string>> bits;
};

// The button's primary styles 0 to 7 are numbers in the low bits and not single bits, so its table
// leaves them out. Bit 0x0800 of the notebook is left out because it has no name: in kCases 0x0801
// names only bit 0x0001.
const BitTable kBitTables[] = {
    {STYLES_CLASS,
     "#1",
     kClassStyleText,
     0,
     {{0x20000000, "CS_CLIPCHILDREN,"},
      {0x10000000, "CS_CLIPSIBLINGS,"},
      {0x08000000, "CS_PARENTCLIP,"},
      {0x04000000, "CS_SAVEBITS,"},
      {0x02000000, "CS_SYNCPAINT,"},
      {0x00000020, "CS_FRAME,"},
      {0x00000010, "CS_PUBLIC,"},
      {0x00000008, "CS_HITTEST,"},
      {0x00000004, "CS_SIZEREDRAW,"},
      {0x00000001, "CS_MOVENOTIFY,"}}},
    {STYLES_WINDOW,
     "#1",
     kWindowStyleText,
     0,
     {{0x80000000, "WS_VISIBLE,"},
      {0x40000000, "WS_DISABLED,"},
      {0x20000000, "WS_CLIPCHILDREN,"},
      {0x10000000, "WS_CLIPSIBLINGS,"},
      {0x08000000, "WS_PARENTCLIP,"},
      {0x04000000, "WS_SAVEBITS,"},
      {0x02000000, "WS_SYNCPAINT,"},
      {0x01000000, "WS_MINIMIZED,"},
      {0x00800000, "WS_MAXIMIZED,"},
      {0x00400000, "WS_ANIMATE,"},
      {0x00040000, "WS_MULTISELECT,"},
      {0x00020000, "WS_TABSTOP,"},
      {0x00010000, "WS_GROUP,"}}},
    {STYLES_CONTROL,
     "#3",
     CLASSINDEX_BUTTON,
     0,
     {{0x4000, "BS_AUTOSIZE,"},
      {0x2000, "BS_NOCURSORSELECT,"},
      {0x1000, "BS_NOBORDER,"},
      {0x0800, "BS_NOPOINTERFOCUS,"},
      {0x0400, "BS_DEFAULT,"},
      {0x0200, "BS_SYSCOMMAND,"},
      {0x0100, "BS_HELP,"},
      {0x0080, "BS_ICON,"},
      {0x0040, "BS_BITMAP,"}}},
    {STYLES_CONTROL,
     "#2",
     CLASSINDEX_COMBOBOX,
     0,
     {{0x2000, "ES_DBCS,"},
      {0x1000, "ES_SBCS,"},
      {0x0010, "ES_AUTOTAB,"},
      {0x0008, "CBS_COMPATIBLE,"},
      {0x0004, "CBS_DROPDOWNLIST,"},
      {0x0002, "CBS_DROPDOWN,"}}},
    {STYLES_CONTROL,
     "#37",
     CLASSINDEX_CONTAINER,
     0,
     {{0x0040, "CCS_MINIRECORDCORE,"},
      {0x0020, "CCS_READONLY,"},
      {0x0010, "CCS_VERIFYPOINTERS,"},
      {0x0008, "CCS_AUTOPOSITION,"},
      {0x0004, "CCS_SINGLESEL,"},
      {0x0002, "CCS_MULTIPLESEL,"},
      {0x0001, "CCS_EXTENDSEL,"}}},
    {STYLES_CONTROL,
     "#6",
     CLASSINDEX_ENTRYFIELD,
     0,
     {{0x2000, "ES_DBCS,"},
      {0x1000, "ES_SBCS,"},
      {0x0200, "ES_AUTOSIZE,"},
      {0x0080, "ES_UNREADABLE,"},
      {0x0040, "ES_COMMAND,"},
      {0x0020, "ES_READONLY,"},
      {0x0010, "ES_AUTOTAB,"},
      {0x0008, "ES_MARGIN,"},
      {0x0004, "ES_AUTOSCROLL,"},
      {0x0002, "ES_RIGHT,"},
      {0x0001, "ES_CENTER,"}}},
    {STYLES_CONTROL,
     "#1",
     CLASSINDEX_FRAME,
     0,
     {{0x8000, "FS_APPSTAT,"},
      {0x1000, "FS_AUTOICON,"},
      {0x0800, "FS_SIZEBORDER,"},
      {0x0400, "FS_MOUSEALIGN,"},
      {0x0200, "FS_SCREENALIGN,"},
      {0x0100, "FS_BORDER,"},
      {0x0080, "FS_DLGBORDER,"},
      {0x0040, "FS_SYSMODAL,"},
      {0x0020, "FS_NOMOVEWITHOWNER,"},
      {0x0010, "FS_NOBYTEALIGN,"},
      {0x0008, "FS_TASKLIST,"},
      {0x0004, "FS_SHELLPOSITION,"},
      {0x0002, "FS_ACCELTABLE,"},
      {0x0001, "FS_ICON,"}}},
    {STYLES_CONTROL,
     "#7",
     CLASSINDEX_LISTBOX,
     0,
     {{0x0010, "LS_EXTENDEDSEL,"},
      {0x0008, "LS_HORZSCROLL,"},
      {0x0004, "LS_NOADJUSTPOS,"},
      {0x0002, "LS_OWNERDRAW,"},
      {0x0001, "LS_MULTIPLESEL,"}}},
    {STYLES_CONTROL,
     "TSListbox",
     CLASSINDEX_LISTBOX,
     0,
     {{0x0010, "LS_EXTENDEDSEL,"},
      {0x0008, "LS_HORZSCROLL,"},
      {0x0004, "LS_NOADJUSTPOS,"},
      {0x0002, "LS_OWNERDRAW,"},
      {0x0001, "LS_MULTIPLESEL,"}}},
    {STYLES_CONTROL,
     "#4",
     CLASSINDEX_MENU,
     0,
     {{0x0040, "MS_CONDITIONALCASCADE,"},
      {0x0004, "MS_VERTICALFLIP,"},
      {0x0002, "MS_TITLEBUTTON,"},
      {0x0001, "MS_ACTIONBAR,"}}},
    {STYLES_CONTROL,
     "#10",
     CLASSINDEX_MLE,
     0,
     {{0x0040, "MLS_DISABLEUNDO,"},
      {0x0020, "MLS_IGNORETAB,"},
      {0x0010, "MLS_READONLY,"},
      {0x0008, "MLS_HSCROLL,"},
      {0x0004, "MLS_VSCROLL,"},
      {0x0002, "MLS_BORDER,"},
      {0x0001, "MLS_WORDWRAP,"}}},
    {STYLES_CONTROL,
     "#40",
     CLASSINDEX_NOTEBOOK,
     0,
     {{0x8000, "BKS_TABTEXTCENTER,"},
      {0x4000, "BKS_TABTEXTRIGHT,"},
      {0x2000, "BKS_STATUSTEXTCENTER,"},
      {0x1000, "BKS_STATUSTEXTRIGHT,"},
      {0x0400, "BKS_SPIRALBIND,"},
      {0x0200, "BKS_POLYGONTABS,"},
      {0x0100, "BKS_ROUNDEDTABS,"},
      {0x0080, "BKS_MAJORTABBOTTOM,"},
      {0x0040, "BKS_MAJORTABTOP,"},
      {0x0020, "BKS_MAJORTABLEFT,"},
      {0x0010, "BKS_MAJORTABRIGHT,"},
      {0x0008, "BKS_BACKPAGESTL,"},
      {0x0004, "BKS_BACKPAGESTR,"},
      {0x0002, "BKS_BACKPAGESBL,"},
      {0x0001, "BKS_BACKPAGESBR,"}}},
    {STYLES_CONTROL,
     "#8",
     CLASSINDEX_SCROLLBAR,
     0,
     {{0x2000, "SBS_AUTOSIZE,"},
      {0x0004, "SBS_AUTOTRACK,"},
      {0x0002, "SBS_THUMBSIZE,"},
      {0x0001, "SBS_VERT,"}}},
    {STYLES_CONTROL,
     "#38",
     CLASSINDEX_SLIDER,
     0,
     {{0x0400, "SLS_PRIMARYSCALE2,"},
      {0x0100, "SLS_RIBBONSTRIP,"},
      {0x0080, "SLS_READONLY,"},
      {0x0040, "SLS_OWNERDRAW,"},
      {0x0008, "SLS_SNAPTOINCREMENT,"},
      {0x0001, "SLS_VERTICAL,"}}},
    {STYLES_CONTROL,
     "#32",
     CLASSINDEX_SPINBUTTON,
     0,
     {{0x0100, "SPBS_FASTSPIN,"},
      {0x0080, "SPBS_PADWITHZEROS,"},
      {0x0020, "SPBS_NOBORDER,"},
      {0x0010, "SPBS_MASTER,"},
      {0x0008, "SPBS_JUSTLEFT,"},
      {0x0004, "SPBS_JUSTRIGHT,"},
      {0x0002, "SPBS_READONLY,"},
      {0x0001, "SPBS_NUMERICONLY,"}}},
    // The text styles of a text static: the DT_ bits outside its type and autosize bits.
    {STYLES_CONTROL,
     "#5",
     CLASSINDEX_STATIC,
     0x0001,
     {{0x0010, "DT_UNDERSCORE,"},
      {0x0020, "DT_STRIKEOUT,"},
      {0x0080, "DT_EXTERNALLEADING,"},
      {0x0100, "DT_CENTER,"},
      {0x0200, "DT_RIGHT,"},
      {0x0400, "DT_VCENTER,"},
      {0x0800, "DT_BOTTOM,"},
      {0x1000, "DT_HALFTONE,"},
      {0x2000, "DT_MNEMONIC,"},
      {0x4000, "DT_WORDBREAK,"},
      {0x8000, "DT_ERASERECT,"}}},
    {STYLES_CONTROL,
     "#39",
     CLASSINDEX_VALUESET,
     0,
     {{0x0200, "VS_OWNERDRAW,"},
      {0x0100, "VS_RIGHTTOLEFT,"},
      {0x0080, "VS_SCALEBITMAPS,"},
      {0x0040, "VS_ITEMBORDER,"},
      {0x0020, "VS_BORDER,"},
      {0x0010, "VS_COLORINDEX,"},
      {0x0008, "VS_RGB,"},
      {0x0004, "VS_TEXT,"},
      {0x0002, "VS_ICON,"},
      {0x0001, "VS_BITMAP,"}}},
};

// Each named bit, set alone, yields its own name and no other name of its table; the names of
// values (leading names) may come before it.
TEST(StyleAddStyles, EachNamedBitYieldsItsOwnName) {
  for (const BitTable& table : kBitTables) {
    // All names of the table are gathered first, so the check below can tell them from leading
    // names, which are not in the table.
    std::set<std::string> tableNames;
    for (const auto& [bit, name] : table.bits) tableNames.insert(name);
    for (const auto& [bit, name] : table.bits) {
      SCOPED_TRACE(testing::Message() << table.className << " bit 0x" << std::hex << bit);
      std::vector<std::string> named;
      // For a static, base 0x0001 is added so that its text styles are read at all: 0x0001 |
      // 0x0100 = 0x0101 gives "SS_TEXT,DT_CENTER,", of which only "DT_CENTER," is in the table.
      for (const std::string& n :
           Names(Convert(table.kind, table.className, table.base | bit, table.text))) {
        if (tableNames.count(n)) named.push_back(n);
      }
      // The comparison with a list of one name fails when the bit yields nothing, a wrong name, or
      // a second name of the table. For entry field bit 0x0002, "ES_ANY," has been filtered out
      // and "ES_RIGHT," remains.
      EXPECT_EQ(named, std::vector<std::string>{name});
    }
  }
}

TEST(StyleAddStyles, OtherKindsLeaveTheRecordAlone) {
  auto record = Cleared();
  // Fills every text and stops before the last ULONG, which relies on style being the last field
  // of the record.
  std::memset(record.get(), 'x', sizeof(StyleNames) - sizeof(ULONG));
  // Gives one text room after its tenth character. The others have no zero and count as full, so
  // an unwanted append could show only where there is room.
  record->classStyles[10] = '\0';
  // Every bit is set, so a table picked by mistake would have names to add.
  record->style = 0xFFFFFFFF;
  auto before = std::make_unique<StyleNames>(*record);
  // The counter is an int because a UCHAR would never pass 255 and the loop would not end.
  for (int kind = 3; kind <= 255; ++kind) StyleAddStyles(record.get(), UCHAR(kind), "#3");
  // Compares raw bytes, style included, since texts without a zero cannot be read as strings.
  EXPECT_EQ(std::memcmp(record.get(), before.get(), sizeof(StyleNames)), 0);
  StyleAddStyles(nullptr, STYLES_WINDOW, "#3");  // no record: nothing to do, no crash
}

TEST(StyleAddStyles, AppendsAndNeverClears) {
  auto record = Cleared();
  std::strcpy(record->windowStyles, "KEEP,");
  record->style = 0x80000000;
  // The class name plays no part in window styles, so null is accepted. Each call adds after what
  // is there: "KEEP," becomes "KEEP,WS_VISIBLE," and then holds the name twice, so a caller that
  // reuses a record has to clear the text first.
  StyleAddStyles(record.get(), STYLES_WINDOW, nullptr);
  StyleAddStyles(record.get(), STYLES_WINDOW, nullptr);
  EXPECT_STREQ(record->windowStyles, "KEEP,WS_VISIBLE,WS_VISIBLE,");
}

// What the text of a class holds when its full list does not fit: the longest run of whole
// names from the start that fits in 255 characters.
std::string CutToText(const std::vector<std::string>& names, std::string text = {}) {
  for (const std::string& name : names) {
    // Leaves one character for the zero: a text of 241 takes a name of 14 to reach 255, but not
    // one of 15. The break, and not a skip, matters because a shorter name later on must not fill
    // the gap.
    if (text.size() + name.size() > STYLES_TEXTSIZE - 1) break;
    text += name;
  }
  return text;
}

TEST(StyleAddStyles, ALongListEndsAtTheLastWholeName) {
  // The names stand in descending order of their bits, without leading names because 0xF7FF sets
  // bit 0x0001. They add up to 257 characters, two more than fit, so only "BKS_BACKPAGESBR," is
  // cut and 241 remain.
  const std::vector<std::string> notebook = {
      "BKS_TABTEXTCENTER,", "BKS_TABTEXTRIGHT,", "BKS_STATUSTEXTCENTER,", "BKS_STATUSTEXTRIGHT,",
      "BKS_SPIRALBIND,",    "BKS_POLYGONTABS,",  "BKS_ROUNDEDTABS,",      "BKS_MAJORTABBOTTOM,",
      "BKS_MAJORTABTOP,",   "BKS_MAJORTABLEFT,", "BKS_MAJORTABRIGHT,",    "BKS_BACKPAGESTL,",
      "BKS_BACKPAGESTR,",   "BKS_BACKPAGESBL,",  "BKS_BACKPAGESBR,"};
  // Style 0x07FE has bit 0x0001 clear, so the five leading names come first, then the pairs, then
  // the single bits. The first 18 names take 249 characters; "SLS_OWNERDRAW," would make 263, so
  // the text ends with "SLS_READONLY,".
  const std::vector<std::string> slider = {
      "SLS_HORIZONTAL,",    "SLS_CENTER,",        "SLS_HOMEBOTTOM,",  "SLS_HOMELEFT,",
      "SLS_PRIMARYSCALE1,", "SLS_BOTTOM,",        "SLS_LEFT,",        "SLS_TOP,",
      "SLS_RIGHT,",         "SLS_BUTTONSBOTTOM,", "SLS_BUTTONSLEFT,", "SLS_BUTTONSTOP,",
      "SLS_BUTTONSRIGHT,",  "SLS_HOMETOP,",       "SLS_HOMERIGHT,",   "SLS_PRIMARYSCALE2,",
      "SLS_RIBBONSTRIP,",   "SLS_READONLY,",      "SLS_OWNERDRAW,",   "SLS_SNAPTOINCREMENT,"};
  struct LongCase {
    PCSZ className;
    ULONG style;
    int text;
    // Refers to one of the two lists above, which outlive the cases.
    const std::vector<std::string>& names;
  };
  for (const LongCase& c : {LongCase{"#40", 0xF7FF, CLASSINDEX_NOTEBOOK, notebook},
                            LongCase{"#38", 0x07FE, CLASSINDEX_SLIDER, slider}}) {
    SCOPED_TRACE(c.className);
    // The start value is a size_t so that the sum is kept in that type and not in int.
    size_t full = std::accumulate(c.names.begin(), c.names.end(), size_t(0),
                                  [](size_t n, const std::string& s) { return n + s.size(); });
    // Guards the case itself: if the names were shortened until they fit, the test would no longer
    // reach the cut.
    ASSERT_GT(full, size_t(STYLES_TEXTSIZE - 1)) << "the case must overflow a text";
    std::string text = Convert(STYLES_CONTROL, c.className, c.style, c.text);
    EXPECT_EQ(text, CutToText(c.names));
    EXPECT_LE(text.size(), size_t(STYLES_TEXTSIZE - 1));
  }
}

// A text that already holds something, with a sentinel in the text after it: the appended
// names stay inside the text, whole, and the first that does not fit ends the appending.
struct FullCase {
  // Characters already in the text. "ES_ANY," has 7, so after 248 it ends at exactly 255, while
  // after 249 it would need 256 and is left out.
  size_t prefill;
  PCSZ className;
  ULONG style;
  int text;
  // Only the added part. For 240 and style 0x0002, "ES_ANY," brings the text to 247 and the 9
  // characters of "ES_RIGHT," would make 256, so just the first is expected.
  const char* appended;
};

// In the slider rows 245 + 11 for "SLS_BOTTOM," is 256, one too many, whereas 245 + 9 for
// "SLS_LEFT," would be 254. With the value set, 242 + 13 for "VS_OWNERDRAW," fills the text to 255
// and "VS_BITMAP," finds no room.
const FullCase kFullCases[] = {
    {248, "#6", 0x0002, CLASSINDEX_ENTRYFIELD, "ES_ANY,"},  // exactly 255 characters
    {249, "#6", 0x0002, CLASSINDEX_ENTRYFIELD, ""},
    {240, "#6", 0x0002, CLASSINDEX_ENTRYFIELD, "ES_ANY,"},
    // "SLS_BOTTOM," does not fit, so "SLS_LEFT," does not follow although it would fit.
    {245, "#38", 0x0003, CLASSINDEX_SLIDER, ""},
    {255, "#38", 0x0003, CLASSINDEX_SLIDER, ""},
    // The last class text borders on the style field.
    {250, "#39", 0x03FF, CLASSINDEX_VALUESET, ""},
    {242, "#39", 0x0201, CLASSINDEX_VALUESET, "VS_OWNERDRAW,"},
};

TEST(StyleAddStyles, ANearlyFullTextTakesOnlyWholeNames) {
  for (const FullCase& c : kFullCases) {
    SCOPED_TRACE(testing::Message() << c.className << " prefill " << c.prefill);
    auto record = Cleared();
    record->style = c.style;
    std::string prefill(c.prefill, 'x');
    // Copies the zero as well, since the end of the text is where appending starts.
    std::memcpy(record->classTexts[c.text], prefill.c_str(), prefill.size() + 1);
    // The next text gets 255 "#" characters and keeps its last zero, so a name or a zero written
    // past the end changes it. The last class text has no such neighbour; there the check of style
    // further down does this work.
    if (c.text + 1 < CLASSINDEX_COUNT) std::memset(record->classTexts[c.text + 1], '#', 255);
    StyleAddStyles(record.get(), STYLES_CONTROL, c.className);
    EXPECT_EQ(std::string(record->classTexts[c.text]), prefill + c.appended);
    if (c.text + 1 < CLASSINDEX_COUNT) {
      // The length is given, so a zero written over the first "#" shows as a difference and does
      // not just shorten the string.
      EXPECT_EQ(std::string(record->classTexts[c.text + 1], 255), std::string(255, '#'));
    }
    EXPECT_EQ(record->style, c.style);
  }
}

TEST(StyleAddStyles, ATextWithoutItsZeroCountsAsFull) {
  auto record = Cleared();
  // Fills all 256 characters, so there is no zero to end the text and no place to append.
  std::memset(record->windowStyles, 'x', STYLES_TEXTSIZE);
  std::memset(record->classTexts[0], '#', STYLES_TEXTSIZE);
  // With every bit set there are names to add, so an unchanged text comes from the missing zero
  // and not from an empty list.
  record->style = 0xFFFFFFFF;
  StyleAddStyles(record.get(), STYLES_WINDOW, nullptr);
  // Built with a length, because a string without a zero would be read on past the array.
  EXPECT_EQ(std::string(record->windowStyles, STYLES_TEXTSIZE), std::string(STYLES_TEXTSIZE, 'x'));
  EXPECT_EQ(std::string(record->classTexts[0], STYLES_TEXTSIZE), std::string(STYLES_TEXTSIZE, '#'));
}

}  // namespace
