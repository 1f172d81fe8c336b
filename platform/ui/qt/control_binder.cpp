/*
 * Keeps Qt widgets and a ControlSet in step, in both directions, and builds forms from the set's
 * layout description. A change in the model arrives at controlChanged, which calls push to write
 * the control's whole state into its widget with the widget's signals blocked. What the user does
 * arrives through the connections of connectUser and through eventFilter, and goes to the model's
 * user... methods; where the model may decide otherwise than Qt did, a push afterwards puts its
 * answer on screen. buildForm walks the layout tree, creates each control's widget on the way, and
 * records labels, group boxes and stacks that must show or hide with a control. widgets_ ties
 * control numbers to widgets and is what the other methods look things up in.
 */
#include "ui/qt/control_binder.h"

#include "ui/core/data_exchange.h"
#include "ui/core/splash.h"
#include "ui/core/wipe_text.h"
#include "ui/qt/image_list_qt.h"
#include "ui/qt/keys.h"
#include "ui/qt/password_keys.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/spin_button.h"
#include "ui/qt/stack_box.h"
#include "ui/qt/tab_rows.h"
#include "ui/qt/widgets.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <vector>

namespace tbxui::qt {

namespace {

// An edit that may come to hold a password: its typing then stays out of Qt's undo history.
QLineEdit* lineEdit(QWidget* parent) {
    // The history setting is made at creation, before any text can reach the edit, because whether
    // the control is a password is read from the state at each push and may change later.
    auto* edit = new QLineEdit(parent);
    KeepTypingOutOfHistory(edit);
    return edit;
}

// The flags read here (multiLine, hyperlink, notify, elided, tabsPerRow and so on) choose the
// widget's class once. A later push only writes properties into the widget it finds, so a change
// of such a flag does not swap the class. Among statics the first matching flag wins: one with
// both hyperlink and notify set becomes a HyperLinkLabel.
QWidget* makeWidget(ControlKind kind, const ControlState& s, QWidget* parent) {
    switch (kind) {
    case ControlKind::Edit:
        if (s.multiLine) {
            return new QPlainTextEdit(parent);
        }
        return lineEdit(parent);
    case ControlKind::Static:
        if (s.hyperlink) {
            return new HyperLinkLabel(parent);
        }
        if (s.notify) {
            return new ClickLabel(parent);
        }
        if (s.elided) {
            return new ElidedLabel(parent);
        }
        return new QLabel(parent);
    case ControlKind::Button:
        return new QPushButton(parent);
    case ControlKind::Check: {
        auto* box = new WrapCheckBox(parent);
        box->setTristate(s.tristate);
        return box;
    }
    case ControlKind::Radio: {
        auto* radio = new QRadioButton(parent);
        radio->setAutoExclusive(false); // the control set keeps the group
        return radio;
    }
    case ControlKind::Combo:
    case ControlKind::ComboList: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(kind == ControlKind::Combo);
        // Without this, Enter in an editable combo would add the typed text to the drop-down as a
        // new item, and the items would no longer match the model's.
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (combo->isEditable()) {
            // The edit is replaced before the completer is removed, since QComboBox gives an edit
            // it receives a default completer.
            combo->setLineEdit(new ComboLineEdit(combo));
            combo->setCompleter(nullptr); // the box holds what was typed, completed by nothing
        }
        return combo;
    }
    case ControlKind::List:
        return new QListWidget(parent);
    case ControlKind::Spin:
        return new WideSpinBox(parent);
    case ControlKind::DateTime: {
        auto* date = new QDateEdit(parent);
        date->setLocale(QLocale::c()); // plain digits, whatever the user's locale
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return date;
    }
    case ControlKind::IpAddress:
        return new IpAddressEdit(parent);
    case ControlKind::Progress:
        return new QProgressBar(parent);
    case ControlKind::Slider:
        return new QSlider(Qt::Horizontal, parent);
    case ControlKind::Tree: {
        auto* tree = new QTreeWidget(parent);
        tree->setHeaderHidden(true);
        return tree;
    }
    case ControlKind::Tab:
        // With no limit of tabs per row a single bar is enough; any positive number selects the
        // widget that lays tabs out in several rows. push and connectUser have a branch for each
        // of the two classes.
        if (s.tabsPerRow > 0) {
            return new TabRows(s.tabsBelow, parent);
        }
        return new VetoTabBar(parent);
    case ControlKind::SpinButton:
        return new SpinButton(parent);
    }
    // Reached for a kind the switch does not list. Callers can therefore rely on getting a widget,
    // never nullptr.
    return new QWidget(parent);
}

// The model counts in 64 bits, Qt's sliders and progress bars in int. An out-of-range number stops
// at the nearest end instead of wrapping: 5000000000 becomes 2147483647.
int clampToInt(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// Lines end in CR LF in the model and in LF in Qt's text documents.
QString toLines(const std::string& text) {
    // "a\r\nb" becomes "a\nb" here, and fromLines turns it back into "a\r\nb". push compares texts
    // in the model's form, so this round trip is what lets it see that nothing changed.
    return toQt(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// replace() works in place, so it is run on a copy and the caller's text stays as it was.
std::string fromLines(const QString& text) {
    return fromQt(QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

// The caret at the model's selection start, whose count includes the CRs Qt does not hold.
// A box of whole lines: none wraps, and the box is at least as wide as its longest line
// beside its vertical scroll bar, as far as two thirds of the screen's width (the most a window
// takes of itself); a longer line scrolls sideways.
void fitLongestLine(QPlainTextEdit* lines) {
    lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Measured in the widget's current font, so push has to set the font before it calls this.
    int widest = 0;
    for (const QString& line : lines->toPlainText().split(QLatin1Char('\n'))) {
        widest = std::max(widest, lines->fontMetrics().horizontalAdvance(line));
    }
    // The frame, the document's margin and one spare pixel count on both sides: a frame of 1 and a
    // margin of 4 give 2 * (1 + 4 + 1) = 12 pixels.
    const int margins = 2 * (lines->frameWidth() + int(lines->document()->documentMargin()) + 1);
    const int scrollBar = lines->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lines);
    // On a screen with 1920 usable pixels the minimum width goes no higher than 1280. It is a
    // minimum only, so a layout may still make the box wider.
    const int most = lines->screen()->availableGeometry().width() * 2 / 3;
    lines->setMinimumWidth(std::min(widest + margins + scrollBar, most));
}

// The start is held between 0 and the text's length, then the CRs before it are taken off. In
// "ab\r\ncd" a start of 4 has one CR before it and gives Qt position 3, the "c". Only a caret is
// placed; the selection's length is not used.
void pushCaret(QPlainTextEdit* lines, const ControlState& s) {
    const auto start = std::min(size_t(std::max(s.selStart, 0)), s.text.size());
    const auto crs = std::count(s.text.begin(), s.text.begin() + ptrdiff_t(start), '\r');
    QTextCursor cursor = lines->textCursor();
    cursor.setPosition(int(start - size_t(crs)));
    lines->setTextCursor(cursor);
    lines->ensureCursorVisible();
}

// Compares the number of items and their texts, in order. Pictures are not compared, which is why
// pushItems refills a combo with images on each push.
bool showsItems(const QComboBox* combo, const ControlState& s) {
    if (combo->count() != int(s.items.size())) {
        return false;
    }
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) != toQt(s.items[size_t(i)].text)) {
            return false;
        }
    }
    return true;
}

// The items are refilled only when they changed, and the edit text set only when it differs:
// either would put the caret of a box the user is typing in at the end.
void pushItems(QComboBox* combo, const ControlState& s) {
    if (!showsItems(combo, s) || s.images != nullptr) {
        combo->clear();
        for (const ListItem& item : s.items) {
            combo->addItem(s.images != nullptr ? iconOf(*s.images, item.image) : QIcon(),
                           toQt(item.text));
        }
    }
    if (s.images != nullptr) {
        combo->setIconSize(QSize(s.images->size(), s.images->size()));
    }
    // Filling an empty combo makes Qt choose the first item, so the index is set after the items.
    if (combo->currentIndex() != s.selection) {
        combo->setCurrentIndex(s.selection); // -1 stays -1: Qt's auto-selection is undone
    }
    // Comes last, because clearing the items and changing the index both rewrite the text of the
    // edit. The model's text, which may match no item, then has the final word.
    if (combo->isEditable() && combo->currentText() != toQt(s.text)) {
        combo->setEditText(toQt(s.text));
    }
}

void pushList(QListWidget* list, const ControlState& s) {
    // Read before clear(), which drops the current row. For multi-selection the row is put back
    // below if the new list still has it: row 4 is kept in a list of six, but a list of three
    // falls back to the model's selection.
    const int caret = list->currentRow(); // lists with several selected items keep it
    list->clear();
    // The mode is set before rows are selected, since it decides how many of them may be selected
    // together.
    list->setSelectionMode(!s.multiSelect     ? QAbstractItemView::SingleSelection
                           : s.extendedSelect ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::MultiSelection);
    for (const ListItem& item : s.items) {
        auto* row = new QListWidgetItem(toQt(item.text), list);
        if (s.images != nullptr) {
            row->setIcon(iconOf(*s.images, item.image));
        }
        if (s.checkList) {
            // Shown only: the binder takes the user's clicks and keys to the model.
            row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
            row->setCheckState(item.check == 2   ? Qt::PartiallyChecked
                               : item.check == 1 ? Qt::Checked
                                                 : Qt::Unchecked);
        }
        if (!item.enabled) {
            row->setFlags(row->flags() & ~Qt::ItemIsEnabled); // greyed
        }
        // In single selection this clears the row; the one selected row is marked after the loop
        // from s.selection.
        row->setSelected(s.multiSelect && item.selected);
    }
    // NoUpdate moves the current row without touching the selection, so the rows marked in the
    // loop stay marked.
    list->setCurrentRow(s.multiSelect && caret < list->count() ? caret : s.selection,
                        QItemSelectionModel::NoUpdate);
    // A selection of -1 leaves the list with no selected row.
    if (!s.multiSelect && s.selection >= 0) {
        list->item(s.selection)->setSelected(true);
    }
}

// The nodes of a tree by item index; nothing when they no longer show the items.
std::optional<std::vector<QTreeWidgetItem*>> shownNodes(QTreeWidget* tree, const ControlState& s) {
    // Each node carries the index of its item under Qt::UserRole, and the walk files the nodes
    // under that index. An index out of range, one met twice, or a text that differs means that
    // the tree shows something else, and pushTree must rebuild it.
    std::vector<QTreeWidgetItem*> nodes(s.items.size(), nullptr);
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        const int i = (*it)->data(0, Qt::UserRole).toInt();
        if (i < 0 || size_t(i) >= nodes.size() || nodes[size_t(i)] != nullptr ||
            (*it)->text(0) != toQt(s.items[size_t(i)].text)) {
            return std::nullopt;
        }
        nodes[size_t(i)] = *it;
    }
    // A second pass, because a parent can be compared only when the nodes are all filed. An empty
    // place means an item without a node. A parent index counts only if it is smaller than the
    // item's own; otherwise the item is expected at the top level, the same rule by which pushTree
    // builds.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const int32_t parent = s.items[i].parent;
        if (nodes[i] == nullptr ||
            nodes[i]->parent() !=
                (parent >= 0 && size_t(parent) < i ? nodes[size_t(parent)] : nullptr)) {
            return std::nullopt;
        }
    }
    return nodes;
}

