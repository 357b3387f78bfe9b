// A bare XEmbed system tray, as an older panel offers: owns the screen's
// tray selection, takes each icon that asks to dock into its own window and
// prints "docked <window>" for it. Prints "tray" once it is the tray.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>
#include <sys/select.h>

enum { kRequestDock = 0, kEmbeddedNotify = 0 };

// An icon may be gone by the time its request is read (a program that
// rebuilds its icon asks twice); a tray skips it instead of dying.
static int failed_requests = 0;
static int note_error(Display *display, XErrorEvent *error) {
  (void)display;
  (void)error;
  failed_requests++;
  return 0;
}

// Icons started earlier wait for this announcement; one that missed it
// docks on the next.
static void announce(Display *display, Window root, Atom manager, Atom selection, Window tray) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = root;
  event.xclient.message_type = manager;
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = (long)selection;
  event.xclient.data.l[2] = (long)tray;
  XSendEvent(display, root, False, StructureNotifyMask, &event);
  XFlush(display);
}

int main(void) {
  Display *display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "xembed-tray: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(note_error);
  const Window root = DefaultRootWindow(display);
  const Atom selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
  const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
  const Atom manager = XInternAtom(display, "MANAGER", False);
  const Atom orientation = XInternAtom(display, "_NET_SYSTEM_TRAY_ORIENTATION", False);
  const Atom xembed = XInternAtom(display, "_XEMBED", False);
  const Window tray = XCreateSimpleWindow(display, root, 0, 0, 200, 48, 0, 0, 0x202020);
  const long horizontal = 0;
  XChangeProperty(display, tray, orientation, XA_CARDINAL, 32, PropModeReplace,
                  (const unsigned char *)&horizontal, 1);
  XSelectInput(display, tray, StructureNotifyMask);
  XMapWindow(display, tray);
  XSetSelectionOwner(display, selection, tray, CurrentTime);
  if (XGetSelectionOwner(display, selection) != tray) {
    fprintf(stderr, "xembed-tray: another tray holds the selection\n");
    return 1;
  }
  announce(display, root, manager, selection, tray);
  XSync(display, False);
  puts("tray");
  fflush(stdout);
  int x = 0;
  for (;;) {
    // Until the first icon docks, say again every second that the tray is here.
    if (x == 0 && !XPending(display)) {
      fd_set fds;
      FD_ZERO(&fds);
      FD_SET(ConnectionNumber(display), &fds);
      struct timeval second = {1, 0};
      if (select(ConnectionNumber(display) + 1, &fds, NULL, NULL, &second) == 0) {
        announce(display, root, manager, selection, tray);
        continue;
      }
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != ClientMessage || event.xclient.message_type != opcode) continue;
    if (event.xclient.data.l[1] != kRequestDock) continue;
    const Window icon = (Window)event.xclient.data.l[2];
    const int failed_before = failed_requests;
    XReparentWindow(display, icon, tray, x, 0);
    XResizeWindow(display, icon, 24, 24);
    XMapRaised(display, icon);
    XSync(display, False);
    if (failed_requests != failed_before) continue;
    XEvent notify;
    memset(&notify, 0, sizeof notify);
    notify.xclient.type = ClientMessage;
    notify.xclient.window = icon;
    notify.xclient.message_type = xembed;
    notify.xclient.format = 32;
    notify.xclient.data.l[0] = CurrentTime;
    notify.xclient.data.l[1] = kEmbeddedNotify;
    notify.xclient.data.l[3] = (long)tray;
    notify.xclient.data.l[4] = 0;
    XSendEvent(display, icon, False, NoEventMask, &notify);
    XSync(display, False);
    x += 24;
    printf("docked %lu\n", icon);
    fflush(stdout);
  }
}
