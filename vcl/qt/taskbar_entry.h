// The program's one entry in the task bar and the task switcher on X11. Task bars list windows
// by their names, and the main window's name is its caption; so the entry is carried by a
// window of its own, as the hidden application window does on Windows: named with the
// application's title, with the main window's icon and WM_CLASS, invisible (no frame, an empty
// shape), never keeping the focus. The main window itself skips the task bar and the pager.
//
//   task bar activates the entry       -> the main window is restored if need be and activated
//   task bar minimises the entry       -> the main window is minimised
//   task bar closes the entry          -> the main window is asked to close
//   the main window is minimised       -> so is the entry
//
// On Wayland or without a window manager nothing changes: the main window keeps its own entry.
#pragma once

class QWidget;

namespace vcl::qt {

// The main window has its system window now (before it is first mapped): it leaves the task
// bar to the entry, which is made for it. Later forms keep their own task-bar state.
void HandTaskbarEntryTo(QWidget& mainWindow);

// The main window is being shown (`minimised`: only its entry is shown).
void TaskbarEntryShown(const QWidget& window, bool minimised);

// A window that another one owns (a box) has no entry of its own: set before it is mapped.
void KeepOffTheTaskbar(QWidget& window);

// The end of the program: the entry goes.
void RemoveTaskbarEntry();

}  // namespace vcl::qt
