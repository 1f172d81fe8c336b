/*
 * Opens sample windows, looks for faults in their layout and writes a picture of each with an HTML
 * index. Samples are registered as factories in one shared list; renderGallery sorts them, then
 * builds, shows, checks and photographs one at a time before it tries their context menus. The
 * layout checks are separate functions that append sentences to one vector, and they compare
 * widget geometry with font metrics instead of looking at pixels. They need a window that is shown
 * and whose layouts have settled, which showForGallery sees to.
 */
#include "ui/qt/gallery.h"

#include "ui/qt/chart_view.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/widgets.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tbxui::qt {

namespace {

// How far a window's size may be off the one its description gives.
constexpr double kSizeTolerance = 0.10;

// Created at the first call, so the list exists even when a static object in another source file
// registers its sample before this file's own statics are set up.
std::vector<GalleryEntry>& entries() {
    static std::vector<GalleryEntry> all;
    return all;
}

// The text as shown: "&&" is an ampersand, a single "&" marks the mnemonic and is not drawn.
QString shownText(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the marker and takes the next character as it is: "Save && &close" becomes "Save &
        // close". An ampersand at the very end has nothing to mark and is kept.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

// Matches a whole number with an optional sign and blanks around it, such as " -12 ", but not
// "1.5" or "12 ms".
bool bareNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?\\d+\\s*$"));
    return number.match(text).hasMatch();
}

// Falls back to the class name, so that a fault about an unnamed widget still says what kind it
// is.
std::string nameOf(const QWidget* w) {
    const QString name = w->objectName().isEmpty()
                             ? QString::fromLatin1(w->metaObject()->className())
                             : w->objectName();
    return fromQt(name);
}

// The text a widget shows as its own and whether its widget cuts it; nothing for the others.
std::optional<std::pair<QString, bool>> shownTextOf(const QWidget* w) {
    // The order of the tests matters: a check box that wraps is measured by the height its text
    // needs at its width, and has to be caught before the check box test below, which compares
    // widths for a single line. One that does not wrap falls through to that test.
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        // Rich text is left out because its markup is not what the user sees.
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText) {
            return std::nullopt;
        }
        // A wrapping label is cut when it is too low for its width; a one-line label when it is
        // narrower than its minimum hint or lower than one line of its font.
        const bool cut = label->wordWrap() ? label->height() < label->heightForWidth(label->width())
                                           : label->width() < label->minimumSizeHint().width() ||
                                                 label->height() < label->fontMetrics().height();
        // A label treats "&" as a mnemonic mark only when it has a buddy; without one the
        // character is drawn as it stands.
        return std::pair{label->buddy() != nullptr ? shownText(label->text()) : label->text(), cut};
    }
    if (const auto* box = qobject_cast<const WrapCheckBox*>(w); box != nullptr && box->wordWrap()) {
        return std::pair{shownText(box->text()), box->height() < box->heightForWidth(box->width())};
    }
    if (qobject_cast<const QCheckBox*>(w) != nullptr ||
        qobject_cast<const QRadioButton*>(w) != nullptr) {
        const auto* button = static_cast<const QAbstractButton*>(w);
        return std::pair{shownText(button->text()), w->width() < w->sizeHint().width()};
    }
    if (const auto* push = qobject_cast<const QPushButton*>(w)) {
        const QString text = shownText(push->text());
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        // The style says how much of the button is left for its contents, since frame and padding
        // differ from style to style.
        const QRect contents =
            push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        // An icon takes its width and four pixels more: a 16-pixel icon leaves the text 20 pixels
        // less.
        const int icon = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
        return std::pair{text,
                         contents.width() < push->fontMetrics().horizontalAdvance(text) + icon};
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
        return std::pair{shownText(box->title()), box->width() < box->minimumSizeHint().width()};
    }
    return std::nullopt;
}

// A static of the set showing the text its presenter gave it: a value ("1518"), not a label.
bool presentersValue(const QWidget* w, const ControlSet* controls) {
    const QString name = w->objectName();
    bool numbered = false;
    // Takes the number out of the object name, "ctl12" giving control 12. Any other name leaves
    // `numbered` false, which rules the widget out below.
    const ControlId id = name.startsWith(QStringLiteral("ctl")) ? name.mid(3).toInt(&numbered) : 0;
    const auto* label = qobject_cast<const QLabel*>(w);
    // has() must come before state() and text(), which are asked about a control known to exist.
    // The text comparison ensures that the number on screen is the one the control set holds.
    return controls != nullptr && numbered && label != nullptr && controls->has(id) &&
           controls->state(id).kind == ControlKind::Static &&
           toQt(controls->text(id)) == label->text();
}

