// Forms menus on Qt: a menu bar built once from the form's menu model and kept up to date in
// place (the items never change, only their captions and states), and top-level menus shown
// as pop-ups at the cursor. Like every menu of ours, they choose an entry only by a click of
// their own (guardMenuClicks).
#pragma once

#include "ui/core/form_menu.h"

#include <QObject>

class QMenuBar;

namespace tbxui::qt {

class FormMenuBarView : public QObject, public IFormMenuObserver {
    Q_OBJECT
public:
    FormMenuBarView(FormMenuBar& menus, QMenuBar& bar);
    ~FormMenuBarView() override;
    void menusChanged() override;

private:
    FormMenuBar& menus_;
    QMenuBar& bar_;
};

class QtFormMenuPopup : public IFormMenuPopup {
public:
    std::optional<FormMenuChoice> popup(const FormMenuItem& menu) override;
};

} // namespace tbxui::qt
