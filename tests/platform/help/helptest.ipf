.* The help library of the help manager's tests: a main window with two controls, a dialog,
.* a keys panel, and titles that sort differently from their order.
:userdoc.
:title.Test Help
:h1 res=1001 name=main.Main window
:p.The main window shows :hp2.everything:ehp2. at once.
:h2 res=1101.Browse
:p.Browse picks a window with the mouse.
:h2 res=1102.Debug start
:p.Starts the debugger.
:h1 res=1002.Application dialog
:p.The dialog of the application.
:ul compact.
:li.Its first field.
:li.Its second field.
:eul.
:h1 res=1003.Keys
:lines.
F1     help
Esc    close
:elines.
:h2 res=1201.Zebra field
:p.Last in the index, not in the contents.
:euserdoc.
