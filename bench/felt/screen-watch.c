// Times what a person sees: sends a key through XTest (or starts a program),
// then grabs a rectangle of the X screen over and over until it has stopped
// changing, and prints when it first changed and when it reached its last look.
//
//   screen-watch X Y W H [options] --key ctrl+Return
//   screen-watch X Y W H [options] --exec program args...
//   screen-watch X Y W H --save FILE --grab (one picture, nothing timed)
// options: --step N (compare every Nth pixel each way, default 1)
//          --min-pixels N (a smaller difference is noise: a caret blink; default 1)
//          --quiet MS (unchanged this long ends the watch; default 600)
//          --timeout MS (default 30000)
//          --save FILE (writes the last look as a PPM picture, to check what was timed)
//          --until FILE (a PPM of an earlier --save: the watch ends at the first
//            look within the noise of it, and "final" is that moment)
//          --ink N (stillness ends the watch only once the look has N samples
//            neither black, as the bare root is, nor the colour at its centre:
//            a blank window that waits for its page is not the last look)
//          --cover F (stillness counts only once the look differs from the one
//            before in at least this fraction of the samples: a window came)
//          --settle MS (first wait up to this long for the screen to be still, default 0)
// Prints {"pid":N} once a program started, then
// {"first":ms,"final":ms,"frames":n,"grabs":n,"timedOut":bool} (ms from the
// key or the start; null when nothing changed).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

typedef struct {
  double at;
  uint32_t *pixels;
  size_t ink;
  int covered;
} Frame;

typedef struct {
  Display *display;
  XImage *image;
  XShmSegmentInfo shm;
  int x, y, w, h, step;
  size_t samples;
} Grabber;

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int grabber_open(Grabber *g) {
  const int screen = DefaultScreen(g->display);
  g->image = XShmCreateImage(g->display, DefaultVisual(g->display, screen), DefaultDepth(g->display, screen), ZPixmap,
                             NULL, &g->shm, g->w, g->h);
  if (!g->image) return 0;
  g->shm.shmid = shmget(IPC_PRIVATE, (size_t)g->image->bytes_per_line * g->h, IPC_CREAT | 0600);
  if (g->shm.shmid < 0) return 0;
  g->shm.shmaddr = g->image->data = shmat(g->shm.shmid, NULL, 0);
  g->shm.readOnly = False;
  if (!XShmAttach(g->display, &g->shm)) return 0;
  XSync(g->display, False);
  // Marked for removal now: the segment goes when both sides detach, even after a crash.
  shmctl(g->shm.shmid, IPC_RMID, NULL);
  g->samples = (size_t)((g->w + g->step - 1) / g->step) * ((g->h + g->step - 1) / g->step);
  return 1;
}

// Grabs the rectangle into `out` (one sample every `step` pixels each way).
static void grab(Grabber *g, uint32_t *out) {
  XShmGetImage(g->display, DefaultRootWindow(g->display), g->image, g->x, g->y, AllPlanes);
  size_t k = 0;
  for (int row = 0; row < g->h; row += g->step) {
    const uint32_t *line = (const uint32_t *)(g->image->data + (size_t)row * g->image->bytes_per_line);
    for (int col = 0; col < g->w; col += g->step) out[k++] = line[col] & 0xffffff;
  }
}

static size_t differing(const uint32_t *a, const uint32_t *b, size_t n) {
  size_t d = 0;
  for (size_t i = 0; i < n; i++) d += a[i] != b[i];
  return d;
}

static void save_ppm(const char *path, const uint32_t *pixels, int w, int h) {
  FILE *out = fopen(path, "wb");
  if (!out) return;
  fprintf(out, "P6\n%d %d\n255\n", w, h);
  for (size_t i = 0; i < (size_t)w * h; i++) {
    const unsigned char rgb[3] = {(pixels[i] >> 16) & 0xff, (pixels[i] >> 8) & 0xff, pixels[i] & 0xff};
    fwrite(rgb, 1, 3, out);
  }
  fclose(out);
}

