// What a window tells an X11 window manager beyond what Qt says for it. Each call does
// nothing on another platform (Wayland, offscreen) or before the window has its system window.
#pragma once

#include <cstdint>
#include <string>

#include <QSize>

class QWidget;
struct xcb_connection_t;

namespace vcl::qt {

// Qt's connection to the X server; nullptr on another platform.
xcb_connection_t* X11Connection();
// The atom of that name (XCB_ATOM_NONE, 0, when the server does not answer).
uint32_t X11Atom(xcb_connection_t* connection, const char* name);

// Asks the server ahead for what AskForFrameWithoutResizeHandles and the look for a window
// manager need, so that its answer is there by the time the window is made and nothing waits
// for it then.
void PrepareWindowManagerHints();
// The atom _NET_SUPPORTING_WM_CHECK, asked for with those.
uint32_t SupportingWmCheckAtom(xcb_connection_t* connection);

// The frame has no resize handles, while maximising and restoring stay allowed. Window managers
// allow maximise only to windows they may resize, so the frame keeps the resize function; with
// the size hints of KeepSizeWhileDragged it cannot be dragged to another size.
void AskForFrameWithoutResizeHandles(QWidget& window);

// A dialog's frame: a title bar with a close box, no minimise or maximise box, and no resizing.
void AskForDialogFrame(QWidget& window);

// Dragging the frame leaves the window at `size`: that is the smallest size, and the size may
// change only in steps larger than any screen. A maximised window fills the screen all the same
// (window managers drop the steps there) and comes back to `size` when restored.
void KeepSizeWhileDragged(QWidget& window, QSize size);

// The name of the window's task-bar entry and icon (WM_ICON_NAME and _NET_WM_ICON_NAME).
void SetIconName(QWidget& window, const std::string& name);

}  // namespace vcl::qt
