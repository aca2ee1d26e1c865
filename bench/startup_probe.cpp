// Measures how long a program takes from exec to its window being mapped and to its
// first paint on the X server named by DISPLAY, its peak resident memory and its page
// faults up to the first paint, against a floor program measured in the same run; or
// counts the system calls each makes up to its first paint.
//
//   startup_probe NAME RUNS WARMUP -- PROGRAM [ARGS...] -- FLOOR [ARGS...]
//   startup_probe --syscalls NAME RUNS -- PROGRAM [ARGS...] -- FLOOR [ARGS...]
//   startup_probe --instructions NAME RUNS -- PROGRAM [ARGS...] -- FLOOR [ARGS...]
//
// Runs WARMUP pairs that are not counted, then RUNS pairs, each pair the program and
// the floor back to back (in turns which goes first), so that a busy moment of the
// machine hits both alike. Prints one row per measure: the medians of both, the
// median of the per-pair ratios with its 95 % interval (percentile bootstrap over the
// pairs) and their spread. With --syscalls, each runs RUNS times under `strace -f -c`
// (which slows it, so no time is taken), stopped at its first paint: the medians of
// the calls, the failed calls and the failed file look-ups (open, access, stat and
// readlink calls that found nothing), which an instruction count does not see. With
// --instructions, each runs RUNS times under valgrind's callgrind, stopped at its
// first paint: the medians of the instructions it executed.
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
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/x_probe.h"

namespace {

using x_probe::IgnoreGoneWindows;
using x_probe::IsPainted;
using x_probe::Median;
using x_probe::Now;

struct Sample {
    double mapped_ms;
    double painted_ms;
    double peak_kib;
    double minor_faults;  // up to the first paint
    double major_faults;
};

// The minor and major page faults of process `pid` so far (/proc/PID/stat).
std::array<double, 2> PageFaults(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command name, which is in parentheses and may hold blanks:
    // state, ppid, pgrp, session, tty_nr, tpgid, flags, minflt, cminflt, majflt.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::array<std::string, 10> values;
    for (std::string& value : values) fields >> value;
    return {std::atof(values[7].c_str()), std::atof(values[9].c_str())};
}

// A top-level window of at least the program's size, so that helper windows a
// toolkit may map (tooltips, a desktop) do not count.
bool IsMainWindow(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.width >= 300 &&
           attributes.height >= 50;
}

// Starts `command`, waits for its first paint and ends it. With `whole_group`, the
// command runs in a process group of its own, which is ended as a whole: a tool that
// runs the program (strace) ends once the program has, after writing what it counted.
Sample Measure(Display* display, int damage_event, const std::vector<char*>& command, bool whole_group = false) {
    XSync(display, True);  // drop the events of earlier runs
    const double start = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (whole_group) setpgid(0, 0);
        execvp(command[0], command.data());
        _exit(127);
    }
    std::vector<Damage> damages;
    Window main_window = 0;
    double mapped = -1;
    double painted = -1;
    std::array<double, 2> faults{};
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
    if (painted >= 0) faults = PageFaults(pid);
    for (Damage damage : damages) XDamageDestroy(display, damage);
    kill(whole_group ? -pid : pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (painted < 0) {
        std::fprintf(stderr, "%s: no painted window within 30 s\n", command[0]);
        std::exit(1);
    }
    return {mapped - start, painted - start, static_cast<double>(usage.ru_maxrss), faults[0], faults[1]};
}

// A 95 % interval of the median of `values`: the 2.5th and 97.5th percentiles of the
// medians of 10,000 resamples with replacement, from a fixed seed.
std::array<double, 2> BootstrapInterval(const std::vector<double>& values) {
    constexpr int kResamples = 10000;
    std::mt19937 random(20261217);
    std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
    std::vector<double> medians;
    std::vector<double> resample(values.size());
    for (int i = 0; i < kResamples; ++i) {
        for (double& value : resample) value = values[pick(random)];
        medians.push_back(Median(resample));
    }
    std::sort(medians.begin(), medians.end());
    return {medians[kResamples * 25 / 1000], medians[kResamples * 975 / 1000 - 1]};
}

// One row: the medians of both (with `digits` decimals, then `unit`), the median of
// the per-pair ratios with its interval, and their spread.
void PrintRow(const char* name, const char* measure, const std::vector<double>& program,
              const std::vector<double>& floor, int digits, const char* unit) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < program.size(); ++i) ratios.push_back(program[i] / floor[i]);
    const std::array<double, 2> interval = BootstrapInterval(ratios);
    std::printf("| %s | %s | %.*f%s | %.*f%s | %.2f | %.2f to %.2f | %.2f to %.2f |\n", name, measure, digits,
                Median(program), unit, digits, Median(floor), unit, Median(ratios), interval[0], interval[1],
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
}

