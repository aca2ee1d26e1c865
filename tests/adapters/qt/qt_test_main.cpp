// The Qt widget tests' entry: one QApplication for all tests, with the same Chinese
// Qt texts the program installs.
#include <gtest/gtest.h>
#include <QApplication>
#include <cstdio>

#include "adapters/qt/qt_ui.h"

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest's discovery at build time) needs no display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    if (!InstallChineseTranslations(app)) {
        fprintf(stderr, "qtbase_zh_CN.qm not found in Qt's translations folder\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