// The pixels of a PPM that --save wrote, or NULL when it does not fit `samples`.
static uint32_t *load_ppm(const char *path, size_t samples) {
  FILE *in = fopen(path, "rb");
  if (!in) return NULL;
  int w = 0, h = 0;
  uint32_t *pixels = NULL;
  if (fscanf(in, "P6 %d %d 255", &w, &h) == 2 && fgetc(in) != EOF && (size_t)w * h == samples) {
    pixels = malloc(samples * sizeof *pixels);
    unsigned char rgb[3];
    for (size_t i = 0; i < samples && fread(rgb, 1, 3, in) == 3; i++) pixels[i] = (uint32_t)rgb[0] << 16 | rgb[1] << 8 | rgb[2];
  }
  fclose(in);
  return pixels;
}

static size_t ink_of(const uint32_t *pixels, size_t n, size_t row) {
  const uint32_t centre = pixels[n / 2 + row / 2];
  size_t ink = 0;
  for (size_t i = 0; i < n; i++) ink += pixels[i] != 0 && pixels[i] != centre;
  return ink;
}

static KeySym modifier_of(const char *name) {
  if (strcmp(name, "ctrl") == 0) return XK_Control_L;
  if (strcmp(name, "alt") == 0) return XK_Alt_L;
  if (strcmp(name, "shift") == 0) return XK_Shift_L;
  if (strcmp(name, "super") == 0) return XK_Super_L;
  return NoSymbol;
}

// Presses "mod+mod+key" (X keysym names) and lets it go again, as one stroke.
static int send_keys(Display *display, const char *spec) {
  char copy[256];
  snprintf(copy, sizeof copy, "%s", spec);
  KeyCode codes[8];
  int n = 0;
  for (char *part = strtok(copy, "+"); part && n < 8; part = strtok(NULL, "+")) {
    KeySym sym = modifier_of(part);
    if (sym == NoSymbol) sym = XStringToKeysym(part);
    if (sym == NoSymbol) return 0;
    codes[n++] = XKeysymToKeycode(display, sym);
  }
  for (int i = 0; i < n; i++) XTestFakeKeyEvent(display, codes[i], True, CurrentTime);
  for (int i = n - 1; i >= 0; i--) XTestFakeKeyEvent(display, codes[i], False, CurrentTime);
  XFlush(display);
  return 1;
}

static pid_t start_program(char **argv) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The program's own output must not mix with ours.
    FILE *null = fopen("/dev/null", "w");
    if (null) {
      dup2(fileno(null), 1);
      dup2(fileno(null), 2);
    }
    execvp(argv[0], argv);
    _exit(127);
  }
  return pid;
}

