// Qt views of the bar models: the shortcut bar (its group switch can be refused), tool bars
// with buttons by key, status bars with panels by index.
#pragma once

#include "ui/core/bars.h"

#include <QStatusBar>
#include <QToolBar>
#include <QWidget>

class QListWidget;
class QVBoxLayout;

namespace tbxui::qt {

class ShortcutBarView : public QWidget, public IBarObserver, public IShortcutGeometry {
    Q_OBJECT
public:
    explicit ShortcutBarView(ShortcutBar& bar, QWidget* parent = nullptr);
    ~ShortcutBarView() override;
    void barChanged() override;
    std::optional<BarRect> itemRect(int32_t index) const override;
    std::optional<BarRect> groupButtonRect(int32_t group) const override;
    bool scrollItemIntoView(int32_t index) override;
    void focusList() override;
    QListWidget* list() const { return list_; }

private:
    ShortcutBar& bar_;
    QVBoxLayout* groups_;
    QListWidget* list_;
};

class ToolBarView : public QToolBar, public IBarObserver {
    Q_OBJECT
public:
    explicit ToolBarView(ToolBar& tools, QWidget* parent = nullptr);
    ~ToolBarView() override;
    void barChanged() override;

private:
    ToolBar& tools_;
};

// Buttons of commands; their states follow the table while the UI thread is idle (Qt has no
// idle update, so a short timer stands in) and whenever the model says they changed.
class CommandToolBarView : public QToolBar, public IBarObserver {
    Q_OBJECT
public:
    static constexpr int kUpdateMs = 200;
    explicit CommandToolBarView(CommandToolBar& tools, QWidget* parent = nullptr);
    ~CommandToolBarView() override;
    void barChanged() override;

private:
    // An action (or separator) for each button the bar gained since the last time (a bar only
    // ever gains buttons at its end).
    void addNewActions();
    CommandToolBar& tools_;
    size_t builtButtons_ = 0;
};

class StatusBarView : public QStatusBar, public IBarObserver {
    Q_OBJECT
public:
    explicit StatusBarView(StatusBar& status, QWidget* parent = nullptr);
    ~StatusBarView() override;
    void barChanged() override;

private:
    StatusBar& status_;
};

} // namespace tbxui::qt
