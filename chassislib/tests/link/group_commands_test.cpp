// Group commands against the chassis emulator: the cell and per-port command lines the group
// exports send, the group definition sent before a run, the run commands by separate-hub-commands
// mode and synchronisation class, cards that take the commands themselves while the rest of the
// group gets the text, counter reads over several links, and traffic of group runs.
#include "api/group_command_exports.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "api/structure_exports.h"
#include "cards/card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"
#include "structure_path_card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using link_test::EmulatorTest;
using link_test::StructurePathCard;

// Beside the default chassis: 10 Mb/s cards on hub 1 and a looped pair of 10 Mb/s ports.
constexpr char kExtraCards[] = R"(
card 0 4 A Beta990 00000000
card 0 5 A Beta990 00000000
card 1 0 A Beta990 00000000
card 1 1 A Beta990 00000000
wire 0 4 0  0 5 0
wire 1 0 0  1 1 0
)";

chassis_sim::ChassisConfig ExtendedChassis(const std::string& gps_mode = "GPS MASTER") {
    std::string error;
    auto config =
        chassis_sim::ParseChassisConfig(chassis_sim::DefaultChassisText() + kExtraCards, error);
    EXPECT_TRUE(config) << error;
    config->gps_mode = gps_mode;
    return *config;
}

class GroupCommandsTest : public EmulatorTest {
protected:
    void SetUp() override {
        StartEmulator(ExtendedChassis());
        emulator->Traffic().SetClock(&traffic_clock);
        ASSERT_GT(Link(), 0);
        NewLines();
    }
    // Puts the ports into the current group and forgets the lines that sent.
    void Group(const std::vector<std::array<int32_t, 3>>& ports) {
        ASSERT_EQ(HGClearGroup(), 0);
        for (const auto& [hub, slot, port] : ports) {
            ASSERT_EQ(HGAddtoGroup(hub, slot, port), 0) << hub << " " << slot << " " << port;
        }
        NewLines();
    }

    chassis_sim::ManualSimClock traffic_clock;
};

struct GroupCase {
    const char* name;
    std::function<int32_t()> call;
    int32_t result;
    std::vector<std::string> lines;
};

void RunCases(const std::vector<GroupCase>& cases,
              const std::function<std::vector<std::string>()>& new_lines) {
    for (const GroupCase& c : cases) {
        EXPECT_EQ(c.call(), c.result) << c.name;
        EXPECT_EQ(new_lines(), c.lines) << c.name;
    }
}

// A card that counts the commits of the settings it holds back.
class CommitCountingCard final : public qvtbx::CardDriver {
public:
    using CardDriver::CardDriver;
    int32_t CommitPortSettings(int32_t) override {
        ++commits;
        return 0;
    }
    int32_t commits = 0;
};

// A group command ends by committing what the cards of every checked link still hold back,
// whether or not the link had group members; a link whose commands go unchecked keeps them.
TEST_F(GroupCommandsTest, GroupCommandsCommitTheSettingsCardsHoldBack) {
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    auto made = std::make_unique<CommitCountingCard>(0, 4, link, CM_Beta_990);
    CommitCountingCard* card = made.get();
    ASSERT_EQ(link->Cards().RemoveCard(0, 4), 1);
    ASSERT_EQ(link->Cards().AddDriver(std::move(made)), 1);
    ASSERT_EQ(HGClearGroup(), 0);
    int32_t before = card->commits;
    EXPECT_EQ(HGSelectTransmit(0), 0);
    EXPECT_GT(card->commits, before);
    ASSERT_EQ(HTSendCommand(0), 0);
    before = card->commits;
    EXPECT_EQ(HGSelectTransmit(0), 0);
    EXPECT_EQ(card->commits, before);
    ASSERT_EQ(HTSendCommand(1), 0);
}

