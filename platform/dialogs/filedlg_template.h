// The standard layout of the file dialog: a dialog template built for one call, with the texts
// of an Open or a Save As dialog and the Help and Apply buttons only when they are asked for.
#pragma once

#include <pm/pm.h>

#include <memory>
#include <string>
#include <vector>

namespace pm::dialogs {

// The static under the name field that shows the folder the lists show. A custom template
// may leave it out.
inline constexpr USHORT kFolderTextId = 0x7f10;

struct FileDialogTemplate {
  std::string title;
  std::string okText;
  ENTRYFDATA nameData{};
  std::vector<EMUDLGITEM> items;  // point into the strings above
  DLGTEMPLATE dlg{};
};

// The template lives on the heap so that the texts its items point to stay where they are.
std::unique_ptr<FileDialogTemplate> StandardFileDialogTemplate(ULONG fl, const std::string& title,
                                                               const std::string& okText);

}  // namespace pm::dialogs
