#include "ui/qt/grid_view.h"

#include "ui/core/picture_button.h"
#include "ui/core/splash.h"
#include "ui/core/wipe_text.h"
#include "ui/qt/grid_find_dialog.h"
#include "ui/qt/keys.h"
#include "ui/qt/password_keys.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QBitmap>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <algorithm>
#include <array>

namespace tbxui::qt {

namespace {

// Child grid views carry this property; their view keeps them over model resets.
constexpr const char* kChildGridView = "tbxChildGridView";
// The expand button at the left of a row heading, and of an expand-edit cell.
constexpr int kExpandButtonWidth = 15;
// The button at the right of a button-edit cell.
constexpr int kCellButtonWidth = 18;

// The text of a line editor as the grid holds it: a masked editor's with its prompts in the
// untyped places (Qt's text() leaves them out and so shifts the places after them).
QString editorTextOf(const QLineEdit& edit) {
    return edit.inputMask().isEmpty() ? edit.text() : edit.displayText();
}

// A password cell's editor masks what it shows.
bool editsPassword(const QLineEdit* edit) {
    return edit != nullptr && edit->echoMode() != QLineEdit::Normal;
}

// The grid's editor text, made to compare with the editor's, is wiped when it held a password
// and the editor did not take it (a text the editor took is the editor's own now).
void dropCompared(const QLineEdit* edit, const QString& grids) {
    if (editsPassword(edit) && grids.constData() != edit->text().constData()) {
        WipeSharedText(grids);
    }
}

QRect cellButtonRect(const QRect& cell) {
    return QRect(cell.right() - kCellButtonWidth + 1, cell.top(), kCellButtonWidth, cell.height());
}

QPixmap expandButton(bool expanded, bool enabled) {
    QPixmap button(11, 11);
    button.fill(Qt::transparent);
    QPainter painter(&button);
    painter.setPen(enabled ? Qt::black : Qt::gray);
    painter.drawRect(0, 0, 10, 10);
    painter.drawLine(2, 5, 8, 5);
    if (!expanded) {
        painter.drawLine(5, 2, 5, 8);
    }
    return button;
}

// The picture an expand-edit cell's button shows, at its own size clipped to a button of the
// given height (its lower part kept when the button is lower); the drawn box where the
// programs registered no picture.
QPixmap expandEditPicture(ExpandButton state, int height) {
    const QPixmap picture(toQt(imagePath(expandButtonPicture(state))));
    if (picture.isNull()) {
        return state == ExpandButton::None ? QPixmap()
                                           : expandButton(state == ExpandButton::Expanded, true);
    }
    const int shown = std::min(picture.height(), height);
    return picture.copy(0, picture.height() - shown, std::min(picture.width(), kExpandButtonSize),
                        shown);
}

// Scroll bar actions the grid hears of: forward is right or down.
struct ScrollAction {
    int action;
    ScrollStep step;
    bool forward;
};
constexpr std::array kScrollActions{
    ScrollAction{QAbstractSlider::SliderSingleStepSub, ScrollStep::Line, false},
    ScrollAction{QAbstractSlider::SliderSingleStepAdd, ScrollStep::Line, true},
    ScrollAction{QAbstractSlider::SliderPageStepSub, ScrollStep::Page, false},
    ScrollAction{QAbstractSlider::SliderPageStepAdd, ScrollStep::Page, true},
    ScrollAction{QAbstractSlider::SliderToMinimum, ScrollStep::End, false},
    ScrollAction{QAbstractSlider::SliderToMaximum, ScrollStep::End, true},
};

// Keys whose cursor moves scroll the view, and by what step.
struct ScrollKey {
    int key;
    ScrollStep step;
};
constexpr std::array kScrollKeys{
    ScrollKey{Qt::Key_Left, ScrollStep::Line},   ScrollKey{Qt::Key_Right, ScrollStep::Line},
    ScrollKey{Qt::Key_Up, ScrollStep::Line},     ScrollKey{Qt::Key_Down, ScrollStep::Line},
    ScrollKey{Qt::Key_Tab, ScrollStep::Line},    ScrollKey{Qt::Key_Backtab, ScrollStep::Line},
    ScrollKey{Qt::Key_PageUp, ScrollStep::Page}, ScrollKey{Qt::Key_PageDown, ScrollStep::Page},
    ScrollKey{Qt::Key_Home, ScrollStep::End},    ScrollKey{Qt::Key_End, ScrollStep::End},
};

ScrollDirection scrollDirection(Qt::Orientation orientation, bool forward) {
    if (orientation == Qt::Horizontal) {
        return forward ? ScrollDirection::Right : ScrollDirection::Left;
    }
    return forward ? ScrollDirection::Down : ScrollDirection::Up;
}

Qt::ScrollBarPolicy barPolicy(bool show) {
    return show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
}

int32_t gridRowAt(const QModelIndex& at) {
    return static_cast<const GridTableModel*>(at.model())->gridRowOf(at);
}

PixelRect pixelRect(const QRect& rect) {
    return PixelRect{rect.left(), rect.top(), rect.left() + rect.width(),
                     rect.top() + rect.height()};
}

QRect qtRect(const PixelRect& rect) {
    return QRect(QPoint(rect.left, rect.top),
                 QSize(rect.right - rect.left, rect.bottom - rect.top));
}

// Whether the widget that took the focus is the editor's own: a part of it, or a part of a window
// it opened, such as a combo box's open list (a window of its own whose parent is the box).
bool holdsFocusOf(const QWidget& editor, const QWidget* focused) {
    for (const QWidget* w = focused; w != nullptr; w = w->parentWidget()) {
        if (w == &editor) {
            return true;
        }
    }
    return false;
}

} // namespace

GridTableModel::GridTableModel(GridModel& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), expanded_(grid.expandedRows()) {
    grid_.addObserver(this);
}

GridTableModel::~GridTableModel() { grid_.removeObserver(this); }

int GridTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.rowCount() + 1 + int(expanded_.size());
}

