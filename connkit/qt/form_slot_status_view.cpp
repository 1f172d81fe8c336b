#include "connkit/qt/form_slot_status_view.h"

#include "ui/qt/report_list_view.h"

#include <QStackedWidget>

namespace connkit::qt {
namespace {

// Shows the list of the tab the form has chosen.
class TabListLink : public QObject, public tbxui::IControlObserver {
public:
    TabListLink(FormSlotStatus& form, QStackedWidget& pages, QObject* owner)
        : QObject(owner), form_(form), pages_(pages) {
        form_.controls().addObserver(this);
        follow();
    }
    ~TabListLink() override { form_.controls().removeObserver(this); }
    void controlChanged(tbxui::ControlId id, tbxui::Property what) override {
        if (id == IDC_SLOT_SSTAB1 && what == tbxui::Property::Selection) {
            follow();
        }
    }

private:
    void follow() { pages_.setCurrentIndex(std::max(form_.currentTab(), 0)); }

    FormSlotStatus& form_;
    QStackedWidget& pages_;
};

} // namespace

std::unique_ptr<tbxui::qt::FormWindow> makeFormSlotStatusWindow(FormSlotStatus& form) {
    auto* pages = new QStackedWidget;
    pages->setObjectName("ListView1");
    for (int32_t tab = 0; tab < FormSlotStatus::kTabs; ++tab) {
        pages->addWidget(new tbxui::qt::ReportListView(form.list(tab)));
    }
    auto window = std::make_unique<tbxui::qt::FormWindow>(
        form, std::map<tbxui::ControlId, QWidget*>{{IDC_SLOT_LISTVIEW1, pages}});
    new TabListLink(form, *pages, window.get());
    return window;
}

} // namespace connkit::qt
