// The snap-in type prompt on Qt: its list of editions beside OK and Cancel.
#pragma once

#include "host/document/snap_type_prompt.h"
#include "ui/qt/control_binder.h"

#include <QDialog>

namespace host::qt {

class SnapTypePromptView : public QDialog {
    Q_OBJECT
public:
    explicit SnapTypePromptView(CSnapTypePrompt& dialog, QWidget* parent = nullptr);
    ~SnapTypePromptView() override;
    void done(int code) override;
    void reject() override;

private:
    CSnapTypePrompt& dialog_;
    tbxui::qt::ControlBinder* binder_;
};

} // namespace host::qt
