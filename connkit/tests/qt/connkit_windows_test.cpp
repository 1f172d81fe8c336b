// The connection components' windows on Qt, offscreen: the borderless wait window with its two
// lines, and the confirmation dialog answered by clicking it.
#include "connkit/form_connect.h"
#include "connkit/form_connect_confirm.h"
#include "connkit/form_connecting.h"
#include "connkit/form_slot_status.h"
#include "connkit/globals.h"
#include "connkit/port.h"
#include "connkit/port_list.h"
#include "connkit/qt/form_connect_view.h"
#include "connkit/qt/form_slot_status_view.h"
#include "connkit/qt/qt_windows.h"
#include "connkit/qv10.h"
#include "connkit/tarnbox.h"
#include "connkit/tarnbox_list.h"
#include "connkit/ui_services.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/form_window.h"
#include "ui/qt/owner_windows_qt.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace com = tbx::com;
using namespace connkit;

namespace {

template <class W> W* widgetOf(tbxui::qt::FormWindow& window, tbxui::ControlId id) {
    return qobject_cast<W*>(window.binder().widget(id));
}

TEST(ConnkitWindows, TheWaitWindowIsBorderlessAndNamesTheConnection) {
    qt::useQtWindows();
    FormConnecting wait;
    wait.ConnectingTo("IP 10.0.0.5 Port 16385    Lab chassis");
    tbxui::qt::FormWindow window(wait);
    wait.show();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    auto* line1 = widgetOf<QLabel>(window, IDC_CONNECTING_LABEL1);
    auto* line2 = widgetOf<QLabel>(window, IDC_CONNECTING_LABELTBX);
    ASSERT_NE(line1, nullptr);
    ASSERT_NE(line2, nullptr);
    EXPECT_EQ(line1->text(), QStringLiteral("Please wait while connecting to Tarnbox..."));
    EXPECT_EQ(line2->text(), QStringLiteral("IP 10.0.0.5 Port 16385    Lab chassis"));
    EXPECT_TRUE(line2->alignment().testFlag(Qt::AlignHCenter));
    // A connection of a long description: the notice keeps its size, the line is cut short.
    const QSize size = window.size();
    const std::string longLine = "IP 10.0.0.5 Port 16385    " + std::string(2000, 'x');
    wait.ConnectingTo(longLine);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(window.size(), size);
    EXPECT_EQ(line2->text(), QString::fromStdString(longLine));
    wait.ConnectingTo("");
    EXPECT_EQ(line2->text(), QString());
    wait.unload(tbxui::UnloadMode::Code);
    EXPECT_FALSE(window.isVisible());
    componentUi() = {};
}

// Connecting from a Qt program: the wait window shows over the caller's window, which is
// disabled meanwhile and enabled and active again afterwards.
TEST(ConnkitWindows, ConnectingShowsTheWaitWindowOverTheCallersWindow) {
    qt::useQtWindows();
    QWidget caller;
    caller.setGeometry(200, 100, 600, 400);
    caller.show();
    const auto box = com::makeObject<Tarnbox>();
    box->AssignProperties("1 IP 127.0.0.1 Port 1    nobody listens"); // refused at once
    const com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
    list->Add(box);
    bool waitShown = false;
    bool callerEnabled = true;
    const std::function<void()> pump = componentUi().doEvents;
    componentUi().doEvents = [&] {
        pump();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const auto* label = w->findChild<QLabel*>();
            waitShown = waitShown || (w->isVisible() && label != nullptr &&
                                      w->windowFlags().testFlag(Qt::FramelessWindowHint));
        }
        callerEnabled = callerEnabled && caller.isEnabled();
    };
    EXPECT_FALSE(list->ConnectAllEx2(0, tbxui::qt::handleOf(&caller)));
    EXPECT_TRUE(waitShown);
    EXPECT_FALSE(callerEnabled);
    EXPECT_TRUE(caller.isEnabled());
    EXPECT_FALSE(formConnecting().visible());
    componentUi() = {};
}

