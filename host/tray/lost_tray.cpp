// The X error handler for a tray that went away under the fallback icon.
#include "host/tray/lost_tray.hpp"

#include <X11/Xlib.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <cstdio>

namespace tray {
namespace {

// The Render extension's BadPicture is its second error code.
constexpr int kRenderBadPicture = 1;

XErrorHandler gdk_handler = nullptr;  // main thread only: set once below
int render_opcode = -1;
int render_first_error = -1;

// What GTK still sends to the plug whose window the tray's exit destroyed: drawing
// through its picture, then calls on the window itself.
bool names_a_window_gone(const XErrorEvent& error) {
  if (error.error_code == BadWindow || error.error_code == BadDrawable) return true;
  return error.request_code == render_opcode &&
         error.error_code == render_first_error + kRenderBadPicture;
}

int on_x_error(Display* display, XErrorEvent* error) {
  // The icon docks again when the next tray takes the selection, so such an error
  // changes nothing; any other goes to GDK, which ends the program as before.
  if (names_a_window_gone(*error)) {
    std::fprintf(stderr, "nivora: an X call on a window that is gone was ignored (error %d, request %d)\n",
                 error->error_code, error->request_code);
    return 0;
  }
  return gdk_handler ? gdk_handler(display, error) : 0;
}

}  // namespace

void tolerate_lost_tray_icon() {
  GdkDisplay* display = gdk_display_get_default();
  if (gdk_handler != nullptr || !display || !GDK_IS_X11_DISPLAY(display)) return;
  int first_event = 0;
  if (!XQueryExtension(GDK_DISPLAY_XDISPLAY(display), "RENDER", &render_opcode, &first_event,
                       &render_first_error)) {
    return;  // no Render, no such error
  }
  gdk_handler = XSetErrorHandler(on_x_error);
}

}  // namespace tray
