#include "ui/qt/menus.h"

#include "ui/qt/qt_text.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace tbxui::qt {

namespace {

void addItems(QMenu& menu, const MenuTemplate& items) {
    for (const MenuItem& item : items) {
        if (item.isSeparator()) {
            menu.addSeparator();
        } else if (!item.submenu.empty()) {
            addItems(*menu.addMenu(toQt(item.text)), item.submenu);
        } else {
            QAction* a = menu.addAction(toQt(item.text));
            a->setData(item.id);
            a->setEnabled(!item.greyed);
            a->setCheckable(item.checked);
            a->setChecked(item.checked);
        }
    }
}

void applyStates(QMenu& menu, const CommandTable& commands) {
    for (QAction* a : menu.actions()) {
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

void fillMenu(QMenu& menu, const MenuTemplate& items, CommandTable& commands) {
    addItems(menu, items);
    QObject::connect(&menu, &QMenu::aboutToShow, &menu,
                     [&menu, &commands] { applyStates(menu, commands); });
    QObject::connect(&menu, &QMenu::triggered, &menu,
                     [&commands](QAction* a) { commands.dispatch(CommandId(a->data().toUInt())); });
}

CommandId QtPopupMenus::popup(const MenuTemplate& items) {
    MenuTemplate shown = items;
    applyCommandStates(shown, commands_);
    QMenu menu;
    addItems(menu, shown);
    QAction* chosen = menu.exec(QCursor::pos());
    return chosen != nullptr ? CommandId(chosen->data().toUInt()) : 0;
}

} // namespace tbxui::qt
