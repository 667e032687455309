// Style-to-text conversion: the names of the class style, window style and control style bits
// of a window, appended to the texts of the caller's StyleNames record.
#include <vimb/vimbctl.h>
#include <vimb/vimbstyle.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <span>

// The record crosses from the program into the library by pointer: its layout is fixed.
static_assert(offsetof(StyleNames, windowStyles) == STYLES_TEXTSIZE);
static_assert(offsetof(StyleNames, classTexts) == 2 * STYLES_TEXTSIZE);
static_assert(offsetof(StyleNames, style) == (2 + CLASSINDEX_COUNT) * STYLES_TEXTSIZE);
static_assert(sizeof(StyleNames) == offsetof(StyleNames, style) + sizeof(ULONG));

namespace {

struct BitName {
  USHORT bit;
  const char* name;
};

struct LongBitName {
  ULONG bit;
  const char* name;
};

// Each table lists its bits in the order in which their names are emitted.
constexpr LongBitName kClassStyleNames[] = {
    {0x20000000, "CS_CLIPCHILDREN,"}, {0x10000000, "CS_CLIPSIBLINGS,"},
    {0x08000000, "CS_PARENTCLIP,"},   {0x04000000, "CS_SAVEBITS,"},
    {0x02000000, "CS_SYNCPAINT,"},    {0x00000020, "CS_FRAME,"},
    {0x00000010, "CS_PUBLIC,"},       {0x00000008, "CS_HITTEST,"},
    {0x00000004, "CS_SIZEREDRAW,"},   {0x00000001, "CS_MOVENOTIFY,"},
};

constexpr LongBitName kWindowStyleNames[] = {
    {0x80000000, "WS_VISIBLE,"},      {0x40000000, "WS_DISABLED,"},
    {0x20000000, "WS_CLIPCHILDREN,"}, {0x10000000, "WS_CLIPSIBLINGS,"},
    {0x08000000, "WS_PARENTCLIP,"},   {0x04000000, "WS_SAVEBITS,"},
    {0x02000000, "WS_SYNCPAINT,"},    {0x01000000, "WS_MINIMIZED,"},
    {0x00800000, "WS_MAXIMIZED,"},    {0x00400000, "WS_ANIMATE,"},
    {0x00040000, "WS_MULTISELECT,"},  {0x00020000, "WS_TABSTOP,"},
    {0x00010000, "WS_GROUP,"},
};

constexpr BitName kButtonNames[] = {
    {0x4000, "BS_AUTOSIZE,"},       {0x2000, "BS_NOCURSORSELECT,"}, {0x1000, "BS_NOBORDER,"},
    {0x0800, "BS_NOPOINTERFOCUS,"}, {0x0400, "BS_DEFAULT,"},        {0x0200, "BS_SYSCOMMAND,"},
    {0x0100, "BS_HELP,"},           {0x0080, "BS_ICON,"},           {0x0040, "BS_BITMAP,"},
};

constexpr BitName kComboBoxNames[] = {
    {0x2000, "ES_DBCS,"},        {0x1000, "ES_SBCS,"},          {0x0010, "ES_AUTOTAB,"},
    {0x0008, "CBS_COMPATIBLE,"}, {0x0004, "CBS_DROPDOWNLIST,"}, {0x0002, "CBS_DROPDOWN,"},
};

constexpr BitName kContainerNames[] = {
    {0x0040, "CCS_MINIRECORDCORE,"}, {0x0020, "CCS_READONLY,"},  {0x0010, "CCS_VERIFYPOINTERS,"},
    {0x0008, "CCS_AUTOPOSITION,"},   {0x0004, "CCS_SINGLESEL,"}, {0x0002, "CCS_MULTIPLESEL,"},
    {0x0001, "CCS_EXTENDSEL,"},
};

constexpr BitName kEntryFieldNames[] = {
    {0x2000, "ES_DBCS,"},       {0x1000, "ES_SBCS,"},    {0x0200, "ES_AUTOSIZE,"},
    {0x0080, "ES_UNREADABLE,"}, {0x0040, "ES_COMMAND,"}, {0x0020, "ES_READONLY,"},
    {0x0010, "ES_AUTOTAB,"},    {0x0008, "ES_MARGIN,"},  {0x0004, "ES_AUTOSCROLL,"},
    {0x0002, "ES_RIGHT,"},      {0x0001, "ES_CENTER,"},
};

constexpr BitName kFrameNames[] = {
    {0x8000, "FS_APPSTAT,"},     {0x1000, "FS_AUTOICON,"},    {0x0800, "FS_SIZEBORDER,"},
    {0x0400, "FS_MOUSEALIGN,"},  {0x0200, "FS_SCREENALIGN,"}, {0x0100, "FS_BORDER,"},
    {0x0080, "FS_DLGBORDER,"},   {0x0040, "FS_SYSMODAL,"},    {0x0020, "FS_NOMOVEWITHOWNER,"},
    {0x0010, "FS_NOBYTEALIGN,"}, {0x0008, "FS_TASKLIST,"},    {0x0004, "FS_SHELLPOSITION,"},
    {0x0002, "FS_ACCELTABLE,"},  {0x0001, "FS_ICON,"},
};

constexpr BitName kListBoxNames[] = {
    {0x0010, "LS_EXTENDEDSEL,"}, {0x0008, "LS_HORZSCROLL,"},  {0x0004, "LS_NOADJUSTPOS,"},
    {0x0002, "LS_OWNERDRAW,"},   {0x0001, "LS_MULTIPLESEL,"},
};

constexpr BitName kMenuNames[] = {
    {0x0040, "MS_CONDITIONALCASCADE,"},
    {0x0004, "MS_VERTICALFLIP,"},
    {0x0002, "MS_TITLEBUTTON,"},
    {0x0001, "MS_ACTIONBAR,"},
};

constexpr BitName kMleNames[] = {
    {0x0040, "MLS_DISABLEUNDO,"}, {0x0020, "MLS_IGNORETAB,"}, {0x0010, "MLS_READONLY,"},
    {0x0008, "MLS_HSCROLL,"},     {0x0004, "MLS_VSCROLL,"},   {0x0002, "MLS_BORDER,"},
    {0x0001, "MLS_WORDWRAP,"},
};

constexpr BitName kNotebookNames[] = {
    {0x8000, "BKS_TABTEXTCENTER,"},    {0x4000, "BKS_TABTEXTRIGHT,"},
    {0x2000, "BKS_STATUSTEXTCENTER,"}, {0x1000, "BKS_STATUSTEXTRIGHT,"},
    {0x0400, "BKS_SPIRALBIND,"},       {0x0200, "BKS_POLYGONTABS,"},
    {0x0100, "BKS_ROUNDEDTABS,"},      {0x0080, "BKS_MAJORTABBOTTOM,"},
    {0x0040, "BKS_MAJORTABTOP,"},      {0x0020, "BKS_MAJORTABLEFT,"},
    {0x0010, "BKS_MAJORTABRIGHT,"},    {0x0008, "BKS_BACKPAGESTL,"},
    {0x0004, "BKS_BACKPAGESTR,"},      {0x0002, "BKS_BACKPAGESBL,"},
    {0x0001, "BKS_BACKPAGESBR,"},
};

constexpr BitName kScrollBarNames[] = {
    {0x2000, "SBS_AUTOSIZE,"},
    {0x0004, "SBS_AUTOTRACK,"},
    {0x0002, "SBS_THUMBSIZE,"},
    {0x0001, "SBS_VERT,"},
};

constexpr BitName kSliderNames[] = {
    {0x0400, "SLS_PRIMARYSCALE2,"}, {0x0100, "SLS_RIBBONSTRIP,"},     {0x0080, "SLS_READONLY,"},
    {0x0040, "SLS_OWNERDRAW,"},     {0x0008, "SLS_SNAPTOINCREMENT,"}, {0x0001, "SLS_VERTICAL,"},
};

constexpr BitName kSpinButtonNames[] = {
    {0x0100, "SPBS_FASTSPIN,"}, {0x0080, "SPBS_PADWITHZEROS,"}, {0x0020, "SPBS_NOBORDER,"},
    {0x0010, "SPBS_MASTER,"},   {0x0008, "SPBS_JUSTLEFT,"},     {0x0004, "SPBS_JUSTRIGHT,"},
    {0x0002, "SPBS_READONLY,"}, {0x0001, "SPBS_NUMERICONLY,"},
};

constexpr BitName kValueSetNames[] = {
    {0x0200, "VS_OWNERDRAW,"},  {0x0100, "VS_RIGHTTOLEFT,"}, {0x0080, "VS_SCALEBITMAPS,"},
    {0x0040, "VS_ITEMBORDER,"}, {0x0020, "VS_BORDER,"},      {0x0010, "VS_COLORINDEX,"},
    {0x0008, "VS_RGB,"},        {0x0004, "VS_TEXT,"},        {0x0002, "VS_ICON,"},
    {0x0001, "VS_BITMAP,"},
};

// Button primary styles, indexed by the low word masked with BS_PRIMARYSTYLES; 8 to 15 have no
// name.
constexpr USHORT kButtonPrimaryStyles = 0x000F;
constexpr const char* kButtonPrimaryNames[] = {
    "BS_PUSHBUTTON,",      "BS_CHECKBOX,", "BS_AUTOCHECKBOX,", "BS_RADIOBUTTON,",
    "BS_AUTORADIOBUTTON,", "BS_3STATE,",   "BS_AUTO3STATE,",   "BS_USERBUTTON,",
};

// Each slider bit that names a pair: the position of the scale or the buttons seen both ways.
struct SliderPair {
  USHORT bit;
  const char* first;
  const char* second;
};
constexpr SliderPair kSliderPairs[] = {
    {0x0002, "SLS_BOTTOM,", "SLS_LEFT,"},
    {0x0004, "SLS_TOP,", "SLS_RIGHT,"},
    {0x0010, "SLS_BUTTONSBOTTOM,", "SLS_BUTTONSLEFT,"},
    {0x0020, "SLS_BUTTONSTOP,", "SLS_BUTTONSRIGHT,"},
    {0x0200, "SLS_HOMETOP,", "SLS_HOMERIGHT,"},
};

// A static's low word holds its type in the low four bits (1 to 11 are named) and the autosize
// flag 0x0040. The text-style bits of a text static are the DT_ bits outside those two fields;
// DT_QUERYEXTENT (0x0002) and DT_TEXTATTRS (0x0040) share their bits with the type and the
// autosize flag and are therefore never named for a static.
constexpr USHORT kStaticTypeMask = 0x000F;
constexpr USHORT kStaticAutoSize = 0x0040;
constexpr USHORT kStaticTextStyleMask = USHORT(~(kStaticTypeMask | kStaticAutoSize));
constexpr USHORT kStaticText = 1;
constexpr const char* kStaticTypeNames[] = {
    nullptr,          "SS_TEXT,",         "SS_GROUPBOX,",  "SS_ICON,",      "SS_BITMAP,",
    "SS_FGNDRECT,",   "SS_HALFTONERECT,", "SS_BKGNDRECT,", "SS_FGNDFRAME,", "SS_HALFTONEFRAME,",
    "SS_BKGNDFRAME,", "SS_SYSICON,",      nullptr,         nullptr,         nullptr,
    nullptr,
};

// Ascending, the order in which a text static's text styles are named.
constexpr BitName kTextStyleNames[] = {
    {0x0002, "DT_QUERYEXTENT,"}, {0x0010, "DT_UNDERSCORE,"},      {0x0020, "DT_STRIKEOUT,"},
    {0x0040, "DT_TEXTATTRS,"},   {0x0080, "DT_EXTERNALLEADING,"}, {0x0100, "DT_CENTER,"},
    {0x0200, "DT_RIGHT,"},       {0x0400, "DT_VCENTER,"},         {0x0800, "DT_BOTTOM,"},
    {0x1000, "DT_HALFTONE,"},    {0x2000, "DT_MNEMONIC,"},        {0x4000, "DT_WORDBREAK,"},
    {0x8000, "DT_ERASERECT,"},
};

// Appends whole names to one text of the record. The first name that does not fit ends the
// appending, so that the text stays the beginning of the complete list rather than a list with
// a hole in it. A text found without its zero inside its 256 characters counts as full.
class TextAppender {
 public:
  explicit TextAppender(CHAR (&text)[STYLES_TEXTSIZE])
      : text_(text), length_(strnlen(text, STYLES_TEXTSIZE)), full_(length_ >= STYLES_TEXTSIZE) {}

