#include "benchgui/qt/wan_setup_view.h"

#include "benchgui/qt/atm_setup_view.h"
#include "benchgui/qt/lan_setup_view.h"

#include "ui/qt/control_binder.h"

#include <QGroupBox>
#include <QStackedWidget>

namespace benchgui::qt {

namespace {

using tbxui::ControlId;
using tbxui::Property;

// Calls `act` whenever the watched property of one control of a set changes; lives as a child
// of the window it serves.
class ControlWatch : public QObject, public tbxui::IControlObserver {
public:
    ControlWatch(tbxui::ControlSet& controls, ControlId id, Property what,
                 std::function<void()> act, QObject* parent)
        : QObject(parent), controls_(controls), id_(id), what_(what), act_(std::move(act)) {
        controls_.addObserver(this);
    }
    ~ControlWatch() override { controls_.removeObserver(this); }
    void controlChanged(ControlId id, Property what) override {
        if (id == id_ && what == what_) {
            act_();
        }
    }

private:
    tbxui::ControlSet& controls_;
    ControlId id_;
    Property what_;
    std::function<void()> act_;
};

} // namespace

std::unique_ptr<tbxui::qt::FormWindow> makeWanWindow(WanFrm& form, QWidget* parent) {
    auto* pages = new QStackedWidget;
    for (int32_t k = 0; k < kWanPageCount; ++k) {
        auto* binder = new tbxui::qt::ControlBinder(form.page(k), pages);
        pages->addWidget(binder->buildPage(pages));
    }
    auto window = std::make_unique<tbxui::qt::FormWindow>(
        form, std::map<ControlId, QWidget*>{{IDC_WAN_PAGES, pages}}, parent);
    tbxui::ControlSet& c = form.controls();
    const auto follow = [&c, pages] {
        pages->setCurrentIndex(std::max(0, c.selection(IDC_WAN_SSTAB1)));
    };
    new ControlWatch(c, IDC_WAN_SSTAB1, Property::Selection, follow, window.get());
    follow();
    return window;
}

std::unique_ptr<tbxui::qt::FormWindow> makeAuthWindow(FormAuth& form, QWidget* parent) {
    auto window = std::make_unique<tbxui::qt::FormWindow>(form, parent);
    tbxui::ControlSet& c = form.controls();
    QWidget* button = window->binder().widget(IDC_AUTH_OPTIONMS);
    auto* box = button != nullptr ? qobject_cast<QGroupBox*>(button->parentWidget()) : nullptr;
    if (box != nullptr) {
        const auto follow = [&c, box] { box->setVisible(c.isVisible(IDC_AUTH_OPTIONMS)); };
        new ControlWatch(c, IDC_AUTH_OPTIONMS, Property::Visible, follow, window.get());
        follow();
    }
    return window;
}

void BenchFormRunner::showModal(tbxui::Form& form) {
    std::unique_ptr<tbxui::qt::FormWindow> window;
    if (auto* wan = dynamic_cast<WanFrm*>(&form)) {
        window = makeWanWindow(*wan, owner_);
    } else if (auto* adv = dynamic_cast<AdvFrm*>(&form)) {
        window = makeAdvWindow(*adv, owner_);
    } else if (auto* elan = dynamic_cast<FrmElan*>(&form)) {
        window = makeElanWindow(*elan, owner_);
    } else if (auto* auth = dynamic_cast<FormAuth*>(&form)) {
        window = makeAuthWindow(*auth, owner_);
    } else if (auto* grid = dynamic_cast<FrmAllCd*>(&form)) {
        window = makeAllCdWindow(*grid, owner_);
    } else if (auto* nets = dynamic_cast<NetIPFrm*>(&form)) {
        window = makeNetIPWindow(*nets, owner_);
    } else if (auto* header = dynamic_cast<FrmIPX*>(&form)) {
        header->load(); // the port's protocol chooses the grid on show
        window = makeIpxWindow(*header, owner_);
    } else {
        window = std::make_unique<tbxui::qt::FormWindow>(form, owner_);
    }
    tbxui::qt::showModalUntilHidden(*window, form);
}

} // namespace benchgui::qt
