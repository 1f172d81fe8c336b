// The gallery's layout checks, each on a small window that has the fault and one that has not.
#include "shown_form.h"
#include "ui/qt/gallery.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

// Looks for a fragment in any of the messages, so other faults in the list do not disturb the
// expectation.
bool mentions(const std::vector<std::string>& faults, const std::string& part) {
    return std::ranges::any_of(
        faults, [&part](const std::string& f) { return f.find(part) != std::string::npos; });
}

// Posted layout requests are delivered before the remaining events, so sizes and visibility are
// final when a check reads them. Call it again after a change that makes a layout run anew.
void settle(QWidget& w) {
    w.show();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(GalleryChecks, BareNumbersAndCutTextsAreFaults) {
    struct Case {
        const char* text;
        int width; // 0: as laid out
        bool wrap;
        const char* fault; // nullptr: none
    };
    // Spaces and a sign do not save a number from being bare, as " -12 " shows, but a unit does,
    // as "0%" shows. "Port Speed :" passes at its own width and is cut at 20 pixels. The wrapping
    // note needs several lines but gets the height of one.
    const Case cases[] = {
        {"1034", 0, false, "bare number"},
        {" -12 ", 0, false, "bare number"},
        {"0%", 0, false, nullptr},
        {"Port Speed :", 0, false, nullptr},
        {"Port Speed :", 20, false, "cuts"},
        {"A note that wraps over several lines", 60, true, "cuts"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.text);
        QWidget window;
        auto* label = new QLabel(QString::fromUtf8(tc.text), &window);
        label->setWordWrap(tc.wrap);
        // Gives the label its natural size first; a width of 0 in the case leaves it at that.
        label->adjustSize();
        if (tc.width > 0) {
            label->resize(tc.width, label->fontMetrics().height()); // one line high
        }
        settle(window);
        const std::vector<std::string> faults = layoutFaults(window, nullptr);
        if (tc.fault == nullptr) {
            // The streamed operand is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(faults.empty()) << faults.front();
        } else {
            EXPECT_TRUE(mentions(faults, tc.fault));
        }
    }
}

TEST(GalleryChecks, ButtonsAndGroupBoxesNarrowerThanTheirTextsAreFaults) {
    QWidget window;
    // The ampersand marks the shortcut letter and is not drawn, which is why the fault below
    // quotes "Replace All".
    auto* button = new QPushButton(QStringLiteral("Replace &All"), &window);
    auto* box = new QGroupBox(QStringLiteral("Frame Portion Selections"), &window);
    button->adjustSize();
    box->resize(box->minimumSizeHint());
    // The window has no layout, so the box is moved below the button by hand, and the sizes set
    // later stay as they are.
    box->move(0, 40);
    settle(window);
    // Both widgets have room for their texts at first. Any message is reported as a failure of its
    // own, so its wording can be read.
    for (const std::string& fault : layoutFaults(window, nullptr)) {
        ADD_FAILURE() << fault;
    }
    button->resize(30, button->height());
    box->resize(40, box->height());
    const std::vector<std::string> faults = layoutFaults(window, nullptr);
    EXPECT_TRUE(mentions(faults, "cuts its text \"Replace All\""));
    EXPECT_TRUE(mentions(faults, "cuts its text \"Frame Portion Selections\""));
}

TEST(GalleryChecks, ATableScrollingSidewaysIsAFaultUnlessAllowed) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Twelve columns cannot fit a window 200 pixels wide, while the single column left further
    // down does.
    auto* table = new QTableWidget(3, 12, &window);
    layout->addWidget(table);
    window.resize(200, 150);
    settle(window);
    EXPECT_TRUE(mentions(layoutFaults(window, nullptr), "scrolls sideways"));
    // The same window is checked again with scrolling allowed, so only the argument can account
    // for the difference.
    EXPECT_FALSE(mentions(layoutFaults(window, nullptr, true), "scrolls sideways"));
    table->setColumnCount(1);
    settle(window);
    EXPECT_TRUE(layoutFaults(window, nullptr).empty());
}

// A group box that names a control shows only with it (a page's groups on a tab), and the
// check asks for it only then.
TEST(GalleryChecks, AGroupShownWithAControlHidesAndShowsWithIt) {
    ControlSet c;
    c.add(10, ControlKind::Edit);
    LayoutNode page = group("Page", field("Name :", 10));
    // Ties the group box to control 10, the same control that its one field holds.
    page.control = 10;
    c.setLayout({column({page}), std::nullopt});
    ShownForm form(c);
    settle(form.host);
    auto* box = form.host.findChild<QGroupBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    // The box must follow at once: its visibility is read without running events in between.
    c.setVisible(10, false);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(layoutFaults(form.host, &c).empty());
    c.setVisible(10, true);
    EXPECT_TRUE(box->isVisible());
}

TEST(GalleryChecks, TheDescriptionsLabelsGroupsAndSizeAreChecked) {
    ControlSet c;
    c.add(10, ControlKind::Edit);
    c.add(11, ControlKind::Edit);
    c.setLayout({group("Settings", grid({field("Name :", 10), field("Count :", 11)})),
                 DialogUnits{160, 60}});
    ShownForm form(c);
    // The description gives its size in dialog units, which depend on the font, so the pixels are
    // worked out with the host's own font.
    const QSize size = pixelsOf({160, 60}, form.host.font());
    form.host.resize(size);
    // The form inside the host is resized too, so both have the described size before the check.
    form.host.findChild<QWidget*>()->resize(size);
    settle(form.host);
    EXPECT_TRUE(layoutFaults(form.host, &c).empty());

    c.setVisible(11, false); // a hidden control's label may go
    EXPECT_TRUE(layoutFaults(form.host, &c).empty());
    // Control 10 is still shown, so hiding its label by hand leaves the description unmet.
    for (QLabel* l : form.host.findChildren<QLabel*>()) {
        if (l->text() == QStringLiteral("Name :")) {
            l->hide();
        }
    }
    EXPECT_TRUE(mentions(layoutFaults(form.host, &c), "no visible label \"Name :\""));
    form.host.findChild<QGroupBox*>()->setTitle(QStringLiteral("Other"));
    EXPECT_TRUE(mentions(layoutFaults(form.host, &c), "no visible group box \"Settings\""));

    ControlSet shown;
    shown.add(12, ControlKind::Static, "1518"); // a value its presenter shows, not a label
    ShownForm values(shown);
    settle(values.host);
    EXPECT_FALSE(mentions(layoutFaults(values.host, &shown), "bare number"));
    // Without the control set the check cannot tell a control's value from a label, so the same
    // "1518" now counts as a bare number.
    EXPECT_TRUE(mentions(layoutFaults(values.host, nullptr), "bare number"));

    // Makes the window a fifth wider than described, for instance 360 pixels instead of 300, which
    // is beyond the 10 % in the message. The earlier faults are still present, so only this
    // message is looked for.
    form.host.resize(size.width() * 12 / 10, size.height());
    EXPECT_TRUE(mentions(layoutFaults(form.host, &c), "10 % off"));
}
