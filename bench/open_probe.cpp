// Measures how long a program takes to open its bet window: from the key press of
// Ctrl+B to the new window mapped and to its first paint, on the X server named by
// DISPLAY, with no window manager.
//
//   open_probe NAME RUNS REOPENS -- PROGRAM [ARGS...]
//
// Starts PROGRAM RUNS times. Each time it waits for the main window's first paint,
// gives that window the keyboard focus and types the draw 1 2 3 and a blank (which
// presses "段  组"), then presses Ctrl+B: the first opening. Then it closes the bet
// window as its close box does (WM_DELETE_WINDOW) and opens it again REOPENS times.
// Keys go through the XTEST extension, as a keyboard's would. The first paint is the
// moment the drawing into the new window since it was mapped covers all of it (the
// DAMAGE extension's bounding box): a window of the toolkit is not cleared by the
// server, so its pixels alone cannot tell. Prints the median, minimum and maximum of
// the first openings and of the later ones.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "bench/x_probe.h"

namespace {

using x_probe::IgnoreGoneWindows;
using x_probe::IsPainted;
using x_probe::Median;
using x_probe::Now;

void Pause(int ms) {
    timespec pause{0, static_cast<long>(ms) * 1000000L};
    nanosleep(&pause, nullptr);
}

// A top-level window of at least a main window's size, so that helper windows a
// toolkit may map (tooltips, menus) do not count.
bool IsWindowOfTheProgram(Display* display, Window window, XWindowAttributes* attributes) {
    return XGetWindowAttributes(display, window, attributes) != 0 && attributes->width >= 300 &&
           attributes->height >= 50;
}

// Presses and releases the keys `keysyms` as one chord (the first held while the
// rest are pressed), as a keyboard does.
void Chord(Display* display, const std::vector<KeySym>& keysyms) {
    for (const KeySym keysym : keysyms) XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), True, 0);
    for (auto keysym = keysyms.rbegin(); keysym != keysyms.rend(); ++keysym) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, *keysym), False, 0);
    }
    XFlush(display);
}

void CloseAsItsCloseBoxDoes(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

struct Opening {
    double mapped_ms;
    double painted_ms;
};

class Session {
  public:
    Session(Display* display, int damage_event) : display_(display), damage_event_(damage_event) {}

    // Starts the program and returns once its main window is painted and has the
    // keyboard focus.
    void Start(const std::vector<char*>& command) {
        XSync(display_, True);  // drop the events of earlier runs
        pid_ = fork();
        if (pid_ == 0) {
            execvp(command[0], command.data());
            _exit(127);
        }
        const double start = Now();
        bool painted = false;
        while (!painted) {
            if (Now() - start > 30000) Fail("no painted main window within 30 s");
            XEvent event{};
            if (!NextEvent(&event)) continue;
            XWindowAttributes attributes{};
            if (event.type == MapNotify && main_ == 0 &&
                IsWindowOfTheProgram(display_, event.xmap.window, &attributes)) {
                main_ = event.xmap.window;
                painted = IsPainted(display_, main_);
            } else if (event.type == damage_event_ + XDamageNotify) {
                const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
                XDamageSubtract(display_, notify.damage, None, None);
                painted = main_ != 0 && notify.drawable == main_ && IsPainted(display_, main_);
            }
        }
        FocusMainWindow();
    }

    void TypeDraw() {
        for (const KeySym key : {XK_1, XK_2, XK_3, XK_space}) {
            Chord(display_, {key});
            Pause(30);
        }
        Pause(300);
    }

    // Ctrl+B, and the bet window mapped and painted.
    Opening Open() {
        XSync(display_, True);
        if (bets_ != 0) XDamageSubtract(display_, DamageOf(bets_), None, None);
        XSync(display_, False);
        const double start = Now();
        Chord(display_, {XK_Control_L, XK_b});
        double mapped = -1;
        double painted = -1;
        while (painted < 0) {
            if (Now() - start > 30000) Fail("no bet window within 30 s of Ctrl+B");
            XEvent event{};
            if (!NextEvent(&event)) continue;
            XWindowAttributes attributes{};
            if (event.type == MapNotify && event.xmap.window != main_ &&
                IsWindowOfTheProgram(display_, event.xmap.window, &attributes)) {
                mapped = Now();
                bets_ = event.xmap.window;
                size_ = {attributes.width, attributes.height};
            } else if (event.type == damage_event_ + XDamageNotify) {
                const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
                if (mapped >= 0 && notify.drawable == bets_ && notify.area.x <= 0 && notify.area.y <= 0 &&
                    notify.area.x + notify.area.width >= size_.first &&
                    notify.area.y + notify.area.height >= size_.second) {
                    painted = Now();
                }
            }
        }
        return {mapped - start, painted - start};
    }

    void CloseBetWindow() {
        CloseAsItsCloseBoxDoes(display_, bets_);
        const double start = Now();
        for (bool unmapped = false; !unmapped;) {
            if (Now() - start > 30000) Fail("the bet window did not close");
            XEvent event{};
            if (NextEvent(&event)) unmapped = event.type == UnmapNotify && event.xunmap.window == bets_;
        }
        Pause(100);
        FocusMainWindow();
    }

    void Stop() {
        for (const auto& [window, damage] : damages_) XDamageDestroy(display_, damage);
        damages_.clear();
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        main_ = bets_ = 0;
    }

  private:
    // The next event, watching every new top-level window for drawing from its
    // creation on; false after 50 ms without one.
    bool NextEvent(XEvent* event) {
        if (XPending(display_) == 0) {
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, 50);
            if (XPending(display_) == 0) return false;
        }
        XNextEvent(display_, event);
        if (event->type == CreateNotify && event->xcreatewindow.parent == DefaultRootWindow(display_)) {
            damages_.push_back({event->xcreatewindow.window,
                                XDamageCreate(display_, event->xcreatewindow.window, XDamageReportBoundingBox)});
        }
        return true;
    }

    Damage DamageOf(Window window) const {
        for (const auto& [watched, damage] : damages_) {
            if (watched == window) return damage;
        }
        return None;
    }

    // No window manager: the focus goes straight to the window, as xdotool's
    // windowfocus gives it.
    void FocusMainWindow() {
        XSetInputFocus(display_, main_, RevertToParent, CurrentTime);
        XSync(display_, False);
        Pause(200);
    }

    [[noreturn]] void Fail(const char* what) {
        std::fprintf(stderr, "open_probe: %s\n", what);
        kill(pid_, SIGKILL);
        std::exit(1);
    }

    Display* display_;
    int damage_event_;
    pid_t pid_ = 0;
    Window main_ = 0;
    Window bets_ = 0;
    std::pair<int, int> size_;
    std::vector<std::pair<Window, Damage>> damages_;
};

