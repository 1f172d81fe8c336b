#include "calculator_view.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace ratecalc::qt {

bool widgetApplicationRunning() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

namespace {

// The window's edit keys (the table's commands do more than the grid's own copy and paste: the
// copy places the utilisation data too, paste, undo and redo recompute the rows).
struct EditKey {
    QKeySequence::StandardKey key;
    tbxui::CommandId command;
};
constexpr std::array<EditKey, 5> kEditKeys{{{QKeySequence::Copy, ID_EDIT_COPY},
                                            {QKeySequence::Cut, ID_EDIT_CUT},
                                            {QKeySequence::Paste, ID_EDIT_PASTE},
                                            {QKeySequence::Undo, ID_EDIT_UNDO},
                                            {QKeySequence::Redo, ID_EDIT_REDO}}};

tbxui::CommandId editCommandOf(const QKeyEvent& key) {
    if (key.keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)) {
        return ID_EDIT_REDO; // the table's menu names Ctrl+Y whatever the desktop's redo key
    }
    for (const EditKey& k : kEditKeys) {
        if (key.matches(k.key)) {
            return k.command;
        }
    }
    return 0;
}

// The width of the table that shows all its columns in either medium, with room for the vertical
// scroll bar: the cell-rate column shows for ATM, where the first five are narrower.
int widestTableWidth(const QTableView& view, const UtilizationGrid& grid) {
    const bool atm = !grid.isColHidden(UtilizationGrid::kCells);
    int ethernet = 0;
    int cells = grid.colWidth(UtilizationGrid::kCells);
    for (int32_t c = 0; c < UtilizationGrid::kCells; ++c) {
        const int w = grid.colWidth(c);
        ethernet += atm ? w + kAtmNarrower : w;
        cells += atm ? w : w - kAtmNarrower;
    }
    return std::max(ethernet, cells) + 2 * view.frameWidth() +
           view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
}

// The header texts fit their columns in either medium, the source marks of the rate columns
// beside them; for Ethernet the first five columns keep the room ATM takes off them.
void fitHeaders(const QTableView& view, UtilizationGrid& grid) {
    const QStyle* style = view.style();
    const int mark = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &view) +
                     style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &view);
    const int margin = 2 * style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 6;
    const bool ethernet = grid.isColHidden(UtilizationGrid::kCells);
    for (int32_t c = 0; c <= UtilizationGrid::kCells; ++c) {
        const int text = view.fontMetrics().horizontalAdvance(tbxui::qt::toQt(grid.headerText(c)));
        const int atmWidth = std::max(
            grid.colWidth(c) - (ethernet && c < UtilizationGrid::kCells ? kAtmNarrower : 0),
            text + margin + (c >= UtilizationGrid::kBits ? mark : 0));
        grid.setColWidth(c,
                         atmWidth + (ethernet && c < UtilizationGrid::kCells ? kAtmNarrower : 0));
    }
}

} // namespace

CalculatorView::CalculatorView(CalculatorWindow& window, tbxui::IClipboard& clipboard)
    : window_(window) {
    setWindowTitle(tbxui::qt::toQt(window.title()));
    window.grid().setPopupMenus(&menus_);
    window.grid().setDialogRunner(&dialogs_);
    window.setHideListener([this] { QDialog::hide(); });
    auto* layout = new QVBoxLayout(this);
    auto* binder = new tbxui::qt::ControlBinder(window.controls(), this);
    auto* table = new tbxui::qt::GridView(window.grid(), &clipboard, this);
    layout->addWidget(binder->buildForm(this, {{IDC_GRID, table}}));
    table->installEventFilter(this);
    // The height may not leave the table lower than 64 pixels; every column shows in either
    // medium, so the width is that of the widest one and stays as laid out.
    table->setMinimumHeight(64);
    fitHeaders(*table, window.grid());
    table->setMinimumWidth(widestTableWidth(*table, window.grid()));
    const QSize size = tbxui::qt::pixelsOf(kCalculatorSize, font());
    setFixedWidth(std::max(size.width(), sizeHint().width()));
    resize(width(), std::max(size.height(), sizeHint().height()));
}

CalculatorView::~CalculatorView() {
    window_.grid().setPopupMenus(nullptr);
    window_.grid().setDialogRunner(nullptr);
    window_.setHideListener({});
}

void CalculatorView::activate() {
    window_.activate();
    show();
    raise();
    activateWindow();
}

bool CalculatorView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (const tbxui::CommandId id = editCommandOf(*static_cast<QKeyEvent*>(event)); id != 0) {
            window_.editCommand(id);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CalculatorView::closeEvent(QCloseEvent* event) {
    window_.hide();
    event->ignore();
}

void CalculatorView::reject() { window_.hide(); }

} // namespace ratecalc::qt
