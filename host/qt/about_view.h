// The About box and the firmware table on Qt: the dialog's controls laid out from its description,
// with its report list in the list's place.
#pragma once

#include "ui/core/dialog.h"
#include "ui/core/report_list.h"

#include <QDialog>

namespace tbxui::qt {
class ControlBinder;
}

namespace host::qt {

class ListDialogView : public QDialog {
    Q_OBJECT
public:
    ListDialogView(tbxui::Dialog& dialog, tbxui::ReportList& list, tbxui::ControlId listId,
                   QWidget* parent = nullptr);
    ~ListDialogView() override;
    void done(int code) override;
    void reject() override;

private:
    tbxui::Dialog& dialog_;
    tbxui::qt::ControlBinder* binder_;
};

} // namespace host::qt