TEST(ConnkitWindows, TheConfirmationListsTwoLinesAndDoNotConnectKeepsTheChoice) {
    const com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
    for (const char* stored :
         {"1 IP 192.168.100.21 Port 16385    Lab chassis", "1 IP 10.0.0.6 Port 16385    Spare"}) {
        const auto t = com::makeObject<Tarnbox>();
        t->AssignProperties(stored);
        list->Add(t);
    }
    SetConnectList(list);
    FormConnectConfirm dialog;
    tbxui::qt::QtFormRunner runner;
    QString shown;
    runner.onShown = [&](tbxui::qt::FormWindow& w) {
        EXPECT_TRUE(w.isModal());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Tarnbox Connection Confirmation"));
        // The form's own size: its long check box caption wraps instead of widening it.
        constexpr int kTwipsPerPixel = 15;
        EXPECT_LE(w.width(), FormConnectConfirm::kWidthTwips / kTwipsPerPixel * 11 / 10);
        auto* text = widgetOf<QPlainTextEdit>(w, IDC_CONFIRM_TEXTCONNECTIONS);
        ASSERT_NE(text, nullptr);
        shown = text->toPlainText();
        EXPECT_TRUE(text->isReadOnly());
        // Each entry on a line of its own, whole, and two of them without scrolling.
        EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::NoWrap);
        for (const QString& line : shown.split(QLatin1Char('\n'))) {
            EXPECT_LE(text->fontMetrics().horizontalAdvance(line), text->viewport()->width())
                << line.toStdString();
        }
        EXPECT_EQ(text->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
        QTest::mouseClick(widgetOf<QCheckBox>(w, IDC_CONFIRM_CHECKDONOTSHOW), Qt::LeftButton);
        QTest::mouseClick(widgetOf<QPushButton>(w, IDC_CONFIRM_COMMANDCANCEL), Qt::LeftButton);
    };
    runner.showModal(dialog);
    EXPECT_EQ(shown, QStringLiteral("1:  IP 192.168.100.21 Port 16385    Lab chassis\n"
                                    "2:  IP 10.0.0.6 Port 16385    Spare\n"));
    EXPECT_TRUE(dialog.DoNotShow());
    EXPECT_FALSE(dialog.OKHit());
    EXPECT_FALSE(dialog.loaded());
    SetConnectList(nullptr);
}

// As a program shows them, through the component's own windows: each dialog is one window, and
// the connection editor's holds the address and number editors in their places.
TEST(ConnkitWindows, TheComponentShowsEachDialogInOneWindowWithItsEditors) {
    qt::useQtWindows();
    SetWholeList(com::makeObject<TarnboxList>());
    SetConnectList(com::makeObject<TarnboxList>());
    const QString title = QStringLiteral("Setup Tarnbox Connections");
    int windows = -1;
    bool editorsShown = false;
    QTimer::singleShot(0, [&] {
        windows = 0;
        QWidget* shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle() == title) {
                ++windows;
                shown = w;
            }
        }
        ASSERT_NE(shown, nullptr);
        auto* ip = shown->findChild<QLineEdit*>(QStringLiteral("IPBox"));
        auto* number = shown->findChild<QLineEdit*>(QStringLiteral("NumberBox"));
        editorsShown = ip != nullptr && number != nullptr && ip->isVisible() && number->isVisible();
        QTest::mouseClick(
            shown->findChild<QPushButton*>(tbxui::qt::controlName(IDC_CONNECT_COMMANDCANCEL)),
            Qt::LeftButton);
    });
    connkit::showModal(formConnect());
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(editorsShown);
    EXPECT_FALSE(formConnect().visible());
    SetConnectList(nullptr);
    SetWholeList(nullptr);
}

// The connection editor driven by the user: typing an address and a port into the library's
// editors, adding, moving the line up, unticking the first and OK.
TEST(ConnkitWindows, TheConnectionEditorAddsMovesChecksAndStores) {
    SetWholeList(com::makeObject<TarnboxList>());
    SetConnectList(com::makeObject<TarnboxList>());
    const auto old = com::makeObject<Tarnbox>();
    old->AssignProperties("1 COM 2 Speed 9600    Bench");
    WholeList()->Add(old);
    FormConnect dialog;
    const std::unique_ptr<tbxui::qt::FormWindow> window = qt::makeFormConnectWindow(dialog);
    dialog.show();
    ASSERT_TRUE(window->isVisible());
    auto* ip = window->findChild<QLineEdit*>(QStringLiteral("IPBox"));
    auto* port = window->findChild<QLineEdit*>(QStringLiteral("NumberBox"));
    ASSERT_NE(ip, nullptr);
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(ip->isVisible());
    EXPECT_EQ(port->text(), QStringLiteral("16385"));
    // At the window's own size each editor shows a whole address or port number.
    EXPECT_GE(ip->contentsRect().width(),
              ip->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000.000")));
    EXPECT_GE(port->contentsRect().width(),
              port->fontMetrics().horizontalAdvance(QStringLiteral("65536")));
    ip->selectAll();
    QTest::keyClicks(ip, QStringLiteral("10.1.1.1x")); // the letter is dropped
    EXPECT_EQ(dialog.ipBox().text(), "10.1.1.1");
    QTest::mouseClick(widgetOf<QPushButton>(*window, IDC_CONNECT_COMMANDADD), Qt::LeftButton);
    auto* list = widgetOf<QListWidget>(*window, IDC_CONNECT_LISTCONNECTIONS);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("IP 10.1.1.1 Port 16385    "));
    dialog.controls().userSelect(IDC_CONNECT_LISTCONNECTIONS, 1);
    QTest::mouseClick(widgetOf<QPushButton>(*window, IDC_CONNECT_COMMANDUP), Qt::LeftButton);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("IP 10.1.1.1 Port 16385    "));
    dialog.controls().userCheckItem(IDC_CONNECT_LISTCONNECTIONS, 1, 1);
    // Serial mode hides the editors.
    QTest::mouseClick(widgetOf<QRadioButton>(*window, IDC_CONNECT_OPTIONSERIAL), Qt::LeftButton);
    EXPECT_FALSE(ip->isVisible());
    QTest::mouseClick(widgetOf<QPushButton>(*window, IDC_CONNECT_COMMANDOK), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(WholeList()->getCount(), 2);
    EXPECT_EQ(WholeList()->Item(1)->getIPAddress(), "10.1.1.1");
    EXPECT_EQ(ConnectList()->getCount(), 2);
    SetWholeList(nullptr);
    SetConnectList(nullptr);
}

