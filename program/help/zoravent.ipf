:userdoc.
:title.Zoravent Help
.* The main dialog and the commands of its action bar.
:h1 res=1002 id=main.Zoravent
:p.Zoravent is a debugging aid for Presentation Manager programs. Point at any
window on the desktop, of any program, and Zoravent shows what the window
manager and the program that owns the window know about it&colon. its handle,
its window procedure, its class and styles, its position, its text, the
process and thread that own it, and its chains of parents and owners.
:p.The main dialog is small on purpose&colon. it stays out of the way of the
program you are debugging. Its three check boxes show and hide the companion
dialogs&colon.
:ul compact.
:li.:hp2.Show Mode Dialog:ehp2. - how windows are picked and highlighted;
:li.:hp2.Show Infomation Dialog:ehp2. - everything about the window picked;
:li.:hp2.Show Window Data:ehp2. - the window words of the window picked.
:eul.
:p.To pick a window, move the pointer over it and use these keys&colon.
:lines.
F12       take the window under the pointer once
F11       browse on or off: every window the pointer passes is taken
Button 1  while browsing, take the window under the pointer and stop
:elines.
:p.The keys work whichever program is active. The process information
(process and thread, program file name, window procedure) is read inside the
program that receives the key or the mouse message, so make the program you
are debugging the active one before you press F12, or browse with F11 and let
the pointer do the work.
:p.The window taken is highlighted with a dashed box drawn in exclusive-or
mode, so that drawing it again takes it away. The Mode dialog chooses its
style. The highlight is drawn over the window once; when the window paints
itself again the box may be gone.
:p.Enter and Esc do nothing in the main dialog, so a stray key does not end
Zoravent. Use :hp2.Exit:ehp2. in the :hp2.Actions:ehp2. menu or Close in the
system menu. Zoravent keeps its settings and the places of its dialogs in the
profile ZORAVENT&period.INI in the current directory.

:h2 res=1101.Browse
:p.:hp2.Browse:ehp2. removes the highlight of the current window, forgets it
and switches browsing on, as F11 does. The pointer becomes the browse pointer,
a cross-hair, and every window it passes over is taken and shown at once in
the Information dialog.
:p.While browsing, the programs under the pointer do not see the mouse moving.
A click of mouse button 1 takes the window under the pointer, ends browsing
and is not passed on to that window, so you can click on a push button to
inspect it without pressing it. F11 also ends browsing.
:p.Right after :hp2.Browse:ehp2. the pointer is usually still over the main
dialog, so the first window taken is one of Zoravent's own.

:h2 res=1102.Debug start
:p.:hp2.Debug start:ehp2. starts the debugger on the application named in the
Application dialog; while the session runs the item reads :hp2.Stop
Debug:ehp2. and ends the debugger.
:p.While a session runs with :hp2.Set:ehp2. checked in the Mode dialog,
pointing at an entry field of the debugger that shows a window handle sets a
breakpoint on that window's procedure&colon. Zoravent puts the address on the
clipboard and fills in the debugger's breakpoint dialog for you. Starting a
session sets Level to Child and Source to Handle.

:h2 res=1103.Enum
:p.:hp2.Enum:ehp2. opens the Windows List, which lists every window of the
desktop with its title, class, id and handle. Choosing a line makes that
window the current window, as if you had pointed at it.

:h2 res=1104.Exit
:p.:hp2.Exit:ehp2. ends Zoravent. It ends a debugger that Zoravent started,
removes the highlight, stores the places of the dialogs and the Mode settings
in ZORAVENT&period.INI and releases the input hook, so the pointer and the keys
behave normally again. Close in the system menu does the same.

:h2 res=1105.Show Window Data
:p.Shows or hides the Window Data dialog, which shows the window words of the
current window as bytes, shorts or longs. Hiding the dialog with its system
menu clears this check box.

:h2 res=1106.Show Infomation Dialog
:p.Shows or hides the Information dialog. The dialog is filled every time a
window is taken, whether it is shown or not, so showing it shows the last
window taken. Hiding the dialog with its system menu clears this check box.

