#include "ui/qt/menus.h"

#include "ui/qt/qt_text.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

namespace tbxui::qt {

namespace {

// A hidden action marks where a range's items go; the items made from its fill carry the
// range's first id so that the next showing replaces them.
constexpr const char* kRangeMarker = "tbxRangeMarker";
constexpr const char* kRangeItem = "tbxRangeItem";
// The menu's own press that a release over one of its entries ends, and the mark of a menu
// that carries its guard.
constexpr const char* kPressedInside = "tbxPressedInside";
constexpr const char* kClickGuarded = "tbxClickGuarded";

// A menu opened by a press elsewhere (its title in the menu bar, its entry in the parent menu)
// chooses an entry only by a press and release of its own. Qt ends a press that opened a menu
// with a release over the entry below it once the pointer has moved a little (a drag of ten
// pixels, or six moves of a shaking hand), and the first entry lies just under the title: a
// title clicked a little low ran "1 Throughput" before the Run menu was even seen.
class MenuClickGuard final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu == nullptr) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Show:
            menu->setProperty(kPressedInside, false);
            break;
        case QEvent::MouseButtonPress:
            menu->setProperty(
                kPressedInside,
                menu->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()));
            break;
        case QEvent::MouseButtonRelease: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            const bool overEntry = menu->rect().contains(at) && menu->actionAt(at) != nullptr;
            if (overEntry && !menu->property(kPressedInside).toBool()) {
                return true; // the menu stays open for the user's own click
            }
            menu->setProperty(kPressedInside, false);
            break;
        }
        default:
            break;
        }
        return false;
    }
};

QAction* makeAction(QMenu& menu, const MenuItem& item, QAction* before) {
    if (item.isSeparator()) {
        return menu.insertSeparator(before);
    }
    if (!item.submenu.empty()) {
        auto* sub = new QMenu(toQt(item.text), &menu);
        return menu.insertMenu(before, sub);
    }
    auto* a = new QAction(toQt(item.text), &menu);
    a->setData(item.id);
    a->setEnabled(!item.greyed);
    a->setCheckable(item.checked);
    a->setChecked(item.checked);
    menu.insertAction(before, a);
    return a;
}

// With a table, a run of items of a range that has a fill becomes a marker; without one (a
// template already filled) every item is made as it is.
void addItems(QMenu& menu, const MenuTemplate& items, const CommandTable* commands) {
    for (auto it = items.begin(); it != items.end(); ++it) {
        const CommandRange* range = commands != nullptr ? commands->rangeOf(it->id) : nullptr;
        if (range != nullptr && range->fill) {
            QAction* marker = menu.addAction(QString());
            marker->setVisible(false);
            marker->setProperty(kRangeMarker, range->first);
            while (std::next(it) != items.end() && range->contains(std::next(it)->id)) {
                ++it;
            }
            continue;
        }
        QAction* a = makeAction(menu, *it, nullptr);
        if (a->menu() != nullptr) {
            addItems(*a->menu(), it->submenu, commands);
        }
    }
}

void refillRange(QMenu& menu, QAction* marker, const CommandTable& commands) {
    const auto first = CommandId(marker->property(kRangeMarker).toUInt());
    for (QAction* a : menu.actions()) {
        const QVariant owner = a->property(kRangeItem);
        if (owner.isValid() && owner.toUInt() == first) {
            // The menu is not showing yet: nothing refers to the old items. A submenu's entry
            // goes with the submenu that owns it.
            QObject* item = a;
            if (a->menu() != nullptr) {
                item = a->menu();
            }
            delete item;
        }
    }
    const CommandRange* range = commands.rangeOf(first);
    MenuTemplate filled = range->fill();
    for (MenuItem& item : filled) {
        item.greyed = item.greyed || commands.swallows(item.id);
        QAction* a = makeAction(menu, item, marker);
        a->setProperty(kRangeItem, first);
        if (a->menu() != nullptr) {
            addItems(*a->menu(), item.submenu, nullptr);
        }
    }
}

void applyStates(QMenu& menu, const CommandTable& commands) {
    for (QAction* a : menu.actions()) {
        if (a->property(kRangeMarker).isValid()) {
            refillRange(menu, a, commands);
        }
    }
    for (QAction* a : menu.actions()) {
        if (a->property(kRangeItem).isValid()) {
            continue;
        }
        if (a->menu() != nullptr) {
            applyStates(*a->menu(), commands);
            continue;
        }
        const auto id = CommandId(a->data().toUInt());
        if (id == 0 || !commands.has(id)) {
            continue;
        }
        const CommandState s = commands.state(id);
        a->setEnabled(s.enabled);
        a->setCheckable(s.checked || a->isCheckable());
        a->setChecked(s.checked);
        a->setVisible(s.visible);
    }
}

} // namespace

void guardMenuClicks(QMenu& menu) {
    QList<QMenu*> menus = menu.findChildren<QMenu*>();
    menus.prepend(&menu);
    for (QMenu* m : menus) {
        if (!m->property(kClickGuarded).toBool()) {
            m->setProperty(kClickGuarded, true);
            m->installEventFilter(new MenuClickGuard(m));
        }
    }
}

void fillMenu(QMenu& menu, const MenuTemplate& items, CommandTable& commands) {
    addItems(menu, items, &commands);
    guardMenuClicks(menu);
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu, &commands] {
        applyStates(menu, commands);
        guardMenuClicks(menu); // the submenus a range's fill made
    });
    QObject::connect(&menu, &QMenu::triggered, &menu,
                     [&commands](QAction* a) { commands.dispatch(CommandId(a->data().toUInt())); });
}

CommandId QtPopupMenus::exec(const MenuTemplate& items, const QPoint& at) {
    MenuTemplate shown = items;
    if (commands_ != nullptr) {
        applyCommandStates(shown, *commands_);
    }
    QMenu menu;
    addItems(menu, shown, nullptr);
    QAction* chosen = menu.exec(at);
    return chosen != nullptr ? CommandId(chosen->data().toUInt()) : 0;
}

CommandId QtPopupMenus::popup(const MenuTemplate& items) { return exec(items, QCursor::pos()); }

CommandId QtPopupMenus::popupAt(const MenuTemplate& items, ScreenPoint at) {
    return exec(items, QPoint(at.x, at.y));
}

std::optional<PixelRect> WidgetPlaces::screenRect(ControlId id) const {
    const QWidget* w = widgetOf_ ? widgetOf_(id) : nullptr;
    if (w == nullptr || !w->isVisible()) {
        return std::nullopt;
    }
    const QPoint topLeft = w->mapToGlobal(QPoint(0, 0));
    return PixelRect{topLeft.x(), topLeft.y(), topLeft.x() + w->width(), topLeft.y() + w->height()};
}

} // namespace tbxui::qt