  void Append(const char* name) {
    if (full_ || !name) return;
    size_t n = std::strlen(name);
    if (length_ + n > STYLES_TEXTSIZE - 1) {
      full_ = true;
      return;
    }
    std::memcpy(text_ + length_, name, n + 1);
    length_ += n;
  }

  template <class Rows>
  void AppendBits(const Rows& rows, ULONG value) {
    for (const auto& row : rows) {
      if (value & row.bit) Append(row.name);
    }
  }

 private:
  CHAR* text_;
  size_t length_;
  bool full_;
};

void AppendStaticNames(TextAppender& text, USHORT low) {
  USHORT type = low & kStaticTypeMask;
  text.Append(kStaticTypeNames[type]);
  if (type == kStaticText) {
    USHORT textStyles = low & kStaticTextStyleMask;
    if (textStyles == 0) {
      text.Append("DT_LEFT,");
      text.Append("DT_TOP,");
    } else {
      text.AppendBits(kTextStyleNames, textStyles);
    }
  }
  if (low & kStaticAutoSize) text.Append("SS_AUTOSIZE,");
}

void AppendSliderLeadingNames(TextAppender& text, USHORT low) {
  if (!(low & 0x0001)) {
    for (const char* name : {"SLS_HORIZONTAL,", "SLS_CENTER,", "SLS_HOMEBOTTOM,", "SLS_HOMELEFT,",
                             "SLS_PRIMARYSCALE1,"}) {
      text.Append(name);
    }
  }
  for (const SliderPair& pair : kSliderPairs) {
    if (low & pair.bit) {
      text.Append(pair.first);
      text.Append(pair.second);
    }
  }
}

// The names of values that no single bit expresses, which come before the per-bit names.
void AppendLeadingNames(TextAppender& text, USHORT index, USHORT low) {
  bool bit0Clear = !(low & 0x0001);
  switch (index) {
    case CLASSINDEX_BUTTON: {
      USHORT primary = low & kButtonPrimaryStyles;
      if (primary < std::size(kButtonPrimaryNames)) text.Append(kButtonPrimaryNames[primary]);
      break;
    }
    case CLASSINDEX_COMBOBOX:
      if (low == 0) {
        text.Append("ES_ANY,");
        text.Append("CBS_SIMPLE,");
        text.Append("LS_HORZSCROLL,");
      }
      break;
    case CLASSINDEX_ENTRYFIELD:
      if (bit0Clear) text.Append("ES_ANY,");
      break;
    case CLASSINDEX_NOTEBOOK:
      if (bit0Clear) {
        for (const char* name :
             {"BKS_SQUARETABS,", "BKS_STATUSTEXTLEFT,", "BKS_SOLIDBIND,", "BKS_TABTEXTLEFT,"}) {
          text.Append(name);
        }
      }
      break;
    case CLASSINDEX_SCROLLBAR:
      if (bit0Clear) text.Append("SBS_HORZ,");
      break;
    case CLASSINDEX_SLIDER:
      AppendSliderLeadingNames(text, low);
      break;
    case CLASSINDEX_SPINBUTTON:
      if (bit0Clear) {
        text.Append("SPBS_ALLCHARACTERS,");
        text.Append("SPBS_JUSTDEFAULT,");
      }
      break;
    case CLASSINDEX_STATIC:
      AppendStaticNames(text, low);
      break;
    default:
      break;
  }
}

std::span<const BitName> ControlBitNames(USHORT index) {
  switch (index) {
    case CLASSINDEX_BUTTON:
      return kButtonNames;
    case CLASSINDEX_COMBOBOX:
      return kComboBoxNames;
    case CLASSINDEX_CONTAINER:
      return kContainerNames;
    case CLASSINDEX_ENTRYFIELD:
      return kEntryFieldNames;
    case CLASSINDEX_FRAME:
      return kFrameNames;
    case CLASSINDEX_LISTBOX:
    case CLASSINDEX_TSLISTBOX:
      return kListBoxNames;
    case CLASSINDEX_MENU:
      return kMenuNames;
    case CLASSINDEX_MLE:
      return kMleNames;
    case CLASSINDEX_NOTEBOOK:
      return kNotebookNames;
    case CLASSINDEX_SCROLLBAR:
      return kScrollBarNames;
    case CLASSINDEX_SLIDER:
      return kSliderNames;
    case CLASSINDEX_SPINBUTTON:
      return kSpinButtonNames;
    case CLASSINDEX_VALUESET:
      return kValueSetNames;
    default:
      return {};
  }
}

void AddControlStyles(StyleNames& record, PCSZ className) {
  USHORT index = ClassNameQueryIndex(className);
  if (index >= CLASSINDEX_COUNT) return;
  // The tab-stop list box is a list box to the user: its names go to the list-box text.
  USHORT textIndex = index == CLASSINDEX_TSLISTBOX ? CLASSINDEX_LISTBOX : index;
  TextAppender text(record.classTexts[textIndex]);
  USHORT low = LOUSHORT(record.style);
  AppendLeadingNames(text, index, low);
  text.AppendBits(ControlBitNames(index), low);
}

}  // namespace

extern "C" VOID StyleAddStyles(PSTYLENAMES pStyles, UCHAR kind, PCSZ pszClassName) {
  if (!pStyles) return;
  switch (kind) {
    case STYLES_CLASS: {
      TextAppender text(pStyles->classStyles);
      text.AppendBits(kClassStyleNames, pStyles->style);
      break;
    }
    case STYLES_WINDOW: {
      TextAppender text(pStyles->windowStyles);
      text.AppendBits(kWindowStyleNames, pStyles->style);
      break;
    }
    case STYLES_CONTROL:
      AddControlStyles(*pStyles, pszClassName);
      break;
    default:
      break;
  }
}
