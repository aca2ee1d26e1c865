// The bare floor for start-up: the least Qt 6 Widgets program with a window of
// DuanZu's size and kinds of controls, without its icon; it shows what the icon costs.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("段组"));
    window.setFixedSize(360, 69);
    (new QLabel(QStringLiteral("开奖号："), &window))->move(8, 16);
    (new QLabel(QStringLiteral("断  组："), &window))->move(8, 40);
    for (int i = 0; i < 3; ++i) (new QLineEdit(&window))->setGeometry(64 + 40 * i, 8, 33, 20);
    (new QLineEdit(&window))->setGeometry(64, 40, 289, 20);
    (new QPushButton(QStringLiteral("段  组"), &window))->setGeometry(184, 8, 81, 20);
    (new QPushButton(QStringLiteral("清空"), &window))->setGeometry(272, 8, 81, 20);
    (new QPushButton(QStringLiteral("Command3"), &window))->setGeometry(824, 16, 81, 33);
    window.show();
    return app.exec();
}
