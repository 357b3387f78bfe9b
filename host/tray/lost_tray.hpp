// An XEmbed tray that exits takes the docked icon's window with it; what GTK still
// draws there then fails with an X error that must not end the program.
#pragma once

namespace tray {

/// Installs, once, an X error handler in front of GDK's that lets errors naming a window
/// or picture that is gone (BadWindow, BadDrawable, Render's BadPicture) pass, logged,
/// and hands every other error to GDK's handler.
/// Main thread, after the display is open; nothing on a display that is not X11.
void tolerate_lost_tray_icon();

}  // namespace tray
