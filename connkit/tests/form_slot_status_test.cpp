// The card reservation dialog against two emulated multi-user chassis, this program the first
// user of each: the rows and states of each tab, Reserve and Release on the selected rows of
// every tab with the slots another user holds, dimmed rows that are never asked, the tabs of
// the connections, and the application object showing it.
#include "connkit/form_slot_status.h"
#include "connkit/port.h"
#include "connkit/port_list.h"
#include "connkit/tarnbox_list.h"
#include "connkit/ui_services.h"
#include "connkit/utility.h"
#include "emulator_fixture.h"

#include "chassis_state.h"

#include <algorithm>

namespace com = tbx::com;
using namespace connkit;
using namespace tbxui;

namespace {

struct Call {
    std::string what;
    int32_t hub, slot;
    friend bool operator==(const Call&, const Call&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Call& c) {
        return os << c.what << " " << c.hub << "/" << c.slot;
    }
};

// The library's own answers, with every reservation call recorded.
ChassisLibrary library;
std::vector<Call> calls;

class FormSlotStatusTest : public connkit_test::EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        library = qv();
        calls.clear();
        qv().HTSlotOwnership = [](int32_t hub, int32_t slot) {
            calls.push_back({"ask", hub, slot});
            return library.HTSlotOwnership(hub, slot);
        };
        qv().HTSlotReserve = [](int32_t hub, int32_t slot) {
            calls.push_back({"reserve", hub, slot});
            return library.HTSlotReserve(hub, slot);
        };
        qv().HTSlotRelease = [](int32_t hub, int32_t slot) {
            calls.push_back({"release", hub, slot});
            return library.HTSlotRelease(hub, slot);
        };
    }
    void TearDown() override {
        form.unload(UnloadMode::Code);
        form.setPorts(nullptr);
        form.setBTXList(nullptr);
        componentUi().runner = nullptr;
        EmulatorTest::TearDown();
    }
    // Connects the chassis in order and discovers their ports.
    void connect(const std::vector<chassis_sim::ChassisEmulator*>& chassis) {
        for (size_t i = 0; i < chassis.size(); ++i) {
            list->Add(Connection(*chassis[i], "Box" + std::to_string(i + 1)));
        }
        ASSERT_TRUE(list->ConnectAllEx(1)) << list->getFailedString();
        ports->RealizePorts(list);
        calls.clear(); // discovery's own questions
        form.setBTXList(list);
        form.setPorts(ports);
    }
    struct Row {
        std::string hub, slot, port, model, status;
        int32_t icon;
        bool dimmed;
        friend bool operator==(const Row&, const Row&) = default;
        friend std::ostream& operator<<(std::ostream& os, const Row& r) {
            return os << r.hub << "/" << r.slot << "/" << r.port << " " << r.model << " "
                      << r.status << " icon " << r.icon << (r.dimmed ? " dimmed" : "");
        }
    };
    std::vector<Row> rows(int32_t tab) {
        std::vector<Row> out;
        ReportList& l = form.list(tab);
        for (int32_t i = 0; i < l.itemCount(); ++i) {
            out.push_back({l.text(i, 0), l.text(i, 1), l.text(i, 2), l.text(i, 3), l.text(i, 4),
                           l.item(i).image, l.item(i).dimmed});
        }
        return out;
    }
    size_t count(const std::string& what) const {
        return size_t(std::ranges::count_if(calls, [&](const Call& c) { return c.what == what; }));
    }

    connkit_test::LibraryOverride saved_;
    FormSlotStatus& form = formSlotStatus();
    com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
    com::Ref<IPortList> ports = com::makeObject<PortList>();
};

constexpr int32_t kRed = FormSlotStatus::kRedIcon, kGreen = FormSlotStatus::kGreenIcon,
                  kBlue = FormSlotStatus::kBlueIcon;

TEST_F(FormSlotStatusTest, EachChassisHasItsTabWithTheStatesOfItsSlots) {
    auto& first = Start(ChassisFile("tbx40-650.chassis"));
    auto& second = Start(ChassisFile("tbx40-650.chassis"));
    connect({&first, &second});
    ASSERT_EQ(ports->getCount(), 14);
    form.show();
    EXPECT_EQ(form.caption(), "Tarnbox Cards Status");
    const std::vector<Row> firstRows = rows(0);
    ASSERT_EQ(firstRows.size(), 7U);
    EXPECT_EQ(firstRows[0], (Row{"1", "1", "1", "Eta-660", "Unavailable", kRed, false}));
    EXPECT_EQ(firstRows[1], (Row{"1", "2", "1", "Eta-660", "Available", kGreen, false}));
    EXPECT_EQ(firstRows[2], (Row{"1", "3", "1", "Beta-990", "Reserved", kBlue, false}));
    const std::vector<Row> secondRows = rows(1);
    ASSERT_EQ(secondRows.size(), 7U);
    EXPECT_EQ(secondRows[0].hub, "5"); // global hub numbers, counted from 1
    EXPECT_EQ(secondRows[5].hub, "6");
    EXPECT_EQ(form.labelText(0),
              "TBX 40: IP 127.0.0.1 Port " + std::to_string(first.Port()) + "    Box1");
    EXPECT_EQ(form.controls().text(IDC_SLOT_LABELCONNECTIONSTRING), form.labelText(0));
    // Every port asked once; the states are written into the caller's ports.
    EXPECT_EQ(count("ask"), 14U);
    EXPECT_EQ(ports->Item(2)->getIsPortReserved(), 2);
    // Tabs of connections only; Reserve and Release for a multi-user controller.
    EXPECT_TRUE(form.controls().state(IDC_SLOT_SSTAB1).items[1].enabled);
    EXPECT_FALSE(form.controls().state(IDC_SLOT_SSTAB1).items[2].enabled);
    EXPECT_TRUE(form.controls().isEnabled(IDC_SLOT_COMMANDRESERVE));
    EXPECT_FALSE(form.PortStatusChanged());
}

