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
#include <utility>

namespace tbxui::qt {

namespace {

// A sheet nested in a page ends its pages this many pixels inside its right and bottom edges.
constexpr int kNestedPageInset = 5;

QString slotName(ControlId slot) { return QStringLiteral("ctl%1").arg(slot); }

std::map<const void*, PageDecorator>& decorators() {
    static std::map<const void*, PageDecorator> all;
    return all;
}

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
    QWidget* widget = binder.buildPage(nullptr, supplied);
    for (const auto& [owner, decorate] : decorators()) {
        decorate(page, binder);
    }
    return widget;
}

void addPageDecorator(const void* owner, PageDecorator decorator) {
    decorators()[owner] = std::move(decorator);
}

void removePageDecorator(const void* owner) { decorators().erase(owner); }

} // namespace tbxui::qt
