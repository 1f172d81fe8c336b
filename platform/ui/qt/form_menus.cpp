/*
 * Turns a tree of menu items into Qt actions and reports the chosen one by its name and index.
 * addItems makes one action per item, separators included, and applyState fills in caption and
 * states, both then and on later changes. updateItems finds an item's action by position alone, so
 * the model must keep the number and order of its items. The menu bar view passes a choice on to
 * the model, while the pop-up returns it to its caller.
 */
#include "ui/qt/form_menus.h"

#include "ui/qt/menus.h"
#include "ui/qt/qt_text.h"

#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace tbxui::qt {

namespace {

// A negative index means a plain name; "open" with index 2 becomes "open(2)".
QString actionName(const FormMenuItem& item) {
    return item.index < 0 ? toQt(item.name)
                          : toQt(item.name) + QStringLiteral("(%1)").arg(item.index);
}

void applyState(QAction& action, const FormMenuItem& item) {
    if (!item.isSeparator()) {
        action.setText(toQt(item.caption));
    }
    action.setEnabled(item.enabled);
    action.setVisible(item.visible);
    // Checkable is switched on with the first check and stays on, so a later unchecked state
    // clears the mark of the same action.
    action.setCheckable(item.checked || action.isCheckable());
    action.setChecked(item.checked);
    action.setShortcut(QKeySequence(toQt(item.shortcut)));
}

// Adds one action per item, each remembering its name and index.
void addItems(QWidget& menu, const std::vector<FormMenuItem>& items) {
    for (const FormMenuItem& item : items) {
        QAction* action = nullptr;
        if (item.isSeparator()) {
            action = new QAction(&menu);
            action->setSeparator(true);
        } else if (!item.items.empty()) {
            auto* sub = new QMenu(toQt(item.caption), &menu);
            addItems(*sub, item.items);
            // The sub-menu is owned by its parent menu, and its own action stands for the item
            // among the siblings.
            action = sub->menuAction();
        } else {
            action = new QAction(toQt(item.caption), &menu);
        }
        action->setObjectName(actionName(item));
        // choiceOf reads the name and index back from these properties rather than taking the
        // object name apart.
        action->setProperty("menuName", toQt(item.name));
        action->setProperty("menuIndex", item.index);
        applyState(*action, item);
        menu.addAction(action);
    }
}

// Walks the actions beside the items they were made from.
void updateItems(const QList<QAction*>& actions, const std::vector<FormMenuItem>& items) {
    for (qsizetype i = 0; i < actions.size() && size_t(i) < items.size(); ++i) {
        applyState(*actions[i], items[size_t(i)]);
        if (QMenu* sub = actions[i]->menu()) {
            updateItems(sub->actions(), items[size_t(i)].items);
        }
    }
}

// Separators and the titles of sub-menus are no choices, so callers can pass in whatever
// findChildren returns.
std::optional<FormMenuChoice> choiceOf(const QAction* action) {
    if (action == nullptr || action->menu() != nullptr || action->isSeparator()) {
        return std::nullopt;
    }
    return FormMenuChoice{fromQt(action->property("menuName").toString()),
                          action->property("menuIndex").toInt()};
}

} // namespace

FormMenuBarView::FormMenuBarView(FormMenuBar& menus, QMenuBar& bar)
    : QObject(&bar), menus_(menus), bar_(bar) {
    addItems(bar_, menus_.menus());
    for (QMenu* menu : bar_.findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        guardMenuClicks(*menu);
    }
    // The search goes through all levels, so entries of nested sub-menus are connected too. The
    // choice is copied here, once, because updates leave name and index alone.
    for (QAction* action : bar_.findChildren<QAction*>()) {
        if (const auto choice = choiceOf(action)) {
            connect(action, &QAction::triggered, this,
                    [this, c = *choice] { menus_.choose(c.name, c.index); });
        }
    }
    menus_.addObserver(this);
}

FormMenuBarView::~FormMenuBarView() { menus_.removeObserver(this); }

void FormMenuBarView::menusChanged() { updateItems(bar_.actions(), menus_.menus()); }

std::optional<FormMenuChoice> QtFormMenuPopup::popup(const FormMenuItem& menu) {
    QMenu shown;
    addItems(shown, menu.items);
    guardMenuClicks(shown);
    // Sub-menu items do not come back from exec(): each action reports itself.
    std::optional<FormMenuChoice> chosen;
    // The handler writes to a local by reference, which holds because exec() returns before the
    // local goes. Closing the menu without a choice leaves it empty.
    for (QAction* action : shown.findChildren<QAction*>()) {
        QObject::connect(action, &QAction::triggered, &shown, [&chosen, action, &shown] {
            chosen = choiceOf(action);
            shown.close();
        });
    }
    shown.exec(QCursor::pos());
    return chosen;
}

} // namespace tbxui::qt
