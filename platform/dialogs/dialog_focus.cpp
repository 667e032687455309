/*
 * Moves the keyboard focus among a dialog's items and keeps the default push button look in step
 * with it. SyncDefaultLook compares the button showing the look with the one that should, and
 * sends BM_SETDEFAULT only when they differ. Two pieces of state drive this: QWL_DEFBUTTON names
 * the dialog's lasting default, while defaultLook in the dialog's record names the button last
 * noted as wearing the look. Both are checked against a fresh item list before they are used.
 */
#include "dialogs/dialog_focus.h"

#include "dialogs/dialog_state.h"

namespace pm::dialogs {
namespace {

const DialogItem* Find(const std::vector<DialogItem>& items, HWND hwnd) {
  for (const DialogItem& item : items)
    if (item.hwnd == hwnd) return &item;
  return nullptr;
}

bool Checked(HWND button) {
  return SHORT1FROMMR(WinSendMsg(button, BM_QUERYCHECK, nullptr, nullptr));
}

// The button that shows the default look now as the dialog manager put it there, else the
// first item that answers DLGC_DEFAULT (*byProgram: the program sent BM_SETDEFAULT itself).
HWND CurrentLook(HWND dlg, const std::vector<DialogItem>& items, bool* byProgram) {
  HWND look = 0;
  *byProgram = false;
  WithDialog(dlg, [&](DialogRecord& r) { look = r.defaultLook; });
  // The recorded button counts only while it is still an item and still answers DLGC_DEFAULT;
  // otherwise the items are searched.
  if (look && Find(items, look) && (DialogCodeOf(look) & DLGC_DEFAULT)) return look;
  for (const DialogItem& item : items) {
    if (DialogCodeOf(item.hwnd) & DLGC_DEFAULT) {
      *byProgram = true;
      return item.hwnd;
    }
  }
  return 0;
}

}  // namespace

HWND FirstFocusItem(HWND dlg) {
  std::vector<DialogItem> items = ItemsOf(dlg);
  HWND first = EnumItems(items, 0, EDI_FIRSTTABITEM);
  return first ? CheckedInGroup(items, first) : 0;
}

HWND CheckedInGroup(const std::vector<DialogItem>& items, HWND item) {
  if (!(DialogCodeOf(item) & DLGC_RADIOBUTTON)) return item;
  // A checked button that is hidden or disabled is passed over, so the focus never lands on it by
  // way of its group.
  for (const DialogItem& other : GroupOf(items, item))
    if (other.Usable() && (DialogCodeOf(other.hwnd) & DLGC_RADIOBUTTON) && Checked(other.hwnd))
      return other.hwnd;
  return item;
}

void MoveFocus(HWND dlg, HWND item, FocusMove how) {
  WinSetFocus(HWND_DESKTOP, item);
  // Activating the dialog again brings the focus back here.
  SetDialogWindow(dlg, QWL_HWNDFOCUSSAVE, item);
  if (how == FocusMove::kArrow && (DialogCodeOf(item) & DLGC_RADIOBUTTON) && !Checked(item))
    WinSendMsg(item, BM_CLICK, MPFROMSHORT(FALSE), nullptr);
  SyncDefaultLook(dlg, item);
}

void GiveFocusToSaved(HWND dlg) {
  HWND saved = QueryDialogWindow(dlg, QWL_HWNDFOCUSSAVE);
  HWND item = saved ? ItemContaining(dlg, saved) : 0;
  std::vector<DialogItem> items = ItemsOf(dlg);
  const DialogItem* found = item ? Find(items, item) : nullptr;
  if (found && found->Usable()) {
    // The saved window may lie inside an item, so it gets the focus itself while the look follows
    // the item.
    WinSetFocus(HWND_DESKTOP, saved);
    SyncDefaultLook(dlg, item);
  } else if (HWND first = FirstFocusItem(dlg)) {
    MoveFocus(dlg, first, FocusMove::kRestore);
  } else {
    WinSetFocus(HWND_DESKTOP, dlg);
  }
}

void SyncDefaultLook(HWND dlg, HWND focusItem) {
  std::vector<DialogItem> items = ItemsOf(dlg);
  bool byProgram;
  HWND look = CurrentLook(dlg, items, &byProgram);
  HWND dialogDefault = QueryDialogWindow(dlg, QWL_DEFBUTTON);
  if (!Find(items, dialogDefault)) dialogDefault = 0;
  if (!dialogDefault && byProgram) {
    // The program made this button the default itself; it keeps that role from now on.
    dialogDefault = look;
    SetDialogWindow(dlg, QWL_DEFBUTTON, look);
  }
  HWND want = dialogDefault;
  if (focusItem && Find(items, focusItem) && (DialogCodeOf(focusItem) & DLGC_PUSHBUTTON))
    want = focusItem;
  if (want != look) {
    if (look) WinSendMsg(look, BM_SETDEFAULT, MPFROMLONG(FALSE), nullptr);
    if (want) WinSendMsg(want, BM_SETDEFAULT, MPFROMLONG(TRUE), nullptr);
  }
  // Recording the look tells a borrowed one from the program's own choice. With no default button,
  // focus on a push button gives it the look; when focus moves to a text field, CurrentLook finds
  // it here, byProgram stays false and the look is taken away. Unrecorded, that button would be
  // adopted into QWL_DEFBUTTON.
  WithDialog(dlg, [&](DialogRecord& r) { r.defaultLook = want; });
}

EnterTarget EnterButton(HWND dlg, HWND focusItem) {
  std::vector<DialogItem> items = ItemsOf(dlg);
  if (const DialogItem* f = focusItem ? Find(items, focusItem) : nullptr)
    if (f->Usable() && (DialogCodeOf(f->hwnd) & DLGC_PUSHBUTTON)) return {true, f->id};
  HWND dialogDefault = QueryDialogWindow(dlg, QWL_DEFBUTTON);
  // A default button found here settles the matter even when unusable, so Enter never passes to
  // another button answering DLGC_DEFAULT.
  if (const DialogItem* d = Find(items, dialogDefault))
    return d->Usable() ? EnterTarget{true, d->id} : EnterTarget{false, 0};
  for (const DialogItem& item : items)
    if (DialogCodeOf(item.hwnd) & DLGC_DEFAULT)
      return item.Usable() ? EnterTarget{true, item.id} : EnterTarget{false, 0};
  return {true, DID_OK};
}

}  // namespace pm::dialogs
