// What the end-to-end tests need from the X server that WebDriver cannot tell:
//   x11_window find TITLE TIMEOUT_MS   prints "ID WIDTH HEIGHT X Y" of the mapped top-level
//                                      window with that title (X, Y: its origin on the screen),
//                                      once it is there
//   x11_window close ID                asks the window to close, as a window manager does
//   x11_window count-maps MS           prints how many top-level windows were mapped meanwhile
//   x11_window drop ID X Y URI         drags URI from outside onto the window at (X, Y) and drops
//                                      it there, as a file manager does (XDND), printing
//                                      "accepted" or "refused" as the window answered

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

struct DisplayRelease {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayRelease>;

struct XFreeRelease {
    void operator()(void* data) const { XFree(data); }
};

std::string windowTitle(Display* display, Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        const std::unique_ptr<unsigned char, XFreeRelease> owned(data);
        return {reinterpret_cast<const char*>(data), count};
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        const std::unique_ptr<char, XFreeRelease> owned(name);
        return name;
    }
    return {};
}

std::optional<Window> findMapped(Display* display, const std::string& title) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return std::nullopt;
    const std::unique_ptr<Window, XFreeRelease> owned(children);
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
            windowTitle(display, children[i]) == title) {
            return children[i];
        }
    }
    return std::nullopt;
}

int find(Display* display, const std::string& title, long timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto window = findMapped(display, title)) {
            XWindowAttributes attributes;
            XGetWindowAttributes(display, *window, &attributes);
            int x = 0;
            int y = 0;
            Window child = 0;
            XTranslateCoordinates(display, *window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
            std::cout << *window << ' ' << attributes.width << ' ' << attributes.height << ' ' << x << ' ' << y << '\n';
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::cerr << "no mapped window titled \"" << title << "\"\n";
    return 1;
}

int close(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    return 0;
}

int countMaps(Display* display, long durationMs) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XFlush(display);
    std::cout << "watching" << std::endl;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(durationMs);
    int maps = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify) ++maps;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::cout << maps << '\n';
    return 0;
}

// One drag-and-drop session of the XDND protocol, with this client as the drag source.
class DragSource {
public:
    DragSource(Display* display, Window target, std::string uriList)
        : display_(display),
          target_(target),
          uriList_(std::move(uriList)),
          source_(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)) {}
    DragSource(const DragSource&) = delete;
    DragSource& operator=(const DragSource&) = delete;
    ~DragSource() { XDestroyWindow(display_, source_); }

    // Drags onto (x, y) in root coordinates, drops, and serves the dropped data until the
    // target says it is finished. Returns whether the target accepted the drop.
    std::optional<bool> dropAt(int x, int y, long timeoutMs) {
        XSetSelectionOwner(display_, atom("XdndSelection"), source_, CurrentTime);
        send(atom("XdndEnter"), {static_cast<long>(source_), 5L << 24, static_cast<long>(atom("text/uri-list")), 0, 0});
        // A pointer moves in several steps; the target answers each position, and a page learns
        // whether it takes the drop only from the drag events of the later ones.
        std::optional<XEvent> status;
        for (int step = 0; step < 4; ++step) {
            send(atom("XdndPosition"),
                 {static_cast<long>(source_), 0, (static_cast<long>(x) << 16) | y, CurrentTime,
                  static_cast<long>(atom("XdndActionCopy"))});
            status = waitFor(atom("XdndStatus"), timeoutMs);
            if (!status) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if ((status->xclient.data.l[1] & 1) == 0) {
            send(atom("XdndLeave"), {static_cast<long>(source_), 0, 0, 0, 0});
            XFlush(display_);
            return false;
        }
        send(atom("XdndDrop"), {static_cast<long>(source_), 0, CurrentTime, 0, 0});
        const auto finished = waitFor(atom("XdndFinished"), timeoutMs);
        if (!finished) return std::nullopt;
        return (finished->xclient.data.l[1] & 1) != 0;
    }

private:
    Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

    void send(Atom type, std::array<long, 5> data) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target_;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        for (std::size_t i = 0; i < data.size(); ++i) event.xclient.data.l[i] = data[i];
        XSendEvent(display_, target_, False, NoEventMask, &event);
        XFlush(display_);
    }

    // The dropped data, for the target's request of the drag selection.
    void answer(const XSelectionRequestEvent& request) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        if (request.target == atom("text/uri-list")) {
            const Atom property = request.property != None ? request.property : request.target;
            XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(uriList_.data()), static_cast<int>(uriList_.size()));
            reply.xselection.property = property;
        }
        XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
        XFlush(display_);
    }

    std::optional<XEvent> waitFor(Atom type, long timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == SelectionRequest) answer(event.xselectionrequest);
                if (event.type == ClientMessage && event.xclient.message_type == type) return event;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }

    Display* display_;
    Window target_;
    std::string uriList_;
    Window source_;
};

int drop(Display* display, Window target, int x, int y, const std::string& uri) {
    DragSource source(display, target, uri + "\r\n");
    const auto accepted = source.dropAt(x, y, 10000);
    if (!accepted) {
        std::cerr << "the window did not answer the drag\n";
        return 1;
    }
    std::cout << (*accepted ? "accepted" : "refused") << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A window may go between the listing of the screen's windows and the question about it (a
    // program of an earlier test closing); Xlib's own handler would end this program for that.
    XSetErrorHandler([](Display*, XErrorEvent* error) {
        if (error->error_code != BadWindow) std::cerr << "X error " << static_cast<int>(error->error_code) << '\n';
        return 0;
    });
    const DisplayHandle display(XOpenDisplay(nullptr));
    if (!display) {
        std::cerr << "cannot open the display\n";
        return 2;
    }
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "find" && argc == 4) return find(display.get(), argv[2], std::atol(argv[3]));
    if (command == "close" && argc == 3) return close(display.get(), std::strtoul(argv[2], nullptr, 10));
    if (command == "count-maps" && argc == 3) return countMaps(display.get(), std::atol(argv[2]));
    if (command == "drop" && argc == 6) {
        return drop(display.get(), std::strtoul(argv[2], nullptr, 10), std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    }
    std::cerr << "usage: x11_window find TITLE TIMEOUT_MS | close ID | count-maps MS | drop ID X Y URI\n";
    return 2;
}
