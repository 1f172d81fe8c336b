// The card information dialog on Qt, offscreen: the eight sheet tabs, the rows of the current
// sheet with the required model's old firmware in red, and the close button.
#include "connkit/form_card_version.h"
#include "connkit/port.h"
#include "connkit/port_list.h"
#include "connkit/qt/form_card_version_view.h"
#include "connkit/qv10.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/form_window.h"
#include "ui/qt/workbook_view.h"

#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace com = tbx::com;
using namespace connkit;

namespace {

TEST(ConnkitCardVersionWindow, ShowsEightSheetsAndTheRedFirmwareCell) {
    const ChassisLibrary saved = qv();
    qv().HTGetCardFWVersion = [](void* record, int32_t, int32_t slot, int32_t) {
        const int16_t words[4] = {0, 3, int16_t(slot == 0 ? 4 : 5), 1};
        std::memcpy(record, words, sizeof words);
        return int32_t{0};
    };
    const com::Ref<IPortList> ports = com::makeObject<PortList>();
    for (uint8_t slot = 0; slot < 2; ++slot) {
        const auto p = com::makeObject<Port>();
        p->putCardModel("Delta-120A");
        p->putSlotNum(slot);
        ports->Add(p);
    }
    FormCardVersion dialog;
    dialog.setPorts(ports);
    dialog.SetVersionNumbersToCheck("Delta-120A", 3, 5, 0);
    const std::unique_ptr<tbxui::qt::FormWindow> window = qt::makeFormCardVersionWindow(dialog);
    dialog.show();
    qv() = saved;
    ASSERT_TRUE(window->isVisible());
    auto* grid = window->findChild<tbxui::qt::WorkbookView*>(QStringLiteral("F1Book1"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->sheetTabs()->count(), 8);
    EXPECT_EQ(grid->sheetTabs()->tabText(4), QStringLiteral("Measurant"));
    dialog.book().setCurrentSheet(5);
    const QAbstractItemModel* model = grid->table()->model();
    EXPECT_EQ(model->data(model->index(0, 4)).toString(), QStringLiteral("V3.04 Release build 01"));
    EXPECT_EQ(model->data(model->index(0, 4), Qt::ForegroundRole).value<QBrush>().color(),
              QColor(255, 0, 0));
    EXPECT_EQ(model->data(model->index(1, 4), Qt::ForegroundRole).value<QBrush>().color(),
              QColor(0, 0, 0));
    // The window hands its size on: the close button is centred in it.
    window->resize(400, 300);
    EXPECT_EQ(dialog.placement().gridWidth, 400 * 15 - 100);
    auto* close = qobject_cast<QPushButton*>(window->binder().widget(IDC_CARDVER_COMMANDCLOSE));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(dialog.loaded());
}

} // namespace