int main(int argc, char **argv) {
  if (argc < 7) {
    fprintf(stderr, "usage: screen-watch X Y W H [--step N] [--min-pixels N] [--quiet MS] [--timeout MS] (--key KEYS | --exec PROGRAM ARGS...)\n");
    return 2;
  }
  Grabber g = {.x = atoi(argv[1]), .y = atoi(argv[2]), .w = atoi(argv[3]), .h = atoi(argv[4]), .step = 1};
  size_t min_pixels = 1, min_ink = 0;
  double cover = 0;
  double quiet = 600, timeout = 30000, settle = 0;
  const char *keys = NULL, *save = NULL, *until = NULL;
  int grab_only = 0;
  char **program = NULL;
  for (int i = 5; i < argc; i++) {
    if (strcmp(argv[i], "--exec") == 0) {
      program = argv + i + 1;
      break;
    }
    if (strcmp(argv[i], "--grab") == 0) {
      grab_only = 1;
      continue;
    }
    if (i + 1 >= argc) return 2;
    if (strcmp(argv[i], "--step") == 0) g.step = atoi(argv[++i]);
    else if (strcmp(argv[i], "--min-pixels") == 0) min_pixels = (size_t)atol(argv[++i]);
    else if (strcmp(argv[i], "--quiet") == 0) quiet = atof(argv[++i]);
    else if (strcmp(argv[i], "--timeout") == 0) timeout = atof(argv[++i]);
    else if (strcmp(argv[i], "--save") == 0) save = argv[++i];
    else if (strcmp(argv[i], "--until") == 0) until = argv[++i];
    else if (strcmp(argv[i], "--cover") == 0) cover = atof(argv[++i]);
    else if (strcmp(argv[i], "--ink") == 0) min_ink = (size_t)atol(argv[++i]);
    else if (strcmp(argv[i], "--settle") == 0) settle = atof(argv[++i]);
    else if (strcmp(argv[i], "--key") == 0) keys = argv[++i];
    else return 2;
  }
  if (!grab_only && ((keys == NULL) == (program == NULL || *program == NULL))) return 2;
  if (g.step < 1 || (grab_only && !save)) return 2;
  g.display = XOpenDisplay(NULL);
  if (!g.display || !XShmQueryExtension(g.display) || !grabber_open(&g)) {
    fprintf(stderr, "screen-watch: no display with shared-memory images\n");
    return 1;
  }
  if (grab_only) {
    uint32_t *picture = malloc(g.samples * sizeof *picture);
    grab(&g, picture);
    save_ppm(save, picture, (g.w + g.step - 1) / g.step, (g.h + g.step - 1) / g.step);
    return 0;
  }
  uint32_t *target = until ? load_ppm(until, g.samples) : NULL;
  if (until && !target) {
    fprintf(stderr, "screen-watch: %s is not a picture of this rectangle\n", until);
    return 2;
  }
  double reached = -1;
  const size_t cap = 4096;
  Frame *frames = calloc(cap, sizeof *frames);
  uint32_t *current = malloc(g.samples * sizeof *current);
  size_t count = 0, grabs = 0;
  frames[count].pixels = malloc(g.samples * sizeof *current);
  grab(&g, frames[count].pixels);
  count = 1;
  // What the last program left (a window going away) is not this one's doing.
  for (double still = now_ms(), until = still + settle; now_ms() < until && now_ms() - still < 500; usleep(20000)) {
    grab(&g, current);
    if (differing(current, frames[0].pixels, g.samples) >= min_pixels) {
      memcpy(frames[0].pixels, current, g.samples * sizeof *current);
      still = now_ms();
    }
  }

  const double start = now_ms();
  if (keys && !send_keys(g.display, keys)) {
    fprintf(stderr, "screen-watch: unknown key in %s\n", keys);
    return 2;
  }
  if (program) {
    const pid_t pid = start_program(program);
    printf("{\"pid\":%d}\n", (int)pid);
    fflush(stdout);
  }
  frames[0].at = 0;
  double last_change = start;
  int timed_out = 0;
  for (;;) {
    grab(&g, current);
    grabs++;
    const double t = now_ms();
    if (differing(current, frames[count - 1].pixels, g.samples) >= min_pixels && count < cap) {
      frames[count].at = t - start;
      frames[count].pixels = malloc(g.samples * sizeof *current);
      memcpy(frames[count].pixels, current, g.samples * sizeof *current);
      frames[count].ink = min_ink ? ink_of(current, g.samples, (size_t)(g.w + g.step - 1) / g.step) : 0;
      frames[count].covered = differing(current, frames[0].pixels, g.samples) >= cover * g.samples;
      count++;
      last_change = t;
    }
    if (target && differing(current, target, g.samples) < min_pixels) {
      reached = t - start;
      break;
    }
    if (!target && count > 1 && t - last_change >= quiet && frames[count - 1].ink >= min_ink && frames[count - 1].covered) break;
    if (t - start >= timeout) {
      timed_out = 1;
      break;
    }
    // Leave the X server time to draw what it is asked to.
    usleep(g.samples > 400000 ? 4000 : 1000);
  }
  // The last look: the earliest frame from which every later one is within
  // the noise of the last frame.
  size_t settled = count - 1;
  while (settled > 1 && differing(frames[settled - 1].pixels, frames[count - 1].pixels, g.samples) < min_pixels) settled--;
  if (save) save_ppm(save, frames[count - 1].pixels, (g.w + g.step - 1) / g.step, (g.h + g.step - 1) / g.step);
  if (target) {
    timed_out = reached < 0;
    frames[settled].at = reached;
  }
  if (count > 1) {
    printf("{\"first\":%.2f,\"final\":%.2f,\"frames\":%zu,\"grabs\":%zu,\"timedOut\":%s}\n", frames[1].at,
           frames[settled].at, count - 1, grabs, timed_out ? "true" : "false");
  } else {
    printf("{\"first\":null,\"final\":null,\"frames\":0,\"grabs\":%zu,\"timedOut\":true}\n", grabs);
  }
  fflush(stdout);
  return 0;
}
