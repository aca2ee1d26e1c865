// Measures how long a program takes from exec to its window being mapped and to its
// first paint on the X server named by DISPLAY, and its peak resident memory up to
// the first paint, against a floor program measured in the same run.
//
//   startup_probe NAME RUNS WARMUP -- PROGRAM [ARGS...] -- FLOOR [ARGS...]
//
// Runs WARMUP pairs that are not counted, then RUNS pairs, each pair the program and
// the floor back to back (in turns which goes first), so that a busy moment of the
// machine hits both alike. Prints one row per measure: the medians of both and the
// spread (minimum, median, maximum) of the per-pair ratios.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

struct Sample {
    double mapped_ms;
    double painted_ms;
    double peak_kib;
};

// The windows watched come and go on the program's own schedule: a request on one
// that is gone already (its damage object went with it) is no fault of the probe.
int IgnoreGoneWindows(Display*, XErrorEvent*) { return 0; }

double Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A top-level window of at least the program's size, so that helper windows a
// toolkit may map (tooltips, a desktop) do not count.
bool IsMainWindow(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.width >= 300 &&
           attributes.height >= 50;
}

// Whether the program has drawn into `window`: a window the server has only cleared
// holds one colour, one with controls drawn holds many.
bool IsPainted(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    std::set<unsigned long> colours;
    for (int y = 0; y < attributes.height && colours.size() < 3; y += 2) {
        for (int x = 0; x < attributes.width && colours.size() < 3; x += 2) colours.insert(XGetPixel(image, x, y));
    }
    XDestroyImage(image);
    return colours.size() >= 3;
}

Sample Measure(Display* display, int damage_event, const std::vector<char*>& command) {
    XSync(display, True);  // drop the events of earlier runs
    const double start = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command.data());
        _exit(127);
    }
    std::vector<Damage> damages;
    Window main_window = 0;
    double mapped = -1;
    double painted = -1;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (painted < 0 && Now() - start < 30000) {
        while (painted < 0 && XPending(display) > 0) {
            XEvent event{};
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(display)) {
                // Watched from its creation, so that no drawing is missed.
                damages.push_back(XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty));
            } else if (event.type == MapNotify && mapped < 0 && IsMainWindow(display, event.xmap.window)) {
                mapped = Now();
                main_window = event.xmap.window;
                if (IsPainted(display, main_window)) painted = Now();
            } else if (event.type == damage_event + XDamageNotify) {
                const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
                XDamageSubtract(display, notify.damage, None, None);
                if (notify.drawable == main_window && mapped >= 0 && IsPainted(display, main_window)) painted = Now();
            }
        }
        if (painted < 0) poll(&connection, 1, 50);
    }
    for (Damage damage : damages) XDamageDestroy(display, damage);
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (painted < 0) {
        std::fprintf(stderr, "%s: no painted window within 30 s\n", command[0]);
        std::exit(1);
    }
    return {mapped - start, painted - start, static_cast<double>(usage.ru_maxrss)};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void PrintRow(const char* name, const char* measure, const std::vector<double>& program,
              const std::vector<double>& floor, const char* unit) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < program.size(); ++i) ratios.push_back(program[i] / floor[i]);
    std::printf("| %s | %s | %.1f %s | %.1f %s | %.3f | %.3f | %.3f |\n", name, measure, Median(program), unit,
                Median(floor), unit, *std::min_element(ratios.begin(), ratios.end()), Median(ratios),
                *std::max_element(ratios.begin(), ratios.end()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7 || std::string(argv[4]) != "--") {
        std::fprintf(stderr, "usage: %s NAME RUNS WARMUP -- PROGRAM [ARGS...] -- FLOOR [ARGS...]\n", argv[0]);
        return 2;
    }
    const char* name = argv[1];
    const int runs = std::atoi(argv[2]);
    const int warmup = std::atoi(argv[3]);
    std::array<std::vector<char*>, 2> commands;
    std::size_t at = 0;
    for (int i = 5; i < argc; ++i) {
        if (std::string(argv[i]) == "--") {
            at = 1;
        } else {
            commands.at(at).push_back(argv[i]);
        }
    }
    if (runs < 1 || commands[0].empty() || commands[1].empty()) {
        std::fprintf(stderr, "%s: RUNS, a program and a floor are needed\n", argv[0]);
        return 2;
    }
    for (auto& command : commands) command.push_back(nullptr);

    Display* display = XOpenDisplay(nullptr);
    int damage_event = 0;
    int damage_error = 0;
    if (display == nullptr || !XDamageQueryExtension(display, &damage_event, &damage_error)) {
        std::fprintf(stderr, "no X display with the DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(IgnoreGoneWindows);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    std::array<std::array<std::vector<double>, 3>, 2> samples;  // [program or floor][measure]
    for (int run = -warmup; run < runs; ++run) {
        std::array<Sample, 2> pair{};
        // In turns which of the two goes first.
        const std::size_t first = static_cast<std::size_t>(run + warmup) % 2;
        pair.at(first) = Measure(display, damage_event, commands.at(first));
        pair.at(1 - first) = Measure(display, damage_event, commands.at(1 - first));
        if (run < 0) continue;
        for (std::size_t i = 0; i < 2; ++i) {
            samples[i][0].push_back(pair[i].mapped_ms);
            samples[i][1].push_back(pair[i].painted_ms);
            samples[i][2].push_back(pair[i].peak_kib);
        }
    }
    PrintRow(name, "exec to mapped", samples[0][0], samples[1][0], "ms");
    PrintRow(name, "exec to first paint", samples[0][1], samples[1][1], "ms");
    PrintRow(name, "peak RSS to first paint", samples[0][2], samples[1][2], "KiB");
    XCloseDisplay(display);
    return 0;
}
