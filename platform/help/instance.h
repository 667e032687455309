// One help instance: the help table, the libraries and the settings that WinCreateHelpInstance
// and the HM_ messages give it, and what it does for a help request. It lives in the process
// that created it and is used only on the thread of its object window, which owns its help
// window too.
#pragma once

#include <pm/pmhelp.h>

#include <memory>
#include <string>
#include <vector>

#include "help/help_table.h"
#include "help/help_window.h"
#include "help/library.h"

namespace pm::help {

// A request for help that F1 or WM_HELP made in an application window.
struct HelpRequest {
  SHORT mode = HLPM_WINDOW;  // HLPM_WINDOW, HLPM_FRAME or HLPM_MENU
  HWND appWindow = 0;        // the frame or dialog the request is about (the topic)
  USHORT subtopic = 0;       // the focus window's id, or the menu item's
};

// The settings of a HELPINIT, read out of the caller's record.
struct InstanceSetup {
  HelpTable table;
  std::string title;
  std::string libraryNames;
  std::string tutorial;
  bool showPanelId = false;
};

class Instance {
 public:
  Instance(HWND self, InstanceSetup setup);
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // Opens the libraries named at creation: 0 or the HMERR_ code HELPINIT returns.
  ULONG OpenLibraries();

  // An HM_ message sent to the instance window.
  MRESULT Message(ULONG msg, MPARAM mp1, MPARAM mp2);
  void Request(const HelpRequest& request);
  // Destroys the help window: the instance window is going away. Nothing is shown after it.
  void Close();

  HWND Self() const { return self_; }

  // An instance stays alive while one of its messages runs, even when the application destroys
  // it from inside (answering HM_ERROR, say): Leave tells when the last one ended after Close.
  void Enter() { ++busy_; }
  bool Leave() { return --busy_ == 0 && closed_; }
  bool Idle() const { return busy_ == 0; }

 private:
  ULONG DisplayHelp(MPARAM mp1, MPARAM mp2);
  ULONG ExtendedHelp(HWND app, const TableEntry* entry);
  ULONG ShowPanel(HWND app, uint16_t res);
  ULONG Present(HWND app, const Panel& panel);
  std::string WindowTitle() const;
  ULONG ShowList(HWND app, HelpWindow::View view);
  ULONG KeysHelp();
  ULONG LoadTable(const HELPTABLE* table);
  ULONG SetLibraries(MPARAM names);
  // The application window that requests without a window of their own are about.
  HWND ActiveApp() const;
  // Tells the application of an error; answers the error.
  ULONG Error(HWND app, ULONG error);
  HelpWindow& Window();

  HWND self_;
  InstanceSetup setup_;
  LibrarySet libraries_;
  ULONG libraryError_ = HMERR_DATABASE_NOT_OPEN;  // why there are no libraries
  uint16_t helpForHelp_ = 0;  // the application's panel in place of the built-in one
  HWND activeOverride_ = 0;   // HM_SET_ACTIVE_WINDOW
  HWND relativeWindow_ = 0;
  HWND lastApp_ = 0;  // the window of the last request
  std::unique_ptr<HelpWindow> window_;
  int busy_ = 0;
  bool closed_ = false;
};

}  // namespace pm::help
