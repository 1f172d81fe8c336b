/*
 * Shows the bar models as Qt widgets and passes clicks back to them. Each view registers as its
 * model's observer, fills itself once through barChanged and is refreshed by the same method
 * whenever the model reports a change; its destructor unregisters it, so the model must outlive
 * the view. The widgets carry object names made from a key, id or index, by which later calls find
 * them again. The shortcut bar rebuilds its contents on each change, while the other views update
 * the widgets they have.
 */
#include "ui/qt/bar_views.h"

#include "ui/core/splash.h"
#include "ui/qt/image_list_qt.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/widgets.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace tbxui::qt {

ShortcutBarView::ShortcutBarView(ShortcutBar& bar, QWidget* parent)
    : QWidget(parent), bar_(bar), groups_(new QVBoxLayout), list_(new QListWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups_);
    layout->addWidget(list_, 1);
    // The row in the list equals the item's index in the active group, because barChanged adds the
    // items in the model's order.
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { bar_.clickItem(list_->row(item)); });
    bar_.addObserver(this);
    // The model asks this view for item and button positions until the destructor takes the
    // pointer back.
    bar_.setGeometry(this);
    barChanged();
}

ShortcutBarView::~ShortcutBarView() {
    bar_.setGeometry(nullptr);
    bar_.removeObserver(this);
}

namespace {

BarRect barRectOf(const QRect& r) { return BarRect{r.left(), r.top(), r.width(), r.height()}; }

} // namespace

// The rectangle is in the coordinates of the list's viewport and follows its scrolling. An index
// outside the list gives nothing.
std::optional<BarRect> ShortcutBarView::itemRect(int32_t index) const {
    const QListWidgetItem* item = list_->item(index);
    if (item == nullptr) {
        return std::nullopt;
    }
    return barRectOf(list_->visualItemRect(item));
}

std::optional<BarRect> ShortcutBarView::groupButtonRect(int32_t group) const {
    const auto* button = findChild<QPushButton*>(QStringLiteral("group%1").arg(group));
    if (button == nullptr) {
        return std::nullopt;
    }
    // The button lies outside the list, so its position is converted to the viewport's coordinates
    // to match itemRect. A button at y 0 above a viewport that starts at y 60 gets y -60.
    const QPoint at =
        button->mapTo(this, QPoint(0, 0)) - list_->viewport()->mapTo(this, QPoint(0, 0));
    return barRectOf(QRect(at, button->size()));
}

bool ShortcutBarView::scrollItemIntoView(int32_t index) {
    QListWidgetItem* item = list_->item(index);
    if (item == nullptr) {
        return false;
    }
    list_->scrollToItem(item);
    // An item that is only partly visible counts as shown.
    return list_->viewport()->rect().intersects(list_->visualItemRect(item));
}

void ShortcutBarView::focusList() { list_->setFocus(Qt::OtherFocusReason); }

