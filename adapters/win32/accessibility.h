// What the Win32 window tells assistive technology beyond what Windows publishes for
// its standard controls by itself: names, descriptions and the live result box from
// the control table, and alerts for the modal boxes.
#pragma once

#include <windows.h>

#include <array>
#include <vector>

#include "window/form_layout.h"

struct IAccPropServices;

// The table's names and descriptions, and the live setting of a live box, on the
// controls' MSAA objects, which UI Automation reads too (Dynamic Annotation through
// IAccPropServices). Made on the first WM_GETOBJECT, when assistive technology first
// asks: only then is COM (ole32.dll and what it loads) brought in, so a start without
// assistive technology loads none of it. Taken off again before the controls are
// destroyed.
class Annotations {
  public:
    Annotations() = default;
    Annotations(const Annotations&) = delete;
    Annotations& operator=(const Annotations&) = delete;
    ~Annotations();

    // Annotates `controls` (indexed by Control) once; later calls do nothing. Where
    // the system has no annotation service, the controls keep what Windows
    // publishes: a box is named by the label just before it in the z-order.
    void Apply(const std::array<HWND, kControlCount>& controls);
    void Clear();

  private:
    HMODULE ole32_ = nullptr;
    IAccPropServices* services_ = nullptr;
    bool applied_ = false;
    bool com_initialized_ = false;
    std::vector<HWND> annotated_;
};

// Tells assistive technology that the live box `box` has a new text, to be spoken.
void AnnounceLiveChange(HWND box);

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
