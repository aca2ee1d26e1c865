// Dynamic Annotation of the controls, the live controls and the alerts.
#include "adapters/win32/accessibility.h"

// The GUIDs of oleacc.h are defined here, not taken from an import library.
#include <initguid.h>

#include <oleacc.h>

#include <algorithm>
#include <string>

#include "adapters/win32/wide_text.h"

namespace {

// UI Automation's LiveSetting property; MinGW-w64's headers lack its GUID.
constexpr GUID kLiveSettingProperty = {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;  // LiveSetting: spoken when the reader is idle

void Annotate(IAccPropServices& services, HWND control, const MSAAPROPID& property, std::string_view text) {
    // An empty name or description sets nothing, so the control keeps what Windows publishes for
    // it, such as the label just before it in the z-order.
    if (text.empty()) return;
    const std::wstring wide = Widen(text);
    services.SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, property, wide.c_str());
}

// COM's entry points as ole32.dll exports them, spelled out: naming the declared
// functions, even in decltype, makes GCC import ole32.dll at start.
using CoInitializeExFunction = HRESULT(WINAPI*)(void* reserved, DWORD model);
using CoCreateInstanceFunction = HRESULT(WINAPI*)(REFCLSID id, IUnknown* outer, DWORD context, REFIID interface_id,
                                                  void** object);
using CoUninitializeFunction = void(WINAPI*)();

// The function `name` of the loaded `module`, or null.
template <class Pointer>
Pointer Function(HMODULE module, const char* name) {
    // The cast through void* turns GetProcAddress's FARPROC into the requested pointer type; an
    // export that is not there gives null.
    return reinterpret_cast<Pointer>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A CBT hook procedure: HCBT_ACTIVATE comes just before a window of this thread is activated, with
// that window's handle in wparam.
LRESULT CALLBACK AnnounceDialogs(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_ACTIVATE) {
        const auto window = reinterpret_cast<HWND>(wparam);
        // Sixteen wide characters hold "#32770" and its terminator; a longer class name is cut
        // short by GetClassNameW and so never compares equal.
        wchar_t class_name[16] = {};
        GetClassNameW(window, class_name, 16);
        // #32770: the class of dialog boxes, message boxes among them.
        if (std::wstring_view(class_name) == L"#32770") {
            NotifyWinEvent(EVENT_SYSTEM_ALERT, window, OBJID_CLIENT, CHILDID_SELF);
        }
    }
    // Every code is passed on, so other hooks keep working; this hook only adds the alert and
    // never blocks the activation.
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

Annotations::~Annotations() { Clear(); }

void Annotations::Apply(const WindowLayout& layout, const std::vector<HWND>& controls) {
    // applied_ is set before any step that can fail, so a failed COM start is not tried again on
    // the next call.
    if (applied_) return;
    applied_ = true;
    ole32_ = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (ole32_ == nullptr) return;
    const auto initialize = Function<CoInitializeExFunction>(ole32_, "CoInitializeEx");
    const auto create = Function<CoCreateInstanceFunction>(ole32_, "CoCreateInstance");
    if (initialize == nullptr || create == nullptr) return;
    // S_FALSE: COM was initialized on this thread already, and needs its uninitialize too.
    com_initialized_ = SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED));
    // Any other result leaves com_initialized_ false, so Clear does not call CoUninitialize.
    if (!com_initialized_) return;
    void* services = nullptr;
    // On failure services_ stays null: Describe then only stores texts, and Clear has nothing to
    // release.
    if (FAILED(create(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices, &services))) return;
    services_ = static_cast<IAccPropServices*>(services);
    for (const ControlLayout& row : layout.controls) {
        // controls is indexed by the control's id, not by layout order; at() throws if the vector
        // is shorter than an id's index.
        const HWND control = controls.at(row.id.Index());
        if (control == nullptr) continue;  // a menu entry says its caption
        Annotate(*services_, control, PROPID_ACC_NAME, row.accessible.name);
        Annotate(*services_, control, PROPID_ACC_DESCRIPTION, row.accessible.description);
        // The polite LiveSetting lets the EVENT_OBJECT_LIVEREGIONCHANGED sent by
        // AnnounceLiveChange be spoken once the reader is idle.
        if (row.accessible.live) {
            VARIANT polite{};
            polite.vt = VT_I4;
            polite.lVal = kPolite;
            services_->SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kLiveSettingProperty,
                                   polite);
        }
        if (row.kind == ControlKind::Chart) {
            VARIANT diagram{};
            diagram.vt = VT_I4;
            diagram.lVal = ROLE_SYSTEM_DIAGRAM;
            services_->SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_ROLE, diagram);
        }
        // Recorded so that Clear can take the four properties off this control again.
        annotated_.push_back(control);
    }
    // Texts that Describe stored before Apply are set now, after the table's, so for the same
    // control they replace the table's description.
    for (const auto& [control, text] : descriptions_) {
        services_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                                  text.c_str());
    }
}

void Annotations::Describe(HWND control, std::string_view text) {
    std::wstring wide = Widen(text);
    // Before Apply, or where the service could not be created, the text is only stored.
    if (services_ != nullptr) {
        services_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                                  wide.c_str());
    }
    const auto held = std::find_if(descriptions_.begin(), descriptions_.end(),
                                   [control](const auto& description) { return description.first == control; });
    if (held != descriptions_.end()) {
        held->second = std::move(wide);
    } else {
        descriptions_.emplace_back(control, std::move(wide));
    }
    // The event is sent after the property is set, so a listening reader fetches the new text.
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

// Undoes Apply in reverse order: properties cleared, the service released, COM uninitialized, then
// ole32.dll freed, each before what it depends on goes. applied_ is not reset, so a later Apply
// does nothing.
void Annotations::Clear() {
    if (services_ != nullptr) {
        MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION, PROPID_ACC_ROLE, kLiveSettingProperty};
        for (HWND control : annotated_) {
            services_->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, properties,
                                      static_cast<int>(std::size(properties)));
        }
        services_->Release();
        services_ = nullptr;
    }
    annotated_.clear();
    descriptions_.clear();
    // Balances the CoInitializeEx that succeeded in Apply, S_FALSE included.
    if (com_initialized_) Function<CoUninitializeFunction>(ole32_, "CoUninitialize")();
    com_initialized_ = false;
    if (ole32_ != nullptr) FreeLibrary(ole32_);
    ole32_ = nullptr;
}

void AnnounceLiveChange(HWND control) {
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, control, OBJID_CLIENT, CHILDID_SELF);
}

// The hook is bound to the current thread's id with no module, so only dialogs of the creating
// thread are announced; if it cannot be set, hook_ is null and nothing is announced.
AlertAnnouncer::AlertAnnouncer() : hook_(SetWindowsHookExW(WH_CBT, AnnounceDialogs, nullptr, GetCurrentThreadId())) {}

AlertAnnouncer::~AlertAnnouncer() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
}
