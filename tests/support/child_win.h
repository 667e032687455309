// What the window manager's multi-process tests and their child commands (child_win.cpp)
// agree on: the server window's class, text, words and the messages it answers.
#pragma once

#include <pm/pm.h>

namespace pm::test::winchild {

inline constexpr PCSZ kServerClass = "WinServer";
inline constexpr PCSZ kServerText = "Window of A";
inline constexpr ULONG kServerStyle = CS_SIZEREDRAW | CS_MOVENOTIFY;
inline constexpr ULONG kServerWords = 16;
inline constexpr USHORT kServerId = 42;
inline constexpr ULONG kServerUser = 0xC0FFEE01;  // QWL_USER
inline constexpr USHORT kServerShort = 0xBEEF;    // at byte 4
inline constexpr USHORT kServerChildId = 7;       // a child window of the server window

// Messages the server window answers.
inline constexpr ULONG kEcho = WM_USER + 1;      // returns mp1 + 1
inline constexpr ULONG kSendBack = WM_USER + 2;  // sends kAnswer(mp2) to hwnd mp1, + 1000
inline constexpr ULONG kHang = WM_USER + 3;      // posts kHanging to hwnd mp1, never returns
inline constexpr ULONG kStream = WM_USER + 4;    // sends kAnswer(i) to hwnd mp1 for i < mp2,
                                                 // then posts kStreamDone(good answers) to it
inline constexpr ULONG kQuit = WM_USER + 8;      // ends the server's message loop
// Messages the server sends or posts to the test's window.
inline constexpr ULONG kAnswer = WM_USER + 5;  // the test answers mp1 * 2
inline constexpr ULONG kStreamDone = WM_USER + 6;
inline constexpr ULONG kHanging = WM_USER + 9;
// What post_sems posts to the window it is given, in this order: kFirstPost, WM_SEM1 with bit i
// for i < kSemPosts, kLastPost.
inline constexpr ULONG kFirstPost = WM_USER + 10;
inline constexpr ULONG kLastPost = WM_USER + 11;
inline constexpr int kSemPosts = 20;

}  // namespace pm::test::winchild