void ShortcutBarView::barChanged() {
    // takeAt hands over the layout item but not its widget, so both are deleted; the loop ends
    // when the layout is empty and takeAt gives null.
    while (QLayoutItem* item = groups_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int32_t g = 0; g < bar_.groupCount(); ++g) {
        auto* button = new QPushButton(toQt(bar_.groupName(g)), this);
        // groupButtonRect finds the button by this name.
        button->setObjectName(QStringLiteral("group%1").arg(g));
        button->setCheckable(true);
        button->setChecked(g == bar_.activeGroup());
        // Deferred: the switch rebuilds these buttons, the clicked one among them.
        connect(button, &QPushButton::clicked, this, [this, g] {
            // The group number is captured by value, as the loop has moved on by the time of the
            // click. With the view as context, a queued call is dropped if the view is destroyed
            // first.
            QMetaObject::invokeMethod(
                this,
                [this, g] {
                    // The click has already toggled the button. When the model refuses the switch,
                    // the rebuild puts the check mark back on the active group.
                    if (!bar_.setActiveGroup(g)) {
                        barChanged();
                    }
                },
                Qt::QueuedConnection);
        });
        groups_->addWidget(button);
    }
    // A negative active group means that there is none: the list then stays empty and has the
    // default background.
    const auto background =
        bar_.activeGroup() >= 0 ? bar_.groupBackground(bar_.activeGroup()) : std::nullopt;
    QPalette colours = list_->palette();
    // The application's own colour is set when the group has none, or the colour of the group
    // shown before would remain.
    colours.setColor(QPalette::Base, background ? toQColor(*background)
                                                : QApplication::palette().color(QPalette::Base));
    list_->setPalette(colours);
    // Keeps the list from sending its own signals while it is emptied and refilled; it lasts until
    // the end of the method.
    const QSignalBlocker block(list_);
    list_->clear();
    if (bar_.activeGroup() >= 0) {
        const ImageList* images = bar_.groupShownImages(bar_.activeGroup());
        for (const ShortcutItem& item : bar_.items(bar_.activeGroup())) {
            // Giving the list as parent also appends the row to it.
            auto* row = new QListWidgetItem(toQt(item.text), list_);
            if (images != nullptr) {
                row->setIcon(iconOf(*images, item.image));
            }
        }
        if (images != nullptr) {
            list_->setIconSize(QSize(images->size(), images->size()));
        }
    }
}

ToolBarView::ToolBarView(ToolBar& tools, QWidget* parent) : QToolBar(parent), tools_(tools) {
    tools_.addObserver(this);
    barChanged();
}

ToolBarView::~ToolBarView() { tools_.removeObserver(this); }

// Widgets are looked up by key and made only when missing, so repeated calls update the same
// buttons and connect each of them once.
void ToolBarView::barChanged() {
    if (tools_.images() != nullptr) {
        setIconSize(QSize(tools_.images()->size(), tools_.images()->size()));
    }
    for (const ToolButton& b : tools_.buttons()) {
        const QString key = toQt(b.key);
        if (b.textBox) {
            auto* box = findChild<QLineEdit*>(key);
            if (box == nullptr) {
                box = new QLineEdit(this);
                box->setObjectName(key);
                box->setReadOnly(true);
                box->setFrame(false);
                box->setFocusPolicy(Qt::NoFocus);
                // A widget in a tool bar is shown and hidden through the action addWidget returns,
                // not by the widget itself, so the action is kept with the box for later calls.
                box->setProperty("toolAction", QVariant::fromValue(addWidget(box)));
            }
            box->setText(toQt(b.text));
            box->property("toolAction").value<QAction*>()->setVisible(b.visible);
            continue;
        }
        QAction* action = findChild<QAction*>(key);
        if (action == nullptr) {
            action = addAction(key);
            action->setObjectName(key);
            // The key is copied into the handler because `b` refers to the model's list, which may
            // change before the click.
            connect(action, &QAction::triggered, this, [this, k = b.key] { tools_.click(k); });
        }
        action->setIcon(tools_.images() != nullptr ? iconOf(*tools_.images(), b.image) : QIcon());
        action->setToolTip(toQt(b.toolTip));
        action->setEnabled(b.enabled);
        action->setVisible(b.visible);
    }
}

CommandToolBarView::CommandToolBarView(CommandToolBar& tools, QWidget* parent)
    : QToolBar(parent), tools_(tools) {
    auto* idle = new QTimer(this);
    // The timer only asks the model to bring its states up to date; the buttons change when the
    // model then calls barChanged. As a child of the view, the timer ends with it.
    connect(idle, &QTimer::timeout, this, [this] { tools_.updateStates(); });
    idle->start(kUpdateMs);
    tools_.addObserver(this);
    barChanged();
}