// Rebuilds the nodes only when the items changed: a selection pushed while Qt reports the
// user's own leaves the nodes Qt works with in place.
void pushTree(QTreeWidget* tree, const ControlState& s) {
    std::optional<std::vector<QTreeWidgetItem*>> shown = shownNodes(tree, s);
    if (!shown) {
        tree->clear();
        shown.emplace();
        // Parents must come before their children in the items, since a parent is looked up among
        // the nodes made so far. With parents -1, 0 and 5 for items 0, 1 and 2, item 1 goes under
        // item 0 and item 2 to the top level.
        for (const ListItem& item : s.items) {
            QTreeWidgetItem* parent = item.parent >= 0 && size_t(item.parent) < shown->size()
                                          ? (*shown)[size_t(item.parent)]
                                          : nullptr;
            auto* node =
                parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
            node->setText(0, toQt(item.text));
            // The size before push_back is this item's index. The signal handlers in connectUser
            // read it back to tell the model which item was meant.
            node->setData(0, Qt::UserRole, int(shown->size()));
            shown->push_back(node);
        }
    }
    // Expansion is written on each push, also when the nodes were kept, so the tree follows the
    // model even where only this flag changed.
    for (size_t i = 0; i < shown->size(); ++i) {
        (*shown)[i]->setExpanded(s.items[i].expanded);
    }
    if (s.selection >= 0 && size_t(s.selection) < shown->size()) {
        tree->setCurrentItem((*shown)[size_t(s.selection)]);
    } else {
        tree->clearSelection();
    }
}

