// An edit control of the library on Qt: a line edit that shows the control's constituent and
// hands every keystroke to the control, which filters it and raises its events.
#pragma once

#include "bkcontrols/editor_boxes.h"

#include <QLineEdit>

namespace bkcontrols::qt {

class EditorBoxWidget : public QLineEdit, public tbxui::IControlObserver {
    Q_OBJECT
public:
    EditorBoxWidget(EditorBox& box, QWidget* parent = nullptr);
    ~EditorBoxWidget() override;
    void controlChanged(tbxui::ControlId id, tbxui::Property what) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void mirror();
    EditorBox& box_;
};

} // namespace bkcontrols::qt
