// The toolkit's floor for start-up: the least Qt 6 Widgets program that shows the
// same window as duanzu (caption, size, controls, captions, window icon, active with
// the caret in the first box) and does nothing else. Built with DUANZU_BARE_FLOOR it
// is the bare window, without icon, activation and caret: the difference shows what
// those cost any program.
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
#ifndef DUANZU_BARE_FLOOR
    QIcon icon;
    for (const char* size : {"16", "32", "48", "256"}) {
        icon.addFile(QStringLiteral(":/icons/duanzu-%1.png").arg(QLatin1String(size)));
    }
    QApplication::setWindowIcon(icon);
#endif
    QWidget window;
    window.setWindowTitle(QStringLiteral("段组"));
    window.setFixedSize(360, 69);
    (new QLabel(QStringLiteral("开奖号："), &window))->move(8, 16);
    (new QLabel(QStringLiteral("断  组："), &window))->move(8, 40);
    QLineEdit* first_box = nullptr;
    for (int i = 0; i < 3; ++i) {
        auto* box = new QLineEdit(&window);
        box->setGeometry(64 + 40 * i, 8, 33, 20);
        if (first_box == nullptr) first_box = box;
    }
    (new QLineEdit(&window))->setGeometry(64, 40, 289, 20);
    (new QPushButton(QStringLiteral("段  组"), &window))->setGeometry(184, 8, 81, 20);
    (new QPushButton(QStringLiteral("清空"), &window))->setGeometry(272, 8, 81, 20);
    (new QPushButton(QStringLiteral("Command3"), &window))->setGeometry(824, 16, 81, 33);
    window.show();
#ifndef DUANZU_BARE_FLOOR
    // Active, with the caret in the first box, as the program starts.
    window.activateWindow();
    first_box->setFocus();
#endif
    return app.exec();
}