// A control's own text colour and background; a disabled control keeps the greyed text of the
// style, so that a disabled label looks disabled like the control it names.
void pushColours(QWidget* w, const ControlState& s) {
    // Each role is written either with the control's colour or with the style's standard one, so a
    // colour the model has dropped does not linger from an earlier push. The background takes
    // effect in all three groups, the text colour only while the control is enabled.
    QPalette pal = w->palette();
    const QPalette standard = w->style()->standardPalette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool own = s.textColour && group != QPalette::Disabled;
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText}) {
            pal.setColor(group, role, own ? toQColor(*s.textColour) : standard.color(group, role));
        }
    }
    pal.setColor(QPalette::Base,
                 s.background ? toQColor(*s.background) : standard.color(QPalette::Base));
    w->setPalette(pal);
}

// Indexed by s.align, so the order is part of the meaning: 0 left, 1 centre, 2 right.
constexpr std::array<Qt::Alignment, 3> kAlignments{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};

Qt::Alignment alignmentOf(const ControlState& s) {
    return kAlignments[size_t(s.align)] | Qt::AlignVCenter;
}

// Without a font in the state the widget keeps the one it has. Size and underline are likewise
// only overridden when given: points of 0 or less leave the size alone, and an underline is
// switched on here but not off.
void pushFont(QWidget* w, const ControlState& s) {
    if (!s.font) {
        return;
    }
    QFont font = w->font(); // a hyperlink keeps its underline
    font.setFamily(toQt(s.font->face));
    if (s.font->points > 0) {
        font.setPointSize(s.font->points);
    }
    font.setBold(s.font->bold);
    if (s.font->underline) {
        font.setUnderline(true);
    }
    w->setFont(font);
}

// Qt draws a selection set by code in an edit without the focus, and the one kept while the
// window is inactive; an edit that hides its selection shows it as plain text then.
void pushSelectionLook(QLineEdit* edit, const ControlState& s) {
    QPalette pal = edit->palette();
    const QPalette standard = edit->style()->standardPalette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        // Hiding works by painting the selection in the edit's ordinary colours. The inactive
        // group hides it regardless of focus; the active group only while the edit lacks the
        // focus. The result depends on hasFocus(), so eventFilter calls this again when the focus
        // comes or goes.
        const bool hide = s.hideSelection && (group == QPalette::Inactive || !edit->hasFocus());
        pal.setColor(group, QPalette::Highlight,
                     hide ? pal.color(group, QPalette::Base)
                          : standard.color(group, QPalette::Highlight));
        pal.setColor(group, QPalette::HighlightedText,
                     hide ? pal.color(group, QPalette::Text)
                          : standard.color(group, QPalette::HighlightedText));
    }
    edit->setPalette(pal);
}

} // namespace

// The binder keeps a reference to the set and uses it again when it is destroyed, so the set must
// outlive the binder.
ControlBinder::ControlBinder(ControlSet& controls, QObject* parent)
    : QObject(parent), controls_(controls) {
    controls_.addObserver(this);
}

ControlBinder::~ControlBinder() { controls_.removeObserver(this); }

// Gives nullptr for a control without a widget, either not created yet or already destroyed.
// Callers use that to skip controls that are not on screen.
QWidget* ControlBinder::widget(ControlId id) const {
    auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second;
}

// The widget is entered in widgets_ before push and linkBuddies run, as both find it there. parent
// may be nullptr; push then does not show the widget, since that would open a window.
QWidget* ControlBinder::createWidget(ControlId id, QWidget* parent) {
    const ControlState& s = controls_.state(id);
    QWidget* w = makeWidget(s.kind, s, parent);
    w->setObjectName(controlName(id));
    widgets_[id] = w;
    w->installEventFilter(this);
    // An item view receives mouse events on its viewport, not on itself, so the filter on the
    // widget alone would not see them.
    if (auto* list = qobject_cast<QListWidget*>(w); list != nullptr && s.checkList) {
        list->viewport()->installEventFilter(this); // presses on the check boxes
    }
    // A check list with a context menu comes through both branches. Installing the same filter on
    // one object again does not make Qt call it twice.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w);
        area != nullptr && (controls_.hasContextMenu(id) || controls_.hasRightDoubleClick(id) ||
                            controls_.handles(id, Notify::MouseMove))) {
        area->viewport()->installEventFilter(this); // right clicks and moves over the items
    }
    if (controls_.handles(id, Notify::MouseMove)) {
        trackMouse(*w);
    }
    if (auto* ip = qobject_cast<IpAddressEdit*>(w)) {
        for (int i = 0; i < 4; ++i) {
            ip->field(i)->installEventFilter(this); // its fields take the focus
        }
    }
    connectUser(id, w);
    // Keeps widgets_ free of dead pointers: once Qt has destroyed the widget, widget(id) gives
    // nullptr and pushes for the control do nothing. The connection ends with the binder.
    connect(w, &QObject::destroyed, this, [this, id] { widgets_.erase(id); });
    push(id);
    linkBuddies();
    return w;
}

// Ties each static to the next control in the set's order that is not a static, so the label's
// shortcut key leads there. For the order "Name", "(required)", edit, both statics get the edit.
// Hyperlinks are left out, and controls without a widget are passed over. It starts afresh on each
// call, so widgets may be created in any order.
void ControlBinder::linkBuddies() {
    std::vector<QLabel*> waiting; // statics before the next control
    for (ControlId id : controls_.order()) {
        QWidget* w = widget(id);
        if (w == nullptr) {
            continue;
        }
        if (controls_.state(id).kind == ControlKind::Static) {
            auto* label = qobject_cast<QLabel*>(w);
            if (label != nullptr && qobject_cast<HyperLinkLabel*>(label) == nullptr) {
                waiting.push_back(label);
            }
            continue;
        }
        for (QLabel* l : waiting) {
            l->setBuddy(w);
        }
        waiting.clear();
    }
}

