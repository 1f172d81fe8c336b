#include "ui/qt/sheet_view.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/gallery.h"
#include "ui/qt/image_list_qt.h"
#include "ui/qt/page_factory.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/widgets.h"

#include <QLayout>
#include <QShortcut>
#include <QStackedWidget>
#include <QString>
#include <QVBoxLayout>

namespace tbxui::qt {

SheetView::SheetView(Sheet& sheet, QWidget* parent, PageFactory factory)
    : QWidget(parent), sheet_(sheet), factory_(std::move(factory)), bar_(new VetoTabBar(this)),
      stack_(new QStackedWidget(this)) {
    if (!factory_) {
        factory_ = defaultPage;
    }
    auto* layout = new QVBoxLayout(this);
    // The pages set the sheet's width; tabs beyond it scroll on their row.
    bar_->setUsesScrollButtons(true);
    bar_->setSizePolicy(QSizePolicy::Ignored, bar_->sizePolicy().verticalPolicy());
    layout->addWidget(bar_);
    layout->addWidget(stack_, 1);
    bar_->onRequest = [this](int tab) { sheet_.setActivePage(sheet_.tabOrder().at(size_t(tab))); };
    bar_->onMove = [this](int source, int target) { sheet_.moveTab(source, target); };
    addPageKeys();
    sheet_.addObserver(this);
    for (int32_t i = 0; i < sheet_.pageCount(); ++i) {
        if (sheet_.pageRealised(i)) {
            pageRealised(i);
        }
    }
    tabsChanged();
}

SheetView::~SheetView() {
    sheet_.removeObserver(this);
    binders_.clear();
}

namespace {

struct PageKey {
    QKeyCombination key;
    int step;
};
constexpr PageKey kPageKeys[] = {
    {Qt::CTRL | Qt::Key_Tab, 1},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
    {Qt::CTRL | Qt::Key_PageDown, 1},
    {Qt::CTRL | Qt::Key_PageUp, -1},
};

} // namespace

void SheetView::addPageKeys() {
    for (const PageKey& k : kPageKeys) {
        auto* shortcut = new QShortcut(QKeySequence(k.key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step = k.step] { stepPage(step); });
    }
}

void SheetView::stepPage(int step) {
    const auto tabs = int32_t(sheet_.tabOrder().size());
    if (tabs < 2) {
        return;
    }
    const int32_t from = std::max(sheet_.tabOfPage(sheet_.activePage()), 0);
    const int32_t to = (from + step + tabs) % tabs; // the keys go round
    sheet_.setActivePage(sheet_.tabOrder()[size_t(to)]);
}

void SheetView::setPageInset(int inset) {
    layout()->setContentsMargins(0, 0, 0, 0); // the tab control reaches the edges
    stack_->setContentsMargins(0, 0, inset, inset);
}

QWidget* SheetView::pageWidget(int32_t page) const {
    auto it = pages_.find(page);
    return it == pages_.end() ? nullptr : it->second;
}

ControlBinder* SheetView::binder(int32_t page) const {
    auto it = binders_.find(page);
    return it == binders_.end() ? nullptr : it->second.get();
}

void SheetView::pageRealised(int32_t page) {
    if (pages_.contains(page)) {
        return;
    }
    auto binder = std::make_unique<ControlBinder>(sheet_.page(page).controls());
    QWidget* w = factory_(sheet_.page(page), *binder);
    stack_->addWidget(w);
    pages_[page] = w;
    binders_[page] = std::move(binder);
}

void SheetView::activeChanged(int32_t page) {
    const int32_t tab = sheet_.tabOfPage(page);
    bar_->setCurrentQuietly(tab);
    if (QWidget* w = pageWidget(page)) {
        stack_->setCurrentWidget(w);
    }
}

void SheetView::tabsChanged() {
    const QSignalBlocker block(bar_);
    while (bar_->count() > 0) {
        bar_->removeTab(0);
    }
    for (int32_t page : sheet_.tabOrder()) {
        const TabItem& item = sheet_.tabItem(page);
        const int tab = bar_->addTab(toQt(item.text));
        bar_->setTabData(tab, QVariant::fromValue(qint64(item.data)));
        setTabPicture(*bar_, tab, sheet_.images(), item.image);
    }
    if (sheet_.activePage() >= 0) {
        activeChanged(sheet_.activePage());
    }
}

void placeInFrame(QWidget& sheet, const QWidget& frame) {
    sheet.setParent(frame.parentWidget());
    sheet.ensurePolished(); // the style settles the sheet's own height
    const QRect box = frame.geometry();
    const TabRect r = nestedSheetRect({box.left(), box.top(), box.left() + box.width(), 0},
                                      sheet.sizeHint().height());
    sheet.setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    sheet.show();
}

namespace {

// A property sheet in the UI gallery: a page of labelled fields and a page of choices.
struct SampleSheet {
    Page port{"Port"};
    Page traffic{"Traffic"};
    Sheet sheet;

    SampleSheet() {
        port.controls().add(2001, ControlKind::Static, "&Speed:");
        port.controls().add(2002, ControlKind::ComboList);
        port.controls().addItem(2002, "1 Gb");
        port.controls().addItem(2002, "10 Gb");
        port.controls().setSelection(2002, 0);
        port.controls().add(2003, ControlKind::Static, "&Address:");
        port.controls().add(2004, ControlKind::IpAddress);
        port.controls().add(2005, ControlKind::Check, "Auto-negotiation");
        traffic.controls().add(2011, ControlKind::Radio, "Continuous");
        traffic.controls().add(2012, ControlKind::Radio, "Single burst");
        traffic.controls().addRadioGroup({2011, 2012});
        traffic.controls().add(2013, ControlKind::Static, "&Frames per burst:");
        traffic.controls().add(2014, ControlKind::Edit, "100");
        sheet.addPage(port);
        sheet.addPage(traffic);
    }
};

GallerySample sheetSample(int32_t page) {
    auto sample = std::make_shared<SampleSheet>();
    GallerySample s;
    s.window = std::make_unique<SheetView>(sample->sheet);
    sample->sheet.setActivePage(page);
    s.controls = &sample->sheet.page(page).controls();
    s.keep = std::move(sample);
    return s;
}

const GalleryRegistration kFirstPage("Property sheet", "first page", [] { return sheetSample(0); });
const GalleryRegistration kSecondPage("Property sheet", "second page",
                                      [] { return sheetSample(1); });

} // namespace

} // namespace tbxui::qt
