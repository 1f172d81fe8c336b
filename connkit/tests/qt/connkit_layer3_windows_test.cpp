// The layer-3 dialog on Qt, offscreen: the boxes show the set, typing goes through the boxes'
// filters and limits, and OK stores what was typed.
#include "connkit/form_layer3_setup.h"
#include "connkit/qt/form_layer3_setup_view.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/form_window.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace com = tbx::com;
using namespace connkit;

namespace {

TEST(ConnkitLayer3Window, ShowsTheSetAndOKStoresWhatWasTyped) {
    const auto l3 = com::makeObject<Layer3>();
    SetEditedLayer3(l3);
    FormLayer3Setup dialog;
    const std::unique_ptr<tbxui::qt::FormWindow> window = qt::makeFormLayer3SetupWindow(dialog);
    dialog.show();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Layer 3 Setup"));
    auto* mac = window->findChild<QLineEdit*>(QStringLiteral("MACBox"));
    auto* gateway = window->findChild<QLineEdit*>(QStringLiteral("GatewayBox"));
    auto* ping = window->findChild<QLineEdit*>(QStringLiteral("PingFreq"));
    ASSERT_NE(mac, nullptr);
    ASSERT_NE(gateway, nullptr);
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(mac->text(), QStringLiteral("00 00 00 00 00 01"));
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("NetmaskBox"))->text(),
              QStringLiteral("255.255.255.0"));
    EXPECT_EQ(ping->text(), QStringLiteral("10"));

    gateway->selectAll();
    QTest::keyClicks(gateway, QStringLiteral("10.0.0.x1")); // the letter is dropped
    ping->selectAll();
    QTest::keyClicks(ping, QStringLiteral("99999")); // held at the limit
    EXPECT_EQ(dialog.periodBox(0).text(), "65536");
    auto* ok = qobject_cast<QPushButton*>(window->binder().widget(IDC_L3_COMMANDOK));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(l3->getGateway(), (IPArray{10, 0, 0, 1}));
    EXPECT_EQ(l3->getiPingTime(), 65536);
    SetEditedLayer3(nullptr);
}

} // namespace
