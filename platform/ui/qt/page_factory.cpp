#include "ui/qt/page_factory.h"

#include "ui/core/dialog.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/sheet_view.h"
#include "ui/qt/slot_views.h"

#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <map>
#include <memory>

namespace tbxui::qt {

namespace {

// A sheet nested in a page ends its pages this many pixels inside its right and bottom edges.
constexpr int kNestedPageInset = 5;

QString slotName(ControlId slot) { return QStringLiteral("ctl%1").arg(slot); }

// A slot that shows the controls of the panel its page hosts there, and follows the page when
// another panel (or none) takes the slot.
class HostedPanelView final : public QWidget {
public:
    HostedPanelView(Page& page, ControlId slot) : page_(page), slot_(slot) {
        setObjectName(slotName(slot));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        showPanel(page_.hostedPanel(slot_));
        page_.addPanelListener(this, [this](ControlId changed) {
            if (changed == slot_) {
                showPanel(page_.hostedPanel(slot_));
            }
        });
    }
    ~HostedPanelView() override { page_.removePanelListener(this); }
    HostedPanelView(const HostedPanelView&) = delete;
    HostedPanelView& operator=(const HostedPanelView&) = delete;

private:
    void showPanel(Dialog* panel) {
        if (panel == panel_) {
            return; // the panel's own widgets follow its controls
        }
        delete form_;
        form_ = nullptr;
        binder_.reset();
        panel_ = panel;
        if (panel_ != nullptr) {
            binder_ = std::make_unique<ControlBinder>(panel_->controls());
            form_ = binder_->buildForm(this);
            layout()->addWidget(form_);
            form_->show(); // a layout shows a widget added to a shown window only later
        }
    }

    Page& page_;
    const ControlId slot_;
    Dialog* panel_ = nullptr;
    QWidget* form_ = nullptr;
    std::unique_ptr<ControlBinder> binder_;
};

} // namespace

QWidget* defaultPage(Page& page, ControlBinder& binder) {
    std::map<ControlId, QWidget*> supplied = slotGridViews(page.slotGrids());
    if (const Page::Nested nested = page.nestedSheet(); nested.sheet != nullptr) {
        auto* view = new SheetView(*nested.sheet);
        view->setPageInset(kNestedPageInset);
        supplied.emplace(nested.slot, view);
    }
    for (const Page::HostedPanel& hosted : page.hostedPanels()) {
        supplied.emplace(hosted.slot, new HostedPanelView(page, hosted.slot));
    }
    return binder.buildPage(nullptr, supplied);
}

} // namespace tbxui::qt
