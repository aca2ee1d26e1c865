// Start-up of the browser page: creates the window Form_Dz in the page, shows it and
// leaves it to answer the page's events.
#include "adapters/web/web_ui.h"
#include "engine/windows_db.h"
#include "window/form_dz.h"

int main() {
    // They outlive main: the page keeps answering events after main returns (the
    // runtime stays up), and static locals are never destroyed there.
    static WindowsDB::State state;
    static WebUi ui(kFormDz);
    static Form_Dz form(ui, state, LinkedMoreWindows);
    ui.Show();
    return 0;
}