TEST_F(GroupCommandsTest, CellCommandsAddressEverySlotOfACellAtOnce) {
    // Hub 0 port 0 of slots 3, 4 and 5 form one cell; hub 1 port 0 of slot 0 another.
    Group({{0, 3, 0}, {0, 4, 0}, {0, 5, 0}, {1, 0, 0}});
    static HTTriggerArgs trigger{0x40, 2, {0xAA, 0xBB, 0, 0, 0, 0}};
    static HTCollisionArgs collision{0, 0, 5, 1};
    const std::vector<GroupCase> cases = {
        {"burst count",
         [] { return HGBurstCount(100); },
         0,
         {"AH BURST 0 3,4,5 0 64", "AH BURST 1 0 0 64"}},
        {"burst count above the cell limit", [] { return HGBurstCount(0x1000000); }, -5, {}},
        {"back-off aggressiveness of a cell",
         [] { return HGCollisionBackoffAggressiveness(3); },
         0,
         {"AH CBA 0 3,4,5 0 3", "AH CBA 1 0 0 3"}},
        {"transmit mode",
         [] { return HGTransmitMode(1); },
         0,
         {"AH MODE 0 3,4,5 0 B", "AH MODE 1 0 0 B"}},
        {"CRC mode 2 of a cell",
         [] { return HGCRC(2); },
         0,
         {"AH CRC 0 3,4,5 0 Y", "AH CRC 1 0 0 Y"}},
        {"data length",
         [] { return HGDataLength(100); },
         0,
         {"AL RLEN 0 3,4,5 0 N", "AH LENGTH 0 3,4,5 0 64", "AL RLEN 1 0 0 N",
          "AH LENGTH 1 0 0 64"}},
        {"clear", [] { return HGClearPort(); }, 0, {"AH CLEAR 0 3,4,5 0", "AH CLEAR 1 0 0"}},
        {"gap converted port by port",
         [] { return HGGap(96); },
         0,
         {"AH RGAP 0 3 0 N", "AH GAP 0 3 0 2580 1", "AH RGAP 0 4 0 N", "AH GAP 0 4 0 2580 1",
          "AH RGAP 0 5 0 N", "AH GAP 0 5 0 2580 1", "AH RGAP 1 0 0 N", "AH GAP 1 0 0 2580 1"}},
        {"trigger",
         [] { return HGTrigger(1, 1, &trigger); },
         0,
         {"AL T1DATA 0 3,4,5 0 10 00000000BBAA", "AL T1OFF 0 3,4,5 0 40", "AL T1CONF 0 3,4,5 0 E",
          "AH TCMODE 0 3,4,5 0 1", "AL T1DATA 1 0 0 10 00000000BBAA", "AL T1OFF 1 0 0 40",
          "AL T1CONF 1 0 0 E", "AH TCMODE 1 0 0 1"}},
        {"collisions need the ports' collision property only one by one",
         [] { return HGCollision(&collision); },
         0,
         {"AH COL 0 3,4,5 0 E", "AH CLD 0 3,4,5 0 5", "AH COL 1 0 0 E", "AH CLD 1 0 0 5"}},
        {"null collision record", [] { return HGCollision(nullptr); }, -5, {}},
        {"MII write on the cells", [] { return HGWriteMII(32, 0, 0); }, -5, {}},
        {"MII write of register 32", [] { return HGWriteMII(0, 32, 0); }, -5, {}},
        {"MII write of address and register 31",
         [] { return HGWriteMII(31, 31, 5); },
         0,
         {"AH MIW 0 3,4,5 0 1F 1F 5", "AH MIW 1 0 0 1F 1F 5"}},
        {"transmit selection of 10 Mb/s cells",
         [] { return HGSelectTransmit(2); },
         0,
         {"AH TXMUX 0 3,4,5 0 C", "AH TXMUX 1 0 0 C"}},
    };
    RunCases(cases, [this] { return NewLines(); });
    // The trigger state of every member now says trigger 1 is set.
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    EXPECT_EQ(link->Cards().GetTriggerState(0, 4, 0), 1);
    EXPECT_EQ(link->Cards().GetTriggerState(1, 0, 0), 1);
    EXPECT_EQ(HGGetGroupCount(), 4) << "the group commands leave the group as it was";
}

TEST_F(GroupCommandsTest, GroupRunSendsTheDefinitionOnceThenTheRunCommandOfItsHubs) {
    Group({{0, 3, 0}, {0, 4, 0}});
    EXPECT_EQ(HGStart(), 0);
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{"AH GCO 0 0 0 3 4", "AH GCO 1 0 0", "AH GSA 0 0 0"}));
    EXPECT_EQ(HGStop(), 0);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"AH GSO 0 0 0"})) << "definition unchanged";
    // Members on two hubs: one command for all hubs.
    ASSERT_EQ(HGAddtoGroup(1, 1, 0), 0);
    NewLines();
    EXPECT_EQ(HGStep(), 0);
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{"AH GCO 0 0 0 3 4", "AH GCO 1 0 0 1", "AH ASE 0 0 0"}));
    // Separate hub commands: one command per hub that has members.
    EXPECT_EQ(HTSeparateHubCommands(1), 0);
    NewLines();
    EXPECT_EQ(HGRun(2), 0);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"AH GSA 0 0 0", "AH GSA 1 0 0"}));
    EXPECT_EQ(HGRun(7), -5);
    EXPECT_EQ(HGRunFixedTime(0), -5);
}

