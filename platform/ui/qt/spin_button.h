// The forms' spin button on Qt: an up and a down arrow that report their presses and nothing
// else (held down, an arrow repeats). It takes no focus, so a press leaves the focus in the
// field beside it and runs no focus-out check there.
#pragma once

#include <QWidget>

class QToolButton;

namespace tbxui::qt {

class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget* parent = nullptr);
    QToolButton* upArrow() const { return up_; }
    QToolButton* downArrow() const { return down_; }

signals:
    void spun(int direction); // +1 for the up arrow, -1 for the down arrow

private:
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace tbxui::qt