// What `strace -c -U calls,errors,name` wrote to `path`: all calls, the failed ones,
// and the failed file look-ups.
std::array<double, 3> SyscallCounts(const std::string& path) {
    static const std::set<std::string> kLookups = {"open", "openat", "openat2",    "access", "faccessat", "faccessat2",
                                                   "stat", "lstat",  "newfstatat", "statx",  "readlink",  "readlinkat"};
    std::ifstream summary(path);
    std::array<double, 3> counts{};
    std::string line;
    while (std::getline(summary, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) words.push_back(word);
        // "calls [errors] name"; the rule lines and the heading are not counted, the
        // total is added up here.
        if (words.size() < 2 || words.size() > 3 || words.back() == "total" ||
            words[0].find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const double errors = words.size() == 3 ? std::atof(words[1].c_str()) : 0;
        counts[0] += std::atof(words[0].c_str());
        counts[1] += errors;
        if (kLookups.count(words.back()) != 0) counts[2] += errors;
    }
    return counts;
}

// The instructions callgrind counted, from the "summary:" line of its output `path`.
double InstructionCount(const std::string& path) {
    std::ifstream output(path);
    std::string line;
    while (std::getline(output, line)) {
        if (line.rfind("summary:", 0) == 0) return std::atof(line.substr(8).c_str());
    }
    return 0;
}

// Each command RUNS times under a tool that writes what it counted to a file (strace
// or callgrind), stopped at its first paint; one row of medians, program and floor.
int CountUnder(bool syscalls, Display* display, int damage_event, const char* name, int runs,
               const std::array<std::vector<char*>, 2>& commands) {
    char path[] = "/tmp/startup_probe_count_XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) return 1;
    close(file);
    const std::string output = std::string("--callgrind-out-file=") + path;
    std::vector<std::string> tool = {"strace", "-f", "-qq", "-c", "-U", "calls,errors,name", "-o", path, "--"};
    if (!syscalls) tool = {"valgrind", "-q", "--tool=callgrind", output};
    std::array<std::array<std::vector<double>, 3>, 2> counts;  // [program or floor][measure]
    for (int run = 0; run < runs; ++run) {
        for (std::size_t which = 0; which < 2; ++which) {
            // The tool and its options, then the command with its closing null pointer.
            std::vector<char*> traced;
            for (std::string& word : tool) traced.push_back(word.data());
            traced.insert(traced.end(), commands.at(which).begin(), commands.at(which).end());
            Measure(display, damage_event, traced, true);
            const std::array<double, 3> found =
                syscalls ? SyscallCounts(path) : std::array<double, 3>{InstructionCount(path), 0, 0};
            for (std::size_t i = 0; i < 3; ++i) counts.at(which).at(i).push_back(found.at(i));
        }
    }
    unlink(path);
    if (syscalls) {
        std::printf("| %s | %.0f | %.0f | %.0f | %.0f | %.0f | %.0f |\n", name, Median(counts[0][0]),
                    Median(counts[1][0]), Median(counts[0][1]), Median(counts[1][1]), Median(counts[0][2]),
                    Median(counts[1][2]));
    } else {
        const double program = Median(counts[0][0]);
        const double floor = Median(counts[1][0]);
        std::printf("| %s | %.2f million | %.2f million | %+.2f %% |\n", name, program / 1e6, floor / 1e6,
                    (program / floor - 1) * 100);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // With --syscalls or --instructions, the switch stands where the other form has
    // NAME, and there is no WARMUP: the commands begin after the first "--" either way.
    const bool syscalls = argc > 1 && std::string(argv[1]) == "--syscalls";
    const bool instructions = argc > 1 && std::string(argv[1]) == "--instructions";
    const bool counting = syscalls || instructions;
    if (argc < 7 || std::string(argv[4]) != "--") {
        std::fprintf(stderr,
                     "usage: %s NAME RUNS WARMUP -- PROGRAM [ARGS...] -- FLOOR [ARGS...]\n"
                     "       %s --syscalls|--instructions NAME RUNS -- PROGRAM [ARGS...] -- FLOOR [ARGS...]\n",
                     argv[0], argv[0]);
        return 2;
    }
    const char* name = counting ? argv[2] : argv[1];
    const int runs = std::atoi(counting ? argv[3] : argv[2]);
    const int warmup = counting ? 0 : std::atoi(argv[3]);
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
    if (counting) {
        const int status = CountUnder(syscalls, display, damage_event, name, runs, commands);
        XCloseDisplay(display);
        return status;
    }

    std::array<std::array<std::vector<double>, 4>, 2> samples;  // [program or floor][measure]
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
            samples[i][3].push_back(pair[i].minor_faults + pair[i].major_faults);
        }
    }
    PrintRow(name, "exec to mapped", samples[0][0], samples[1][0], 1, " ms");
    PrintRow(name, "exec to first paint", samples[0][1], samples[1][1], 1, " ms");
    PrintRow(name, "peak RSS to first paint", samples[0][2], samples[1][2], 0, " KiB");
    PrintRow(name, "page faults to first paint", samples[0][3], samples[1][3], 0, "");
    XCloseDisplay(display);
    return 0;
}