TEST_F(FormSlotStatusTest, ReservingSelectedRowsOnTwoTabsTellsOfSlotsHeldByAnotherUser) {
    auto& first = Start(ChassisFile("tbx40-650.chassis"));
    auto& second = Start(ChassisFile("tbx40-650.chassis"));
    connect({&first, &second});
    // Another user takes slot 3 of the first chassis after discovery.
    first.State().Release(0, 2, 1);
    first.State().Reserve(0, 2, 9);
    form.show();
    EXPECT_EQ(rows(0)[2].status, "Unavailable");
    form.list(0).setSelected(2, true);
    form.list(1).setSelected(1, true); // hub 5, slot 2: free
    calls.clear();
    form.controls().userClick(IDC_SLOT_COMMANDRESERVE);
    EXPECT_EQ(count("reserve"), 2U);
    EXPECT_EQ(calls[0], (Call{"reserve", 0, 2}));
    EXPECT_EQ(calls[1], (Call{"reserve", 4, 1}));
    // One box, for the slot of the other user only: the free slot is reserved without one.
    ASSERT_EQ(prompts.asked().size(), 1U);
    EXPECT_EQ(prompts.asked()[0].text, "Cannot reserve (Hub 1, Slot 3)");
    EXPECT_EQ(prompts.asked()[0].caption, "connkit2");
    EXPECT_EQ(rows(0)[2].status, "Unavailable");
    EXPECT_EQ(rows(0)[2].icon, kRed);
    EXPECT_EQ(rows(1)[1].status, "Reserved");
    EXPECT_EQ(rows(1)[1].icon, kBlue);
    EXPECT_EQ(second.State().Owner(0, 1), 1);
    EXPECT_TRUE(form.list(0).selectedItems().empty()); // the acted-on lists are rebuilt
    EXPECT_TRUE(form.PortStatusChanged());
    EXPECT_FALSE(form.busy());
    EXPECT_TRUE(form.controls().isEnabled(IDC_SLOT_COMMANDOK));
}

TEST_F(FormSlotStatusTest, ReleasingFourPortsOfOneCardCallsFourTimes) {
    auto& chassis = Start(ChassisFile("tbx40-650.chassis"));
    connect({&chassis});
    const com::Ref<IPortList> card = com::makeObject<PortList>();
    for (uint8_t p = 0; p < 4; ++p) {
        const com::Ref<Port> port = com::makeObject<Port>();
        port->putSlotNum(2);
        port->putPortNum(p);
        port->putIsPortReserved(1);
        card->Add(port);
    }
    form.setPorts(card);
    form.show();
    for (int32_t row = 0; row < 4; ++row) {
        form.list(0).setSelected(row, true);
    }
    calls.clear();
    form.controls().userClick(IDC_SLOT_COMMANDRELEASE);
    EXPECT_EQ(count("release"), 4U);
    EXPECT_TRUE(prompts.asked().empty()); // a free slot releases again without complaint
    EXPECT_EQ(rows(0)[3].status, "Available");
    EXPECT_EQ(chassis.State().Owner(0, 2), chassis_sim::ChassisState::kNobody);
}

TEST_F(FormSlotStatusTest, PortsWithoutReservationAreDimmedAndNeverAsked) {
    auto& chassis = Start(ChassisFile("tbx40-640.chassis"));
    connect({&chassis});
    form.show();
    EXPECT_EQ(count("ask"), 0U);
    for (const Row& r : rows(0)) {
        EXPECT_EQ(r.status, "Reserved") << r;
        EXPECT_TRUE(r.dimmed) << r;
    }
    EXPECT_FALSE(form.controls().isEnabled(IDC_SLOT_COMMANDRESERVE));
    EXPECT_FALSE(form.controls().isEnabled(IDC_SLOT_COMMANDRELEASE));
}

TEST_F(FormSlotStatusTest, ANegativeOwnershipAnswerIsShownAsUnknown) {
    auto& chassis = Start(ChassisFile("tbx40-650.chassis"));
    connect({&chassis});
    const com::Ref<Port> empty = com::makeObject<Port>();
    empty->putSlotNum(9); // no card there
    empty->putIsPortReserved(2);
    ports->Add(empty);
    form.show();
    EXPECT_EQ(rows(0).back(), (Row{"1", "10", "1", "", "Unknown", FormSlotStatus::kNoIcon, false}));
    EXPECT_LT(empty->getIsPortReserved(), 0);
}

