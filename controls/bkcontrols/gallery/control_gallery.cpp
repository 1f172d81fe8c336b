// The forms' controls in the UI gallery: the address, number and MAC edit boxes with their
// labels as a form places them, and the splitter with a pane on each side of its bar.
#include "bkcontrols/editor_boxes.h"
#include "bkcontrols/qt/editor_box_widget.h"
#include "bkcontrols/qt/splitter_widget.h"
#include "bkcontrols/splitter.h"
#include "ui/qt/gallery.h"

#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

namespace bkcontrols::qt {

namespace {

struct Boxes {
    IPEditorBox address;
    NumberEditorBox number;
    MACEditorBox mac;
    Boxes() {
        address.initProperties();
        number.initProperties();
        mac.initProperties();
        address.setText("192.168.100.254");
        number.setMinNumber(1);
        number.setMaxNumber(1000);
        number.setText("16");
        mac.setText("00 1A 2B 3C 4D 5E");
    }
};

tbxui::qt::GallerySample boxesSample() {
    auto boxes = std::make_shared<Boxes>();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<QWidget>();
    auto* form = new QFormLayout(s.window.get());
    form->addRow(QStringLiteral("IP address:"), new EditorBoxWidget(boxes->address));
    form->addRow(QStringLiteral("Flows:"), new EditorBoxWidget(boxes->number));
    form->addRow(QStringLiteral("MAC address:"), new EditorBoxWidget(boxes->mac));
    s.keep = std::move(boxes);
    return s;
}

// The panes' contents, made before the splitter's window that takes them in.
struct Split {
    BKSplitter splitter;
    Split() { splitter.initProperties(); }
};

// The bar a third into a 300 by 200 pixel splitter, in twips (15 a pixel).
constexpr int16_t kBarAt = 100 * 15;

tbxui::qt::GallerySample splitterSample(Orientation direction) {
    auto split = std::make_shared<Split>();
    split->splitter.setSplitDirection(direction);
    auto window = std::make_unique<SplitterWidget>(split->splitter);
    auto* list = new QListWidget;
    list->addItems({QStringLiteral("Group 1"), QStringLiteral("Group 2")});
    auto* text = new QPlainTextEdit;
    text->setPlainText(QStringLiteral("Flows of the selected group"));
    window->setContained({text, list});
    window->resize(300, 200);
    tbxui::qt::GallerySample s;
    s.window = std::move(window);
    // The bar moves once the splitter knows its size.
    s.shown = [&splitter = split->splitter, direction] {
        if (direction == Vertical) {
            splitter.setVSplitterPos(kBarAt);
        } else {
            splitter.setHSplitterPos(kBarAt);
        }
    };
    s.keep = std::move(split);
    return s;
}

const tbxui::qt::GalleryRegistration kBoxes("Edit boxes", "filled", boxesSample);
const tbxui::qt::GalleryRegistration kVertical("Splitter", "vertical bar",
                                               [] { return splitterSample(Vertical); });
const tbxui::qt::GalleryRegistration kHorizontal("Splitter", "horizontal bar",
                                                 [] { return splitterSample(Horizontal); });

} // namespace

} // namespace bkcontrols::qt
