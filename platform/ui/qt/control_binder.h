// Shows a control set with Qt widgets. The model is the truth: every push from the model into a
// widget runs under a signal blocker, so each signal a bound widget emits is the user's doing.
#pragma once

#include "ui/core/control_set.h"

#include <QObject>

#include <map>
#include <optional>

class QKeyEvent;
class QListWidget;
class QMouseEvent;
class QWidget;

namespace tbxui::qt {

class ControlBinder : public QObject, public IControlObserver {
    Q_OBJECT
public:
    explicit ControlBinder(ControlSet& controls, QObject* parent = nullptr);
    ~ControlBinder() override;

    // Makes the widget that suits the control's kind, named "ctl<id>", and binds it.
    QWidget* createWidget(ControlId id, QWidget* parent);
    // A form with one row per control in window order.
    QWidget* buildForm(QWidget* parent);
    QWidget* widget(ControlId id) const;

    void controlChanged(ControlId id, Property what) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectUser(ControlId id, QWidget* w);
    void push(ControlId id);
    // A static's mnemonic ("Off&set") takes the focus to the next control after it in window
    // order, as on the platform: each plain static gets that control's widget as its buddy.
    void linkBuddies();
    // A press on an item of a check list; true when it is used up.
    bool checkListPress(ControlId id, QListWidget* list, const QMouseEvent& press);
    // A key for the model's filters, with the caret the edit shows; false when refused.
    bool userKey(ControlId id, const QKeyEvent& key);
    void focusLeft(const QWidget* from, Qt::FocusReason reason);
    // The control a widget shows, or the control it is a part of.
    std::optional<ControlId> controlHolding(const QWidget* w) const;

    ControlSet& controls_;
    std::map<ControlId, QWidget*> widgets_;
    Qt::KeyboardModifiers lastModifiers_;
};

} // namespace tbxui::qt