QWidget* ControlBinder::buildForm(QWidget* parent, const std::map<ControlId, QWidget*>& supplied) {
    auto* form = new QWidget(parent);
    // Slot nodes look up their widgets through this pointer, which is valid only while the
    // description is being built. The leftover controls laid out further down are plain control
    // nodes and do not need it.
    supplied_ = &supplied;
    const WindowLayout description = controls_.layout();
    QLayout* layout = buildLayout(description.root, form);
    supplied_ = nullptr;
    // A control the description leaves out still shows, on a row of its own below.
    std::vector<LayoutNode> left;
    for (ControlId id : controls_.order()) {
        // Creating a widget enters it in widgets_, so whatever is absent after the walk was not
        // named in the description.
        if (!widgets_.contains(id)) {
            left.push_back(control(id).at(-1, 0, 1, -1));
        }
    }
    if (!left.empty()) {
        auto* outer = new QVBoxLayout;
        // The stretch of 1 gives spare height to the described part, and the leftover rows stay at
        // the bottom.
        outer->addLayout(layout, 1);
        outer->addLayout(buildLayout(grid(std::move(left)), form));
        layout = outer;
    }
    layout->setContentsMargins(0, 0, 0, 0);
    form->setLayout(layout);
    // Repeated now that the whole form stands: a group box is recorded as a follower only after
    // the controls inside it were created and pushed, too late for those pushes to show or hide
    // it.
    for (const auto& [id, w] : widgets_) {
        showFollowers(id);
    }
    for (const BoundStack& stack : stacks_) {
        showStack(stack);
    }
    // A separate pass, begun only when showStack has run for every stack. Stacks can lie inside
    // one another, so one may depend on the state of another.
    for (const BoundStack& stack : stacks_) {
        stack.box->measureWithAllShown();
    }
    // Runs before the ties of the description are applied, because a label has one buddy and the
    // later call wins. The guess by order thus gives way to the explicit tie.
    linkBuddies();
    // A static the description ties to a control names that control, wherever it stands.
    for (const auto& [label, named] : labelledBy_) {
        if (auto* l = qobject_cast<QLabel*>(widget(label)); l != nullptr && widget(named)) {
            l->setBuddy(widget(named));
        }
    }
    return form;
}

QWidget* ControlBinder::buildPage(QWidget* parent, const std::map<ControlId, QWidget*>& supplied) {
    QWidget* page = buildForm(parent, supplied);
    // A description without a size leaves the page's minimum as the layout makes it. The size is
    // converted with the page's own font, so a larger font gives a larger page.
    if (const std::optional<DialogUnits> size = controls_.layout().size) {
        page->setMinimumSize(pixelsOf(*size, page->font()));
    }
    return page;
}

QLayout* ControlBinder::buildLayout(const LayoutNode& node, QWidget* host) {
    switch (node.kind) {
    case LayoutKind::Grid: {
        auto* grid = new QGridLayout;
        // The row for the next child that names none. A child without a row and with a span of 2
        // takes rows 0 and 1, and the next one goes to row 2. The max keeps it from moving back:
        // after a child in row 4 and another in row 1, the next free row is still 5.
        int next = 0;
        for (const LayoutNode& child : node.children) {
            const int row = child.row >= 0 ? child.row : next;
            addToGrid(grid, child, row, host);
            next = std::max(next, row + std::max(child.rowSpan, 1));
        }
        return grid;
    }
    case LayoutKind::Buttons: {
        auto* line = new QHBoxLayout;
        // The stretch in front takes the spare width and pushes the buttons to the far end of the
        // line.
        line->addStretch(1);
        for (ControlId id : node.buttons) {
            line->addWidget(createWidget(id, host));
        }
        return line;
    }
    case LayoutKind::Field: {
        auto* line = new QHBoxLayout;
        if (QWidget* label = buildLabel(node, host)) {
            line->addWidget(label);
        }
        line->addLayout(buildFieldControl(node, host), 1);
        return line;
    }
    default:
        break;
    }
    // A node that is neither a row nor a column is treated as the only child of a column, so a
    // caller can ask for a layout for any node, such as a group box whose content is a single
    // control.
    QBoxLayout* box =
        node.kind == LayoutKind::Row ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
    const std::vector<LayoutNode> single{node};
    const bool container = node.kind == LayoutKind::Row || node.kind == LayoutKind::Column;
    for (const LayoutNode& child : container ? node.children : single) {
        if (child.kind == LayoutKind::Stretch) {
            box->addStretch(child.stretch);
        } else if (QWidget* w = buildWidget(child, host)) {
            box->addWidget(w, child.stretch);
        } else {
            // nullptr from buildWidget marks a node that is itself a layout, which is then built
            // by recursion and nested.
            box->addLayout(buildLayout(child, host), child.stretch);
        }
    }
    return box;
}

// In a field the label takes the node's column and the control the one after it, with the column
// span applying to the control alone. A field in column 0 without a label still puts its control
// in column 1, so controls line up down the grid.
void ControlBinder::addToGrid(QGridLayout* grid, const LayoutNode& node, int row, QWidget* host) {
    const int rows = std::max(node.rowSpan, 1);
    if (node.kind == LayoutKind::Field) {
        if (QWidget* label = buildLabel(node, host)) {
            grid->addWidget(label, row, node.column, rows, 1);
        }
        grid->addLayout(buildFieldControl(node, host), row, node.column + 1, rows, node.columnSpan);
    } else if (node.kind == LayoutKind::Stretch) {
        // A stretch adds no item but gives its row the spare height. buildLayout still counts the
        // row as used.
        grid->setRowStretch(row, node.stretch);
    } else if (QWidget* w = buildWidget(node, host)) {
        grid->addWidget(w, row, node.column, rows, node.columnSpan);
    } else {
        grid->addLayout(buildLayout(node, host), row, node.column, rows, node.columnSpan);
    }
}

// The widget a node stands for; nullptr for the nodes that are layouts.
QWidget* ControlBinder::buildWidget(const LayoutNode& node, QWidget* host) {
    switch (node.kind) {
    case LayoutKind::Control: {
        QWidget* w = createWidget(node.control, host);
        if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && node.wrap) {
            label->setWordWrap(true);
        }
        if (auto* box = qobject_cast<WrapCheckBox*>(w); box != nullptr && node.wrap) {
            box->setWordWrap(true);
        }
        return w;
    }
    case LayoutKind::Group: {
        auto* box = new QGroupBox(toQt(node.text), host);
        // Only the first child is laid out, so a group of several controls needs a row, column or
        // grid as that child. The controls get the box as their parent, and disappear with it when
        // it is hidden.
        QLayout* inner =
            node.children.empty() ? new QVBoxLayout : buildLayout(node.children[0], box);
        box->setLayout(inner);
        if (node.control != 0) {
            followers_[node.control].push_back(box); // the box shows with the control it names
        }
        return box;
    }
    case LayoutKind::Stack:
        return buildStack(node, host);
    case LayoutKind::Slot: {
        const auto it = supplied_->find(node.control);
        if (it == supplied_->end()) {
            auto* empty = new QWidget(host); // keeps the place of what the view did not supply
            empty->setObjectName(controlName(node.control));
            empty->setProperty(kEmptySlotProperty, true);
            return empty;
        }
        // From here on the host owns the supplied widget and deletes it along with itself.
        it->second->setParent(host);
        return it->second;
    }
    default:
        return nullptr;
    }
}