void textFaults(QWidget& window, const ControlSet* controls, std::vector<std::string>& faults) {
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        // Visibility is judged relative to the window, so widgets on a hidden page are passed
        // over.
        if (!w->isVisibleTo(&window)) {
            continue;
        }
        const auto shown = shownTextOf(w);
        if (!shown) {
            continue;
        }
        if (bareNumber(shown->first) && !presentersValue(w, controls)) {
            faults.push_back(nameOf(w) + " shows a bare number: \"" + fromQt(shown->first) + "\"");
        }
        if (shown->second) {
            faults.push_back(nameOf(w) + " cuts its text \"" + fromQt(shown->first) + "\"");
        }
    }
}

// Cells of a table whose column is too narrow for their one-line text and its margins.
void cellFaults(QWidget& window, std::vector<std::string>& faults) {
    for (const QTableView* table : window.findChildren<QTableView*>()) {
        const QAbstractItemModel* model = table->model();
        if (!table->isVisibleTo(&window) || model == nullptr) {
            continue;
        }
        // With a focus margin of 2 and a grid drawn this is 2 * (2 + 1) + 1 = 7, so a column of 60
        // pixels holds a text of up to 53.
        const int margins =
            2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) +
            (table->showGrid() ? 1 : 0);
        for (int r = 0; r < model->rowCount(); ++r) {
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex at = model->index(r, c);
                const QString text = at.data(Qt::DisplayRole).toString();
                // Texts of several lines cannot be judged by one width, and a column of width zero
                // is taken as hidden.
                if (text.isEmpty() || text.contains(QLatin1Char('\n')) ||
                    table->isColumnHidden(c) || table->columnWidth(c) == 0) {
                    continue;
                }
                // A cell may bring its own font, bold for instance, which needs more room than the
                // table's.
                const QVariant font = at.data(Qt::FontRole);
                const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : table->font());
                if (table->columnWidth(c) < metrics.horizontalAdvance(text) + margins) {
                    faults.push_back(nameOf(table) + " cuts the text \"" + fromQt(text) +
                                     "\" of its cell " + std::to_string(r + 1) + ", " +
                                     std::to_string(c + 1));
                }
            }
        }
    }
}

// Whether a cell's decoration takes room: a null icon or picture draws nothing.
bool showsDecoration(const QVariant& decoration) {
    if (!decoration.isValid() || decoration.isNull()) {
        return false;
    }
    // A variant that holds a null icon or picture is not itself null, so the value inside has to
    // be asked.
    if (decoration.typeId() == QMetaType::QIcon) {
        return !decoration.value<QIcon>().isNull();
    }
    if (decoration.typeId() == QMetaType::QPixmap) {
        return !decoration.value<QPixmap>().isNull();
    }
    return true;
}

// The room an item view's cell gives its text: the cell less the focus margins, the check box and
// the icon.
int textRoom(const QAbstractItemView& view, const QModelIndex& at, const QRect& cell) {
    // For a cell 120 wide and a margin of 3 the room starts at 114; a check box 13 wide leaves 98,
    // and an icon 16 wide then leaves 79.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    int room = cell.width() - 2 * margin;
    if (at.data(Qt::CheckStateRole).isValid()) {
        room -= view.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &view) + margin;
    }
    if (showsDecoration(at.data(Qt::DecorationRole))) {
        // A view without an icon size of its own is measured with the style's small icon size.
        room -= view.iconSize().isValid()
                    ? view.iconSize().width() + margin
                    : view.style()->pixelMetric(QStyle::PM_SmallIconSize) + margin;
    }
    return room;
}

