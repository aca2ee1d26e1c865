// Measures how long programs take from exec to their window being mapped on the X
// server named by DISPLAY, and their peak resident memory up to that moment.
//
//   startup_probe RUNS -- PROGRAM [ARGS...] -- PROGRAM [ARGS...] ...
//
// Runs every program RUNS times, interleaved so that a busy moment of the machine
// hits them alike, ends each once its window is up, and prints per program the
// median time and median peak RSS, with the ratio to the last program (the floor).
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Sample {
    double milliseconds;
    long peak_kib;
};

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

Sample Measure(Display* display, const std::vector<char*>& command) {
    XSync(display, True);  // drop the events of earlier runs
    const double start = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command.data());
        _exit(127);
    }
    double mapped = -1;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (mapped < 0 && Now() - start < 30000) {
        while (XPending(display) > 0) {
            XEvent event{};
            XNextEvent(display, &event);
            if (event.type == MapNotify && IsMainWindow(display, event.xmap.window)) {
                mapped = Now();
                break;
            }
        }
        if (mapped < 0) poll(&connection, 1, 100);
    }
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (mapped < 0) {
        std::fprintf(stderr, "%s: no window within 30 s\n", command[0]);
        std::exit(1);
    }
    return {mapped - start, usage.ru_maxrss};
}

template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || std::string(argv[2]) != "--") {
        std::fprintf(stderr, "usage: %s RUNS -- PROGRAM [ARGS...] [-- PROGRAM [ARGS...]]...\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<std::vector<char*>> commands;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--") {
            commands.emplace_back();
        } else {
            commands.back().push_back(argv[i]);
        }
    }
    for (auto& command : commands) command.push_back(nullptr);

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    std::vector<std::vector<double>> times(commands.size());
    std::vector<std::vector<long>> peaks(commands.size());
    Measure(display, commands.front());  // warm the file cache; not counted
    for (int run = 0; run < runs; ++run) {
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const Sample sample = Measure(display, commands[i]);
            times[i].push_back(sample.milliseconds);
            peaks[i].push_back(sample.peak_kib);
        }
    }
    const double floor_time = Median(times.back());
    const double floor_peak = static_cast<double>(Median(peaks.back()));
    std::printf("%-40s %12s %8s %14s %8s\n", "program", "median ms", "ratio", "peak RSS KiB", "ratio");
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const double time = Median(times[i]);
        const long peak = Median(peaks[i]);
        std::printf("%-40s %12.1f %8.2f %14ld %8.2f\n", commands[i][commands[i].size() - 2], time, time / floor_time,
                    peak, static_cast<double>(peak) / floor_peak);
    }
    XCloseDisplay(display);
    return 0;
}