QWidget* ControlBinder::buildStack(const LayoutNode& node, QWidget* host) {
    auto* box = new StackBox(host);
    for (const LayoutNode& child : node.children) {
        // One page for each child, in the children's order; showStack passes its flags by the same
        // order.
        QWidget* page = box->addPage();
        QLayout* layout = buildLayout(child, page);
        layout->setContentsMargins(0, 0, 0, 0);
        page->setLayout(layout);
    }
    // A stack that names a control is refreshed when that control changes. One that names none (0)
    // keeps the list of controls placed in it and is refreshed when one of those changes. Inner
    // stacks are recorded before the outer one, since their pages are built first.
    stacks_.push_back(
        {box, node, node.control == 0 ? placedControls(node) : std::vector<ControlId>{}});
    return box;
}

void ControlBinder::showStack(const BoundStack& stack) const {
    std::vector<bool> shown;
    for (size_t i = 0; i < stack.node.children.size(); ++i) {
        shown.push_back(stackChildShown(stack.node, i, controls_));
    }
    stack.box->showChildren(shown);
}

// Called by controlChanged after a change of visibility, selection or items. A control may concern
// several stacks, so the search does not stop at the first.
void ControlBinder::followStacks(ControlId id) {
    for (const BoundStack& stack : stacks_) {
        if (stack.node.control == id || std::ranges::find(stack.placed, id) != stack.placed.end()) {
            showStack(stack);
        }
    }
}

QWidget* ControlBinder::buildLabel(const LayoutNode& field, QWidget* host) {
    if (field.labelStatic != 0) {
        // Recorded before the static's widget is created: the push in createWidget asks shown(),
        // which needs the tie to keep the label of a hidden control hidden.
        labelledBy_[field.labelStatic] = field.control;
        return createWidget(field.labelStatic, host);
    }
    if (field.text.empty()) {
        return nullptr;
    }
    auto* label = new QLabel(toQt(field.text), host);
    // The label is not a control of the set, so it has no entry in widgets_ and follows the
    // field's control through this list. buildFieldControl finds it here to set its buddy, so it
    // has to be called after buildLabel.
    followers_[field.control].push_back(label);
    return label;
}

QLayout* ControlBinder::buildFieldControl(const LayoutNode& field, QWidget* host) {
    auto* line = new QHBoxLayout;
    line->setSpacing(0); // the arrows stand against their edit
    QWidget* w = createWidget(field.control, host);
    if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && field.wrap) {
        label->setWordWrap(true);
    }
    line->addWidget(w, 1);
    if (field.spin != 0) {
        line->addWidget(createWidget(field.spin, host));
    }
    // The list can also hold group boxes, which the cast leaves out.
    for (QWidget* follower : followers_[field.control]) {
        if (auto* label = qobject_cast<QLabel*>(follower)) {
            label->setBuddy(w);
        }
    }
    return line;
}

// A static tied to a control shows only if both are visible: a label whose own flag is set stays
// hidden while the control it names is hidden. Other controls depend on their own flag alone.
bool ControlBinder::shown(ControlId id) const {
    const auto leader = labelledBy_.find(id);
    return controls_.state(id).visible &&
           (leader == labelledBy_.end() || controls_.state(leader->second).visible);
}

// The labels of a control show and hide with it, so a hidden control leaves no label behind.
void ControlBinder::showFollowers(ControlId id) {
    const bool visible = shown(id);
    for (QWidget* follower : followers_[id]) {
        if (follower != nullptr) {
            follower->setVisible(visible);
        }
    }
    // Statics tied by the description are controls with a visibility of their own, so they are not
    // simply given this control's; shown() combines the two.
    for (const auto& [label, named] : labelledBy_) {
        if (named == id) {
            if (QWidget* w = widget(label)) {
                w->setVisible(shown(label));
            }
        }
    }
}

QSize pixelsOf(DialogUnits units, const QFont& font) {
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average width of the 52 letters, rounded to the nearest pixel in whole numbers. A total
    // advance of 390 gives 390 / 26 = 15 and (15 + 1) / 2 = 8, for a true average of 7.5.
    const int average = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    const PixelSize px = toPixels(units, average, metrics.height());
    return {px.width, px.height};
}

