// Start-up of the Linux program duanzu: creates the window Form_Dz, shows it and
// answers its events until it is closed.
#include <QApplication>
#include <QIcon>

#include "engine/windows_db.h"
#include "platform/qt/qt_ui.h"
#include "window/form_dz.h"

namespace {

// The application icon, compiled in from assets/ (see app/qt.cmake).
QIcon AppIcon() {
    QIcon icon;
    for (const char* size : {"16", "32", "48", "256"}) {
        icon.addFile(QStringLiteral(":/icons/duanzu-%1.png").arg(QLatin1String(size)));
    }
    return icon;
}

}  // namespace

int main(int argc, char* argv[]) {
    // QApplication takes Qt's own switches (-platform, -display ...); the program
    // itself reads no command line, file, setting or environment.
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.duanzu.DuanZu"));
    QApplication::setWindowIcon(AppIcon());
    InstallChineseTranslations(app);

    WindowsDB::State state;  // lives as long as the process, beyond the window
    QtUi ui;
    Form_Dz form(ui, state);
    ui.Connect(form);
    ui.Show();
    // Closing the window, the last one, ends the event loop with 0.
    return QApplication::exec();
}
