// Layout descriptions built with Qt: labels are the description's texts (never an id), a hidden
// control takes its label along, group boxes hold their controls, spin arrows stand against
// their edits.
#include "shown_form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

QLabel* labelShowing(QWidget& root, const QString& text) {
    for (QLabel* l : root.findChildren<QLabel*>()) {
        if (l->text() == text) {
            return l;
        }
    }
    return nullptr;
}

bool showsANumber(QWidget& root) {
    for (QLabel* l : root.findChildren<QLabel*>()) {
        bool number = false;
        l->text().toLongLong(&number);
        if (number && l->isVisibleTo(&root)) {
            return true;
        }
    }
    return false;
}

void declare(ControlSet& c) {
    c.add(1002, ControlKind::Combo);
    c.add(1004, ControlKind::Edit);
    c.add(1006, ControlKind::Spin).buddy = 1004;
    c.add(1035, ControlKind::Static, "Encapsulation:");
    c.add(1034, ControlKind::ComboList);
    c.add(1, ControlKind::Button, "OK");
}

} // namespace

TEST(QtWindowLayout, TheDefaultLayoutShowsNoIdsAndHidesARowWhole) {
    ControlSet c;
    declare(c);
    ShownForm form(c);
    EXPECT_FALSE(showsANumber(form.host));
    QLabel* encapsulation = find<QLabel>(form.host, 1035);
    ASSERT_NE(encapsulation, nullptr);
    EXPECT_EQ(encapsulation->buddy(), find<QWidget>(form.host, 1034));

    c.setVisible(1034, false);
    EXPECT_FALSE(encapsulation->isVisible()); // its label goes with it
    EXPECT_FALSE(showsANumber(form.host));
    c.setVisible(1034, true);
    EXPECT_TRUE(encapsulation->isVisible());
    c.setVisible(1035, false); // the label on its own may hide
    EXPECT_FALSE(encapsulation->isVisible());
    EXPECT_TRUE(find<QWidget>(form.host, 1034)->isVisible());
}

TEST(QtWindowLayout, ADescriptionBuildsGroupsLabelsAndSpinsBesideTheirEdits) {
    ControlSet c;
    declare(c);
    c.add(1040, ControlKind::Static, "&Mode:"); // names 1042, not the edit after it
    c.add(1041, ControlKind::Edit);
    c.add(1042, ControlKind::ComboList);
    c.setLayout({column({group("Global Setting", grid({field("Port Speed :", 1002),
                                                       field("Bit Time IFG :", 1004, 1006),
                                                       fieldOfStatic(1035, 1034)})),
                         grid({fieldOfStatic(1040, 1042), control(1041)}), buttonRow({1})}),
                 std::nullopt});
    ShownForm form(c);
    EXPECT_FALSE(showsANumber(form.host));
    auto* box = form.host.findChild<QGroupBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), QStringLiteral("Global Setting"));
    for (ControlId id : {1002, 1004, 1006, 1034, 1035}) {
        EXPECT_TRUE(box->isAncestorOf(find<QWidget>(form.host, id))) << id;
    }
    EXPECT_FALSE(box->isAncestorOf(find<QWidget>(form.host, 1)));

    QLabel* speed = labelShowing(form.host, QStringLiteral("Port Speed :"));
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->buddy(), find<QWidget>(form.host, 1002));
    auto* edit = find<QLineEdit>(form.host, 1004);
    auto* spin = find<QWidget>(form.host, 1006);
    const QRect e = edit->geometry();
    const QRect s = spin->geometry();
    EXPECT_EQ(s.left(), e.right() + 1); // against the edit, on its line
    EXPECT_LT(std::abs(s.center().y() - e.center().y()), 3);
    QLabel* ifg = labelShowing(form.host, QStringLiteral("Bit Time IFG :"));
    ASSERT_NE(ifg, nullptr);
    EXPECT_LT(ifg->geometry().right(), e.left()); // the label before it, on the same row
    EXPECT_LT(std::abs(ifg->geometry().center().y() - e.center().y()), 3);

    EXPECT_EQ(find<QLabel>(form.host, 1035)->buddy(), find<QWidget>(form.host, 1034));
    EXPECT_EQ(find<QLabel>(form.host, 1040)->buddy(), find<QWidget>(form.host, 1042));

    c.setVisible(1004, false);
    EXPECT_FALSE(ifg->isVisible());
    c.setVisible(1034, false);
    EXPECT_FALSE(find<QWidget>(form.host, 1035)->isVisible()); // a static label too
}

TEST(QtWindowLayout, AControlTheDescriptionLeavesOutStillShows) {
    ControlSet c;
    declare(c);
    c.setLayout({grid({field("Port Speed :", 1002)}), std::nullopt});
    ShownForm form(c);
    for (ControlId id : c.order()) {
        ASSERT_NE(find<QWidget>(form.host, id), nullptr) << id;
        EXPECT_TRUE(find<QWidget>(form.host, id)->isVisible()) << id;
    }
    EXPECT_FALSE(showsANumber(form.host));
}

