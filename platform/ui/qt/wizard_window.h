// Runs a wizard as a modal Qt wizard: Next asks the page through validatePage, Back and Finish
// ask it before anything moves, Cancel and the close box end the run with IDCANCEL.
#pragma once

#include "ui/core/wizard.h"
#include "ui/qt/sheet_view.h"

#include <QWizard>

#include <map>
#include <memory>

namespace tbxui::qt {

class WizardWindow : public QWizard, public ISheetObserver {
    Q_OBJECT
public:
    WizardWindow(Wizard& wizard, QWidget* parent = nullptr, SheetView::PageFactory factory = {});
    ~WizardWindow() override;

    // The Qt page of a tab position; its contents come once the page is first shown.
    QWizardPage* tabPage(int32_t tab) const { return page(tab); }
    QWidget* pageWidget(int32_t page) const;
    ControlBinder* binder(int32_t page) const;

    int nextId() const override;
    void done(int code) override;

    void activeChanged(int32_t page) override;
    void tabsChanged() override {}
    void pageRealised(int32_t page) override;

private:
    friend class WizardPageView;
    bool nextRequested() { return wizard_.next(); }
    void backRequested();

    Wizard& wizard_;
    SheetView::PageFactory factory_;
    std::map<int32_t, QWidget*> pages_;
    std::map<int32_t, std::unique_ptr<ControlBinder>> binders_;
};

} // namespace tbxui::qt
