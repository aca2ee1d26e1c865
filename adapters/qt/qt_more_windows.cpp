// Loads the library of the bet and back-test windows with QLibrary.
#include "adapters/qt/qt_more_windows.h"

#include <QLibrary>
#include <stdexcept>

std::unique_ptr<MoreWindows> LoadMoreWindows(const QString& path, UiOps& ui) {
    // Never unloaded: the windows' code runs until the program ends.
    QLibrary library(path);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    using Make = MoreWindows* (*)(UiOps&);
    const auto make = reinterpret_cast<Make>(library.resolve(kMoreWindowsEntry));
    if (make == nullptr) {
        throw std::runtime_error(MoreWindowsMissingSentence(path.toStdString(), library.errorString().toStdString()));
    }
    return std::unique_ptr<MoreWindows>(make(ui));
}
