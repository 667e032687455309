/*
 * Fills the dialog's windows from a FileDialog and reads their lists and name field back.
 * ShowInitialState does the one-time setup and then goes through ShowFolder, which also serves
 * later changes of folder or filter. Files reach the list only after passing the pattern, the type
 * and the dialog procedure. List positions follow the order of the vectors in the state, so an
 * index read back can be used on those vectors, shifted by one for the types.
 */
#include "dialogs/filedlg_view.h"

#include <algorithm>
#include <cstring>

#include "dialogs/filedlg_template.h"
#include "kernel/find.h"

namespace pm::dialogs {
namespace {

constexpr char kAllFiles[] = "<All Files>";

// Sets `filling` for its scope, so that the notices the lists send while the dialog fills them
// are not taken for the user's choices.
class Filling {
 public:
  // The earlier value is kept because these scopes nest: ShowInitialState calls ShowFolder, which
  // calls SelectShownDrive. Clearing the flag at an inner end would expose the rest of the outer
  // filling.
  explicit Filling(FileDialog& d) : d_(d), was_(d.filling) { d_.filling = true; }
  ~Filling() { d_.filling = was_; }
  Filling(const Filling&) = delete;
  Filling& operator=(const Filling&) = delete;

 private:
  FileDialog& d_;
  bool was_;
};

void FillList(HWND list, const std::vector<std::string>& texts) {
  WinSendMsg(list, LM_DELETEALL, nullptr, nullptr);
  if (texts.empty()) return;
  // The pointers borrow the strings of `texts`, which stay alive until the send returns.
  std::vector<PCSZ> pointers;
  pointers.reserve(texts.size());
  for (const std::string& t : texts) pointers.push_back(t.c_str());
  LBOXINFO info{LIT_END, ULONG(pointers.size()), 0, 0};
  WinSendMsg(list, LM_INSERTMULTITEMS, MPFROMP(&info), MPFROMP(pointers.data()));
}

// A negative index leaves the selection as it is.
void Select(HWND list, LONG index) {
  if (index >= 0) WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(SHORT(index)), MPFROMLONG(TRUE));
}

// Files carry no .TYPE on this host, so a type selected matches none of them: only a union of
// the filters (FDS_FILTERUNION) still shows the files whose names match. The dialog procedure
// then has its say about each file (FDM_FILTER).
bool Shows(HWND dlg, const FileDialog& d, const std::string& name) {
  bool typesAllowed = d.typeIndex < 0 || (d.fl & FDS_FILTERUNION);
  // The cheap tests come first, so the dialog procedure is not asked about names already ruled
  // out.
  if (!typesAllowed || !Os2WildcardMatch(d.pattern, name)) return false;
  if (!d.userProc) return true;
  // Copied because the message takes a writable pointer; empty when no type is selected.
  std::string type = d.typeIndex >= 0 ? d.types[size_t(d.typeIndex)] : std::string();
  return LONGFROMMR(WinSendMsg(dlg, FDM_FILTER, MPFROMP(const_cast<char*>(name.c_str())),
                               MPFROMP(type.data()))) != 0;
}

void FillTypes(HWND dlg, FileDialog& d) {
  std::vector<std::string> texts{kAllFiles};
  texts.insert(texts.end(), d.types.begin(), d.types.end());
  HWND box = WinWindowFromID(dlg, DID_FILTER_CB);
  FillList(box, texts);
  // <All Files> takes item 0, so type 0 is item 1, and a typeIndex of -1 selects <All Files>.
  Select(box, d.typeIndex + 1);
}

// Items stand in the order of d.drives; SelectShownDrive relies on that to turn a position into an
// item.
void FillDrives(HWND dlg, FileDialog& d) {
  std::vector<std::string> texts;
  for (uint32_t drive : d.drives) texts.push_back(DriveName(drive));
  FillList(WinWindowFromID(dlg, DID_DRIVE_CB), texts);
}

// Centred over the owner (or the desktop) with FDS_CENTER, else at the record's x and y in the
// parent; kept on the screen.
void Place(HWND dlg, const FileDialog& d) {
  SWP swp{};
  if (!WinQueryWindowPos(dlg, &swp)) return;
  HWND parent = WinQueryWindow(dlg, QW_PARENT);
  POINTL at{d.record->x, d.record->y};
  // Worked out in desktop coordinates, where the screen limits apply, and mapped back to the
  // parent before the move.
  WinMapWindowPoints(parent, HWND_DESKTOP, &at, 1);
  if (d.fl & FDS_CENTER) {
    HWND owner = WinQueryWindow(dlg, QW_OWNER);
    HWND over = owner ? owner : HWND_DESKTOP;
    RECTL r{};
    WinQueryWindowRect(over, &r);
    // A RECTL is laid out as two POINTLs, hence the count of 2.
    WinMapWindowPoints(over, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&r), 2);
    // An owner from x 100 to 500 and a dialog 200 wide give 100 + (400 - 200) / 2 = 200.
    at = POINTL{r.xLeft + (r.xRight - r.xLeft - swp.cx) / 2,
                r.yBottom + (r.yTop - r.yBottom - swp.cy) / 2};
  }
  LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // The inner max keeps the upper bound from going below 0, which std::clamp does not allow; a
  // dialog wider than the screen starts at 0.
  at.x = std::clamp<LONG>(at.x, 0, std::max<LONG>(cxScreen - swp.cx, 0));
  at.y = std::clamp<LONG>(at.y, 0, std::max<LONG>(cyScreen - swp.cy, 0));
  WinMapWindowPoints(HWND_DESKTOP, parent, &at, 1);
  WinSetWindowPos(dlg, NULLHANDLE, at.x, at.y, 0, 0, SWP_MOVE);
}

}  // namespace

