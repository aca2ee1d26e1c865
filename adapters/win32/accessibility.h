// What the Win32 windows tell assistive technology beyond what Windows publishes for
// its standard controls by itself: names, descriptions and the live controls from
// the control table, and alerts for the modal boxes.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "window/layout.h"

struct IAccPropServices;

// The table's names and descriptions, the live setting of a live control, and a
// chart's role (a diagram) and description, on the controls' MSAA objects, which UI Automation reads too (Dynamic
// Annotation through IAccPropServices). Made on the first WM_GETOBJECT, when assistive technology first asks: only then
// is COM (ole32.dll and what it loads) brought in, so a start without assistive technology loads none of it. Taken off
// again before the controls are destroyed.
class Annotations {
  public:
    Annotations() = default;
    Annotations(const Annotations&) = delete;
    Annotations& operator=(const Annotations&) = delete;
    ~Annotations();

    // Annotates the controls of `layout`, `controls` indexed by control (nullptr for
    // a menu entry), once; later calls do nothing. Where the system has no
    // annotation service, the controls keep what Windows publishes: a box or a list
    // is named by the label just before it in the z-order.
    void Apply(const WindowLayout& layout, const std::vector<HWND>& controls);
    void Clear();

    // The description of `control` is `text` from now on (a chart's, which its
    // handlers write): annotated at once, or by Apply when that comes later; and
    // assistive technology is told that it changed.
    void Describe(HWND control, std::string_view text);

  private:
    HMODULE ole32_ = nullptr;
    IAccPropServices* services_ = nullptr;
    bool applied_ = false;
    bool com_initialized_ = false;
    std::vector<HWND> annotated_;
    std::vector<std::pair<HWND, std::wstring>> descriptions_;  // the last given for each control
};

// Tells assistive technology that the live control `control` has a new text, to be
// spoken.
void AnnounceLiveChange(HWND control);

// While alive, every dialog box the calling thread opens is announced to assistive
// technology as an alert (EVENT_SYSTEM_ALERT), which Windows does not send reliably
// for message boxes by itself.
class AlertAnnouncer {
  public:
    AlertAnnouncer();
    ~AlertAnnouncer();
    AlertAnnouncer(const AlertAnnouncer&) = delete;
    AlertAnnouncer& operator=(const AlertAnnouncer&) = delete;

  private:
    HHOOK hook_;
};