TEST_F(GroupCommandsTest, HubGroupsAndGroupBehaviour) {
    const std::vector<GroupCase> cases = {
        {"hub group of a slot range",
         [] { return HTGroup(0, "1-3,7"); },
         0,
         {"AH GCONFG 0 0 0   1 2 3 7 "}},
        {"no slot in range", [] { return HTGroup(0, "25"); }, 0, {}},
        {"hub group start",
         [] { return HTGroupStart(0); },
         0,
         {"AH GCO 0 0 0", "AH GCO 1 0 0", "AH GSART 0 0 0"}},
        {"hub group step", [] { return HTGroupStep(0); }, 0, {"AH GSEP 0 0 0"}},
        {"group behaviour on", [] { return HGSetGroupBehavior(1); }, 0, {"SetGp"}},
        {"group behaviour off", [] { return HGSetGroupBehavior(0); }, 0, {"ClrGp"}},
        {"group behaviour 2", [] { return HGSetGroupBehavior(2); }, -1, {}},
    };
    RunCases(cases, [this] { return NewLines(); });
}

TEST_F(GroupCommandsTest, GroupRunsCarryTrafficAndGroupCountersReadEveryMember) {
    // Slot 4 sends bursts to slot 5 and hub 1 slot 0 to hub 1 slot 1.
    Group({{0, 4, 0}, {1, 0, 0}});
    ASSERT_EQ(HGBurstCount(2500), 0);
    ASSERT_EQ(HGTransmitMode(1), 0);
    ASSERT_EQ(HGStart(), 0);
    traffic_clock.AdvanceMs(1000);
    Group({{0, 4, 0}, {0, 5, 0}, {1, 0, 0}, {1, 1, 0}});
    HTCountStructure counters[4] = {};
    ASSERT_EQ(HGGetCounters(counters), 0);
    EXPECT_EQ(counters[0].XmtPkt, 2500u);
    EXPECT_EQ(counters[1].RcvPkt, 2500u);
    EXPECT_EQ(counters[2].XmtPkt, 2500u);
    EXPECT_EQ(counters[3].RcvPkt, 2500u);
    EXPECT_EQ(counters[1].XmtPkt, 0u) << "slot 5 was not in the started group";
    EXPECT_EQ(HGGetCounters(nullptr), -5);
}

// A card whose typed commands answer a fixed code and which counts the commits of the settings
// it holds back.
class AnsweringCard final : public qvtbx::CardDriver {
public:
    AnsweringCard(qvtbx::LinkPort* link, int32_t model, int32_t answer, int32_t* commits)
        : CardDriver(0, 4, link, model), answer_(answer), commits_(commits) {}
    int32_t SetCommand(int32_t, int32_t, int32_t, int32_t, void*, int32_t) override {
        return answer_;
    }
    int32_t CommitPortSettings(int32_t) override {
        ++*commits_;
        return 0;
    }

private:
    int32_t answer_;
    int32_t* commits_;
};

// A call that succeeds, with 0 as with a positive answer, ends with the commit of the settings
// its link's cards hold back; a failed call commits nothing.
TEST_F(GroupCommandsTest, SucceededCallsCommitWhatTheCardsHoldBack) {
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    int32_t commits = 0;
    for (const int32_t answer : {0, 1, -5}) {
        const int32_t model = link->Cards().GetCardModel(0, 4);
        ASSERT_GE(link->Cards().RemoveCard(0, 4), 0);
        ASSERT_EQ(
            link->Cards().AddDriver(std::make_unique<AnsweringCard>(link, model, answer, &commits)),
            1);
        commits = 0;
        EXPECT_EQ(HTSetCommand(0, 0, 0, 0, nullptr, 0, 4, 0), answer);
        EXPECT_EQ(commits > 0, answer >= 0) << answer;
    }
}