TEST(QtWindowLayout, AnAddressFieldIsAsWideAsThreeDigits) {
    ControlSet c;
    c.add(1, ControlKind::Static, "&Address:");
    c.add(2, ControlKind::IpAddress);
    c.setIpAddress(2, {255, 255, 255, 255});
    ShownForm form(c);
    for (QLineEdit* field : find<QWidget>(form.host, 2)->findChildren<QLineEdit*>()) {
        const int digits = field->fontMetrics().horizontalAdvance(QStringLiteral("255"));
        EXPECT_GE(field->contentsRect().width(), digits);
        EXPECT_LT(field->width(), 3 * digits); // not a line of text
    }
}

TEST(QtWindowLayout, DialogUnitsFollowTheFontsAverageWidthAndHeight) {
    QFont font = QApplication::font();
    const QFontMetrics m(font);
    const int average = (m.horizontalAdvance(QStringLiteral(
                             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                             26 +
                         1) /
                        2;
    EXPECT_EQ(pixelsOf({320, 332}, font), QSize(320 * average / 4, 332 * m.height() / 8));
    font.setPointSize(font.pointSize() * 2);
    EXPECT_GT(pixelsOf({320, 332}, font).width(), 320 * average / 4);

    // A page of a sheet is at least its own size.
    ControlSet c;
    c.add(1, ControlKind::Edit);
    c.setLayout({grid({field("Name :", 1)}), DialogUnits{200, 120}});
    ControlBinder binder(c);
    const std::unique_ptr<QWidget> page(binder.buildPage(nullptr));
    EXPECT_EQ(page->minimumSize(), pixelsOf({200, 120}, page->font()));
}

namespace {

constexpr ControlId kStrip = 10;
constexpr ControlId kShort = 11; // the short page's box
constexpr ControlId kTall[] = {21, 22, 23, 24, 25, 26};
constexpr ControlId kFrameA = 31; // the frames of which one shows at a time
constexpr ControlId kFrameB = 32;
constexpr ControlId kFrameBMore[] = {33, 34, 35};

// A tab strip over two pages, a short one and a tall one whose boxes start hidden, and two
// frames on top of each other below.
void declareStacks(ControlSet& c) {
    c.add(kStrip, ControlKind::Tab);
    c.addItem(kStrip, "Short");
    c.addItem(kStrip, "Tall");
    c.setSelection(kStrip, 0);
    c.add(kShort, ControlKind::Edit);
    std::vector<LayoutNode> tall;
    for (const ControlId id : kTall) {
        c.add(id, ControlKind::Edit);
        c.setVisible(id, false);
        tall.push_back(field("Tall " + std::to_string(id) + ":", id));
    }
    c.add(kFrameA, ControlKind::Check, "A");
    std::vector<LayoutNode> frameB{control(kFrameB)};
    c.add(kFrameB, ControlKind::Check, "B");
    for (const ControlId id : kFrameBMore) {
        c.add(id, ControlKind::Check, "B " + std::to_string(id));
        frameB.push_back(control(id));
    }
    for (const ControlId id : {kFrameB, kFrameBMore[0], kFrameBMore[1], kFrameBMore[2]}) {
        c.setVisible(id, false);
    }
    c.setLayout(
        {column({control(kStrip),
                 pages(kStrip, {field("Short:", kShort), group("Tall", column(std::move(tall)))}),
                 stacked({group("Frame A", control(kFrameA)), group("Frame B", column(frameB))})}),
         std::nullopt});
}

} // namespace

// Pages follow their strip and frames their controls, in one place as large as the largest of
// them with all its controls on show: the window keeps its size whatever shows.
TEST(QtWindowLayout, StacksShowOneChildInAPlaceAsLargeAsTheLargestFullChild) {
    ControlSet c;
    declareStacks(c);
    ShownForm form(c);
    const auto shownIn = [&form](ControlId id) {
        return find<QWidget>(form.host, id)->isVisible();
    };
    const QWidget* built = form.host.findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(built, nullptr);
    const auto laidOut = [built] {
        QCoreApplication::processEvents(); // the layouts' requests
        return std::make_pair(built->sizeHint(), built->minimumSizeHint());
    };
    const auto first = laidOut();
    EXPECT_TRUE(shownIn(kShort));
    EXPECT_TRUE(shownIn(kFrameA));
    EXPECT_FALSE(shownIn(kFrameB));
    QGroupBox* tallBox = nullptr;
    for (QGroupBox* box : form.host.findChildren<QGroupBox*>()) {
        if (box->title() == QStringLiteral("Tall")) {
            tallBox = box;
        }
    }
    ASSERT_NE(tallBox, nullptr);
    EXPECT_FALSE(tallBox->isVisible());

    c.setSelection(kStrip, 1); // the tall page, its boxes shown
    for (const ControlId id : kTall) {
        c.setVisible(id, true);
    }
    c.setVisible(kFrameA, false); // the other frame
    for (const ControlId id : {kFrameB, kFrameBMore[0], kFrameBMore[1], kFrameBMore[2]}) {
        c.setVisible(id, true);
    }
    EXPECT_FALSE(shownIn(kShort));
    EXPECT_TRUE(tallBox->isVisible());
    EXPECT_TRUE(shownIn(kTall[5]));
    EXPECT_FALSE(shownIn(kFrameA));
    EXPECT_TRUE(shownIn(kFrameBMore[2]));
    EXPECT_EQ(laidOut(), first);

    // The frame on show takes the clicks, wherever the other one lay.
    auto* b = find<QAbstractButton>(form.host, kFrameB);
    clickIndicator(b);
    EXPECT_EQ(c.check(kFrameB), 1);
}
