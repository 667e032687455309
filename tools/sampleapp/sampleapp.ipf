.* The help of the sample application: a panel for each of its windows, its menu items and the
.* controls a developer is most likely to ask about, and its keys.
:userdoc.
:title.Sample Application Help
:h1 res=100 id=main.Sample Application
:p.The sample application is a program for inspectors and debuggers to look at. Its windows
are of every class, and what they hold is known in advance&colon.
:ul compact.
:li.the client of the main window has 12 window words of known values, 0x5A010101 to
0x5A0C0C0C;
:li.the frame :hp2.Sample Owner 1:ehp2. is owned by the main window, and each further owner
frame by the one before it;
:li.one frame has a title much longer than one hundred characters;
:li.the dialog :hp2.Sample Controls:ehp2. holds a control of every kind, statics without text,
and an entry field that holds the handle of the main window's client.
:eul.
:p.Closing a frame other than the main window closes that frame alone; closing the main window
ends the application.
:h2 res=110.Open
:p.Opens the standard file dialog. The name of the file chosen is shown in the middle of the
main window.
:h2 res=111.Exit
:p.Ends the application, as closing the main window does.
:h2 res=112.About
:p.Shows what the sample application is for, in a message box.
:h2 res=113.Help menu
:p.:hp2.Help index:ehp2. lists the panels of this help by title, :hp2.General help:ehp2. shows
the panel of the main window, :hp2.Using help:ehp2. explains the help window, and
:hp2.Keys help:ehp2. lists the keys.
:h1 res=200 id=controls.Sample Controls
:p.A dialog with a control of every kind&colon. push buttons, check boxes and radio buttons,
statics, entry fields, a list box, a multi-line entry field, scroll bars, and the rarer
classes. Its buttons change nothing, so that the dialog stays as it is for inspection. Closing
it hides it.
:h2 res=201.Handle field
:p.This entry field holds the handle of the main window's client, written as 0x and eight
hexadecimal digits. An inspector that reads a handle from the text of a window finds the
client through it.
:h2 res=202.Plain button
:p.A push button with no style but BS_PUSHBUTTON and WS_VISIBLE.
:h2 res=203.List box
:p.A list box of four items.
:h2 res=204.Multi-line entry field
:p.A multi-line entry field with two lines of text and a vertical scroll bar.
:h1 res=300.Long title
:p.A frame whose title is longer than the one hundred characters that an inspector's title
buffer holds, so that whoever reads it must cut it. It is owned by the main window.
:h1 res=310.Owner chain
:p.Three frames, each owned by the one before it; the first is owned by the main window. An
inspector follows the chain from :hp2.Sample Owner 3:ehp2. up to the main window.
:h1 res=900 id=keys.Keys
:lines.
F1          help for the window or the menu item
F10         the menu of the main window
Alt+Space   the system menu of the active frame
Alt+F4      closes the active frame
Tab         the next control of the dialog
:elines.
:euserdoc.
