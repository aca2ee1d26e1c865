// Start-up of the Linux program duanzu: creates the window Form_Dz, shows it and
// answers its events until it is closed.
#include <QApplication>
#include <QDirIterator>
#include <QIcon>

#include "adapters/qt/qt_more_windows.h"
#include "adapters/qt/qt_ui.h"
#include "engine/windows_db.h"
#include "window/form_dz.h"

namespace {

// The application icon: every size compiled in under :/icons (see app/qt.cmake),
// so nothing is read from disk at start.
QIcon AppIcon() {
    QIcon icon;
    for (QDirIterator images(QStringLiteral(":/icons")); images.hasNext();) icon.addFile(images.next());
    return icon;
}

// The bet and back-test windows, from their library: DUANZU_MORE_WINDOWS is its
// path from the binary's folder, the same in the build tree as installed.
std::unique_ptr<MoreWindows> MoreWindowsFromLibrary(UiOps& ui) {
    return LoadMoreWindows(QCoreApplication::applicationDirPath() + QStringLiteral("/" DUANZU_MORE_WINDOWS), ui);
}

}  // namespace

int main(int argc, char* argv[]) {
    // QApplication takes Qt's own switches (-platform, -display ...); the program
    // itself reads no command line, setting or environment.
    QApplication app(argc, argv);
    // The kept history lives in the data folder that duanzu-cli shares
    // (DataFolder: ~/.local/share/duanzu). Nothing is read from there before the
    // back-test window first opens.
    QCoreApplication::setApplicationName(QStringLiteral("duanzu"));
    QGuiApplication::setDesktopFileName(QStringLiteral(DUANZU_APP_ID));
    QApplication::setWindowIcon(AppIcon());
    UseChineseLocale();

    WindowsDB::State state;  // lives as long as the process, beyond the window
    QtUi ui(kFormDz);
    Form_Dz form(ui, state, MoreWindowsFromLibrary);
    ui.Show();
    // Closing the window, the last one, ends the event loop with 0.
    return QApplication::exec();
}