void CommandToolBarView::addNewActions() {
    const std::vector<CommandButton>& buttons = tools_.buttons();
    // Starts where the last call stopped: with 3 buttons built and 5 in the model, only indexes 3
    // and 4 are added. This keeps barChanged from adding the same action twice.
    for (size_t i = builtButtons_; i < buttons.size(); ++i) {
        const CommandButton& b = buttons[i];
        if (b.isSeparator()) {
            addSeparator();
            continue;
        }
        QAction* action = addAction(toQt(b.toolTip));
        action->setObjectName(QStringLiteral("command%1").arg(b.id));
        action->setData(b.id);
        action->setToolTip(toQt(b.toolTip));
        // The states are updated right after the command, so the bar does not wait up to 200 ms
        // for the timer to show its effect.
        connect(action, &QAction::triggered, this, [this, id = b.id] {
            tools_.click(id);
            tools_.updateStates();
        });
    }
    builtButtons_ = buttons.size();
}

CommandToolBarView::~CommandToolBarView() { tools_.removeObserver(this); }

void CommandToolBarView::barChanged() {
    addNewActions(); // buttons added after the view was made (the frame defines its bar late)
    if (tools_.images() != nullptr) {
        setIconSize(QSize(tools_.images()->size(), tools_.images()->size()));
    }
    for (const CommandButton& b : tools_.buttons()) {
        if (b.isSeparator()) {
            continue;
        }
        // The result is used without a null check, which holds because addNewActions has run first
        // and named an action for each button that is no separator.
        QAction* action = findChild<QAction*>(QStringLiteral("command%1").arg(b.id));
        action->setIcon(tools_.images() != nullptr ? iconOf(*tools_.images(), b.image) : QIcon());
        action->setEnabled(b.state.enabled);
        // An action becomes checkable the first time its state is checked and stays so. This must
        // come before setChecked, which has no effect on an action that is not checkable. Neither
        // call emits triggered, so a refresh does not run the command.
        action->setCheckable(b.state.checked || action->isCheckable());
        action->setChecked(b.state.checked);
        action->setVisible(b.state.visible);
    }
}

StatusBarView::StatusBarView(StatusBar& status, QWidget* parent)
    : QStatusBar(parent), status_(status) {
    // A panel is its picture (hidden while it has none) followed by its text.
    for (int32_t i = 0; i < status_.panelCount(); ++i) {
        auto* box = new QWidget(this);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        auto* picture = new QLabel(box);
        picture->setObjectName(QStringLiteral("picture%1").arg(i));
        picture->setProperty("picture", 0);
        picture->hide();
        auto* label = new ElidedLabel(box); // a long text is cut short, the window kept
        label->setObjectName(QStringLiteral("panel%1").arg(i));
        row->addWidget(picture);
        row->addWidget(label, 1);
        // The first panel takes the spare width. Permanent widgets are not covered by the status
        // bar's temporary messages.
        addPermanentWidget(box, i == 0 ? 1 : 0);
    }
    status_.addObserver(this);
    barChanged();
}

StatusBarView::~StatusBarView() { status_.removeObserver(this); }

void StatusBarView::barChanged() {
    for (int32_t i = 0; i < status_.panelCount(); ++i) {
        const StatusPanel& p = status_.panel(i);
        auto* label = findChild<QLabel*>(QStringLiteral("panel%1").arg(i));
        label->setText(toQt(p.text));
        // Set on the box around both labels, so the tip shows over the picture as well as the
        // text.
        label->parentWidget()->setToolTip(toQt(p.toolTip));
        auto* picture = findChild<QLabel*>(QStringLiteral("picture%1").arg(i));
        // The number of the picture shown is kept in a property, with 0 for none. An unchanged one
        // is skipped, which saves loading and painting it again on every text change.
        if (picture->property("picture").toInt() == p.picture) {
            continue;
        }
        // A new picture is painted at once, not when the event loop comes round.
        picture->setProperty("picture", p.picture);
        picture->setPixmap(p.picture != 0 ? QPixmap(toQt(imagePath(p.picture))) : QPixmap());
        picture->setVisible(p.picture != 0);
        picture->repaint();
    }
}

} // namespace tbxui::qt