TEST_F(FormSlotStatusTest, SixteenTabsShowTheFirstSixteenConnections) {
    for (int32_t i = 0; i < 17; ++i) {
        list->Add(DeadConnection("Box" + std::to_string(i + 1)));
    }
    form.setBTXList(list);
    form.setPorts(ports);
    form.show();
    const ControlState& tabs = form.controls().state(IDC_SLOT_SSTAB1);
    ASSERT_EQ(tabs.items.size(), 16U);
    EXPECT_EQ(tabs.items[15].text, "16");
    EXPECT_TRUE(std::ranges::all_of(tabs.items, [](const ListItem& t) { return t.enabled; }));
    EXPECT_NE(form.labelText(15).find("Box16"), std::string::npos);
}

TEST_F(FormSlotStatusTest, ReserveAndReleaseFollowTheConnectionOfTheCurrentTab) {
    auto& shared = Start(ChassisFile("tbx40-650.chassis"));
    auto& single = Start(ChassisFile("tbx40-640.chassis")); // no slot reservation
    connect({&shared, &single});
    form.show();
    const auto reservable = [&] {
        return form.controls().isEnabled(IDC_SLOT_COMMANDRESERVE) &&
               form.controls().isEnabled(IDC_SLOT_COMMANDRELEASE);
    };
    EXPECT_TRUE(reservable());
    form.controls().userSelect(IDC_SLOT_SSTAB1, 1);
    EXPECT_FALSE(reservable());
    form.controls().userClick(IDC_SLOT_COMMAND1); // Refresh keeps the second tab's choice
    EXPECT_EQ(form.currentTab(), 1);
    EXPECT_FALSE(reservable());
    EXPECT_TRUE(form.controls().isEnabled(IDC_SLOT_COMMANDOK));
    form.controls().userSelect(IDC_SLOT_SSTAB1, 0);
    EXPECT_TRUE(reservable());
}

// The close box is refused while a reservation runs; a reservation whose every call fails still
// counts as a change; the lists without a selection keep their rows.
TEST_F(FormSlotStatusTest, AReservationThatFailsEverywhereStillCountsAndCannotBeClosedWhileItRuns) {
    auto& first = Start(ChassisFile("tbx40-650.chassis"));
    auto& second = Start(ChassisFile("tbx40-650.chassis"));
    connect({&first, &second});
    form.show();
    static FormSlotStatus* running = nullptr;
    static std::vector<bool> closed;
    running = &form;
    closed.clear();
    qv().HTSlotReserve = [](int32_t hub, int32_t slot) {
        calls.push_back({"reserve", hub, slot});
        closed.push_back(running->unload(UnloadMode::CloseBox));
        return library.HTSlotReserve(hub, slot);
    };
    form.list(0).setSelected(0, true); // hub 1, slot 1: the other user's
    const std::vector<Row> secondTab = rows(1);
    calls.clear();
    form.controls().userClick(IDC_SLOT_COMMANDRESERVE);
    EXPECT_EQ(closed, std::vector<bool>{false});
    EXPECT_TRUE(form.loaded());
    ASSERT_EQ(prompts.asked().size(), 1U);
    EXPECT_EQ(prompts.asked()[0].text, "Cannot reserve (Hub 1, Slot 1)");
    EXPECT_TRUE(form.PortStatusChanged());
    EXPECT_EQ(rows(1), secondTab);
    EXPECT_EQ(count("reserve"), 1U);
    EXPECT_EQ(count("ask"), 7U); // the first tab's rebuild only
    EXPECT_TRUE(form.unload(UnloadMode::CloseBox));
}

TEST_F(FormSlotStatusTest, TheApplicationObjectShowsItAndReportsWhetherAnythingChanged) {
    auto& chassis = Start(ChassisFile("tbx40-650.chassis"));
    connect({&chassis});
    MemoryFormRunner runner;
    componentUi().runner = &runner;
    const com::Ref<Utility> utility = com::makeObject<Utility>();
    utility->SetCardReserveHelp("cards.chm", 31);
    runner.then([](Form& f) {
        auto& dialog = static_cast<FormSlotStatus&>(f);
        dialog.list(0).setSelected(1, true);
        f.controls().userClick(IDC_SLOT_COMMANDRESERVE);
        f.controls().userClick(IDC_SLOT_COMMANDOK);
    });
    utility->ShowSlotStatusDialog(list, ports);
    EXPECT_TRUE(utility->getPortStatusChanged());
    EXPECT_EQ(ports->Item(2)->getIsPortReserved(), 1);
    EXPECT_EQ(form.helpFilePath(), "cards.chm");
    EXPECT_EQ(form.helpContext(), 31);
    runner.then([](Form& f) { f.controls().userClick(IDC_SLOT_COMMANDOK); });
    utility->ShowSlotStatusDialog(list, ports);
    EXPECT_FALSE(utility->getPortStatusChanged());
}

} // namespace
