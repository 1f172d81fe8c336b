#include "ui/qt/wizard_window.h"

#include "ui/core/wizard.h"

#include "ui/core/splash.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/gallery.h"
#include "ui/qt/page_factory.h"
#include "ui/qt/qt_text.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWizardPage>

namespace tbxui::qt {

// A Qt page standing for one wizard page: Next goes only where the wizard went.
class WizardPageView : public QWizardPage {
public:
    explicit WizardPageView(WizardWindow& window) : window_(window) { new QVBoxLayout(this); }
    bool validatePage() override { return window_.nextRequested(); }

private:
    WizardWindow& window_;
};

namespace {

QPixmap pictureOf(int32_t id) { return id ? QPixmap(toQt(imagePath(id))) : QPixmap(); }

} // namespace

WizardWindow::WizardWindow(Wizard& wizard, QWidget* parent, SheetView::PageFactory factory)
    : QWizard(parent), wizard_(wizard), factory_(std::move(factory)) {
    if (!factory_) {
        factory_ = defaultPage;
    }
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    setPixmap(QWizard::WatermarkPixmap, pictureOf(wizard_.watermark()));
    setPixmap(QWizard::LogoPixmap, pictureOf(wizard_.headerPicture()));
    const std::vector<int32_t>& tabs = wizard_.tabOrder();
    for (size_t tab = 0; tab < tabs.size(); ++tab) {
        auto* view = new WizardPageView(*this);
        const Page& p = wizard_.page(tabs[tab]);
        view->setTitle(toQt(p.headerTitle()));
        view->setSubTitle(toQt(p.headerSubtitle()));
        setPage(int(tab), view);
    }
    // Back asks the page first; Qt's own Back would just go.
    QAbstractButton* backButton = button(QWizard::BackButton);
    disconnect(backButton, &QAbstractButton::clicked, this, nullptr);
    connect(backButton, &QAbstractButton::clicked, this, [this] { backRequested(); });
    // Qt enables Back wherever there is history; the page's own choice comes after it.
    connect(this, &QWizard::currentIdChanged, this,
            [this, backButton] { backButton->setEnabled((wizard_.buttons() & kWizardBack) != 0); });
    wizard_.addObserver(this);
    wizard_.addEndListener(this, [this](int32_t code) { QDialog::done(code); });
    for (int32_t i = 0; i < wizard_.pageCount(); ++i) {
        if (wizard_.pageRealised(i)) {
            pageRealised(i);
        }
    }
    setStartId(std::max(wizard_.tabOfPage(wizard_.activePage()), 0));
    if (wizard_.activePage() >= 0) {
        activeChanged(wizard_.activePage());
    }
}

WizardWindow::~WizardWindow() {
    wizard_.removeEndListener(this);
    wizard_.removeObserver(this);
    binders_.clear();
}

QWidget* WizardWindow::pageWidget(int32_t page) const {
    auto it = pages_.find(page);
    return it == pages_.end() ? nullptr : it->second;
}

ControlBinder* WizardWindow::binder(int32_t page) const {
    auto it = binders_.find(page);
    return it == binders_.end() ? nullptr : it->second.get();
}

int WizardWindow::nextId() const {
    const int32_t active = wizard_.tabOfPage(wizard_.activePage());
    if (currentId() != active) {
        return active; // the page let Next through and the wizard moved on
    }
    return (wizard_.buttons() & kWizardNext) && !wizard_.onLastPage() ? active + 1 : -1;
}

void WizardWindow::backRequested() {
    if (wizard_.back()) {
        QWizard::back();
    }
}

void WizardWindow::done(int code) {
    if (!wizard_.isOpen()) {
        QDialog::done(wizard_.result());
    } else if (code == QDialog::Rejected) {
        wizard_.pressCancel(); // closes the window through the end listener
    } else {
        wizard_.finish();
    }
}

void WizardWindow::activeChanged(int32_t page) {
    const Page& p = wizard_.page(page);
    setWindowTitle(toQt(p.caption().empty() ? wizard_.title() : p.caption()));
    if (QWizardPage* view = tabPage(wizard_.tabOfPage(page))) {
        view->setFinalPage(wizard_.finalPage());
    }
}

void WizardWindow::pageRealised(int32_t page) {
    QWizardPage* view = tabPage(wizard_.tabOfPage(page));
    if (!view || pages_.contains(page)) {
        return;
    }
    auto binder = std::make_unique<ControlBinder>(wizard_.page(page).controls());
    QWidget* w = factory_(wizard_.page(page), *binder);
    view->layout()->addWidget(w);
    pages_[page] = w;
    binders_[page] = std::move(binder);
}

namespace {

// A two-page wizard in the UI gallery: labelled fields on the first page, choices on the last.
struct SampleWizard {
    Page name{"Group"};
    Page options{"Options"};
    Wizard wizard;

    SampleWizard() {
        name.controls().add(1001, ControlKind::Static, "&Group name:");
        name.controls().add(1002, ControlKind::Edit, "Group 1");
        name.controls().add(1003, ControlKind::Static, "&Number of flows:");
        name.controls().add(1004, ControlKind::Edit, "16");
        name.controls().add(1005, ControlKind::Spin).buddy = 1004;
        options.controls().add(1011, ControlKind::Check, "Start the flows at once");
        options.controls().add(1012, ControlKind::Radio, "Constant rate");
        options.controls().add(1013, ControlKind::Radio, "Burst");
        options.controls().addRadioGroup({1012, 1013});
        wizard.setTitle("New Group Wizard");
        wizard.addPage(name);
        wizard.addPage(options);
    }
};

GallerySample wizardSample(int32_t page) {
    auto sample = std::make_shared<SampleWizard>();
    GallerySample s;
    sample->wizard.setActivePage(page); // the window starts at the active page
    s.window = std::make_unique<WizardWindow>(sample->wizard);
    s.controls = &sample->wizard.page(page).controls();
    s.keep = std::move(sample);
    return s;
}

const GalleryRegistration kFirst("Wizard", "first page", [] { return wizardSample(0); });
const GalleryRegistration kLast("Wizard", "last page", [] { return wizardSample(1); });

} // namespace

} // namespace tbxui::qt
