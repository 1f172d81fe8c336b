/*
 * Draws the rows of a check list box in the Qt item view that the control binder made for it, and
 * guards that view's selection. ShowCheckList finds the view by the box's id and gives it a
 * delegate, which asks the box for the row's check, enabled state, colours and icon at each paint,
 * so a change in the box needs only a repaint. For an icon box an event filter also runs the box's
 * store before a press or key reaches the view. Delegate and filter hold plain references, so the
 * box must outlive both.
 */
#include "qt/check_list_view.h"

#include "core/test_list.h"
#include "ui/core/splash.h"
#include "ui/qt/qt_text.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace wickmere::qt {

namespace {

QColor qtColour(const tbxui::Rgb& rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

// A picture that cannot be loaded gives a null pixmap, not an error; paint tests for that before
// it draws the check strip.
QPixmap snapInPicture(int32_t resource) {
    return QPixmap(tbxui::qt::toQt(tbxui::imagePath(kImageBase + resource)));
}

QPixmap iconPicture(const IconCheckListBox& list, uint32_t number) {
    return QPixmap(tbxui::qt::toQt(tbxui::imagePath(list.IconBase() + int32_t(number))));
}

} // namespace

// The check strip is loaded once, here, so its picture has to be registered before the delegate is
// made.
CheckListDelegate::CheckListDelegate(const CheckListBox& list, const IconCheckListBox* icons,
                                     QObject* parent)
    : QStyledItemDelegate(parent), list_(list), icons_(icons),
      checks_(snapInPicture(kCheckBitmap)) {}

QSize CheckListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const QSize text = QStyledItemDelegate::sizeHint(option, index);
    const int height =
        CheckListBox::MinimumItemHeight(true, std::max(option.fontMetrics.height(), 0));
    // Icon room is reserved for the whole list as soon as the box shows icons, even for a row
    // whose own icon number is 0.
    const int iconRoom = icons_ != nullptr && icons_->IconsShown() ? kSmallIconWidth + 4 : 0;
    return {text.width() + CheckListBox::GetCheckWidth() + CheckListBox::kCheckGap + iconRoom,
            std::max({height, text.height(), iconRoom > 0 ? kSmallIconWidth + 2 : 0})};
}

void CheckListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const int32_t row = index.row();
    const QRect item = option.rect;
    const bool listEnabled = (option.state & QStyle::State_Enabled) != 0;
    // A row counts as enabled only if both the list and the row are; a disabled row is not drawn
    // as selected even when the view has it selected.
    const bool enabled = listEnabled && list_.IsEnabled(row) != 0;
    const bool selected = enabled && (option.state & QStyle::State_Selected) != 0;
    const QPalette& palette = option.palette;

    // What a plain box uses: no background of its own and icon 0, which means no icon. An icon box
    // replaces all three values.
    IconCheckListBox::ItemColours colours{
        enabled ? tbxui::Rgb{0, 0, 0} : IconCheckListBox::kDisabledText, std::nullopt, 0};
    if (icons_ != nullptr) {
        colours = icons_->ItemDrawing(row);
    }
    // Selection wins over the box's own background, and that wins over the palette's base colour.
    const QColor background = selected             ? palette.color(QPalette::Highlight)
                              : colours.background ? qtColour(*colours.background)
                                                   : palette.color(QPalette::Base);
    painter->save();
    painter->fillRect(item, background);

    // The check image of the item's state, moved past the icon when the item has one.
    const int checkWidth = CheckListBox::GetCheckWidth();
    const int checkHeight = CheckListBox::GetCheckHeight();
    int checkLeft = item.left() + 1;
    if (colours.icon != 0) {
        checkLeft += kSmallIconWidth + CheckListBox::kCheckGap;
    }
    // Centres the image below a 1 pixel margin: a 20 pixel row with a 13 pixel image starts it at
    // 1 + 3 = 4. The max keeps a low row from pushing it above the top.
    const QRect check(checkLeft, item.top() + 1 + std::max(0, (item.height() - checkHeight) / 2),
                      checkWidth, checkHeight);
    // The state picks the image by offset, so state 2 starts at 2 * checkWidth; clamping keeps the
    // source rectangle inside the strip.
    const int state = std::clamp(list_.GetCheck(row), 0, kCheckImages - 1);
    if (!checks_.isNull()) {
        painter->drawPixmap(check, checks_, QRect(state * checkWidth, 0, checkWidth, checkHeight));
    } else {
        painter->setPen(Qt::black);
        // A one-pixel pen draws the right and bottom edges just outside the rectangle, hence the
        // -1.
        painter->drawRect(check.adjusted(0, 0, -1, -1));
    }

    int textLeft = item.left() + checkWidth + CheckListBox::kCheckGap;
    if (colours.icon != 0) {
        const QPixmap icon = iconPicture(*icons_, colours.icon);
        painter->drawPixmap(QRect(item.left() + 1, item.top() + IconCheckListBox::kIconTop,
                                  kSmallIconWidth, kSmallIconWidth),
                            icon);
        textLeft += kSmallIconWidth + IconCheckListBox::kIconGap;
    }
    const QRect text(textLeft, item.top(), item.right() - textLeft, item.height());
    if (selected) {
        painter->fillRect(text, palette.color(QPalette::Highlight));
    }
    painter->setPen(selected ? palette.color(QPalette::HighlightedText) : qtColour(colours.text));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    painter->restore();
}

namespace {

// Runs the box's store before the list view takes a left press, a double click or a key.
class SelectionChangeGuard final : public QObject {
public:
    SelectionChangeGuard(const IconCheckListBox& list, QObject* parent)
        : QObject(parent), list_(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
                break;
            }
            [[fallthrough]];
        case QEvent::KeyPress:
            if (!list_.StoreBeforeSelectionChange()) {
                // True tells Qt that the event is dealt with, so the view never sees it and the
                // selection stays.
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const IconCheckListBox& list_;
};

} // namespace

void ShowCheckList(tbxui::qt::ControlBinder& binder, const CheckListBox& list,
                   const IconCheckListBox* icons) {
    // A box without a widget, or with one that is no item view, gives null here and is left as it
    // is.
    auto* view = qobject_cast<QAbstractItemView*>(binder.widget(list.Id()));
    if (view == nullptr) {
        return;
    }
    // The view does not take ownership of a delegate; passing it as the parent is what gets the
    // delegate deleted.
    view->setItemDelegate(new CheckListDelegate(list, icons, view));
    if (icons != nullptr) {
        // Qt sends mouse events to the viewport and keys to the view, so one guard watches both.
        // The filter installed last runs first, which puts the guard ahead of filters already
        // there.
        auto* guard = new SelectionChangeGuard(*icons, view);
        view->viewport()->installEventFilter(guard); // the presses
        view->installEventFilter(guard);             // the keys
    }
}

} // namespace wickmere::qt
