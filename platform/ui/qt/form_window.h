// Forms on Qt: a top-level window per form that follows the form's state (shown, caption,
// enabled) and asks it before the close box closes it; modal showing runs a local event loop
// until the form is hidden or unloaded.
#pragma once

#include "ui/core/form.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>

namespace tbxui::qt {

class ControlBinder;

class FormWindow : public QWidget, public IFormObserver {
    Q_OBJECT
public:
    explicit FormWindow(Form& form, QWidget* parent = nullptr);
    // A form whose layout description has slots: `supplied` holds the widgets the view puts there.
    FormWindow(Form& form, const std::map<ControlId, QWidget*>& supplied,
               QWidget* parent = nullptr);
    ~FormWindow() override;
    ControlBinder& binder() { return *binder_; }
    void formChanged() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter and Escape that no control took press the form's default and cancel buttons.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The form's placement as last applied to the window.
    struct Placement {
        TwipsRect at;
        bool moved = false;
        bool centred = false;
        friend bool operator==(const Placement&, const Placement&) = default;
    };
    Form& form_;
    ControlBinder* binder_;
    std::optional<Placement> applied_;
    bool shown_ = false; // the window has shown once
    QSize layoutSize_;   // the size its layout last gave it before it showed
};

// Shows `form` in its `window` modally: the other windows take no input until the form hides.
// `shown` runs once the form shows (not when it unloaded while loading).
void showModalUntilHidden(QWidget& window, Form& form, const std::function<void()>& shown = {});

class QtFormRunner : public IFormRunner {
public:
    explicit QtFormRunner(QWidget* owner = nullptr) : owner_(owner) {}
    void showModal(Form& form) override;
    // Called with each window once it is shown (tests act as the user from here).
    std::function<void(FormWindow&)> onShown;

private:
    QWidget* owner_;
};

} // namespace tbxui::qt
