// Shows a control set with Qt widgets. The model is the truth: every push from the model into a
// widget runs under a signal blocker, so each signal a bound widget emits is the user's doing.
#pragma once

#include "ui/core/control_set.h"

#include <QObject>
#include <QPointer>
#include <QSize>

#include <map>
#include <optional>

class QFont;
class QGridLayout;
class QKeyEvent;
class QLayout;
class QListWidget;
class QMouseEvent;
class QWidget;

namespace tbxui::qt {

class StackBox;

// The dynamic property (true) of the place a layout keeps for a slot its view did not fill.
inline constexpr char kEmptySlotProperty[] = "tbxEmptySlot";

class ControlBinder : public QObject, public IControlObserver {
    Q_OBJECT
public:
    explicit ControlBinder(ControlSet& controls, QObject* parent = nullptr);
    ~ControlBinder() override;

    // Makes the widget that suits the control's kind, named "ctl<id>", and binds it.
    QWidget* createWidget(ControlId id, QWidget* parent);
    // The controls laid out as the set's layout description says (its default one without a
    // description), with Qt layouts and group boxes; `supplied` holds the widgets of its slots.
    QWidget* buildForm(QWidget* parent, const std::map<ControlId, QWidget*>& supplied = {});
    // A page of a sheet or wizard: the form, at least as large as the page's own size.
    QWidget* buildPage(QWidget* parent, const std::map<ControlId, QWidget*>& supplied = {});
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
    void trackMouse(QWidget& w);
    // The control a widget shows, or the control it is a part of.
    std::optional<ControlId> controlHolding(const QWidget* w) const;

    // Building the layout description.
    QLayout* buildLayout(const LayoutNode& node, QWidget* host);
    void addToGrid(QGridLayout* grid, const LayoutNode& node, int row, QWidget* host);
    QWidget* buildWidget(const LayoutNode& node, QWidget* host);
    // A field's label: its text, or the static of the set that names the control; nullptr for
    // a field without one.
    QWidget* buildLabel(const LayoutNode& field, QWidget* host);
    // The control with its spin arrows right beside it.
    QLayout* buildFieldControl(const LayoutNode& field, QWidget* host);
    // Whether a control shows: its own flag, and the flag of the control it labels.
    bool shown(ControlId id) const;
    void showFollowers(ControlId id);
    // A stack of the description: its box, its node and the controls its frames place.
    struct BoundStack {
        StackBox* box = nullptr;
        LayoutNode node;
        std::vector<ControlId> placed;
    };
    QWidget* buildStack(const LayoutNode& node, QWidget* host);
    void showStack(const BoundStack& stack) const;
    // The stacks that follow a control's selection (tab strips) or visibility (frames).
    void followStacks(ControlId id);

    ControlSet& controls_;
    std::map<ControlId, QWidget*> widgets_;
    std::map<ControlId, ControlId> labelledBy_; // a label static -> the control it names
    std::map<ControlId, std::vector<QPointer<QWidget>>> followers_; // labels hidden with a control
    std::vector<BoundStack> stacks_; // inner stacks before the stacks around them
    const std::map<ControlId, QWidget*>* supplied_ = nullptr;
    Qt::KeyboardModifiers lastModifiers_;
};

// A size in dialog units in pixels of a font: its average character width (of the 52 letters, as
// the platform measures it) and its height.
QSize pixelsOf(DialogUnits units, const QFont& font);

} // namespace tbxui::qt
