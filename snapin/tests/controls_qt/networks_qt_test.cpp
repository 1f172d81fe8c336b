// The IPv4 networks grid on an offscreen Qt screen: a typed address stored padded when Enter or
// Tab ends the edit, and a right click in an open editor showing the column's menu.
#include "networks/network_grid.h"
#include "records/recording_host.h"
#include "snapin_fixture.h"

#include "ui/core/scripted_popup_menus.h"
#include "ui/qt/grid_view.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace wickmere_test {
namespace {

using wickmere::CNetworkGrid;

class NetworksQtTest : public SnapInTest {
protected:
    void SetUp() override {
        SnapInTest::SetUp();
        object_ = MakeObject();
        BindHost(*object_, host_, vantaList_);
        for (int32_t p = 0; p < 3; ++p) {
            auto vanta = std::make_unique<wickmere::VANTAPORT>();
            vanta->nPort = p;
            auto port = std::make_unique<wickmere::CPortData>(42);
            FlowIPv4NetworkEntry entry = port->ipv4Networks[0];
            const uint8_t network[4] = {10, 1, uint8_t(p + 1), 0};
            const uint8_t mask[4] = {255, 255, 255, 0};
            std::memcpy(entry.network, network, 4);
            std::memcpy(entry.mask, mask, 4);
            port->ipv4Networks.Erase(0);
            port->ipv4Networks.Append(entry);
            object_->GetSetup().Ports().records.push_back(vanta.get());
            object_->GetSetup().Ports().entries.push_back(std::move(port));
            object_->GetSetup().Ports().active.push_back(1);
            vantas_.push_back(std::move(vanta));
        }
        grid_ = std::make_unique<CNetworkGrid>(object_->Context(), flags_);
        grid_->SetPopupMenus(&menus_);
        grid_->LoadPortInfo();
        view_ = std::make_unique<tbxui::qt::GridView>(*grid_, nullptr);
        view_->resize(900, 300);
        view_->show();
    }
    void TearDown() override {
        view_.reset();
        grid_.reset();
        object_ = {};
        SnapInTest::TearDown();
    }
    QLineEdit* OpenEditor(int32_t r, int32_t c) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // closed editors go
        const QModelIndex cell =
            static_cast<tbxui::qt::GridTableModel*>(view_->model())->cellIndex(r, c);
        view_->setCurrentIndex(cell);
        view_->edit(cell);
        return view_->findChild<QLineEdit*>();
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray vantaList_;
    tbx::com::Ref<wickmere::CWickmereIn> object_;
    std::vector<std::unique_ptr<wickmere::VANTAPORT>> vantas_;
    wickmere::NetworkPageFlags flags_;
    tbxui::ScriptedPopupMenus menus_;
    std::unique_ptr<CNetworkGrid> grid_;
    std::unique_ptr<tbxui::qt::GridView> view_;
};

TEST_F(NetworksQtTest, EnterAndTabStoreTheTypedAddressPadded) {
    for (const auto& [key, typed, stored] :
         {std::tuple{Qt::Key_Return, "10.1.1.300", "010.001.001.255"},
          std::tuple{Qt::Key_Tab, "10.1.1.7", "010.001.001.007"}}) {
        QLineEdit* edit = OpenEditor(1, CNetworkGrid::kColGateway);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(grid_->editorActive());
        edit->setText(typed);
        grid_->editorTyped(typed);
        QTest::keyClick(edit, key);
        EXPECT_EQ(grid_->value(1, CNetworkGrid::kColGateway), stored) << typed;
        // Enter closes the editor; Tab takes it on to the next cell.
        EXPECT_EQ(grid_->currentCol(),
                  key == Qt::Key_Tab ? CNetworkGrid::kColMask : CNetworkGrid::kColGateway);
        grid_->cancelEdit();
    }
}

TEST_F(NetworksQtTest, ARightClickInAnEditorOpensTheColumnsMenu) {
    QLineEdit* edit = OpenEditor(2, CNetworkGrid::kColNetwork);
    ASSERT_NE(edit, nullptr);
    grid_->select({1, CNetworkGrid::kColNetwork, 3, CNetworkGrid::kColNetwork});
    ASSERT_TRUE(grid_->editorActive());
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                            edit->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(edit, &event);
    ASSERT_EQ(menus_.shown.size(), 1u);
    EXPECT_EQ(grid_->LastMenuShown(), 288);
}

} // namespace
} // namespace wickmere_test
