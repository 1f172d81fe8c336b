// The IPv6 page on an offscreen Qt screen: a click on a format radio converts the grid's
// addresses, and a click on a port row's expand button opens and closes the port.
#include "networks/ipv6_setup_page.h"
#include "records/recording_host.h"
#include "snapin_fixture.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/grid_view.h"

#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using wickmere::IPv6Grid;
using wickmere::Ipv6Setup;

class Ipv6QtTest : public SnapInTest {
protected:
    void SetUp() override {
        SnapInTest::SetUp();
        object_ = MakeObject();
        BindHost(*object_, host_, vantaList_);
        for (int32_t p = 0; p < 2; ++p) {
            auto vanta = std::make_unique<wickmere::VANTAPORT>();
            vanta->nPort = p;
            object_->GetSetup().Ports().records.push_back(vanta.get());
            object_->GetSetup().Ports().entries.push_back(
                std::make_unique<wickmere::CPortData>(23));
            object_->GetSetup().Ports().active.push_back(1);
            vantas_.push_back(std::move(vanta));
        }
        object_->GetSetup().Ports().entries[0]->ipv6Networks.Append(64, {}, {1});
        page_ = std::make_unique<Ipv6Setup>(object_->Context());
        page_->onCreate();
        window_ = std::make_unique<QWidget>();
        auto* binder = new tbxui::qt::ControlBinder(page_->controls(), window_.get());
        grid_ = new tbxui::qt::GridView(page_->Grid(), nullptr);
        auto* layout = new QVBoxLayout(window_.get());
        layout->addWidget(binder->buildForm(window_.get(), {{Ipv6Setup::IDC_IPV6_GRID, grid_}}));
        window_->resize(900, 400);
        window_->show();
    }
    void TearDown() override {
        window_.reset();
        page_.reset();
        object_ = {};
        SnapInTest::TearDown();
    }
    void ClickExpandButton(int32_t r) {
        const QModelIndex cell = static_cast<tbxui::qt::GridTableModel*>(grid_->model())
                                     ->cellIndex(r, IPv6Grid::kColPort);
        const QRect rect = grid_->visualRect(cell);
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {},
                          QPoint(rect.left() + 4, rect.center().y()));
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray vantaList_;
    tbx::com::Ref<wickmere::CWickmereIn> object_;
    std::vector<std::unique_ptr<wickmere::VANTAPORT>> vantas_;
    std::unique_ptr<Ipv6Setup> page_;
    std::unique_ptr<QWidget> window_;
    tbxui::qt::GridView* grid_ = nullptr;
};

TEST_F(Ipv6QtTest, FormatRadiosConvertEveryAddressCell) {
    IPv6Grid& grid = page_->Grid();
    EXPECT_EQ(grid.value(1, IPv6Grid::kColInterface), "0:0:0:0:0:0:0:2");
    auto* compact = window_->findChild<QRadioButton*>(QStringLiteral("ctl630"));
    ASSERT_NE(compact, nullptr);
    QTest::mouseClick(compact, Qt::LeftButton);
    EXPECT_EQ(page_->AddressFormat(), 2);
    EXPECT_EQ(grid.value(1, IPv6Grid::kColInterface), "::2");
    EXPECT_EQ(grid.value(2, IPv6Grid::kColWizard), "::1:0:3");
    EXPECT_EQ(grid.value(2, IPv6Grid::kColRouter), "::1:0:1");
    auto* full = window_->findChild<QRadioButton*>(QStringLiteral("ctl449"));
    ASSERT_NE(full, nullptr);
    QTest::mouseClick(full, Qt::LeftButton);
    EXPECT_EQ(grid.value(1, IPv6Grid::kColRouter), "0000:0000:0000:0000:0000:0000:0000:0001");
}

TEST_F(Ipv6QtTest, ExpandButtonOpensAndClosesThePort) {
    IPv6Grid& grid = page_->Grid();
    ClickExpandButton(1);
    ASSERT_EQ(grid.GetPortRowState(1), IPv6Grid::kExpanded);
    EXPECT_EQ(grid.value(2, IPv6Grid::kColPortIndex), "0,1");
    EXPECT_EQ(grid.value(2, IPv6Grid::kColPort), "");
    ClickExpandButton(1);
    EXPECT_EQ(grid.GetPortRowState(1), IPv6Grid::kCollapsed);
    EXPECT_EQ(grid.value(2, IPv6Grid::kColPortIndex), "1,0");
}

} // namespace
} // namespace wickmere_test
