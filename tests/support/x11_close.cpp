// Asks a window on the X server to close, as a window manager's close button does: the
// WM_DELETE_WINDOW message of ICCCM. No Debian tool sends it without a window manager running.
//
//   x11_close WINDOW_ID
//
// Exits 1 when the window is no longer there, or was never there.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool failed = false;

// Xlib's own handler ends the process on any error; a window can vanish at any moment.
int note_error(Display *, XErrorEvent *)
{
    failed = true;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    char *end = nullptr;
    const unsigned long window = argc == 2 ? std::strtoul(argv[1], &end, 0) : 0;
    if (!window || *end) {
        std::fprintf(stderr, "usage: x11_close WINDOW_ID\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_close: cannot open the X display; is DISPLAY set?\n");
        return 2;
    }
    XSetErrorHandler(note_error);

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    if (failed)
        std::fprintf(stderr, "x11_close: no window 0x%lx\n", window);
    return failed ? 1 : 0;
}