:h2 res=1107.Show Mode Dialog
:p.Shows or hides the Mode dialog, where you choose how windows are picked
(Level, Source), how they are highlighted and the breakpoint options. Hiding
the dialog with its system menu clears this check box.

:h2 res=1111.Product information
:p.Shows the About dialog again&colon. the name and release of Zoravent and
what it is for. Enter or Esc closes it.

:h2 res=1112.General help
:p.Shows the general help of the main dialog, the panel that explains how to
pick a window and what Zoravent shows about it.

:h2 res=1113.Help index
:p.Shows the index of every help panel of Zoravent, sorted by title. Choose a
line to read its panel.

:h2 res=1114.Using help
:p.Explains how to use the help window itself&colon. moving between panels,
the index and the contents, going back and closing the window.

:h2 res=1121.Application...
:p.Opens the Application dialog, where you name the program to debug and its
arguments. Zoravent starts that program under the debugger with
:hp2.Debug start:ehp2..

:h2 res=1122.Debugger...
:p.Opens the Debugger dialog, where you name the debugger program
(ipmd&period.exe unless you choose another) and its arguments.

.* The Information dialog.
:h1 res=1005 id=info.Information dialog
:p.The Information dialog shows the current window, the one last taken by F12,
by browsing or from the Windows List&colon.
:ul.
:li.:hp2.Lineage:ehp2.&colon. the window's parents up to the desktop and its
owners up to the first window without an owner, one line each with title,
class, id and handle.
:li.:hp2.Window:ehp2.&colon. the window style and its flag names, the handle,
the number of window-word bytes (Data), the window procedure, the rectangle in
its parent's coordinates, and the first 50 characters of its title.
:li.:hp2.Class:ehp2.&colon. the class name as the window manager reports it
(predefined classes have names such as #6), the name Zoravent gives the class
(WC_ENTRYFIELD, or WC_OTHER for a class a program registered for itself), and
the class style.
:li.:hp2.IDs:ehp2.&colon. the window id and the thread and process that own
the window.
:li.:hp2.Command Line:ehp2.&colon. the file name the owning program was
started with.
:eul.
:p.The procedure address, the title, the process and thread and the command
line are read inside the program that owns the window, so they are that
program's own view. The procedure address is the one to give to a debugger
attached to that program.
:p.The dialog is refilled only when another window is taken; pointing at the
same window again changes nothing. A window that has been destroyed since it
was taken leaves the dialog as it was.

:h2 res=1301.Owner list
:p.The owner chain of the current window&colon. its owner, that window's owner
and so on, up to the first window that has no owner. The list is empty for a
window without an owner. Owners receive a window's notifications, so this is
where a control's WM_CONTROL messages go.
:p.Each line shows the title (&lt. none &gt. for a window without text), the
class, the window id and the handle. Scroll sideways to see every column; the
heading moves with the lines.

:h2 res=1302.Parent list
:p.The parent chain of the current window&colon. its parent, that window's
parent and so on up to the desktop window, which is always the last line. A
top-level frame has one line, the desktop. Parents clip their children and
give them their coordinates.
:p.Each line shows the title, the class, the window id and the handle.

:h2 res=1303.Styles list
:p.The names of the style flags of the current window&colon. first the flags
of its class's own styles (BS_, ES_, LS_ and the like), then the general window
styles (WS_VISIBLE, WS_TABSTOP, ...), then the class styles (CS_). The values
themselves are shown beside the list as Style and, under Class, as the class
style.

.* The Mode dialog.
:h1 res=1006 id=mode.Mode dialog
:p.The Mode dialog holds the working settings of Zoravent. Every click takes
effect at once; the settings are stored in ZORAVENT&period.INI when Zoravent
ends normally and restored at the next start.
:ul compact.
:li.:hp2.Level:ehp2.&colon. which window under the pointer is taken.
:li.:hp2.Source:ehp2.&colon. whether the window pointed at is the target, or
the window whose handle it shows.
:li.:hp2.Breakpoint:ehp2.&colon. whether a breakpoint is set when you point at
a handle in the debugger.
:li.:hp2.Highlight:ehp2.&colon. how the window taken is marked on the screen.
:li.:hp2.File Names:ehp2.&colon. whether the default application and debugger
are used without asking.
:eul.
:p.Hiding the dialog with its system menu clears :hp2.Show Mode Dialog:ehp2.
in the main dialog.

:h2 res=1201.Default Application
:p.When checked, :hp2.Debug start:ehp2. debugs the application stored with
the Application dialog without asking for it again.

:h2 res=1202.Default Debugger
:p.When checked, :hp2.Debug start:ehp2. uses the debugger stored with the
Debugger dialog without asking for it again.

:h2 res=1211.Set
:p.When checked and a debugger session started by Zoravent runs, taking an
entry field of the debugger whose text is a window handle (such as
0x80000012) sets a breakpoint on that window's procedure. Zoravent puts the
address on the clipboard, opens the debugger's breakpoint dialog, pastes the
address and presses OK.

:h2 res=1212.Verify
:p.When checked, Zoravent asks before it sets a breakpoint, so that you can
check the address first.

:h2 res=1221.Default file names
:p.The application and the debugger that :hp2.Debug start:ehp2. uses are named
in the Application and Debugger dialogs of the :hp2.Settings:ehp2. menu. The
two check boxes of the File Names group say whether those stored names are
used as they are.

:h2 res=1222.Keeping the settings
:p.The Mode settings are written to ZORAVENT&period.INI, application MODE, when
Zoravent ends by Exit or Close. A Zoravent that did not end normally keeps the
settings of its previous run. The places of the dialogs are kept under LOC.

:h2 res=1231.Both
:p.The window taken is highlighted with a dashed outline and filled, in
exclusive-or mode.

:h2 res=1232.Fill
:p.The window taken is filled in exclusive-or mode, which inverts its colours
until it is taken away.

:h2 res=1233.None
:p.The window taken is not highlighted.

:h2 res=1234.Outline
:p.The window taken gets a dashed outline with rounded corners, drawn in
exclusive-or mode. This is the default.

:h2 res=1241.Child
:p.The deepest window under the pointer is taken&colon. a button, an entry
field, the client of a frame. This is the default.

:h2 res=1242.Frame
:p.The top-level window under the pointer is taken, usually a frame window.

:h2 res=1251.Handle
:p.When an entry field is taken whose text is a window handle, such as
0x80000012, the window of that handle becomes the current window instead of
the entry field. Debuggers show handles that way, so this is how you reach a
window the debugger names. Windows are not highlighted in this mode, and
choosing it sets Level to Child.

:h2 res=1252.Window
:p.The window pointed at is always the current window, whatever text it
holds. This is the default.

.* The other dialogs.
:h1 res=1003 id=data.Window Data dialog
:p.The Window Data dialog shows the window words of the current window, the
extra bytes its class reserves in every window, as hexadecimal numbers in rows
of 16 bytes. Choose :hp2.Bytes:ehp2., :hp2.Shorts:ehp2. or :hp2.Longs:ehp2. in
the :hp2.View as:ehp2. menu; the view is read again each time you choose, so
after pointing at another window choose a view again.

:h1 res=1001 id=application.Application dialog
:p.Names the program to debug&colon. its file name and its arguments, at most
50 characters each. OK stores them in ZORAVENT&period.INI.

:h1 res=1004 id=debugger.Debugger dialog
:p.Names the debugger&colon. its file name (ipmd&period.exe by default) and
its arguments, at most 50 characters each. OK stores them in
ZORAVENT&period.INI once the file exists.

:h1 res=1008 id=windows.Windows List dialog
:p.Lists every window of the desktop with its title, class, id and handle.
Choosing a line makes that window the current window and fills the
Information dialog with it; its text is never taken as a handle.
:euserdoc.