// Rows (and their children) of the lists and trees whose cell is too narrow for its one-line
// text: the text would be shown cut short ("Omega-4...").
void listCellFaults(QWidget& window, std::vector<std::string>& faults) {
    for (const QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        // Tables have their own check in cellFaults and would be reported twice.
        if (qobject_cast<const QTableView*>(view) != nullptr || model == nullptr ||
            !view->isVisibleTo(&window)) {
            continue;
        }
        const auto* tree = qobject_cast<const QTreeView*>(view);
        // The list grows while it is walked: expanded items are appended and their children
        // visited later, level by level. It is read by index because push_back may move the
        // elements, which would break an iterator or a kept reference.
        std::vector<QModelIndex> parents{QModelIndex()};
        for (size_t p = 0; p < parents.size(); ++p) {
            for (int r = 0; r < model->rowCount(parents[p]); ++r) {
                for (int c = 0; c < model->columnCount(parents[p]); ++c) {
                    const QModelIndex at = model->index(r, c, parents[p]);
                    // Children hang on the first column of a row, so testing the others would gain
                    // nothing. Children of collapsed items are not on screen and are not visited.
                    if (c == 0 && tree != nullptr && tree->isExpanded(at)) {
                        parents.push_back(at);
                    }
                    const QString text = at.data(Qt::DisplayRole).toString();
                    const QRect cell = view->visualRect(at);
                    // An item the view does not lay out has an empty rectangle and so no width to
                    // compare.
                    if (text.isEmpty() || text.contains(QLatin1Char('\n')) || cell.isEmpty() ||
                        (tree != nullptr && tree->isColumnHidden(c))) {
                        continue;
                    }
                    const QVariant font = at.data(Qt::FontRole);
                    const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view->font());
                    if (textRoom(*view, at, cell) < metrics.horizontalAdvance(text)) {
                        faults.push_back(nameOf(view) + " cuts the text \"" + fromQt(text) +
                                         "\" of its item " + std::to_string(r + 1) + ", " +
                                         std::to_string(c + 1));
                    }
                }
            }
        }
    }
}

// Column headings of tables, lists and trees too narrow for their text ("Minimum Versio").
void headingFaults(QWidget& window, std::vector<std::string>& faults) {
    for (const QHeaderView* header : window.findChildren<QHeaderView*>()) {
        const QAbstractItemModel* model = header->model();
        // Row headings are left out; their width is not a column's.
        if (header->orientation() != Qt::Horizontal || model == nullptr ||
            !header->isVisibleTo(&window)) {
            continue;
        }
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < header->count(); ++c) {
            // Text, hidden state and size are all asked by logical index, so they belong together
            // even when the columns have been moved.
            const QString text = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            if (text.isEmpty() || header->isSectionHidden(c) || header->sectionSize(c) == 0) {
                continue;
            }
            // A text of 90 pixels with a margin of 4 needs 98, so a section of 97 is reported.
            const int needed = header->fontMetrics().horizontalAdvance(text) + 2 * margin;
            if (header->sectionSize(c) < needed) {
                // Names the table or tree around the heading, which tells more than the header
                // widget's own name.
                const QWidget* owner =
                    header->parentWidget() != nullptr ? header->parentWidget() : header;
                faults.push_back(nameOf(owner) + " cuts its column heading \"" + fromQt(text) +
                                 "\"");
            }
        }
    }
}

// Texts of charts that their widget cuts at an edge (a legend "Iterati"), and texts drawn over
// the plot area (an axis title over the bars).
void chartFaults(QWidget& window, std::vector<std::string>& faults) {
    std::vector<const ChartWidget*> charts;
    // findChildren leaves out the window itself, which may be a chart on its own.
    if (const auto* self = qobject_cast<const ChartWidget*>(&window)) {
        charts.push_back(self);
    }
    for (const ChartWidget* chart : window.findChildren<ChartWidget*>()) {
        if (chart->isVisibleTo(&window)) {
            charts.push_back(chart);
        }
    }
    for (const ChartWidget* chart : charts) {
        // The faults are worked out from the chart and the widget's size, not from what was
        // painted.
        for (const std::string& fault :
             chartTextFaults(chart->chart(), chart->width(), chart->height())) {
            faults.push_back(nameOf(chart) + " " + fault);
        }
    }
}

// Compares the raw texts, mnemonic marks included, so a description's "&Address:" has to appear in
// the widget with its ampersand.
template <class W, class Text>
bool visibleWithText(QWidget& window, const std::string& text, Text textOf) {
    for (const W* w : window.findChildren<W*>()) {
        if (w->isVisibleTo(&window) && textOf(w) == toQt(text)) {
            return true;
        }
    }
    return false;
}

