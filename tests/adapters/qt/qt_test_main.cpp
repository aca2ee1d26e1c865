// The Qt widget tests' entry: one QApplication for all tests, in the program's
// Chinese locale; Qt's own Chinese texts must be there for the window to install.
#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "adapters/qt/qt_ui.h"

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest's discovery at build time) needs no display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    // Kept files go to a folder of this test process alone, never the user's own:
    // CTest runs the tests as processes side by side.
    const QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("duanzu-tests"));
    UseChineseLocale();
    if (!QFile::exists(QtChineseTextsPath())) {
        fprintf(stderr, "%s not found\n", qPrintable(QtChineseTextsPath()));
        return 1;
    }
    return RUN_ALL_TESTS();
}