// The reservation dialog driven by the user: rows selected on two tabs, then Reserve. The chassis
// answers come from a stand-in that records each reservation.
std::vector<std::pair<int32_t, int32_t>> reserved;

TEST(ConnkitWindows, TheReservationDialogReservesTheSelectedRowsOfTwoTabs) {
    const ChassisLibrary saved = qv();
    reserved.clear();
    qv().HTSlotOwnership = [](int32_t hub, int32_t slot) {
        return std::ranges::count(reserved, std::pair{hub, slot}) > 0 ? 1 : 2;
    };
    qv().HTSlotReserve = [](int32_t hub, int32_t slot) {
        reserved.emplace_back(hub, slot);
        return 0;
    };
    qv().HTPortType = [](int32_t, int32_t, int32_t) { return int32_t{CT_NOT_PRESENT}; };
    const com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
    const com::Ref<IPortList> ports = com::makeObject<PortList>();
    for (uint8_t chassis = 0; chassis < 2; ++chassis) {
        const auto t = com::makeObject<Tarnbox>();
        t->AssignProperties("1 IP 10.0.0." + std::to_string(chassis + 1) + " Port 16385    Box");
        t->putIsMultiusersSupport(true);
        list->Add(t);
        for (uint8_t slot = 0; slot < 2; ++slot) {
            const auto p = com::makeObject<Port>();
            p->putHubNum(uint8_t(chassis * 4));
            p->putSlotNum(slot);
            p->putIsPortReserved(2);
            ports->Add(p);
        }
    }
    FormSlotStatus dialog;
    dialog.setBTXList(list);
    dialog.setPorts(ports);
    const std::unique_ptr<tbxui::qt::FormWindow> window = qt::makeFormSlotStatusWindow(dialog);
    dialog.show();
    auto* pages = window->findChild<QStackedWidget*>(QStringLiteral("ListView1"));
    ASSERT_NE(pages, nullptr);
    auto* first = qobject_cast<QTreeWidget*>(pages->currentWidget());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->topLevelItemCount(), 2);
    EXPECT_EQ(first->topLevelItem(1)->text(4), QStringLiteral("Available"));
    QTest::mouseClick(first->viewport(), Qt::LeftButton, {},
                      first->visualItemRect(first->topLevelItem(1)).center());
    EXPECT_EQ(dialog.list(0).selectedItems(), std::vector<int32_t>{1});
    dialog.controls().userSelect(IDC_SLOT_SSTAB1, 1);
    auto* second = qobject_cast<QTreeWidget*>(pages->currentWidget());
    ASSERT_NE(second, first);
    QTest::mouseClick(second->viewport(), Qt::LeftButton, {},
                      second->visualItemRect(second->topLevelItem(0)).center());
    QTest::mouseClick(widgetOf<QPushButton>(*window, IDC_SLOT_COMMANDRESERVE), Qt::LeftButton);
    EXPECT_EQ(reserved, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {4, 0}}));
    EXPECT_EQ(second->topLevelItem(0)->text(4), QStringLiteral("Reserved"));
    EXPECT_TRUE(dialog.PortStatusChanged());
    QTest::mouseClick(widgetOf<QPushButton>(*window, IDC_SLOT_COMMANDOK), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    qv() = saved;
}

} // namespace