// Checks that what the layout description promises can be seen, node by node from the root.
// Matching goes by text alone, so one visible group box satisfies two groups with the same title.
void descriptionFaults(QWidget& window, const ControlSet& controls, const LayoutNode& node,
                       std::vector<std::string>& faults) {
    if (node.kind == LayoutKind::Group &&
        (node.control == 0 || !controls.has(node.control) || controls.isVisible(node.control)) &&
        !visibleWithText<QGroupBox>(window, node.text,
                                    [](const QGroupBox* b) { return b->title(); })) {
        faults.push_back("no visible group box \"" + node.text + "\"");
    }
    // A field's label is expected only while its control exists and is visible, since the two are
    // shown together.
    if (node.kind == LayoutKind::Field && !node.text.empty() && controls.has(node.control) &&
        controls.isVisible(node.control) &&
        !visibleWithText<QLabel>(window, node.text, [](const QLabel* l) { return l->text(); })) {
        faults.push_back("no visible label \"" + node.text + "\"");
    }
    for (size_t i = 0; i < node.children.size(); ++i) {
        // Children of a stack that is not showing them are skipped; otherwise each hidden page
        // would yield faults for all its groups and labels.
        if (node.kind != LayoutKind::Stack || stackChildShown(node, i, controls)) {
            descriptionFaults(window, controls, node.children[i], faults);
        }
    }
}

// Scroll areas and windows that keep their own bars (the byte editor) alike.
void scrollFaults(QWidget& window, std::vector<std::string>& faults) {
    for (const QScrollBar* bar : window.findChildren<QScrollBar*>()) {
        if (bar->orientation() != Qt::Horizontal || !bar->isVisibleTo(&window)) {
            continue;
        }
        const QWidget* owner = bar->parentWidget();
        // Climbs to the first widget worth naming: a scroll area, a widget with an object name, or
        // the window itself.
        while (owner != nullptr && owner->parentWidget() != nullptr &&
               qobject_cast<const QAbstractScrollArea*>(owner) == nullptr &&
               owner->objectName().isEmpty() && owner != &window) {
            owner = owner->parentWidget(); // past a scroll area's bar container
        }
        faults.push_back(nameOf(owner != nullptr ? owner : bar) +
                         " scrolls sideways at its default size");
    }
}

void sizeFaults(const QWidget& window, const WindowLayout& layout,
                std::vector<std::string>& faults) {
    // A description without a size leaves the window's size free.
    if (!layout.size) {
        return;
    }
    // The description's size is converted with the window's own font, so the expected pixels
    // follow the font in use.
    const QSize expected = pixelsOf(*layout.size, window.font());
    const auto off = [](int actual, int wanted) {
        // The tolerance is a share of the wanted size and its limit still passes: for 400 wanted,
        // 360 to 440 are accepted and 441 is not.
        return std::abs(actual - wanted) > kSizeTolerance * wanted;
    };
    if (off(window.width(), expected.width()) || off(window.height(), expected.height())) {
        faults.push_back("size " + std::to_string(window.width()) + "x" +
                         std::to_string(window.height()) + " is more than 10 % off " +
                         std::to_string(expected.width()) + "x" +
                         std::to_string(expected.height()));
    }
}

// A slot whose widget the view did not supply keeps an empty place.
void emptySlotFaults(QWidget& window, std::vector<std::string>& faults) {
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        // The property marks a placeholder; on an ordinary widget it is unset and reads as false.
        if (w->property(kEmptySlotProperty).toBool() && w->isVisibleTo(&window)) {
            faults.push_back("slot " + nameOf(w) + " is empty");
        }
    }
}

void gridRowFaults(QWidget& window, const std::vector<std::pair<QString, int>>& expected,
                   std::vector<std::string>& faults) {
    for (const auto& [name, rows] : expected) {
        auto* grid = window.findChild<GridView*>(name);
        if (grid == nullptr) {
            faults.push_back("no grid " + fromQt(name));
            continue;
        }
        const int32_t shown = grid->grid().rowCount();
        // Fewer rows than the sample supplied are a fault, more are not, so a grid may add rows of
        // its own.
        if (shown < rows) {
            faults.push_back(fromQt(name) + " holds " + std::to_string(shown) +
                             " rows where its sample has " + std::to_string(rows));
        }
    }
}

// The grid or list a probe right-clicks; nullptr when the window has none of that name.
QWidget* probedWidget(QWidget& window, const GallerySample::MenuProbe& probe) {
    if (auto* grid = window.findChild<GridView*>(probe.widget)) {
        return grid;
    }
    return window.findChild<QListWidget*>(probe.widget);
}

