// Looks at the windows on an X server from outside the program and works them as a user would.
//
//   x11_probe wait  WINDOW TIMEOUT_MS  wait until WINDOW is on screen; print the wall-clock time
//                                      (ms since 1970) at which it was first seen
//   x11_probe gone  WINDOW TIMEOUT_MS  wait until WINDOW is no longer on screen
//   x11_probe size  WINDOW             print the width and height of WINDOW
//   x11_probe pixel WINDOW X Y         print the red, green and blue of one pixel of WINDOW
//   x11_probe grab  WINDOW FILE.png    save what WINDOW shows
//   x11_probe keys  WINDOW KEY...      give WINDOW the keyboard and type the keys (X key names:
//                                      space, Tab, Return, a ...)
//   x11_probe close WINDOW             ask WINDOW to close, as a window manager's close button does
//
// WINDOW is --title TEXT (a top-level window with that title) or --splash (a splash window).

#include <QImage>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

Display *display;

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "x11_probe: %s\n", message.c_str());
    std::exit(1);
}

std::vector<unsigned char> property(Window window, const char *name, Atom type)
{
    Atom actual_type;
    int format;
    unsigned long count, left;
    unsigned char *data = nullptr;
    std::vector<unsigned char> bytes;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type,
                           &actual_type, &format, &count, &left, &data) == Success &&
        data) {
        bytes.assign(data, data + count * (format == 32 ? sizeof(long) : format / 8));
        XFree(data);
    }
    return bytes;
}

bool matches(Window window, const std::optional<std::string> &title)
{
    if (title) {
        const auto name =
            property(window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False));
        return std::string(name.begin(), name.end()) == *title;
    }
    const auto types = property(window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
    const Atom splash = XInternAtom(display, "_NET_WM_WINDOW_TYPE_SPLASH", False);
    for (std::size_t i = 0; i + sizeof(long) <= types.size(); i += sizeof(long)) {
        long atom;
        std::memcpy(&atom, types.data() + i, sizeof atom);
        if (Atom(atom) == splash)
            return true;
    }
    return false;
}

// A viewable top-level window that matches, if there is one now.
std::optional<Window> find(const std::optional<std::string> &title)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    std::optional<Window> found;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && matches(children[i], title))
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

Window require(const std::optional<std::string> &title)
{
    if (const auto window = find(title))
        return *window;
    fail("no such window on screen: " + (title ? "titled \"" + *title + "\"" : "splash"));
}

QImage grab(Window window, int x, int y, unsigned width, unsigned height)
{
    XImage *image = XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
    if (!image)
        fail("cannot read the window's pixels");
    QImage picture(int(width), int(height), QImage::Format_RGB32);
    for (unsigned row = 0; row < height; ++row)
        for (unsigned column = 0; column < width; ++column)
            picture.setPixel(int(column), int(row),
                             XGetPixel(image, int(column), int(row)) & 0xffffff);
    XDestroyImage(image);
    return picture;
}

} // namespace

int main(int argc, char *argv[])
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2)
        fail("usage: x11_probe wait|gone|size|pixel|grab|keys|close --title TEXT|--splash ...");
    const std::string command = args[0];
    std::optional<std::string> title;
    std::size_t next = 2;
    if (args[1] == "--title" && args.size() > 2)
        title = args[next++];
    else if (args[1] != "--splash")
        fail("name the window with --title TEXT or --splash");
    args.erase(args.begin(), args.begin() + long(next));

    display = XOpenDisplay(nullptr);
    if (!display)
        fail("cannot open the X display; is DISPLAY set?");

    if ((command == "wait" || command == "gone") && args.size() == 1) {
        using namespace std::chrono;
        const bool until_shown = command == "wait";
        const auto deadline = steady_clock::now() + milliseconds{std::stol(args[0])};
        while (find(title).has_value() != until_shown) {
            if (steady_clock::now() > deadline)
                fail(until_shown ? "the window did not appear in time" : "the window stayed");
            std::this_thread::sleep_for(milliseconds{5});
        }
        const auto seen = floor<milliseconds>(system_clock::now().time_since_epoch());
        if (until_shown)
            std::printf("%lld\n", static_cast<long long>(seen.count()));
    } else if (command == "size" && args.empty()) {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, require(title), &attributes);
        std::printf("%d %d\n", attributes.width, attributes.height);
    } else if (command == "pixel" && args.size() == 2) {
        const QColor colour =
            grab(require(title), std::stoi(args[0]), std::stoi(args[1]), 1, 1).pixelColor(0, 0);
        std::printf("%d %d %d\n", colour.red(), colour.green(), colour.blue());
    } else if (command == "grab" && args.size() == 1) {
        const Window window = require(title);
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        if (!grab(window, 0, 0, unsigned(attributes.width), unsigned(attributes.height))
                 .save(QString::fromStdString(args[0])))
            fail("cannot write " + args[0]);
    } else if (command == "keys" && !args.empty()) {
        XSetInputFocus(display, require(title), RevertToParent, CurrentTime);
        XSync(display, False);
        for (const std::string &name : args) {
            const KeySym key = XStringToKeysym(name.c_str());
            if (key == NoSymbol)
                fail("no key named " + name);
            const KeyCode code = XKeysymToKeycode(display, key);
            XTestFakeKeyEvent(display, code, True, CurrentTime);
            XTestFakeKeyEvent(display, code, False, CurrentTime);
            XSync(display, False);
            std::this_thread::sleep_for(std::chrono::milliseconds{50});
        }
    } else if (command == "close" && args.empty()) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = require(title);
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
        XFlush(display);
    } else {
        fail("unknown command or wrong arguments: " + command);
    }
    XCloseDisplay(display);
}