// The casts go from the special class to the general one, as the first match decides: both
// clickable labels are asked for by their own class, and check boxes, radio and push buttons share
// the QAbstractButton branch. Only one branch runs for a widget, so a new class has to stand
// before its base.
void ControlBinder::connectUser(ControlId id, QWidget* w) {
    // Capturing c by reference in the lambdas binds them to the set itself, not to this local
    // name, so they stay valid after the method returns.
    ControlSet& c = controls_;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // textEdited is sent for the user's edits and not for setText, so a push cannot come back
        // as typing.
        connect(edit, &QLineEdit::textEdited, this, [&c, id](const QString& t) {
            std::string typed = fromQt(t);
            c.userType(id, typed);
            if (c.state(id).password) {
                WipeString(typed); // the controls hold their own copy
            }
        });
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(w)) {
        // textChanged is also sent when code sets the text. The signal blocker in push is what
        // keeps the model's own text from being reported as typed.
        connect(lines, &QPlainTextEdit::textChanged, this,
                [&c, id, lines] { c.userType(id, fromLines(lines->toPlainText())); });
    } else if (auto* link = qobject_cast<HyperLinkLabel*>(w)) {
        connect(link, &HyperLinkLabel::clicked, this, [this, id] { controls_.userClick(id); });
    } else if (auto* cell = qobject_cast<ClickLabel*>(w)) {
        connect(cell, &ClickLabel::clicked, this, [this, id] { controls_.userClick(id); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        connect(button, &QAbstractButton::clicked, this, [this, id] {
            controls_.userClick(id, (lastModifiers_ & Qt::ShiftModifier) != 0);
            // Qt has already toggled a check box or radio button by the time it reports the click.
            // The push replaces that with the state the model settled on, including when the model
            // left it unchanged.
            push(id);
        });
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        connect(combo, &QComboBox::activated, this, [&c, id](int i) { c.userSelect(id, i); });
        if (combo->isEditable()) {
            connect(combo->lineEdit(), &QLineEdit::textEdited, this,
                    [&c, id](const QString& t) { c.userType(id, fromQt(t)); });
        }
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        // The selection, not the current row: Qt makes the first row current when the list
        // takes the focus, which the user did not choose.
        connect(list, &QListWidget::itemSelectionChanged, this, [&c, id, list] {
            std::vector<int32_t> rows;
            for (const QListWidgetItem* item : list->selectedItems()) {
                rows.push_back(list->row(item));
            }
            // With multiple selection an empty set is reported too, as the user may have cleared
            // it. With single selection an empty one is not passed on, so the model keeps its row.
            if (c.state(id).multiSelect) {
                c.userSelectItems(id, rows);
            } else if (!rows.empty()) {
                c.userSelect(id, rows.front());
            }
        });
        connect(list, &QListWidget::itemChanged, this, [this, id, list](QListWidgetItem* item) {
            const int32_t check = item->checkState() == Qt::Checked            ? 1
                                  : item->checkState() == Qt::PartiallyChecked ? 2
                                                                               : 0;
            controls_.userCheckItem(id, list->row(item), check);
        });
    } else if (auto* ip = qobject_cast<IpAddressEdit*>(w)) {
        connect(ip, &IpAddressEdit::fieldEdited, this,
                [&c, id](int field, const QString& t, bool complete) {
                    // An emptied field is passed as no value, which is different from a typed 0.
                    c.userSetIpField(id, field,
                                     t.isEmpty() ? std::nullopt : std::optional<int32_t>(t.toInt()),
                                     complete);
                });
    } else if (auto* spin = qobject_cast<WideSpinBox*>(w)) {
        connect(spin, &WideSpinBox::userChanged, this,
                [&c, id](qint64 v) { c.userSetValue(id, v); });
        // The spin box only asks for a step and the model works out the new value. With steps of
        // -1 and a spinStep of 10 the model gets -10, and the push then shows the value it arrived
        // at, for instance when it stopped at a limit.
        spin->setSteppedByOwner(true);
        connect(spin, &WideSpinBox::stepRequested, this, [this, id](int steps, qint64 heldMs) {
            controls_.userSpin(id, steps * controls_.spinStep(id, heldMs));
            push(id);
        });
    } else if (auto* arrows = qobject_cast<SpinButton*>(w)) {
        connect(arrows, &SpinButton::spun, this,
                [&c, id](int direction) { c.userSpin(id, direction); });
    } else if (auto* date = qobject_cast<QDateEdit*>(w)) {
        connect(date, &QDateEdit::dateChanged, this, [&c, id](const QDate& d) {
            c.userType(id, formatDate({d.year(), d.month(), d.day()}));
        });
    } else if (auto* slider = qobject_cast<QSlider*>(w)) {
        connect(slider, &QSlider::valueChanged, this, [&c, id](int v) { c.userSetValue(id, v); });
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        // The selection, not the current item: Qt makes the first item current when the tree
        // takes the focus, which the user did not choose.
        connect(tree, &QTreeWidget::itemSelectionChanged, this, [&c, id, tree] {
            const QList<QTreeWidgetItem*> picked = tree->selectedItems();
            // Unlike in a list, an empty selection is reported, as -1.
            c.userSelect(id, picked.isEmpty() ? -1 : picked.front()->data(0, Qt::UserRole).toInt());
        });
        connect(tree, &QTreeWidget::itemExpanded, this, [&c, id](QTreeWidgetItem* item) {
            c.userExpand(id, item->data(0, Qt::UserRole).toInt(), true);
        });
        connect(tree, &QTreeWidget::itemCollapsed, this, [&c, id](QTreeWidgetItem* item) {
            c.userExpand(id, item->data(0, Qt::UserRole).toInt(), false);
        });
    } else if (auto* tabs = qobject_cast<VetoTabBar*>(w)) {
        // The bar asks before it switches. The model may refuse, and the push sets the bar to the
        // tab the model has selected, whether that is the new one or the old.
        tabs->onRequest = [this, id](int index) {
            controls_.userSelect(id, index);
            push(id);
        };
    } else if (auto* rows = qobject_cast<TabRows*>(w)) {
        rows->onRequest = [this, id](int index) {
            controls_.userSelect(id, index);
            push(id);
        };
    }
}

// Changes of controls without a widget are ignored; createWidget pushes the full state when the
// widget appears. Focus and text selection are handled on their own and return early, so that
// moving a caret does not rewrite the widget's contents, rebuild a list or reset a tree.
void ControlBinder::controlChanged(ControlId id, Property what) {
    if (widgets_.contains(id)) {
        if (what == Property::Focus) {
            QWidget* w = widgets_[id];
            // A control made of fields keeps the field the user is in.
            if (controls_.focus() == id && !w->hasFocus() &&
                !w->isAncestorOf(QApplication::focusWidget())) {
                // The focus change comes back through eventFilter as userFocus. If the model then
                // notifies again, the widget already has the focus and the exchange ends here.
                w->setFocus();
            }
            return;
        }
        if (what == Property::TextSelection) {
            const ControlState& s = controls_.state(id);
            if (auto* edit = qobject_cast<QLineEdit*>(widgets_[id])) {
                edit->setSelection(s.selStart, s.selLength);
            } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widgets_[id])) {
                pushCaret(lines, s);
            }
            return;
        }
        // The widget is brought up to date before the stacks that depend on the control choose
        // their pages.
        push(id);
        if (what == Property::Visible || what == Property::Selection || what == Property::Items) {
            followStacks(id);
        }
    }
}