// Right-clicks the probe's cell or item and answers the number of items of the menu that
// opened (0: none), which is closed at once.
int menuOpenedBy(QWidget& target, const GallerySample::MenuProbe& probe) {
    // Sends the event straight to the widget, so no mouse or window system is involved. A menu
    // opened with exec() blocks inside sendEvent, which is why the timer that counts and closes it
    // has to be started beforehand. The menu must run its own event loop to be counted: after one
    // that is merely popped up, sendEvent returns before the timer has fired and the answer stays
    // 0.
    QWidget* receiver = &target;
    QPoint at;
    if (auto* grid = qobject_cast<GridView*>(&target)) {
        // Relies on a grid view having a GridTableModel as its model; the cast is not checked.
        const auto* model = static_cast<const GridTableModel*>(grid->model());
        at = grid->visualRect(model->cellIndex(probe.row, probe.column)).center();
        // visualRect gives viewport coordinates, so the event goes to the viewport and not to the
        // view around it.
        receiver = grid->viewport();
    } else if (auto* list = qobject_cast<QListWidget*>(&target)) {
        // Without an item in that row the click lands at the viewport's top left corner.
        if (QListWidgetItem* item = list->item(probe.row)) {
            at = list->visualItemRect(item).center();
        }
        receiver = list->viewport();
    } else {
        return 0;
    }
    int items = 0;
    QTimer watch;
    watch.setSingleShot(true);
    QObject::connect(&watch, &QTimer::timeout, [&items] {
        // The menu is found as the application's active pop-up, whoever created it.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            items = int(menu->actions().size());
            menu->close();
        }
    });
    watch.start(0);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, receiver->mapToGlobal(at));
    QCoreApplication::sendEvent(receiver, &event);
    // When no menu opened, the timer is still pending and is stopped before its counter goes out
    // of scope.
    watch.stop();
    return items;
}

// Lower-cases the text and puts one dash for each character that is neither letter nor digit:
// "Set-up (new)" becomes "set-up--new-". Names that differ just in case or punctuation give the
// same result, so entries should differ in more than that.
QString slug(const std::string& text) {
    QString out;
    for (const QChar c : toQt(text).toLower()) {
        out += c.isLetterOrNumber() ? c : QLatin1Char('-');
    }
    return out;
}

QString escaped(const std::string& text) { return toQt(text).toHtmlEscaped(); }

void writeIndex(const QString& dir, const std::vector<GalleryShot>& shots) {
    QFile file(QDir(dir).filePath(QStringLiteral("index.html")));
    // A page that cannot be opened for writing is skipped without a message; the pictures and the
    // returned shots do not depend on it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        return;
    }
    // Declared after the file, so the stream is destroyed first and flushes its text while the
    // file is still open.
    QTextStream out(&file);
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>UI gallery</title></head>"
           "\n<body>\n<h1>UI gallery</h1>\n<table border=\"1\">\n"
           "<tr><th>Window</th><th>State</th><th>Size</th><th>Faults</th><th>Picture</th></tr>\n";
    for (const GalleryShot& s : shots) {
        out << "<tr><td>" << escaped(s.window) << "</td><td>" << escaped(s.state) << "</td><td>"
            << s.width << " x " << s.height << "</td><td>";
        for (const std::string& fault : s.faults) {
            out << escaped(fault) << "<br>";
        }
        // The picture is linked by its bare file name, so the folder can be moved as a whole.
        out << "</td><td><img src=\"" << s.file.toHtmlEscaped() << "\"></td></tr>\n";
    }
    out << "</table>\n</body></html>\n";
}

} // namespace

const std::vector<GalleryEntry>& galleryEntries() { return entries(); }

void registerGalleryEntry(GalleryEntry entry) { entries().push_back(std::move(entry)); }

// Adds the row counts, which only the sample knows, to the checks that work on any window.
std::vector<std::string> layoutFaults(GallerySample& sample) {
    std::vector<std::string> faults =
        layoutFaults(*sample.window, sample.controls, sample.horizontalScrollAllowed, sample.sized);
    gridRowFaults(*sample.window, sample.gridRows, faults);
    return faults;
}