TEST_F(GroupCommandsTest, StructurePathMembersGetTheCommandThroughTheirCards) {
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    std::vector<std::string> card_log;
    const auto replace = [&](int32_t slot, int32_t fail) {
        const int32_t model = link->Cards().GetCardModel(0, slot);
        ASSERT_GE(link->Cards().RemoveCard(0, slot), 0);
        ASSERT_EQ(link->Cards().AddDriver(
                      std::make_unique<StructurePathCard>(0, slot, link, model, &card_log, fail)),
                  1);
    };
    replace(4, 0);
    replace(5, 0);
    // All members on structure-path cards: no text command, the group unchanged.
    Group({{0, 4, 0}, {0, 5, 0}});
    EXPECT_EQ(HGAlign(3), 0);
    EXPECT_EQ(card_log, (std::vector<std::string>{"4/0 81 3", "5/0 81 3"}));
    EXPECT_EQ(NewLines(), std::vector<std::string>{});
    EXPECT_EQ(HGGetGroupCount(), 2);
    // A mixed group: the text command addresses only the text-path members.
    Group({{0, 3, 0}, {0, 4, 0}, {1, 0, 0}});
    card_log.clear();
    EXPECT_EQ(HGBurstCount(9), 0);
    EXPECT_EQ(card_log, (std::vector<std::string>{"4/0 82 9"}));
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"AH BURST 0 3 0 9", "AH BURST 1 0 0 9"}));
    EXPECT_EQ(HGGetGroupCount(), 3);
    EXPECT_EQ(HGIsHubSlotPortInGroup(0, 4, 0), qvtbx::CurrentLink()->PortSet()->GetIdOf(0, 4, 0));
    // With the current link serving every hub, every member gets the text command.
    ASSERT_EQ(QVSetLinksHubAccessMode(1), 0);
    card_log.clear();
    EXPECT_EQ(HGBurstCount(9), 0);
    EXPECT_EQ(card_log, std::vector<std::string>{});
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"AH BURST 0 3,4 0 9", "AH BURST 1 0 0 9"}));
    ASSERT_EQ(QVSetLinksHubAccessMode(0), 1);
}

TEST_F(GroupCommandsTest, AFailingCardStopsThePassAndTheGroupIsRestored) {
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    std::vector<std::string> card_log;
    for (const auto& [slot, fail] : {std::pair{4, 0}, std::pair{5, -25}}) {
        const int32_t model = link->Cards().GetCardModel(0, slot);
        link->Cards().RemoveCard(0, slot);
        ASSERT_EQ(link->Cards().AddDriver(
                      std::make_unique<StructurePathCard>(0, slot, link, model, &card_log, fail)),
                  1);
    }
    Group({{0, 3, 0}, {0, 4, 0}, {0, 5, 0}});
    EXPECT_EQ(HGDribble(1), -25);
    EXPECT_EQ(card_log, (std::vector<std::string>{"4/0 91 1", "5/0 91 1"}));
    EXPECT_EQ(NewLines(), std::vector<std::string>{}) << "no text command after the failure";
    EXPECT_EQ(HGGetGroupCount(), 3);
    EXPECT_GT(HGIsHubSlotPortInGroup(0, 5, 0), 0);
}

// Emulated chassis of their own; every link is closed after each test, before its chassis.
class GroupRunsAcrossLinks : public ::testing::Test {
protected:
    void TearDown() override { QVUnLinkAll(); }
    chassis_sim::ManualSimClock clock;
    std::vector<std::unique_ptr<chassis_sim::ChassisEmulator>> chassis;
};

TEST_F(GroupRunsAcrossLinks, OneGroupStartStartsThePortsOfEveryLink) {
    for (int32_t i = 0; i < 2; ++i) {
        chassis.push_back(std::make_unique<chassis_sim::ChassisEmulator>(ExtendedChassis()));
        std::string error;
        ASSERT_TRUE(chassis.back()->Start(0, error)) << error;
        chassis.back()->Traffic().SetClock(&clock);
        ASSERT_EQ(QVSocketLink("127.0.0.1", chassis.back()->Port()), i + 1);
    }
    // Link 0 has hubs 0 to 3, link 1 hubs 4 to 7.
    ASSERT_EQ(HGAddtoGroup(0, 4, 0), 0);
    ASSERT_EQ(HGAddtoGroup(4, 4, 0), 0);
    ASSERT_EQ(HGBurstCount(1000), 0);
    ASSERT_EQ(HGTransmitMode(1), 0);
    ASSERT_EQ(HGStart(), 0);
    for (const auto& emulator : chassis) {
        EXPECT_EQ(emulator->ReceivedLines().back(), "AH GSA 0 0 0");
    }
    clock.AdvanceMs(500);
    for (int32_t hub : {0, 4}) {
        HTCountStructure received{};
        ASSERT_EQ(HTGetCounters(&received, hub, 5, 0), 0);
        EXPECT_EQ(received.RcvPkt, 1000u) << "hub " << hub;
    }
    HTCountStructure both[2] = {};
    ASSERT_EQ(HGGetCounters(both), 0);
    EXPECT_EQ(both[0].XmtPkt + both[1].XmtPkt, 2000u);
}