GridTableModel::RowAt GridTableModel::rowAt(int qtRow) const {
    int32_t shift = 0;
    for (int32_t r : expanded_) {
        const int at = r + shift;
        if (qtRow <= at) {
            break;
        }
        if (qtRow == at + 1) {
            return {r, true};
        }
        ++shift;
    }
    return {qtRow - shift, false};
}

int GridTableModel::qtRow(int32_t r) const {
    return r + int(std::lower_bound(expanded_.begin(), expanded_.end(), r) - expanded_.begin());
}

int32_t GridTableModel::gridRow(int qtRow) const {
    const RowAt at = rowAt(qtRow);
    return at.child ? -1 : at.row;
}

int32_t GridTableModel::childOwner(int qtRow) const {
    const RowAt at = rowAt(qtRow);
    return at.child ? at.row : -1;
}

int GridTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.colCount() + 1;
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
    const int32_t r = gridRow(index.row());
    const int32_t c = index.column();
    if (r < 0) {
        return QVariant(); // the child grid's view shows it
    }
    if (role == Qt::DecorationRole) {
        if (c == 0 && r > 0 && grid_.hasChildGrids()) {
            return QVariant(expandButton(grid_.isRowExpanded(r), grid_.expandEnabled(r)));
        }
        if (const int32_t picture = grid_.cellPicture(r, c); picture != 0) {
            const QPixmap shown(toQt(imagePath(picture)));
            return shown.isNull() ? QVariant() : QVariant(shown);
        }
        if (grid_.kindOf(r, c) != CellKind::ExpandEdit) {
            return QVariant();
        }
        const QPixmap picture =
            expandEditPicture(grid_.expandButtonOf(r, c), grid_.shownRowHeight(r));
        return picture.isNull() ? QVariant() : QVariant(picture);
    }
    const CellStyle s = grid_.style(r, c);
    const CellKind kind = cellKindOf(s.control.value_or(kCellEdit));
    switch (role) {
    case Qt::DisplayRole:
        if (kind == CellKind::Check) {
            return s.label ? QVariant(toQt(*s.label)) : QVariant(); // the text beside the box
        }
        return toQt(grid_.displayText(r, c));
    case Qt::CheckStateRole:
        if (kind != CellKind::Check) {
            return QVariant();
        }
        return grid_.value(r, c) == "1" ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
        return s.interior ? QVariant(toQColor(*s.interior)) : QVariant();
    case Qt::ForegroundRole:
        return s.textColour ? QVariant(toQColor(*s.textColour)) : QVariant();
    case Qt::ToolTipRole:
        return s.toolTip ? QVariant(toQt(*s.toolTip)) : QVariant();
    case Qt::TextAlignmentRole: {
        const Align a = s.align.value_or(Align::Left);
        const Qt::Alignment h = a == Align::Right    ? Qt::AlignRight
                                : a == Align::Center ? Qt::AlignHCenter
                                                     : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    default:
        return QVariant();
    }
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const {
    const int32_t r = gridRow(index.row());
    if (r < 0) {
        return Qt::ItemIsEnabled;
    }
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const CellStyle s = grid_.style(r, index.column());
    const CellKind kind = cellKindOf(s.control.value_or(kCellEdit));
    if (!s.isReadOnly() && kind != CellKind::Static && kind != CellKind::Check &&
        kind != CellKind::PushButton && kind != CellKind::ExpandEdit &&
        kind != CellKind::BitmapText && kind != CellKind::Picture) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

void GridTableModel::cellsChanged(const CellRange& range) {
    emit dataChanged(cellIndex(range.top, range.left), cellIndex(range.bottom, range.right));
}

void GridTableModel::structureChanged() {
    beginResetModel();
    expanded_ = grid_.expandedRows();
    endResetModel();
    emit layoutNeeded();
}

void GridTableModel::currentChanged() { emit currentMoved(); }

GridDelegate::GridDelegate(GridModel& grid, QObject* parent)
    : QStyledItemDelegate(parent), grid_(grid) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    const int32_t r = gridRowAt(index);
    if (r < 0 || !grid_.setCurrentCell(r, index.column()) || !grid_.startEdit()) {
        return nullptr;
    }
    const CellStyle s = grid_.style(r, index.column());
    const CellKind kind = cellKindOf(s.control.value_or(kCellEdit));
    auto* self = const_cast<GridDelegate*>(this);
    if (kind == CellKind::Combo || kind == CellKind::DropList) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(kind == CellKind::Combo);
        for (const std::string& choice : s.choiceList()) {
            combo->addItem(toQt(choice));
        }
        // A combo box cell (176) takes each choice and each edit as the cell's value at once,
        // while its box stays open.
        const bool takesAtOnce = s.control == kCellComboBox;
        connect(combo, &QComboBox::currentTextChanged, self, [this, takesAtOnce](const QString& t) {
            grid_.editorTyped(fromQt(t));
            if (takesAtOnce) {
                grid_.transferEditorText();
            }
        });
        if (s.control == kCellUnitCombo) {
            // A unit is taken as soon as it is chosen.
            connect(combo, &QComboBox::activated, self,
                    [self, combo] { self->tryCommit(combo, NoHint); });
        }
        return combo;
    }
    auto* edit = new QLineEdit(parent);
    // Keys reach the cell's filter in eventFilter, and the grid checks every text edited.
    if (s.control == kCellNumericEdit) {
        const bool whole = s.format && s.format->fixed && s.format->decimals == 0;
        const QRegularExpression digits(whole ? QStringLiteral("\\d*")
                                              : QStringLiteral("\\d*\\.?\\d*"));
        edit->setValidator(new QRegularExpressionValidator(digits, edit));
    } else if (kind == CellKind::Masked) {
        // A MAC address cell takes hexadecimal digits in upper case; other masked cells any
        // character in a typed place, which the cell's hooks judge and convert.
        const bool mac = s.control == kCellMacMask;
        QString qtMask = mac ? QStringLiteral(">") : QString();
        for (char m : s.mask.value_or(std::string(kMacCellMask))) {
            qtMask += m != 'A' ? QStringLiteral("\\") + QLatin1Char(m)
                      : mac    ? QStringLiteral("h")
                               : QStringLiteral("x");
        }
        edit->setInputMask(qtMask + QLatin1Char(';') + QLatin1Char(s.maskPrompt.value_or(' ')));
    } else if (kind == CellKind::Password) {
        edit->setEchoMode(QLineEdit::Password); // typed and shown masked alike
        KeepTypingOutOfHistory(edit);
    }
    connect(edit, &QLineEdit::textEdited, self, [this, edit] {
        std::string typed = fromQt(editorTextOf(*edit));
        grid_.editorTyped(typed);
        if (editsPassword(edit)) {
            WipeString(typed); // the grid holds its own copy
        }
        const QString shown = toQt(grid_.editorText()); // the hook may have rewritten it
        if (shown != editorTextOf(*edit)) {
            // A masked editor keeps its caret: its places stay where they are.
            const int caret =
                edit->inputMask().isEmpty() ? int(shown.size()) : edit->cursorPosition();
            edit->setText(shown);
            edit->setCursorPosition(caret);
        }
        dropCompared(edit, shown);
    });
    return edit;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex&) const {
    const QString text = toQt(grid_.editorText());
    const QSignalBlocker block(editor);
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const int i = combo->findText(text);
        if (i >= 0) {
            combo->setCurrentIndex(i);
        } else if (combo->isEditable()) {
            combo->setEditText(text);
        } else {
            combo->setCurrentIndex(-1); // not the first choice Qt selected on its own
        }
    }
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const int32_t r = gridRowAt(index);
    if (r >= 0 && grid_.kindOf(r, index.column()) == CellKind::BitmapText) {
        paintBitmapText(painter, option, index);
        return;
    }
    if (r < 0 || grid_.kindOf(r, index.column()) != CellKind::ButtonEdit) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem text = option;
    text.rect.setRight(option.rect.right() - kCellButtonWidth);
    QStyledItemDelegate::paint(painter, text, index);
    QStyleOptionButton button;
    button.rect = cellButtonRect(option.rect);
    button.text = QStringLiteral("...");
    button.state = option.state & QStyle::State_Enabled;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
}

