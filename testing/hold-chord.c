// Holds Ctrl+Shift+Space on the X display's root window, as another program
// that owns the chord would, until it is ended. Prints "held" once it holds.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <stdio.h>

int main(void) {
  Display *display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "hold-chord: cannot open the display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const KeyCode space = XKeysymToKeycode(display, XK_space);
  // A grabber tries the chord with and without Caps and Num Lock; hold them all.
  const unsigned locks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
  for (unsigned i = 0; i < sizeof locks / sizeof locks[0]; ++i) {
    XGrabKey(display, space, ControlMask | ShiftMask | locks[i], root, True, GrabModeAsync, GrabModeAsync);
  }
  XSync(display, False);
  puts("held");
  fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}
