#include "benchgui/qt/atm_setup_view.h"

#include "ui/qt/control_binder.h"

#include <QLayout>
#include <QLineEdit>
#include <QStackedWidget>

namespace benchgui::qt {

namespace {

// Shows the page the tab strip selects; lives as a child of the window it serves.
class PageFollower : public QObject, public tbxui::IControlObserver {
public:
    PageFollower(tbxui::ControlSet& controls, QStackedWidget* pages, QObject* parent)
        : QObject(parent), controls_(controls), pages_(pages) {
        controls_.addObserver(this);
        follow();
    }
    ~PageFollower() override { controls_.removeObserver(this); }
    void controlChanged(tbxui::ControlId id, tbxui::Property what) override {
        if (id == IDC_ADV_SSTAB1 && what == tbxui::Property::Selection) {
            follow();
        }
    }

private:
    void follow() { pages_->setCurrentIndex(std::max(0, controls_.selection(IDC_ADV_SSTAB1))); }

    tbxui::ControlSet& controls_;
    QStackedWidget* pages_;
};

constexpr size_t kAddressDigits = 40;
constexpr size_t kMacDigits = 12;
constexpr size_t kWidestSizedBox = 26;
constexpr int kBoxMargins = 16;

// A box limited to a few characters is as wide as they are; an unlimited address box is at
// least as wide as its digits.
void sizeBox(tbxui::qt::ControlBinder& binder, tbxui::ControlId id, size_t digits, bool fixed) {
    auto* edit = qobject_cast<QLineEdit*>(binder.widget(id));
    if (edit == nullptr) {
        return;
    }
    const int width = edit->fontMetrics().horizontalAdvance(QString(int(digits) + 1, '0'));
    if (fixed) {
        edit->setFixedWidth(width + kBoxMargins);
    } else {
        edit->setMinimumWidth(width + kBoxMargins);
    }
}

struct Unlimited {
    tbxui::ControlId id;
    size_t digits;
};

void sizeBoxes(tbxui::qt::ControlBinder& binder, const tbxui::ControlSet& controls,
               std::initializer_list<Unlimited> unlimited) {
    for (const tbxui::ControlId id : controls.order()) {
        const tbxui::ControlState& s = controls.state(id);
        if (s.kind == tbxui::ControlKind::Edit && s.maxLength > 0 &&
            s.maxLength <= kWidestSizedBox) {
            sizeBox(binder, id, s.maxLength, true);
        }
    }
    for (const Unlimited& u : unlimited) {
        if (controls.has(u.id)) {
            sizeBox(binder, u.id, u.digits, false);
        }
    }
}

// The layouts built before the boxes were sized ask their widths again.
void relayout(QWidget* page) {
    for (QLayout* layout : page->findChildren<QLayout*>()) {
        layout->invalidate();
    }
}

} // namespace

std::unique_ptr<tbxui::qt::FormWindow> makeElanWindow(FrmElan& form, QWidget* parent) {
    auto window = std::make_unique<tbxui::qt::FormWindow>(form, parent);
    sizeBoxes(window->binder(), form.controls(),
              {{IDC_ELAN_TEXTADDRESS, kAddressDigits}, {IDC_ELAN_TEXTELANMACADDR, kMacDigits}});
    relayout(window.get());
    return window;
}

std::unique_ptr<tbxui::qt::FormWindow> makeAdvWindow(AdvFrm& form, QWidget* parent) {
    auto* pages = new QStackedWidget;
    for (int32_t k = 0; k < kAdvPageCount; ++k) {
        auto* binder = new tbxui::qt::ControlBinder(form.page(k), pages);
        pages->addWidget(binder->buildPage(pages));
        sizeBoxes(*binder, form.page(k), {{IDC_ADV_TEXTADDRESS, kAddressDigits}});
        relayout(pages->widget(k));
    }
    auto window = std::make_unique<tbxui::qt::FormWindow>(
        form, std::map<tbxui::ControlId, QWidget*>{{IDC_ADV_PAGES, pages}}, parent);
    new PageFollower(form.controls(), pages, window.get());
    return window;
}

} // namespace benchgui::qt
