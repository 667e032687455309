/*
 * Turns the user's choices in the file dialog's lists and name field into either a newly shown
 * folder or a finished answer in the caller's record. Names go through InterpretName, which tells
 * a filter, a folder and a file apart; folders and filters end in ShowFolder, files in Choose.
 * Choose checks lengths, asks the dialog procedure about each name, and only then writes the
 * record and perhaps dismisses the dialog. Failures along the way mostly go to Report, which
 * leaves the dialog open for another try.
 */
#include "dialogs/filedlg_actions.h"

#include <pm/pmerr.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/filedlg_list.h"
#include "dialogs/filedlg_view.h"

namespace pm::dialogs {
namespace {

// Strips spaces only, and keeps those inside the name: two spaces, "a b" and a space give first 2
// and last 4, so 3 characters are kept. Text of spaces alone becomes empty.
std::string Trimmed(const std::string& s) {
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The procedure may answer for the user (FDM_ERROR); otherwise the user is told.
void Report(HWND dlg, const FileDialog& d, LONG code, const std::string& text) {
  if (LONGFROMMR(WinSendMsg(dlg, FDM_ERROR, MPFROMSHORT(USHORT(code)), nullptr))) return;
  WinMessageBox(HWND_DESKTOP, dlg, text.c_str(), d.title.c_str(), 0,
                MB_OK | MB_WARNING | MB_MOVEABLE);
}

void ReportPathError(HWND dlg, const FileDialog& d, uint32_t rc, const std::string& name) {
  switch (rc) {
    case ERROR_INVALID_DRIVE:
      return Report(dlg, d, FDS_ERR_INVALID_DRIVE, name + "\nThe drive is not valid.");
    case ERROR_FILENAME_EXCED_RANGE:
      return Report(dlg, d, FDS_ERR_PATH_TOO_LONG, name + "\nThe path is too long.");
    case ERROR_PATH_NOT_FOUND:
      return Report(dlg, d, FDS_ERR_INVALID_PATHFILE, name + "\nThe directory was not found.");
    case ERROR_ACCESS_DENIED:
    case ERROR_NOT_READY:
      return Report(dlg, d, FDS_ERR_DRIVE_ERROR, name + "\nThe directory cannot be read.");
    default:
      return Report(dlg, d, FDS_ERR_INVALID_PATHFILE, name + "\nThe file name is not valid.");
  }
}

HWND FileList(HWND dlg) {
  return WinWindowFromID(dlg, DID_FILES_LB);
}

bool MultipleSelection(HWND dlg, const FileDialog& d) {
  HWND files = FileList(dlg);
  // The flag alone is not enough: the list itself must have a style that allows several
  // selections.
  return (d.fl & FDS_MULTIPLESEL) && files &&
         (WinQueryWindowULong(files, QWL_STYLE) & (LS_MULTIPLESEL | LS_EXTENDEDSEL));
}

// Returns the bare texts of the list items; callers qualify them with the current folder through
// Os2NameIn.
std::vector<std::string> SelectedFileNames(HWND dlg) {
  HWND files = FileList(dlg);
  std::vector<std::string> names;
  for (LONG at : SelectedItems(files)) names.push_back(ListItemText(files, at));
  return names;
}

// Fills the caller's record with the names (fully qualified) once the procedure has accepted
// each of them (FDM_VALIDATE), and ends the dialog unless it is to stay open.
void Choose(HWND dlg, FileDialog& d, const std::vector<std::string>& names, USHORT source,
            bool keepOpen) {
  if (names.empty()) return;
  // All lengths are checked before the procedure is asked about any name. A name of exactly
  // CCHMAXPATH characters is refused too, as the terminating zero needs a place.
  for (const std::string& name : names)
    if (name.size() >= CCHMAXPATH) return ReportPathError(dlg, d, ERROR_FILENAME_EXCED_RANGE, name);
  for (const std::string& name : names) {
    std::string copy = name;  // the procedure gets a buffer of its own to look at
    // A zero answer ends the attempt without a message. The record has not been touched yet, so
    // refusing the last of several names leaves no partial result.
    if (!LONGFROMMR(WinSendMsg(dlg, FDM_VALIDATE, MPFROMP(copy.data()), MPFROM2SHORT(source, 0))))
      return;
  }
  PFILEDLG r = d.record;
  // Depends on the flag, not on how many names there are, so a single typed name gets a table as
  // well.
  if (d.fl & FDS_MULTIPLESEL) {
    // The new table is built before the old one is freed, so running out of memory leaves the
    // earlier result intact.
    PAPSZ table = MakeNameTable(names);
    if (!table) return Report(dlg, d, FDS_ERR_OUT_OF_MEMORY, "There is not enough memory.");
    // An earlier Apply of this dialog made the table there now.
    if (r->papszFQFilename) FreeNameTable(r->papszFQFilename);
    r->papszFQFilename = table;
  }
  std::memset(r->szFullFile, 0, sizeof r->szFullFile);
  // Only the first name goes here; the zeros written just before supply its terminator.
  std::memcpy(r->szFullFile, names.front().c_str(), names.front().size());
  r->ulFQFCount = ULONG(names.size());
  r->sEAType = SHORT(d.typeIndex);
  r->lSRC = FDS_SUCCESSFUL;
  // Apply stops here: the record holds the choice, but lReturn is unchanged and the dialog goes
  // on.
  if (keepOpen) return;
  r->lReturn = DID_OK;
  WinDismissDlg(dlg, DID_OK);
}

void Enter(HWND dlg, FileDialog& d, const DialogFolder& folder, const std::string& asTyped) {
  if (uint32_t rc = ShowFolder(dlg, d, folder); rc != NO_ERROR)
    ReportPathError(dlg, d, rc, asTyped);
}

}  // namespace

void EnterSelectedFolder(HWND dlg, FileDialog& d) {
  HWND list = WinWindowFromID(dlg, DID_DIRECTORY_LB);
  std::vector<LONG> selected = SelectedItems(list);
  if (selected.empty()) return;
  std::string name = ListItemText(list, selected.front());
  TypedName typed;
  uint32_t rc = InterpretName(d.folder, name, &typed);
  // A list entry that does not resolve to a folder is reported as a missing directory.
  if (rc == NO_ERROR && typed.kind != TypedName::Kind::kFolder) rc = ERROR_PATH_NOT_FOUND;
  if (rc != NO_ERROR) return ReportPathError(dlg, d, rc, name);
  Enter(dlg, d, typed.folder, name);
}

void ChangeToSelectedDrive(HWND dlg, FileDialog& d) {
  // The cast to SHORT makes the "nothing selected" answer, 0xFFFF, come out as -1, which the next
  // check rejects.
  LONG at = SHORT(SHORT1FROMMR(
      WinSendDlgItemMsg(dlg, DID_DRIVE_CB, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)));
  // List positions index d.drives directly. Choosing the drive already shown does nothing, so its
  // current folder is kept.
  if (at < 0 || size_t(at) >= d.drives.size() || d.drives[size_t(at)] == d.folder.drive) return;
  uint32_t drive = d.drives[size_t(at)];
  DialogFolder folder;
  uint32_t rc = FolderOfDrive(drive, &folder);
  if (rc == NO_ERROR) rc = ShowFolder(dlg, d, folder);
  if (rc == NO_ERROR) return;
  Report(dlg, d, FDS_ERR_DRIVE_ERROR, DriveName(drive) + "\nThe drive cannot be read.");
  // Reached only on failure, so that the drive list does not go on naming a drive that could not
  // be shown.
  SelectShownDrive(dlg, d);
}

void ChangeToSelectedType(HWND dlg, FileDialog& d) {
  LONG at = SHORT(SHORT1FROMMR(
      WinSendDlgItemMsg(dlg, DID_FILTER_CB, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)));
  // Entry 0 stands for no type, and entry n for d.types[n - 1]. With three types, positions 0 to 3
  // are valid and give typeIndex -1 to 2, hence the comparison with > and not >=.
  if (at < 0 || size_t(at) > d.types.size() || at - 1 == d.typeIndex) return;
  d.typeIndex = at - 1;
  ShowFolder(dlg, d, d.folder);
}

void NameFromSelectedFile(HWND dlg, FileDialog&) {
  HWND files = FileList(dlg);
  std::vector<LONG> selected = SelectedItems(files);
  if (selected.empty()) return;
  // Of several, the one the user just went to.
  LONG cursor =
      SHORT(SHORT1FROMMR(WinSendMsg(files, LM_QUERYSELECTION, MPFROMSHORT(LIT_CURSOR), nullptr)));
  // The cursor can rest on an item that is not selected; the first selected item is used then.
  bool cursorSelected = std::find(selected.begin(), selected.end(), cursor) != selected.end();
  SetNameText(dlg, ListItemText(files, cursorSelected ? cursor : selected.front()));
}

void TakeSelectedFiles(HWND dlg, FileDialog& d) {
  std::vector<std::string> names;
  for (const std::string& name : SelectedFileNames(dlg)) names.push_back(Os2NameIn(d.folder, name));
  // Passing false means that accepted files end the dialog.
  Choose(dlg, d, names, DID_FILES_LB, false);
}

void TakeName(HWND dlg, FileDialog& d, bool keepOpen) {
  std::string text = Trimmed(NameText(dlg));
  if (MultipleSelection(dlg, d)) {
    // The files selected are the choice, unless the name field names something else.
    std::vector<std::string> selected = SelectedFileNames(dlg);
    // An empty field, or one matching any selected name regardless of case, confirms the whole
    // selection. With A.TXT and B.TXT selected, "b.txt" takes both, while "c.txt" falls through
    // and is interpreted by itself.
    bool named = text.empty() || std::any_of(selected.begin(), selected.end(), [&](auto& s) {
                   return strcasecmp(s.c_str(), text.c_str()) == 0;
                 });
    if (!selected.empty() && named) {
      std::vector<std::string> names;
      for (const std::string& name : selected) names.push_back(Os2NameIn(d.folder, name));
      return Choose(dlg, d, names, DID_FILES_LB, keepOpen);
    }
  }
  // In a multiple-selection dialog this is reached only when no file is selected either.
  if (text.empty()) {
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    return;
  }
  TypedName typed;
  if (uint32_t rc = InterpretName(d.folder, text, &typed); rc != NO_ERROR)
    return ReportPathError(dlg, d, rc, text);
  switch (typed.kind) {
    case TypedName::Kind::kFilter: {
      // ShowFolder gets the pattern through d, so it has to be set before the call. The old one is
      // put back on failure, so a rejected filter does not affect later listings.
      std::string before = d.pattern;
      d.pattern = typed.name;
      if (uint32_t rc = ShowFolder(dlg, d, typed.folder); rc != NO_ERROR) {
        d.pattern = before;
        return ReportPathError(dlg, d, rc, text);
      }
      SetNameText(dlg, typed.name);
      return;
    }
    case TypedName::Kind::kFolder:
      Enter(dlg, d, typed.folder, text);
      // The field goes back to showing the filter in force, or nothing when the filter is "*".
      // This also happens when the folder could not be entered.
      SetNameText(dlg, d.pattern == "*" ? std::string() : d.pattern);
      return;
    case TypedName::Kind::kFile:
      // Only an Open dialog insists that the file exists; otherwise a new name is accepted and
      // goes on to Choose.
      if ((d.fl & FDS_OPEN_DIALOG) && !typed.exists)
        return Report(dlg, d, FDS_ERR_INVALID_PATHFILE, text + "\nThe file was not found.");
      return Choose(dlg, d, {Os2NameIn(typed.folder, typed.name)}, DID_FILENAME_ED, keepOpen);
  }
}

}  // namespace pm::dialogs
