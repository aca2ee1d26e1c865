// A test build of the page whose module stops on call, for the tests of what the
// page does then (faults.test.mjs): the real window, whose draw boxes, when a
// handler reads them, stop the module on certain words, and whose error report
// about the word "after" stops it once the report has closed. Never shipped.
#include <emscripten.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "adapters/web/web_ui.h"
#include "engine/windows_db.h"
#include "window/form_dz.h"

namespace {

EM_JS(void, PageThrow, (), { throw new Error('a page function threw under a handler'); });

class FaultyUi : public WebUi {
  public:
    FaultyUi() : WebUi(kFormDz) {}

  protected:
    void ShowBox(std::string_view text, std::string_view title, BoxIcon icon) override {
        WebUi::ShowBox(text, title, icon);
        if (text.find("“after”") != std::string_view::npos) std::abort();
    }

    // "abort", "terminate", "trap" (WebAssembly's unreachable) and "throw" (from a
    // page function) stop the handler that reads the box.
    std::string ControlText(ControlId control) const override {
        std::string text = WebUi::ControlText(control);
        if (text == "abort") std::abort();
        if (text == "terminate") std::terminate();
        if (text == "trap") __builtin_trap();
        if (text == "throw") PageThrow();
        return text;
    }
};

}  // namespace

int main() {
    static WindowsDB::State state;
    static FaultyUi ui;
    static Form_Dz form(ui, state, LinkedMoreWindows);
    ui.Show();
    return 0;
}