void PrintRow(const char* name, const char* measure, const std::vector<double>& values) {
    std::printf("| %s | %s | %zu | %.1f ms | %.1f ms | %.1f ms |\n", name, measure, values.size(), Median(values),
                *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || std::string(argv[4]) != "--") {
        std::fprintf(stderr, "usage: %s NAME RUNS REOPENS -- PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const char* name = argv[1];
    const int runs = std::atoi(argv[2]);
    const int reopens = std::atoi(argv[3]);
    std::vector<char*> command(argv + 5, argv + argc);
    command.push_back(nullptr);
    if (runs < 1 || reopens < 0) {
        std::fprintf(stderr, "%s: at least one run\n", argv[0]);
        return 2;
    }

    Display* display = XOpenDisplay(nullptr);
    int damage_event = 0;
    int damage_error = 0;
    int xtest_event = 0;
    int xtest_error = 0;
    int major = 0;
    int minor = 0;
    if (display == nullptr || !XDamageQueryExtension(display, &damage_event, &damage_error) ||
        !XTestQueryExtension(display, &xtest_event, &xtest_error, &major, &minor)) {
        std::fprintf(stderr, "no X display with the DAMAGE and XTEST extensions\n");
        return 1;
    }
    XSetErrorHandler(IgnoreGoneWindows);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    std::vector<double> first_mapped;
    std::vector<double> first_painted;
    std::vector<double> again_mapped;
    std::vector<double> again_painted;
    Session session(display, damage_event);
    for (int run = 0; run < runs; ++run) {
        session.Start(command);
        session.TypeDraw();
        const Opening first = session.Open();
        first_mapped.push_back(first.mapped_ms);
        first_painted.push_back(first.painted_ms);
        for (int i = 0; i < reopens; ++i) {
            session.CloseBetWindow();
            const Opening again = session.Open();
            again_mapped.push_back(again.mapped_ms);
            again_painted.push_back(again.painted_ms);
        }
        session.Stop();
    }
    PrintRow(name, "Ctrl+B to the bet window mapped, first opening", first_mapped);
    PrintRow(name, "Ctrl+B to its first paint, first opening", first_painted);
    if (reopens > 0) {
        PrintRow(name, "Ctrl+B to the bet window mapped, opened again", again_mapped);
        PrintRow(name, "Ctrl+B to its first paint, opened again", again_painted);
    }
    XCloseDisplay(display);
    return 0;
}
