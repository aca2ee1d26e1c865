// What the start-up and open probes share: the clock, watching windows come and go
// on an X server, telling a painted window from a cleared one, and the median.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <algorithm>
#include <set>
#include <vector>

namespace x_probe {

// The windows watched come and go on the program's own schedule: a request on one
// that is gone already (its damage object went with it) is no fault of the probe.
inline int IgnoreGoneWindows(Display*, XErrorEvent*) { return 0; }

// Milliseconds on the monotonic clock.
inline double Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Whether the program has drawn into `window`: a window the server has only cleared
// holds one or two colours, one with controls drawn many.
inline bool IsPainted(Display* display, Window window) {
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

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace x_probe