// Needs the window shown, as the click positions come from its laid-out cells. Row and column are
// reported as the probe gives them, counted from 0, whereas the cut-text faults count from 1.
std::vector<std::string> menuFaults(GallerySample& sample) {
    std::vector<std::string> faults;
    for (const GallerySample::MenuProbe& probe : sample.menus) {
        const std::string where = fromQt(probe.widget) + " at (" + std::to_string(probe.row) +
                                  ", " + std::to_string(probe.column) + ")";
        QWidget* target = probedWidget(*sample.window, probe);
        if (target == nullptr) {
            faults.push_back("no grid or list " + where + " to right-click");
            continue;
        }
        if (menuOpenedBy(*target, probe) == 0) {
            faults.push_back("a right click on " + where + " opens no menu");
        }
    }
    return faults;
}

// Without a control set the description and size are not checked, and a bare number is always a
// fault because no presenter can be shown to have supplied it. `sized`, when given, is the widget
// whose size is measured instead of the window's.
std::vector<std::string> layoutFaults(QWidget& window, const ControlSet* controls,
                                      bool horizontalScrollAllowed, const QWidget* sized) {
    std::vector<std::string> faults;
    emptySlotFaults(window, faults);
    textFaults(window, controls, faults);
    cellFaults(window, faults);
    listCellFaults(window, faults);
    headingFaults(window, faults);
    chartFaults(window, faults);
    if (!horizontalScrollAllowed) {
        scrollFaults(window, faults);
    }
    if (controls != nullptr) {
        const WindowLayout layout = controls->layout();
        descriptionFaults(window, *controls, layout.root, faults);
        sizeFaults(sized != nullptr ? *sized : window, layout, faults);
    }
    return faults;
}

void showForGallery(GallerySample& sample) {
    QWidget& window = *sample.window;
    // Read before the window is shown, since any resize from then on may change the attribute.
    const bool sized = window.testAttribute(Qt::WA_Resized);
    window.show();
    QCoreApplication::sendPostedEvents();
    if (!sized) {
        // A window sized by its layout, as on a desktop large enough for it: Qt holds it to two
        // thirds of the (small) offscreen screen.
        window.resize(window.size().expandedTo(window.sizeHint()));
    }
    // Runs between showing and settling, so whatever it changes in the window is laid out before
    // the checks.
    if (sample.shown) {
        sample.shown();
    }
    // Layouts settle through posted events; two rounds let nested ones follow their parents.
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Window "Form" with state "connection" gives "form--connection.png".
QString galleryFileName(const GalleryEntry& entry) {
    return slug(entry.window) + QStringLiteral("--") + slug(entry.state) + QStringLiteral(".png");
}

std::vector<GalleryShot> renderGallery(const QString& dir) {
    QDir().mkpath(dir);
    // By window, each window's states in the order they were registered.
    std::vector<const GalleryEntry*> sorted;
    for (const GalleryEntry& entry : galleryEntries()) {
        // These pointers lead into the shared list, so nothing may be registered until the loop
        // below has ended: a growing vector would move its entries.
        sorted.push_back(&entry);
    }
    // Stability is what keeps the states of one window in their registered order, as the window
    // name is the sole key.
    std::ranges::stable_sort(sorted, {}, &GalleryEntry::window);
    std::vector<GalleryShot> shots;
    for (const GalleryEntry* listed : sorted) {
        const GalleryEntry& entry = *listed;
        // Lives for one round of the loop, so a window is gone before the next one opens.
        GallerySample sample = entry.make();
        showForGallery(sample);
        GalleryShot shot{entry.window,
                         entry.state,
                         galleryFileName(entry),
                         sample.window->width(),
                         sample.window->height(),
                         layoutFaults(sample)};
        // The picture is taken before the menus are tried, because a right click can move the
        // selection or the focus and would then show in it.
        sample.window->grab().save(QDir(dir).filePath(shot.file));
        // Menu faults join the layout faults of the same shot, so the index and the listing show
        // them together.
        std::ranges::move(menuFaults(sample), std::back_inserter(shot.faults));
        shots.push_back(std::move(shot));
    }
    writeIndex(dir, shots);
    return shots;
}

// Gives one line for the shot, such as "Form [connection] 420x300 form--connection.png", then an
// indented line per fault; a shot without faults is the first line alone.
std::string galleryListing(const GalleryShot& shot) {
    std::string lines = shot.window + " [" + shot.state + "] " + std::to_string(shot.width) + "x" +
                        std::to_string(shot.height) + " " + fromQt(shot.file) + "\n";
    for (const std::string& fault : shot.faults) {
        lines += "  fault: " + fault + "\n";
    }
    return lines;
}

} // namespace tbxui::qt