void GridDelegate::paintBitmapText(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const int32_t r = gridRowAt(index);
    QStyleOptionViewItem text = option;
    text.rect.setLeft(option.rect.left() + grid_.cellButtonsWidth(r, index.column()));
    QStyledItemDelegate::paint(painter, text, index);
    const std::vector<int32_t>& pictures = grid_.bitmapTextPictures();
    const std::vector<PixelRect> buttons =
        cellButtonRects(pixelRect(option.rect), int32_t(pictures.size()), kPictureButtonSize);
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPixmap picture(toQt(imagePath(pictures[i])));
        const std::optional<PixelPoint> at =
            pictureButtonOrigin(buttons[i], int32_t(picture.width()), int32_t(picture.height()),
                                painter->device()->devType() == QInternal::Printer);
        if (!at) {
            continue;
        }
        const Rgb clear = kPictureButtonTransparent;
        picture.setMask(picture.createMaskFromColor(QColor(clear.r, clear.g, clear.b)));
        painter->save();
        painter->setClipRect(qtRect(buttons[i]));
        painter->drawPixmap(at->x, at->y, picture);
        painter->restore();
    }
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    const int32_t r = gridRowAt(index);
    if (r >= 0 && grid_.kindOf(r, index.column()) == CellKind::ButtonEdit) {
        editor->setGeometry(editor->geometry().adjusted(0, 0, -kCellButtonWidth, 0));
    }
}

void GridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (const auto* edit = qobject_cast<QLineEdit*>(editor); editsPassword(edit)) {
        WipeSharedText(edit->text()); // the cell holds the password now
    }
    if (!editor->property(kChildGridView).toBool()) {
        QStyledItemDelegate::destroyEditor(editor, index);
    }
}

bool GridDelegate::tryCommit(QWidget* editor, EndEditHint hint, bool leavingGrid) {
    if (committing_) {
        return true; // a message box of the check moves the focus: not a second leave
    }
    committing_ = true;
    const bool ok = leavingGrid ? grid_.endEditLosingFocus() : grid_.endEdit();
    committing_ = false;
    if (!ok) {
        QTimer::singleShot(0, editor, [editor] { editor->setFocus(); });
        return true;
    }
    emit commitData(editor);
    emit closeEditor(editor, hint);
    return true;
}

bool GridDelegate::editorTakesKey(QLineEdit& edit, const QKeyEvent& key) {
    const EditSelection before = editSelectionOf(edit);
    EditSelection after = before;
    if (grid_.userEditorKey(keyPressOf(key), after.start, after.length)) {
        return true;
    }
    const QString shown = toQt(grid_.editorText()); // the filter may have applied the key
    if (shown != edit.text() || after != before) {
        edit.setText(shown);
        edit.setSelection(after.start, after.length);
    }
    dropCompared(&edit, shown);
    return false;
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor == nullptr || !grid_.editorActive()) {
        return QStyledItemDelegate::eventFilter(object, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return tryCommit(editor, NoHint);
        case Qt::Key_Tab:
            return tryCommit(editor, EditNextItem);
        case Qt::Key_Backtab:
            return tryCommit(editor, EditPreviousItem);
        case Qt::Key_Escape:
            grid_.cancelEdit();
            emit closeEditor(editor, RevertModelCache);
            return true;
        default:
            if (auto* edit = qobject_cast<QLineEdit*>(editor);
                edit != nullptr && !editorTakesKey(*edit, *static_cast<QKeyEvent*>(event))) {
                return true;
            }
            break;
        }
    } else if (event->type() == QEvent::FocusOut) {
        QWidget* to = QApplication::focusWidget();
        if (holdsFocusOf(*editor, to)) {
            return false; // focus moved inside the editor, or into its list
        }
        auto* view = static_cast<QWidget*>(parent());
        return tryCommit(editor, NoHint, to == nullptr || !(to == view || view->isAncestorOf(to)));
    } else if (event->type() == QEvent::ContextMenu) {
        const QModelIndex at = static_cast<QAbstractItemView*>(parent())->currentIndex();
        return grid_.rightClick(gridRowAt(at), at.column(), true);
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

GridView::~GridView() {
    for (const auto& [child, view] : childViews_) {
        // Qt lets go of the view and deletes it while its grid still exists.
        setIndexWidget(model_->index(model_->qtRow(child->parentRow()) + 1, 0), nullptr);
    }
    grid_.setTextMeasure({});
    grid_.setTextHeightMeasure({});
    grid_.setClientSizeQuery({});
    grid_.setCellRectQuery({});
    // An editor still open closes while the base view goes, and ending its edit moves the
    // model: nothing of that may reach this view any more.
    disconnect(model_, nullptr, this, nullptr);
}

GridView::GridView(GridModel& grid, IClipboard* clipboard, QWidget* parent)
    : QTableView(parent), grid_(grid), clipboard_(clipboard),
      model_(new GridTableModel(grid, this)) {
    // Connected first: the grid may ask for its bars while the view sets itself up.
    connect(model_, &GridTableModel::barsWanted, this, &GridView::showScrollBars);
    setModel(model_);
    setItemDelegate(new GridDelegate(grid, this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    connect(model_, &GridTableModel::layoutNeeded, this, &GridView::applyLayout);
    // Widths fitted to texts as this view's font draws them, widest line and margins.
    grid_.setTextMeasure([this](int32_t, int32_t, std::string_view text) {
        const QFontMetrics metrics(font());
        int widest = 0;
        for (const QString& line : toQt(text).split(QLatin1Char('\n'))) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        return int32_t(widest + 2 * metrics.averageCharWidth() + 4);
    });
    grid_.setTextHeightMeasure([this](int32_t, int32_t, std::string_view text) {
        const QFontMetrics metrics(font());
        return int32_t(toQt(text).count(QLatin1Char('\n')) + 1) * metrics.lineSpacing() + 6;
    });
    grid_.setClientSizeQuery([this] {
        return GridClientSize{int32_t(viewport()->width()), int32_t(viewport()->height())};
    });
    connect(model_, &GridTableModel::currentMoved, this, &GridView::followCurrent);
    connect(model_, &GridTableModel::currentMoved, this, &GridView::followEditor);
    connect(model_, &GridTableModel::selectionMoved, this, &GridView::followSelection);
    connect(model_, &GridTableModel::scrollWanted, this,
            [this](int32_t r, int32_t c) { scrollTo(model_->cellIndex(r, c)); });
    connect(model_, &GridTableModel::childResized, this, &GridView::resizeChildRow);
    connect(model_, &GridTableModel::topWanted, this, [this] {
        horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    });
    grid_.setCellRectQuery([this](int32_t r, int32_t c) { return cellRectOf(r, c); });
    // Qt holds back painting while updates are off and paints once when they come back on.
    setUpdatesEnabled(grid_.drawingOn());
    connect(model_, &GridTableModel::drawingWanted, this, &QWidget::setUpdatesEnabled);
    connect(model_, &GridTableModel::redrawWanted, this, [this] {
        viewport()->repaint();
        if (frozen_ != nullptr && frozen_->isVisible()) {
            frozen_->viewport()->repaint();
        }
    });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { scrollBarAction(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { scrollBarAction(Qt::Vertical, action); });
    applyLayout();
    followCurrent();
}

void GridView::applySizes(bool rows) {
    for (int32_t c = 0; c <= grid_.colCount(); ++c) {
        setColumnWidth(c, grid_.shownColWidth(c));
    }
    for (int32_t r = 0; rows && r <= grid_.rowCount(); ++r) {
        setRowHeight(model_->qtRow(r), grid_.shownRowHeight(r));
    }
}

void GridView::applyLayout() {
    clearSpans();
    for (int32_t c = 0; c <= grid_.colCount(); ++c) {
        setColumnHidden(c, grid_.isColHidden(c));
    }
    for (int32_t r = 0; r <= grid_.rowCount(); ++r) {
        setRowHidden(model_->qtRow(r), grid_.isRowHidden(r));
    }
    applySizes(true);
    for (const CellRange& cr : grid_.coveredRanges()) {
        const int top = model_->qtRow(cr.top);
        setSpan(top, cr.left, model_->qtRow(cr.bottom) - top + 1, cr.right - cr.left + 1);
    }
    placeChildViews();
    updateFrozen();
    followCurrent();
}

GridView* GridView::childView(int32_t r) const {
    auto it = childViews_.find(grid_.childGrid(r));
    return it == childViews_.end() ? nullptr : it->second;
}

int GridView::contentHeight() const { return verticalHeader()->length() + 2 * frameWidth(); }

void GridView::placeChildViews() {
    std::map<const GridModel*, GridView*> placed;
    for (int32_t r : model_->expandedRows()) {
        GridModel* child = grid_.childGrid(r);
        GridView* view = nullptr;
        if (auto it = childViews_.find(child); it != childViews_.end()) {
            view = it->second;
            childViews_.erase(it);
        } else {
            view = new GridView(*child, clipboard_, viewport());
            view->setProperty(kChildGridView, true);
            // Named after its place, so that a user's tools (and the journeys) find it: the
            // grid under row 1 of "ctl201" is "ctl201.1".
            view->setObjectName(objectName() + QLatin1Char('.') + QString::number(r));
            view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        const int row = model_->qtRow(r) + 1;
        setSpan(row, 0, 1, model_->columnCount());
        setRowHidden(row, grid_.isRowHidden(r));
        setRowHeight(row, view->contentHeight());
        setIndexWidget(model_->index(row, 0), view);
        placed.emplace(child, view);
    }
    for (const auto& [child, view] : childViews_) {
        delete view; // its grid is being destroyed
    }
    childViews_ = std::move(placed);
}

void GridView::resizeChildRow(int32_t r) {
    if (GridView* view = childView(r)) {
        setRowHeight(model_->qtRow(r) + 1, view->contentHeight());
    }
}

void GridView::updateFrozen() {
    const int32_t rows = std::min(grid_.frozenRows(), grid_.rowCount() + 1);
    if (rows <= 0) {
        if (frozen_ != nullptr) {
            frozen_->hide();
            setVerticalScrollMode(ScrollPerItem);
        }
        return;
    }
    setVerticalScrollMode(ScrollPerPixel); // rows come to rest just below the frozen ones
    if (frozen_ == nullptr) {
        // A second view of the same model over the top rows, scrolled sideways with this one.
        frozen_ = new QTableView(this);
        frozen_->setModel(model_);
        frozen_->setSelectionModel(selectionModel());
        frozen_->horizontalHeader()->hide();
        frozen_->verticalHeader()->hide();
        frozen_->setFocusPolicy(Qt::NoFocus);
        frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setFrameShape(QFrame::NoFrame);
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, frozen_->horizontalScrollBar(),
                &QScrollBar::setValue);
        connect(frozen_, &QTableView::clicked, this, [this](const QModelIndex& at) {
            grid_.setCurrentCell(model_->gridRowOf(at), at.column());
        });
        frozen_->viewport()->installEventFilter(this);
    }
    frozen_->clearSpans();
    int height = 0;
    for (int q = 0; q < model_->rowCount(); ++q) {
        const int32_t r = model_->gridRow(q);
        const bool shown = r >= 0 && r < rows && !isRowHidden(q);
        frozen_->setRowHeight(q, rowHeight(q));
        frozen_->setRowHidden(q, !shown);
        height += shown ? rowHeight(q) : 0;
    }
    for (int32_t c = 0; c <= grid_.colCount(); ++c) {
        frozen_->setColumnHidden(c, isColumnHidden(c));
    }
    for (const CellRange& cr : grid_.coveredRanges()) {
        if (cr.top < rows) {
            const int top = model_->qtRow(cr.top);
            frozen_->setSpan(top, cr.left, model_->qtRow(cr.bottom) - top + 1,
                             cr.right - cr.left + 1);
        }
    }
    frozen_->resize(frozen_->width(), height);
    placeFrozen();
    frozen_->show();
}

void GridView::placeFrozen() {
    for (int32_t c = 0; c <= grid_.colCount(); ++c) {
        frozen_->setColumnWidth(c, columnWidth(c));
    }
    frozen_->setGeometry(viewport()->x(), viewport()->y(), viewport()->width(), frozen_->height());
    frozen_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

void GridView::updateGeometries() {
    QTableView::updateGeometries();
    reportScrollBarNeeds();
}

void GridView::reportScrollBarNeeds() {
    if (reportingBars_ || property(kChildGridView).toBool()) {
        return; // a child grid's view never shows scroll bars
    }
    // Showing or hiding a bar resizes the viewport, which may change the other bar's need:
    // report again until the needs settle (a bar shown never makes the content fit, so one
    // round per bar and one to see them settled).
    reportingBars_ = true;
    for (int round = 0; round < 3; ++round) {
        const bool horizontal = horizontalScrollBar()->maximum() > 0;
        const bool vertical = verticalScrollBar()->maximum() > 0;
        grid_.scrollBarsNeeded(horizontal, vertical);
        if (horizontal == (horizontalScrollBar()->maximum() > 0) &&
            vertical == (verticalScrollBar()->maximum() > 0)) {
            break;
        }
    }
    reportingBars_ = false;
}

void GridView::showScrollBars(ScrollBars which, bool show) {
    if (which != ScrollBars::Vertical) {
        setHorizontalScrollBarPolicy(barPolicy(show));
    }
    if (which != ScrollBars::Horizontal) {
        setVerticalScrollBarPolicy(barPolicy(show));
    }
}

void GridView::scrollBarAction(Qt::Orientation orientation, int action) {
    const auto known = std::ranges::find(kScrollActions, action, &ScrollAction::action);
    if (known == kScrollActions.end()) {
        return; // a drag or the wheel
    }
    // The bar moves its value only after this signal: let the view show the new place first.
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    bar->setValue(bar->sliderPosition());
    grid_.userScrolled(scrollDirection(orientation, known->forward), known->step);
}

void GridView::reportKeyScroll(int key, const QPoint& before) {
    const auto known = std::ranges::find(kScrollKeys, key, &ScrollKey::key);
    if (known == kScrollKeys.end()) {
        return;
    }
    const int across = horizontalScrollBar()->value() - before.x();
    const int down = verticalScrollBar()->value() - before.y();
    if (across != 0) {
        grid_.userScrolled(scrollDirection(Qt::Horizontal, across > 0), known->step);
    }
    if (down != 0) {
        grid_.userScrolled(scrollDirection(Qt::Vertical, down > 0), known->step);
    }
}

bool GridView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        // A filled last column or row follows the client area, the frozen rows its width.
        applySizes(grid_.fillsLastRow());
        if (frozen_ != nullptr && frozen_->isVisible()) {
            placeFrozen();
        }
    }
    return QTableView::viewportEvent(event);
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const int before = verticalOffset();
    QTableView::scrollTo(index, hint);
    if (frozen_ == nullptr || !frozen_->isVisible() || !index.isValid()) {
        return;
    }
    if (const int32_t r = model_->gridRowOf(index); r >= 0 && r < grid_.frozenRows()) {
        verticalScrollBar()->setValue(before); // always in view: only sideways
        return;
    }
    const int offset = verticalOffset();
    verticalScrollBar()->setValue(offsetShowingRow(rowViewportPosition(index.row()) + offset,
                                                   rowHeight(index.row()), offset,
                                                   frozen_->height(), viewport()->height()));
}

void GridView::followCurrent() {
    const QModelIndex want = model_->cellIndex(grid_.currentRow(), grid_.currentCol());
    if (want.isValid() && want != currentIndex()) {
        syncing_ = true;
        selectionModel()->setCurrentIndex(want, QItemSelectionModel::NoUpdate);
        syncing_ = false;
    }
}

void GridView::followEditor() {
    if (editorCheckPending_) {
        return;
    }
    // Once the user's own key or commit has run its course, only what code did remains.
    editorCheckPending_ = true;
    QTimer::singleShot(0, this, [this] {
        editorCheckPending_ = false;
        const QModelIndex at = currentIndex();
        QWidget* editor = state() == EditingState ? indexWidget(at) : nullptr;
        if (editor == nullptr) {
            return;
        }
        if (!grid_.editorActive()) {
            closeEditor(editor, QAbstractItemDelegate::NoHint);
            return;
        }
        const QString text = toQt(grid_.editorText());
        auto* edit = qobject_cast<QLineEdit*>(editor);
        auto* combo = qobject_cast<QComboBox*>(editor);
        if ((edit != nullptr && editorTextOf(*edit) != text) ||
            (combo != nullptr && combo->currentText() != text)) {
            itemDelegate()->setEditorData(editor, at);
        }
        dropCompared(edit, text);
    });
}

void GridView::followSelection() {
    if (syncing_) {
        return; // the change came from this view
    }
    QItemSelection shown;
    for (const CellRange& r : grid_.selection()) {
        shown.select(model_->cellIndex(r.top, r.left), model_->cellIndex(r.bottom, r.right));
    }
    syncing_ = true;
    selectionModel()->select(shown, QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (!syncing_ && current.isValid()) {
        // With a refused edit still open the cell may not be left: stay without asking again.
        // A row holding a child grid is never current.
        const int32_t r = model_->gridRowOf(current);
        if (r < 0 || grid_.editorActive() || !grid_.setCurrentCell(r, current.column())) {
            syncing_ = true;
            selectionModel()->setCurrentIndex(previous, QItemSelectionModel::NoUpdate);
            syncing_ = false;
            return;
        }
    }
    QTableView::currentChanged(current, previous);
}

void GridView::keyPressEvent(QKeyEvent* event) {
    const int32_t vk = virtualKeyOf(*event);
    if (vk != 0 && grid_.keyDown(vk, (event->modifiers() & Qt::ShiftModifier) != 0)) {
        return;
    }
    if ((event->matches(QKeySequence::Copy) && grid_.copyKey()) ||
        (event->matches(QKeySequence::Paste) && grid_.pasteKey())) {
        return;
    }
    if (event->matches(QKeySequence::Copy) && clipboard_ != nullptr) {
        const CellRange r = grid_.effectiveSelection().front();
        clipboard_->setText(grid_.copyText(r));
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        if (clipboard_ != nullptr) {
            clipboard_->setText(grid_.cutCells(grid_.effectiveSelection().front()));
        }
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        if (clipboard_ != nullptr && grid_.canPaste(clipboard_->hasText())) {
            grid_.pasteAtCurrent(clipboard_->text());
        }
        return;
    }
    const QPoint before(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QTableView::keyPressEvent(event);
    reportKeyScroll(event->key(), before);
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    QModelIndex to = QTableView::moveCursor(action, modifiers);
    if (to.isValid() && model_->gridRowOf(to) < 0) {
        // Over the row of a child grid to the next grid row in the same direction.
        const int step = to.row() > currentIndex().row() ? 1 : -1;
        const QModelIndex next = model_->index(to.row() + step, to.column());
        to = next.isValid() ? next : currentIndex();
    }
    return to;
}

void GridView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // A right click moves neither the current cell nor the selection: the right-click
        // hook reads them as they were and decides.
        event->accept();
        return;
    }
    const QPoint point = event->position().toPoint();
    const QModelIndex at = indexAt(point);
    const int32_t r = model_->gridRowOf(at);
    if (event->button() == Qt::LeftButton && r > 0 && at.column() == 0 && grid_.hasChildGrids() &&
        point.x() - visualRect(at).left() < kExpandButtonWidth) {
        if (grid_.isRowExpanded(r)) {
            grid_.collapseRow(r);
        } else {
            grid_.expandRow(r);
        }
        return;
    }
    if (event->button() == Qt::LeftButton && r >= 0 &&
        grid_.kindOf(r, at.column()) == CellKind::ExpandEdit &&
        point.x() - visualRect(at).left() < kExpandButtonWidth) {
        grid_.clickExpandButton(r, at.column());
        return;
    }
    if (event->button() == Qt::LeftButton && r >= 0 &&
        grid_.kindOf(r, at.column()) == CellKind::BitmapText) {
        const std::vector<PixelRect> buttons =
            cellButtonRects(pixelRect(visualRect(at)), int32_t(grid_.bitmapTextPictures().size()),
                            kPictureButtonSize);
        const auto hit = std::ranges::find_if(
            buttons, [&](const PixelRect& b) { return qtRect(b).contains(point); });
        if (hit != buttons.end()) {
            setFocus(); // an open editor leaves first and may refuse
            if (!grid_.editorActive()) {
                grid_.clickBitmapButton(r, at.column(), int32_t(hit - buttons.begin()));
            }
            return;
        }
    }
    if (event->button() == Qt::LeftButton && r >= 0 &&
        grid_.kindOf(r, at.column()) == CellKind::ButtonEdit &&
        cellButtonRect(visualRect(at)).contains(point)) {
        setFocus(); // an open editor leaves first and may refuse
        if (!grid_.editorActive()) {
            grid_.clickCellButton(r, at.column());
        }
        return;
    }
    if (event->button() == Qt::LeftButton && pressCell(at, event->modifiers())) {
        return;
    }
    QTableView::mousePressEvent(event);
    if (r >= 0 && event->button() == Qt::LeftButton && !grid_.editorActive()) {
        const CellKind kind = grid_.kindOf(r, at.column());
        if (kind == CellKind::Check || kind == CellKind::PushButton) {
            grid_.clickCell(r, at.column());
        }
    }
}

GridFindDialog* GridView::showFind(bool replace) {
    delete find_;
    find_ = new GridFindDialog(grid_, replace, this);
    find_->setAttribute(Qt::WA_DeleteOnClose);
    find_->show();
    return find_;
}

bool GridView::pressCell(const QModelIndex& at, Qt::KeyboardModifiers modifiers) {
    const int32_t r = model_->gridRowOf(at);
    const int32_t c = at.column();
    if (r < 0) {
        return false;
    }
    if ((modifiers & Qt::ShiftModifier) != 0) {
        setFocus();
        grid_.clickCell(r, c, true);
        return true;
    }
    if (r == 0 && c > 0) {
        setFocus();
        grid_.selectColumnByHeading(c);
        return true;
    }
    if (c == 0 && r > 0) {
        setFocus();
        grid_.selectRows(r, r);
        return true;
    }
    return false;
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
    if (frozen_ != nullptr && watched == frozen_->viewport() &&
        event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::RightButton) {
            return true; // as on the view's own cells
        }
        if (press->button() == Qt::LeftButton &&
            pressCell(frozen_->indexAt(press->position().toPoint()), press->modifiers())) {
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

std::optional<PixelRect> GridView::cellRectOf(int32_t r, int32_t c) const {
    const QModelIndex at = model_->cellIndex(r, c);
    // The frozen rows are shown by their own view over the top of this one's client area.
    const bool frozen = frozen_ != nullptr && frozen_->isVisible() && r < grid_.frozenRows();
    const QRect rect = frozen ? frozen_->visualRect(at).translated(frozen_->geometry().topLeft() -
                                                                   viewport()->geometry().topLeft())
                              : visualRect(at);
    if (!rect.isValid()) {
        return std::nullopt;
    }
    return pixelRect(rect); // the grid lines lie outside the cell's rectangle
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    if (const int32_t r = model_->gridRowOf(at); r >= 0) {
        grid_.doubleClick(r, at.column());
    }
    QTableView::mouseDoubleClickEvent(event);
}

void GridView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex at = indexAt(event->pos());
    if (const int32_t r = model_->gridRowOf(at); r >= 0) {
        grid_.rightClick(r, at.column(), false);
    }
}

void GridView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    if (syncing_) {
        return;
    }
    syncing_ = true;
    const QItemSelection all = selectionModel()->selection();
    grid_.clearSelection();
    if (all.size() == 1 && all.front().width() == 1 && all.front().height() == 1) {
        // Qt selects the cell a plain click or a cursor key makes current; the grid selects
        // nothing then, its current cell standing for the selection.
        syncing_ = false;
        return;
    }
    for (const QItemSelectionRange& r : all) {
        // Rows holding child grids are not the grid's: the range keeps the grid rows inside.
        const int32_t topOwner = model_->childOwner(r.top());
        const int32_t bottomOwner = model_->childOwner(r.bottom());
        const int32_t top = topOwner >= 0 ? topOwner + 1 : model_->gridRow(r.top());
        const int32_t bottom = bottomOwner >= 0 ? bottomOwner : model_->gridRow(r.bottom());
        if (top <= bottom) {
            grid_.select({top, r.left(), bottom, r.right()}, true);
        }
    }
    syncing_ = false;
}

} // namespace tbxui::qt