// Writes the whole state, whatever changed, so the steps have to be harmless when repeated. Those
// that would disturb the user, such as setting a text and moving the caret, compare first. As in
// connectUser, special classes are tested before their bases.
void ControlBinder::push(ControlId id) {
    QWidget* w = widget(id);
    if (w == nullptr) {
        return;
    }
    const ControlState& s = controls_.state(id);
    // Blocks the widget's own signals until the method returns. Otherwise setting a value, filling
    // a list or selecting a row would reach the handlers of connectUser and be taken for the
    // user's doing.
    const QSignalBlocker block(w);
    // Disabling the window greys each control without changing the control's own flag, which
    // counts again when the window is enabled.
    const bool enabled = s.enabled && controls_.windowEnabled();
    w->setEnabled(enabled);
    const bool visible = shown(id);
    if (w->parentWidget() != nullptr || !visible) {
        w->setVisible(visible); // never opens a top-level window by itself
    }
    showFollowers(id);
    w->setToolTip(toQt(s.toolTip));
    pushFont(w, s);
    const QString text = toQt(s.text);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // The limit holds the user's typing only: a longer text the code puts shows whole.
        if (const int most =
                s.maxLength == 0 ? 32767 : std::max(int(s.maxLength), int(text.size()));
            s.mask.empty() && s.kind == ControlKind::Edit && edit->maxLength() != most) {
            // Done before the text is set, as an edit cuts a text longer than its limit. With a
            // limit of 10 and a text of 14 characters the limit becomes 14. An edit with a mask is
            // left out, since the mask fixes its length.
            edit->setMaxLength(most); // sets the text again, the caret at its end
        }
        if (edit->text() != text) {
            if (s.password) {
                // Has to come before setText, after which the edit no longer holds the old
                // characters.
                WipeSharedText(edit->text()); // the password it replaces, in the edit itself
            }
            edit->setText(text);
        }
        if (!s.mask.empty()) {
            // Any character in each typed place: the window's own change handler judges it.
            QString qtMask;
            for (char m : s.mask) {
                // An A becomes a free place and each other character a literal, escaped so that Qt
                // does not read it as a mask code. "AA:AA" with the prompt "_" gives "xx\:xx;_".
                qtMask += m == 'A' ? QStringLiteral("x") : QStringLiteral("\\") + QLatin1Char(m);
            }
            if (edit->inputMask() != qtMask + QLatin1Char(';') + QLatin1Char(s.maskPrompt)) {
                edit->setInputMask(qtMask + QLatin1Char(';') + QLatin1Char(s.maskPrompt));
                // Setting a mask makes the edit lay its content out anew, so the text is given
                // again to fall into the new places.
                edit->setText(text);
            }
        }
        edit->setReadOnly(s.readOnly || s.locked);
        edit->setEchoMode(s.password ? QLineEdit::Password : QLineEdit::Normal);
        // A star for each character, not the style's own dot.
        if (const QString sheet =
                s.password ? QStringLiteral("lineedit-password-character: 42") : QString();
            edit->styleSheet() != sheet) {
            // Set only on a difference, because a new style sheet makes Qt work out the widget's
            // style again.
            edit->setStyleSheet(sheet);
        }
        // Colours first: pushSelectionLook hides a selection with the Base and Text colours it
        // finds in the palette, which are the ones set here.
        pushColours(edit, s);
        pushSelectionLook(edit, s);
        edit->setAlignment(alignmentOf(s));
        // Strings in Qt share their buffer. If both pointers are equal, the edit took over this
        // very buffer, and wiping it would destroy the password the edit now holds.
        if (s.password && text.constData() != edit->text().constData()) {
            WipeSharedText(text); // this push's copy, which the edit does not share
        }
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(w)) {
        if (fromLines(lines->toPlainText()) != s.text) {
            lines->setPlainText(toLines(s.text));
            pushCaret(lines, s); // the user's own typing keeps the caret where it is
        }
        lines->setReadOnly(s.readOnly);
        if (s.wholeLines) {
            fitLongestLine(lines);
        }
    } else if (auto* link = qobject_cast<HyperLinkLabel*>(w)) {
        link->setText(text);
        if (s.textColour) {
            link->setLinkColour(toQColor(*s.textColour));
        }
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        if (s.picture != 0) {
            label->setPixmap(QPixmap(toQt(imagePath(s.picture))));
        } else {
            label->setText(text);
        }
        // The palette is read again after this call, so that the Window colour is added to the
        // colours just set and does not undo them.
        pushColours(label, s);
        // A background of its own fills the whole static (the calculator's portion marks).
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window,
                     s.background ? toQColor(*s.background)
                                  : label->style()->standardPalette().color(QPalette::Window));
        label->setPalette(pal);
        label->setAutoFillBackground(s.background.has_value());
        label->setAlignment(alignmentOf(s));
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        check->setText(text);
        check->setCheckState(s.check == 2   ? Qt::PartiallyChecked
                             : s.check == 1 ? Qt::Checked
                                            : Qt::Unchecked);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
        // Matters for radio buttons. A push button is not checkable and ignores the call.
        button->setChecked(s.check != 0);
        button->setIcon(s.images != nullptr && s.image >= 0 ? iconOf(*s.images, s.image) : QIcon());
        if (s.images != nullptr) {
            button->setIconSize(QSize(s.images->size(), s.images->size()));
        }
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            push->setAutoDefault(false); // Enter presses only the chosen default button
            push->setDefault(controls_.defaultButton() == id);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        pushItems(combo, s);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        pushList(list, s);
    } else if (auto* ip = qobject_cast<IpAddressEdit*>(w)) {
        const IpFields fields = ipFieldsOf(s.text);
        std::array<QString, 4> texts;
        // A field without a number shows empty, the counterpart of the handler in connectUser that
        // reports an empty field as no value.
        for (size_t i = 0; i < 4; ++i) {
            texts[i] = fields[i] ? QString::number(*fields[i]) : QString();
        }
        ip->setFieldsQuietly(texts);
        ip->setEnabled(enabled);
    } else if (auto* spin = qobject_cast<WideSpinBox*>(w)) {
        // The range goes before the value, here and for the progress bar and slider below: against
        // the old range a valid new value could be cut or ignored.
        spin->setRange(s.minValue, s.maxValue);
        spin->setValue(s.value);
        spin->setArrowsOnly(s.buddy != 0); // paired with an edit that shows the number
    } else if (auto* date = qobject_cast<QDateEdit*>(w)) {
        // A text that is no date shows today. With signals blocked that date is not reported, so
        // the model keeps its own text until the user picks one.
        const Date d = parseDate(s.text).value_or(today());
        date->setDate(QDate(d.year, d.month, d.day));
    } else if (auto* progress = qobject_cast<QProgressBar*>(w)) {
        progress->setRange(clampToInt(s.minValue), clampToInt(s.maxValue));
        progress->setValue(clampToInt(s.value));
    } else if (auto* slider = qobject_cast<QSlider*>(w)) {
        slider->setRange(clampToInt(s.minValue), clampToInt(s.maxValue));
        slider->setValue(clampToInt(s.value));
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        pushTree(tree, s);
    } else if (auto* tabs = qobject_cast<VetoTabBar*>(w)) {
        // The tabs are made anew on each push. The selection is set after the last one is added,
        // because Qt makes the first tab of an empty bar current.
        while (tabs->count() > 0) {
            tabs->removeTab(0);
        }
        tabs->setShape(s.tabsBelow ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
        if (s.images != nullptr) {
            tabs->setIconSize(QSize(s.images->size(), s.images->size()));
        }
        for (const ListItem& item : s.items) {
            const int i = tabs->addTab(toQt(item.text));
            tabs->setTabEnabled(i, item.enabled);
            tabs->setTabVisible(i, item.visible);
            if (s.images != nullptr) {
                tabs->setTabIcon(i, iconOf(*s.images, item.image));
            }
        }
        tabs->setCurrentIndex(s.selection);
    } else if (auto* rows = qobject_cast<TabRows*>(w)) {
        rows->setTabs(s.items, s.images, s.tabsPerRow);
        rows->setCurrent(s.selection);
    }
}

