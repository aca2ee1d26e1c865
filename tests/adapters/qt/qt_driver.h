// Driving the real Qt window from tests as a user would: the window as main builds
// it, keys to the focused widget, mouse clicks, and modal boxes read and closed.
#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "adapters/qt/qt_ui.h"
#include "engine/windows_db.h"
#include "window/form_dz.h"

namespace qt_driver {

// The program as main builds it: state, window, form, shown and active.
struct Window {
    WindowsDB::State state;
    QtUi ui{kFormDz};
    Form_Dz form{ui, state, LinkedMoreWindows};

    Window() {
        ui.Show();
        if (!QTest::qWaitForWindowActive(&ui.Window())) ADD_FAILURE() << "the window never became active";
    }

    // Controls are found by the names the window gives them.
    QWidget& ControlNamed(const char* name) const {
        auto* widget = ui.Window().findChild<QWidget*>(QString::fromUtf8(name));
        if (widget == nullptr) throw std::runtime_error(std::string("no control ") + name);
        return *widget;
    }
    std::string TextOf(const char* box) const {
        return static_cast<QLineEdit&>(ControlNamed(box)).text().toStdString();
    }
    std::array<std::string, 3> Inputs() const { return {TextOf("Text1"), TextOf("Text2"), TextOf("Text3")}; }
    // A mouse click, as the user gives the focus to a box or presses a button.
    void Click(const char* name) const {
        QTest::mouseClick(&ControlNamed(name), Qt::LeftButton);
        Settle();
    }
    // A modal box that closed hands the activation back to the window through the
    // event loop; until then no widget has the keyboard focus.
    void Settle() const {
        if (!QTest::qWaitForWindowActive(&ui.Window())) ADD_FAILURE() << "the window did not become active again";
    }
};

// Until `target` is the active window: a box that closed, a window that opened or
// closed hands the keyboard over through the event loop. (QWindow::isActive would
// not do: Qt counts an owned window active while its owner is.)
inline bool WaitUntilActive(QWidget& target) {
    return QTest::qWaitFor([&target] { return QApplication::activeWindow() == &target; });
}

inline std::string FocusName() {
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr ? focused->objectName().toStdString() : "(none)";
}

// Keys go where the keyboard sends them: to the widget with the focus.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key, modifiers);
}

// The controls the focus lands on, one a press, as `key` is pressed `presses` times.
inline std::vector<std::string> FocusTrailOfKey(Qt::Key key, Qt::KeyboardModifiers modifiers, std::size_t presses) {
    std::vector<std::string> visited;
    for (std::size_t i = 0; i < presses; ++i) {
        Press(key, modifiers);
        visited.push_back(FocusName());
    }
    return visited;
}

inline void Type(std::string_view characters) {
    for (char character : characters) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, character);
    }
}

// Every widget that takes the focus while it is alive, nested moves included.
class FocusTrail {
  public:
    FocusTrail() {
        connection_ = QObject::connect(qApp, &QApplication::focusChanged, [this](QWidget*, QWidget* now) {
            names_.push_back(now != nullptr ? now->objectName().toStdString() : "(none)");
        });
    }
    ~FocusTrail() { QObject::disconnect(connection_); }
    const std::vector<std::string>& Names() const { return names_; }

  private:
    QMetaObject::Connection connection_;
    std::vector<std::string> names_;
};

struct SeenBox {
    std::string title;
    std::string text;
    QMessageBox::Icon icon;
    std::vector<std::string> buttons;
    std::string default_button;  // the caption of the button Enter presses, "" for none
    std::string escape_button;   // of the one Esc presses
};

// While alive, notes what each modal message box shows and answers it as a user
// would, so a handler waiting in the box goes on: with the next of `answers` (the
// caption of the button to click, or "Esc" for the Esc key), and once they are used
// up with the box's escape button, or its first one. A file dialog is cancelled.
class ModalCloser {
  public:
    explicit ModalCloser(std::vector<std::string> answers = {}) : answers_(std::move(answers)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // A file dialog (the back-test window's 打开文件…) is cancelled, as the
            // reference's user cancels it.
            if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                if (files->isVisible()) files->reject();
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            const auto caption = [](QAbstractButton* button) {
                return button != nullptr ? button->text().toStdString() : std::string();
            };
            SeenBox seen{box->windowTitle().toStdString(), box->text().toStdString(),   box->icon(), {},
                         caption(box->defaultButton()),    caption(box->escapeButton())};
            for (QAbstractButton* button : box->buttons()) seen.buttons.push_back(caption(button));
            seen_.push_back(seen);
            const std::string answer = answers_.empty() ? std::string() : answers_.front();
            if (!answers_.empty()) answers_.erase(answers_.begin());
            if (answer == "Esc") {
                QTest::keyClick(box, Qt::Key_Escape);
            } else if (!answer.empty()) {
                for (QAbstractButton* button : box->buttons()) {
                    if (caption(button) == answer) QTest::mouseClick(button, Qt::LeftButton);
                }
            } else if (box->escapeButton() != nullptr) {
                box->escapeButton()->click();
            } else if (box->buttons().isEmpty()) {
                box->done(0);
            } else {
                box->buttons().front()->click();
            }
        });
        timer_.start(0);
    }
    const std::vector<SeenBox>& Seen() const { return seen_; }

  private:
    QTimer timer_;
    std::vector<std::string> answers_;
    std::vector<SeenBox> seen_;
};

// An entry of a menu as the user sees it: its caption and the key shown beside it;
// a separator is "-".
struct MenuEntry {
    std::string text;
    std::string key;
    bool operator==(const MenuEntry&) const = default;
};

// While alive, waits for a popup menu to open, notes its entries and chooses the
// one captioned `caption`, with a mouse click on it or by its access key (the
// letter after "&"), as a user would.
class MenuChooser {
  public:
    enum class By { Mouse, AccessKey };

    MenuChooser(std::string caption, By by) : caption_(std::move(caption)), by_(by) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || !menu->isVisible()) return;
            timer_.stop();
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->isSeparator()) {
                    entries_.push_back({"-", ""});
                    continue;
                }
                entries_.push_back({action->text().toStdString(),
                                    action->shortcut().toString(QKeySequence::NativeText).toStdString()});
                if (action->text().toStdString() == caption_) chosen = action;
            }
            if (chosen == nullptr) {
                menu->close();
                return;
            }
            if (by_ == By::Mouse) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
            } else {
                const qsizetype amp = chosen->text().indexOf(QLatin1Char('&'));
                QTest::keyClick(menu, chosen->text().at(amp + 1).toLower().toLatin1());
            }
        });
        timer_.start(0);
    }
    const std::vector<MenuEntry>& Entries() const { return entries_; }

  private:
    std::string caption_;
    By by_;
    QTimer timer_;
    std::vector<MenuEntry> entries_;
};

}  // namespace qt_driver