TEST_F(GroupRunsAcrossLinks, TypedCommandsStopAtALinkWhoseGroupIsEmpty) {
    for (int32_t i = 0; i < 2; ++i) {
        chassis.push_back(std::make_unique<chassis_sim::ChassisEmulator>(ExtendedChassis()));
        std::string error;
        ASSERT_TRUE(chassis.back()->Start(0, error)) << error;
        ASSERT_EQ(QVSocketLink("127.0.0.1", chassis.back()->Port()), i + 1);
    }
    ASSERT_EQ(HGAddtoGroup(4, 3, 0), 0);
    const size_t before = chassis[1]->ReceivedLines().size();
    EXPECT_EQ(HGSetCommand(FST_CAPTURE_PARAMS, 0, 0, 0, nullptr), -17);
    EXPECT_EQ(chassis[1]->ReceivedLines().size(), before) << "the second link got nothing";
}

TEST_F(GroupRunsAcrossLinks, SynchronisedRunsNeedAValidSetOfChassis) {
    const auto open = [&](const char* gps_mode) {
        chassis.push_back(
            std::make_unique<chassis_sim::ChassisEmulator>(ExtendedChassis(gps_mode)));
        std::string error;
        ASSERT_TRUE(chassis.back()->Start(0, error)) << error;
        ASSERT_GT(QVSocketLink("127.0.0.1", chassis.back()->Port()), 0);
    };
    // Two in/out masters: the group definitions are committed, then each starts its chassis.
    open("MASTER");
    open("MASTER");
    for (int32_t index = 0; index < 2; ++index) {
        ASSERT_EQ(QVSetCurrentLinkByIndex(index), 0);
        ASSERT_EQ(HTSeparateHubCommands(3), 0);
    }
    ASSERT_EQ(HGAddtoGroup(0, 3, 0), 0);
    EXPECT_EQ(HGRun(2), 0);
    for (const auto& emulator : chassis) {
        EXPECT_EQ(emulator->ReceivedLines().back(), "SYNC START");
    }
    EXPECT_EQ(HGRun(1), -5) << "an in/out master cannot step";
    EXPECT_EQ(HGRun(0x200), 0) << "prepare only, then the stop of each chassis";
    EXPECT_EQ(chassis[0]->ReceivedLines().back(), "SYNC STOP");
    // An invalid GPS slave among them.
    open("INVALID GPS SLAVE");
    ASSERT_EQ(HTSeparateHubCommands(3), 0) << "its class is not 0";
    EXPECT_EQ(HGRun(2), -31);
    EXPECT_EQ(HGRunFixedTime(30), -31);
}

// Members on the last of the four hubs only: that hub is the one the run addresses, and a
// fixed-time run sends its timer.
class LastHubGroupTest : public EmulatorTest {
protected:
    void SetUp() override {
        // A GPS master: its fixed-time run needs no in/out partner.
        ASSERT_NO_FATAL_FAILURE(
            StartWithCards("gps-mode GPS MASTER\ncard 3 0 A Beta990 00000000\n"));
        ASSERT_GT(Link(), 0);
        ASSERT_EQ(HGClearGroup(), 0);
        ASSERT_EQ(HGAddtoGroup(3, 0, 0), 0);
        NewLines();
    }
};

TEST_F(LastHubGroupTest, RunsAddressTheLastHubAndTheTimerGoesOut) {
    EXPECT_EQ(HGRun(2), 0);
    const std::vector<std::string> lines = NewLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "AH GSA 3 0 0");
    EXPECT_EQ(HGRunFixedTime(30), 0);
    const std::vector<std::string> timed = NewLines();
    EXPECT_NE(std::find(timed.begin(), timed.end(), "tmr 30"), timed.end());
}

} // namespace