void ShowInitialState(HWND dlg, FileDialog& d) {
  Filling filling(d);
  // The standard template has the texts already; a custom one keeps its own unless the caller
  // gave others.
  if ((d.fl & FDS_CUSTOM) && d.record->pszTitle) WinSetWindowText(dlg, d.title.c_str());
  if ((d.fl & FDS_CUSTOM) && d.record->pszOKButton)
    WinSetDlgItemText(dlg, DID_OK, d.okText.c_str());
  // One less than CCHMAXPATH leaves room for the terminator in NameText's buffer.
  WinSendDlgItemMsg(dlg, DID_FILENAME_ED, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH - 1), nullptr);
  FillTypes(dlg, d);
  FillDrives(dlg, d);
  ShowFolder(dlg, d, d.folder);
  SetNameText(dlg, d.nameText);
  Place(dlg, d);
}

uint32_t ShowFolder(HWND dlg, FileDialog& d, const DialogFolder& folder) {
  FolderEntries entries;
  uint32_t rc = ListFolder(folder, &entries);
  // Leaves before any window or state changes when another folder fails. A failed refill of the
  // shown folder goes on with what `entries` holds and still answers the error.
  if (rc != NO_ERROR && folder.host != d.folder.host) return rc;
  Filling filling(d);
  d.folder = folder;
  WinSetDlgItemText(dlg, kFolderTextId, folder.os2.c_str());
  FillList(WinWindowFromID(dlg, DID_DIRECTORY_LB), entries.folders);
  SelectShownDrive(dlg, d);
  HWND files = WinWindowFromID(dlg, DID_FILES_LB);
  std::vector<std::string> shown;
  for (const std::string& name : entries.files)
    if (Shows(dlg, d, name)) shown.push_back(name);
  FillList(files, shown);
  return rc;
}

void SelectShownDrive(HWND dlg, FileDialog& d) {
  Filling filling(d);
  auto it = std::find(d.drives.begin(), d.drives.end(), d.folder.drive);
  if (it != d.drives.end()) Select(WinWindowFromID(dlg, DID_DRIVE_CB), LONG(it - d.drives.begin()));
}

void SetNameText(HWND dlg, const std::string& text) {
  WinSetDlgItemText(dlg, DID_FILENAME_ED, text.c_str());
  // Selects the whole text, so that typing replaces it.
  WinSendDlgItemMsg(dlg, DID_FILENAME_ED, EM_SETSEL, MPFROM2SHORT(0, CCHMAXPATH), nullptr);
}

std::string NameText(HWND dlg) {
  char text[CCHMAXPATH] = {};
  WinQueryDlgItemText(dlg, DID_FILENAME_ED, sizeof text, text);
  return text;
}

std::string ListItemText(HWND list, LONG index) {
  LONG length = LONG(
      LONGFROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(SHORT(index)), nullptr)));
  if (length <= 0) return std::string();
  std::string text(size_t(length) + 1, '\0');
  WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(SHORT(index), SHORT(text.size())),
             MPFROMP(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

std::vector<LONG> SelectedItems(HWND list) {
  std::vector<LONG> selected;
  LONG at = LIT_FIRST;
  LONG count = LONG(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, nullptr, nullptr)));
  while (LONG(selected.size()) < count) {
    // Each query starts from the item found before. The cast to SHORT turns LIT_NONE into a
    // negative number, which ends the loop; the item count bounds it in any case.
    at = SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(SHORT(at)), nullptr)));
    if (at < 0) break;
    selected.push_back(at);
  }
  return selected;
}

}  // namespace pm::dialogs