// Typing reports only the text to the model, not where the caret stands. An edit with a filter
// therefore passes on its caret and selection first, so the key is judged at the place where it
// would act. A result of false means the key is refused.
bool ControlBinder::userKey(ControlId id, const QKeyEvent& key) {
    auto* edit = qobject_cast<QLineEdit*>(widget(id));
    if (edit != nullptr && controls_.hasEditFilter(id)) {
        const EditSelection selection = editSelectionOf(*edit);
        controls_.setTextSelection(id, selection.start, selection.length);
    }
    return controls_.userKey(id, keyPressOf(key));
}

bool ControlBinder::checkListPress(ControlId id, QListWidget* list, const QMouseEvent& press) {
    const QPoint at = press.position().toPoint();
    QListWidgetItem* item = list->itemAt(at);
    // Other buttons, and presses below the last row, are left to Qt.
    if (press.button() != Qt::LeftButton || item == nullptr) {
        return false;
    }
    const QStyle* style = list->style();
    // The width from the row's left edge that counts as the check box. With an indicator of 13 and
    // a margin of 2 it is 13 + 4 + 2 = 19 pixels: an offset of 18 is on the box, 19 is on the
    // text.
    const int checkWidth = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, list) +
                           2 * style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 2;
    const bool onCheck = at.x() - list->visualItemRect(item).left() < checkWidth;
    // A double click on the text goes to Qt as one. On the box it is handled as another press, so
    // quick clicking toggles each time.
    if (press.type() == QEvent::MouseButtonDblClick && !onCheck) {
        return false;
    }
    list->setFocus();
    // The result is turned round for eventFilter: when the model answers true the press goes on to
    // Qt, which selects the row, and when it answers false the press ends here.
    return !controls_.userCheckClick(id, list->row(item), onCheck);
}

// Climbs from the widget through its parents to the nearest bound one, so an item view's viewport
// or a field of an address counts as its control. nullptr, or a widget outside every control,
// gives no value.
std::optional<ControlId> ControlBinder::controlHolding(const QWidget* w) const {
    for (; w != nullptr; w = w->parentWidget()) {
        const auto it =
            std::ranges::find_if(widgets_, [w](const auto& e) { return e.second == w; });
        if (it != widgets_.end()) {
            return it->first;
        }
    }
    return std::nullopt;
}

// A control of the set lost the focus to something outside the set (the window's own buttons,
// another window of the program); a move to a bound widget is reported by its FocusIn. A
// control's own pop-up (a combo's list), a window that is going away and the program losing
// the activation to another program move no focus within it.
void ControlBinder::focusLeft(const QWidget* from, Qt::FocusReason reason) {
    if (from == nullptr || reason == Qt::PopupFocusReason || !from->window()->isVisible()) {
        return;
    }
    const QWidget* to = QApplication::focusWidget();
    if ((to == nullptr && reason == Qt::ActiveWindowFocusReason) ||
        (to != nullptr && controlHolding(to))) {
        return;
    }
    // The name is passed on only when the focus stays in this window. A move to another window, or
    // to nothing, is reported with an empty name.
    const bool sameWindow = to != nullptr && to->window() == from->window();
    controls_.userFocusAway(sameWindow ? fromQt(to->objectName()) : std::string());
}

// Moves without a button reach only widgets that track the mouse: the control and, for an item
// view, the viewport its items lie on.
void ControlBinder::trackMouse(QWidget& w) {
    w.setMouseTracking(true);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(&w)) {
        area->viewport()->setMouseTracking(true);
    }
}

// Returning true ends the event here; otherwise the widget handles it as usual. The order of the
// branches matters: those for right double clicks and for Space must come before the ones that
// return for the same kind of event, and the end of the method is reached by key presses alone.
bool ControlBinder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        const std::optional<ControlId> id = controlHolding(qobject_cast<QWidget*>(watched));
        if (id && controls_.handles(*id, Notify::MouseMove)) {
            controls_.userMouseMove(*id);
        }
    }
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease) {
        // The filter sees the release before the button does, and the button sends clicked while
        // handling it. The click handler of connectUser thus finds the modifiers of its own click.
        lastModifiers_ = static_cast<QInputEvent*>(event)->modifiers(); // for the click it ends
    }
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        const std::optional<ControlId> id = controlHolding(qobject_cast<QWidget*>(watched));
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (id && controls_.userRightDoubleClick(*id, at.x(), at.y())) {
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        for (const auto& [id, w] : widgets_) {
            auto* list = qobject_cast<QListWidget*>(w);
            if (list != nullptr && list->viewport() == watched) {
                // Returns the answer either way, so a press on a list's viewport does not reach
                // the branches below.
                return checkListPress(id, list, *static_cast<QMouseEvent*>(event));
            }
        }
    }
    if (event->type() == QEvent::ContextMenu) {
        const std::optional<ControlId> id = controlHolding(qobject_cast<QWidget*>(watched));
        const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
        if (id && controls_.userContextMenu(*id, at.x(), at.y())) {
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        // Keys go to the list itself, not to its viewport, hence the comparison with list. If the
        // model does not take the Space, it continues to the key filter like other keys.
        for (const auto& [id, w] : widgets_) {
            auto* list = qobject_cast<QListWidget*>(w);
            if (list != nullptr && list == watched && controls_.state(id).checkList &&
                controls_.userCheckSpace(id, list->currentRow())) {
                return true;
            }
        }
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const std::optional<ControlId> id = controlHolding(edit);
        // The comparison leaves out the fields of an address, which lie in a control but are not
        // its widget.
        if (id && widget(*id) == edit && controls_.state(*id).hideSelection) {
            pushSelectionLook(edit, controls_.state(*id));
        }
    }
    if (event->type() == QEvent::FocusOut) {
        // Reported without holding the event back, as the edit must still see it to stop its
        // caret.
        focusLeft(qobject_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)->reason());
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn) {
        // The focus entering a control or one of its fields; moving between the fields of one
        // control leaves the model's focus where it is.
        if (const std::optional<ControlId> id = controlHolding(qobject_cast<QWidget*>(watched))) {
            controls_.userFocus(*id);
        }
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    for (const auto& [id, w] : widgets_) {
        if (w == watched) {
            auto* edit = qobject_cast<QLineEdit*>(w);
            // Tried before the key filter, so a key used up by stepping over a literal of the mask
            // is not offered to the filter.
            if (edit != nullptr && stepOverMaskLiteral(*edit, controls_.state(id).mask,
                                                       *static_cast<QKeyEvent*>(event))) {
                return true;
            }
            if (controls_.hasKeyFilter(id) && !userKey(id, *static_cast<QKeyEvent*>(event))) {
                return true; // refused: the control does not take the key
            }
            // A widget belongs to one control, so the search ends at the first match whether or
            // not the control has a filter.
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tbxui::qt
