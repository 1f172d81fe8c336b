// The pair lists on a window's controls, with the discovered ports and their Selected marks
// stood in: filling, adding, removing and reversing pairs, the group and its direction, the
// pair modes, the pair block, and the pair sections of the configuration file read into the
// lists and written from them.
#include "benchgui/core/pair_sections.h"
#include "benchgui/core/sig_file.h"
#include "benchgui/mainwin/pair_selection.h"

#include "tbx/settings/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

namespace benchgui {
namespace {

using tbxui::ControlId;
using tbxui::ControlKind;
namespace profile = tbx::settings::profile;

// The order matters: the fixture's constructor walks kFrom to kReverse and takes every id up to
// kDest as a list, so a new list belongs before kAdd and a new last control must replace kReverse
// as the loop's end.
enum : ControlId {
    kFrom = 1,
    kTo,
    kPairs,
    kAvail,
    kDest,
    kAdd,
    kDel,
    kDelAll,
    kAdd2,
    kDel2,
    kDelAll2,
    kOpt121,
    kOpt12M,
    kOne2Many,
    kMany2One,
    kSource,
    kLabelSrc,
    kLabelDst,
    kBiDir,
    kReverse,
};

// Values for a port's reserved field. The lists admit ports holding kMine or kShared and leave out
// those holding kOther.
constexpr int32_t kMine = 1;
constexpr int32_t kShared = 3;
constexpr int32_t kOther = 0;

// Nine ports: 1 to 3 free 10/100 ports, 4 a gigabit card that only the group takes, 5 a
// channelised WAN card and 6 a POS card that neither takes, 7 not reserved, 8 ATM, 9 Token Ring.
PortInfoList samplePorts() {
    // Fields run hub, slot, port, card type, reservation, card name, with the first three counted
    // from zero. A port's number is its place in this list plus one, while its text counts each
    // part from one: number 9 is {0, 4, 0} and reads (01,05,01). Reordering rows renumbers the
    // ports in every test.
    return {
        {0, 0, 0, 3, kMine, "Delta-110A"},   {0, 0, 1, 3, kMine, "Delta-110A"},
        {0, 1, 0, 3, kShared, "Delta-110A"}, {0, 1, 1, 8, kMine, "Psi-940A"},
        {0, 2, 0, 10, kMine, "Lambda-610"},  {0, 2, 1, 11, kMine, "Kappa-900"},
        {0, 3, 0, 3, kOther, "Delta-110A"},  {0, 3, 1, 9, kMine, "Iota-720A"},
        {0, 4, 0, 4, kMine, "Rho-440"},
    };
}

// Builds a PairSelection over plain control state, with host callbacks that record what it asks
// for. Tests press commands by calling its methods, then read the lists, the marks, the displayed
// ports and the messages. InitPairLists is left to each test, so the port table or the rows can be
// changed before the lists are filled.
class PairSelectionTest : public ::testing::Test {
protected:
    PairSelectionTest() {
        for (ControlId id = kFrom; id <= kReverse; ++id) {
            const bool list = id <= kDest;
            const bool radio = id == kOpt121 || id == kOpt12M || id == kOne2Many || id == kMany2One;
            tbxui::ControlState& s = c.add(
                id, list ? ControlKind::List
                         : (radio ? ControlKind::Radio
                                  : (id == kBiDir ? ControlKind::Check : ControlKind::Button)));
            // The free and group lists sort themselves, so a port given back returns to its place.
            // The pair list keeps the order of adding, which the pair block and the saved entries
            // follow.
            s.sorted = list && id != kPairs;
            // Only the two free lists take a single selection, since Add joins one port from each.
            // The others allow several, so a test that picks one pair may first have to deselect
            // another.
            s.multiSelect = list && id != kFrom && id != kTo;
        }
        // Two separate groups: picking a direction must not clear the choice between one-to-one
        // and group mode.
        c.addRadioGroup({kOpt121, kOpt12M});
        c.addRadioGroup({kOne2Many, kMany2One});
        c.setCheck(kOpt121, 1);
        PairSelectionHost host;
        // Reads the member at call time, so a test can change a port's reservation and then
        // refresh, as RefreshDropsWhatIsNoLongerUsable does.
        host.ports = [this] { return ports; };
        // Keeps the last mark given to each port. Reading a port that was never marked through
        // operator[] yields false, so the tests need no separate check for absence.
        host.setSelected = [this](int32_t i, bool on) { selected[i] = on; };
        host.displayPort = [this](int32_t tab, int32_t i, bool activate) {
            shownOnTab.push_back({tab, i, activate});
        };
        host.examTests = [this] { ++exams; };
        host.configButtons = [this](bool on) { buttonsOn = on; };
        host.enableRunAll = [](bool) {};
        host.connected = [this] { return data.Connected != kFalse; };
        host.message = [this](std::string_view text) {
            messages.emplace_back(text);
            return 1;
        };
        // Notices can come through the host or through the module data. Both end in the same
        // vector, so a count of one shows that neither path repeated the other's notice.
        data.messageBox = [this](std::string_view text, uint32_t) {
            messages.emplace_back(text);
            return 1;
        };
        data.Connected = kTrue;
        pairs = std::make_unique<PairSelection>(
            data.ports(), data.setup(), data.config(), c,
            PairSelectionIds{kFrom,     kTo,     kPairs,    kAvail,    kDest,   kAdd,    kDel,
                             kDelAll,   kAdd2,   kDel2,     kDelAll2,  kOpt121, kOpt12M, kOne2Many,
                             kMany2One, kSource, kLabelSrc, kLabelDst, kBiDir,  kReverse},
            std::move(host));
        // A raw pointer to the lists; ownership stays with the fixture's unique_ptr.
        data.PairLists = pairs.get();
    }

    // Item data in display order: a port number in the free and group lists, and transmitter *
    // 65536 + receiver in kPairs.
    std::vector<int32_t> items(ControlId list) const {
        std::vector<int32_t> out;
        out.reserve(c.itemCount(list));
        for (int32_t i = 0; i < c.itemCount(list); ++i) {
            out.push_back(int32_t(c.itemData(list, i)));
        }
        return out;
    }
    std::vector<std::string> texts(ControlId list) const {
        std::vector<std::string> out;
        out.reserve(c.itemCount(list));
        for (int32_t i = 0; i < c.itemCount(list); ++i) {
            out.push_back(c.itemText(list, i));
        }
        return out;
    }
    // Selects the ports in the free lists and presses Add.
    void add(int32_t tx, int32_t rx) {
        // Finds a port's position in a list, because selections go by position and positions shift
        // as ports leave. Gives -1 for a port that is not listed.
        const auto at = [&](ControlId list, int32_t port) {
            for (int32_t i = 0; i < c.itemCount(list); ++i) {
                if (int32_t(c.itemData(list, i)) == port) {
                    return i;
                }
            }
            return -1;
        };
        // A failed ASSERT here leaves only this helper, not the calling test, which then goes on
        // without the pair.
        ASSERT_TRUE(c.setSelection(kFrom, at(kFrom, tx)));
        ASSERT_TRUE(c.setSelection(kTo, at(kTo, rx)));
        pairs->CommandAdd();
    }
    // Rules that hold after any command: both free lists are equal, each port is either free or in
    // exactly one pair, and no pair joins a port to itself. The group is counted separately, since
    // a port of a pair may also be in the group; there a port is in one of the two lists and is
    // never the single port.
    void checkInvariants() const {
        EXPECT_EQ(items(kFrom), items(kTo));
        std::map<int32_t, int> seen;
        for (const int32_t p : items(kFrom)) {
            ++seen[p];
        }
        // The counts from the free list carry on here, so a port that is both free and paired, or
        // in two pairs, reaches 2 and fails below.
        for (const int32_t d : items(kPairs)) {
            EXPECT_NE(PairTx(uint32_t(d)), PairRx(uint32_t(d)));
            ++seen[PairTx(uint32_t(d))];
            ++seen[PairRx(uint32_t(d))];
        }
        for (const auto& [port, n] : seen) {
            EXPECT_EQ(n, 1) << "port " << port;
        }
        std::map<int32_t, int> group;
        for (const int32_t p : items(kDest)) {
            ++group[p];
        }
        for (const int32_t p : items(kAvail)) {
            ++group[p];
        }
        for (const auto& [port, n] : group) {
            EXPECT_EQ(n, 1) << "port " << port;
            EXPECT_NE(port, data.Source12M);
        }
    }

    // One request to display a port: the tab, the port number and whether the tab is brought
    // forward. The defaulted comparison lets EXPECT_EQ compare whole requests.
    struct Shown {
        int32_t tab, index;
        bool activate;
        bool operator==(const Shown&) const = default;
    };
    ModuleData data;
    tbxui::ControlSet c{tbxui::Regime::Forms};
    PortInfoList ports = samplePorts();
    std::map<int32_t, bool> selected;
    std::vector<Shown> shownOnTab;
    std::vector<std::string> messages;
    int exams = 0;
    bool buttonsOn = false;
    // Declared last and so destroyed first, while the data, controls and recording members it
    // works with still exist.
    std::unique_ptr<PairSelection> pairs;
};

// One-to-one pairing is narrower than the group: port 4 is missing from kFrom but present in
// kAvail. The first usable port becomes the group's single port and is marked at once, before any
// pair exists.
TEST_F(PairSelectionTest, FillingAdmitsEachPortToTheSelectionsItsCardMayJoin) {
    pairs->InitPairLists();
    EXPECT_EQ(items(kFrom), (std::vector<int32_t>{1, 2, 3, 8, 9}));
    EXPECT_EQ(items(kTo), items(kFrom));
    EXPECT_EQ(texts(kFrom).front(), "(01,01,01)");
    EXPECT_EQ(c.text(kSource), "001 - (01,01,01)");
    EXPECT_EQ(data.Source12M, 1);
    EXPECT_TRUE(selected[1]);
    // The group: the Psi-940A joins, the WAN, POS and unreserved ports do not, nor the source.
    EXPECT_EQ(items(kAvail), (std::vector<int32_t>{2, 3, 4, 8, 9}));
    EXPECT_EQ(c.check(kOne2Many), 1);
    EXPECT_EQ(data.DirectionIndex, 0);
    // Filling starts by asking for tab -1 and port 0 without activation, a request that names no
    // port; later requests carry a tab and a port number.
    EXPECT_EQ(shownOnTab.front(), (Shown{-1, 0, false}));
}

TEST_F(PairSelectionTest, AddRemoveAndRemoveAllKeepBothFreeListsAlike) {
    pairs->InitPairLists();
    add(2, 9);
    EXPECT_EQ(texts(kPairs), std::vector<std::string>{"(01,01,02) --> (01,05,01)"});
    // The transmitter sits in the upper 16 bits and the receiver in the lower: 2 * 65536 + 9 =
    // 131081.
    EXPECT_EQ(items(kPairs), std::vector<int32_t>{2 * 65536 + 9});
    EXPECT_EQ(items(kFrom), (std::vector<int32_t>{1, 3, 8}));
    // The ports just paired have left the free lists, so there is nothing chosen to add, while the
    // new pair can be removed.
    EXPECT_FALSE(c.isEnabled(kAdd));
    EXPECT_TRUE(c.isEnabled(kDel));
    EXPECT_TRUE(c.isEnabled(kDelAll));
    EXPECT_TRUE(selected[2] && selected[9]);
    EXPECT_EQ(data.ConfigModified, kTrue);
    add(8, 1);
    add(3, 3); // the same port on both sides: nothing
    EXPECT_EQ(c.itemCount(kPairs), 2);
    // The newest pair, at position 1, is the selected one, so an immediate Remove would take 8 to
    // 1 rather than 2 to 9.
    EXPECT_EQ(c.selectedItems(kPairs), std::vector<int32_t>{1});
    checkInvariants();

    // Selects the older pair and drops the newer from the selection. The list allows several, so
    // without the second call both pairs would be removed.
    c.setItemSelected(kPairs, 0, true);
    c.setItemSelected(kPairs, 1, false);
    pairs->CommandDel();
    EXPECT_EQ(items(kPairs), std::vector<int32_t>{8 * 65536 + 1});
    EXPECT_EQ(items(kFrom), (std::vector<int32_t>{2, 3, 9})); // back, sorted
    EXPECT_FALSE(selected[2] || selected[9]);
    // One pair is left, so Remove All stays enabled; it goes off below once the list is empty.
    EXPECT_TRUE(c.isEnabled(kDelAll));
    checkInvariants();

    pairs->CommandDelAll();
    EXPECT_TRUE(items(kPairs).empty());
    EXPECT_EQ(items(kFrom), (std::vector<int32_t>{1, 2, 3, 8, 9}));
    EXPECT_FALSE(c.isEnabled(kDelAll));
    EXPECT_FALSE(c.isEnabled(kDel));
    // Port 1 is the group's single port: removing its pair keeps its mark.
    EXPECT_TRUE(selected[1]);
    EXPECT_FALSE(selected[8]);
    checkInvariants();
}

// Reversing exchanges the halves of the item data and rebuilds the text, but leaves the pairs in
// their order: 1 * 65536 + 2 becomes 2 * 65536 + 1, still first. Comparing data and text together
// catches one being changed without the other.
TEST_F(PairSelectionTest, ReversingTwiceRestoresEveryPair) {
    pairs->InitPairLists();
    add(1, 2);
    add(9, 3);
    const auto before = std::make_pair(items(kPairs), texts(kPairs));
    pairs->ReverseAddresses();
    EXPECT_EQ(items(kPairs), (std::vector<int32_t>{2 * 65536 + 1, 3 * 65536 + 9}));
    EXPECT_EQ(texts(kPairs)[1], "(01,02,01) --> (01,05,01)");
    pairs->ReverseAddresses();
    EXPECT_EQ(std::make_pair(items(kPairs), texts(kPairs)), before);
}

// Without the router test, each port of a new pair takes the other's source MAC as its
// destination. With it, the destinations entered in the rows are kept.
TEST_F(PairSelectionTest, AddingAPairSwapsTheMacAddressesOnlyWithoutTheRouterTest) {
    for (const uint8_t routerTest : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(int(routerTest));
        data.TestParams.RouterTest = routerTest;
        for (int32_t n = 1; n <= 3; ++n) {
            *data.portRow(n) = PortStructure{};
            // Fills each source MAC with its own port number and each destination with 0xEE, so
            // any byte of a destination tells which port it came from, or that it was not touched.
            std::memset(data.portRow(n)->MACSourceAddr, n, 6);
            std::memset(data.portRow(n)->MACDestinationAddr, 0xEE, 6);
        }
        // Refilling on each pass frees ports 3 and 1 again, so the second pass can add the same
        // pair.
        pairs->InitPairLists();
        add(3, 1);
        EXPECT_EQ(data.portRow(1)->MACDestinationAddr[5], routerTest == 0 ? 3 : 0xEE);
        EXPECT_EQ(data.portRow(3)->MACDestinationAddr[0], routerTest == 0 ? 1 : 0xEE);
        // Port 2 is in no pair, so its row stays as it was in both passes.
        EXPECT_EQ(data.portRow(2)->MACDestinationAddr[0], 0xEE);
    }
}

TEST_F(PairSelectionTest, EachSideShowsItsPortOnItsTabAndAddRefusesOnePortTwiceOrAtmWithTokenRing) {
    pairs->InitPairLists();
    const struct {
        // Positions 0 to 4 hold ports 1, 2, 3, 8 and 9. The case {3, 4} is thus ATM with Token
        // Ring, {4, 3} the reverse, and {3, 2} ATM with a 10/100 port, which is allowed.
        int32_t from, to; // positions
        bool enabled;
    } cases[] = {{0, 0, false}, {0, 1, true}, {3, 4, false}, {4, 3, false}, {3, 2, true}};
    for (const auto& k : cases) {
        c.setSelection(kFrom, k.from);
        c.setSelection(kTo, k.to);
        // Setting a selection does not stand for a click here, so the handler is called by hand
        // once both sides are set.
        pairs->ListFromClick();
        EXPECT_EQ(c.isEnabled(kAdd), k.enabled) << k.from << "," << k.to;
    }
    // The last case left position 3, port 8, chosen on the transmitting side, which shows on tab
    // 0.
    EXPECT_EQ(shownOnTab.back(), (Shown{0, 8, true}));
    // The receiving side: its port on tab 1, and the same rule.
    c.setSelection(kTo, 4);
    // Port 8 is still chosen on the other side, so picking port 9 here makes the ATM and Token
    // Ring mix that keeps Add off.
    pairs->ListToClick();
    EXPECT_EQ(shownOnTab.back(), (Shown{1, int32_t(c.itemData(kTo, 4)), true}));
    EXPECT_FALSE(c.isEnabled(kAdd));
}

TEST_F(PairSelectionTest, TheGroupListTakesAndGivesBackPortsWithTheirMarks) {
    pairs->InitPairLists();
    // Ports 2 and 3 go into a pair, yet kAvail still offers them: pairs and group do not exclude
    // each other.
    add(2, 3);
    // Gives the single port a recognisable source MAC, which joining the group must copy into port
    // 4's destination.
    std::memset(data.portRow(1)->MACSourceAddr, 0x11, 6);
    c.setItemSelected(kAvail, 0, true); // port 2
    c.setItemSelected(kAvail, 2, true); // port 4
    pairs->CommandAdd2();
    EXPECT_EQ(items(kDest), (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(items(kAvail), (std::vector<int32_t>{3, 8, 9}));
    EXPECT_EQ(data.portRow(4)->MACDestinationAddr[0], 0x11);
    // The last port added, 4 at position 1, ends up selected.
    EXPECT_EQ(c.selectedItems(kDest), std::vector<int32_t>{1});
    checkInvariants();
    pairs->GetPorts12M(); // never the single port nor a list port, but ports of pairs
    EXPECT_EQ(items(kAvail), (std::vector<int32_t>{3, 8, 9}));

    pairs->CommandDelAll2();
    EXPECT_TRUE(items(kDest).empty());
    EXPECT_TRUE(selected[2]); // still in a one-to-one pair
    EXPECT_FALSE(selected[4]);
    EXPECT_FALSE(c.isEnabled(kDelAll2));
}

// The steps build on each other: group mode must clear a two-way setting made before it, and
// picking a direction must itself turn group mode on.
TEST_F(PairSelectionTest, ModesAndDirectionSetTheirStateAndLabels) {
    pairs->InitPairLists();
    c.setCheck(kBiDir, 1);
    pairs->BiDirection();
    EXPECT_EQ(data.TestParams.Bidirection, 1u);
    pairs->Option12M();
    EXPECT_EQ(data.Topology, kTrue);
    // Group mode has no two-way traffic, so entering it clears the stored flag and the check box
    // and hides the box.
    EXPECT_EQ(data.TestParams.Bidirection, 0u);
    EXPECT_EQ(c.check(kBiDir), 0);
    EXPECT_FALSE(c.isVisible(kBiDir));
    EXPECT_FALSE(pairs->frame121Visible());
    pairs->chooseDirection(true);
    EXPECT_EQ(data.DirectionIndex, 1);
    EXPECT_EQ(data.ManyToOne, kTrue);
    EXPECT_EQ(pairs->frame12manyCaption(), "Many to 1");
    // With many to one the single port receives, so the two labels trade places; one to many puts
    // them back.
    EXPECT_EQ(c.text(kLabelSrc), "Destination");
    EXPECT_EQ(c.text(kLabelDst), "Source");
    EXPECT_TRUE(pairs->arrowsToSinglePort());
    // Forces the flag off, so the check below proves that chooseDirection sets it again and does
    // not just find it set.
    data.Topology = kFalse;
    pairs->chooseDirection(false);
    EXPECT_EQ(pairs->frame12manyCaption(), "1 to Many");
    EXPECT_EQ(c.text(kLabelSrc), "Source");
    EXPECT_EQ(data.Topology, kTrue);
    pairs->Option121();
    EXPECT_EQ(data.Topology, kFalse);
    EXPECT_TRUE(c.isVisible(kReverse));
    EXPECT_TRUE(buttonsOn);
    data.Connected = kFalse;
    pairs->Option121();
    EXPECT_FALSE(buttonsOn); // disconnected: the test commands stay off in both modes
}

// The usable ports are 1, 2, 3, 4, 8 and 9. A step up from 4 passes over 5 to 7 and lands on 8,
// and a step past either end stays put. Each step, even one that stays, shows the port on tab 0.
TEST_F(PairSelectionTest, TheSpinStepsTheSourceWithinTheUsablePorts) {
    pairs->InitPairLists();
    const struct {
        bool up;
        int32_t source;
    } steps[] = {{false, 1}, {true, 2}, {true, 3},  {true, 4}, {true, 8},
                 {true, 9},  {true, 9}, {false, 8}, {false, 4}};
    for (const auto& s : steps) {
        pairs->Spin(s.up);
        EXPECT_EQ(data.Source12M, s.source) << s.up;
        EXPECT_EQ(shownOnTab.back(), (Shown{0, s.source, true}));
    }
    EXPECT_EQ(c.text(kSource), "004 - (01,02,02)");
    data.Connected = kFalse;
    pairs->Spin(true);
    // Stepping needs a connection; without one the single port stays at 4.
    EXPECT_EQ(data.Source12M, 4);
}

TEST_F(PairSelectionTest, RefreshDropsWhatIsNoLongerUsable) {
    pairs->InitPairLists();
    add(1, 2);
    add(3, 9);
    c.setItemSelected(kAvail, 3, true); // port 8
    pairs->CommandAdd2();
    // The ports vector counts from zero, so port 1 is ports[0] and port 8 is ports[7].
    ports[0].reserved = kOther; // port 1: the pair and the single port go
    ports[7].reserved = kOther; // port 8: leaves the group
    pairs->RefreshPairLists();
    EXPECT_EQ(items(kPairs), std::vector<int32_t>{3 * 65536 + 9});
    // Port 2 is free again because its partner is gone, while ports 3 and 9 remain paired.
    EXPECT_EQ(items(kFrom), std::vector<int32_t>{2});
    EXPECT_TRUE(items(kDest).empty());
    // The single port moves to the first port still usable.
    EXPECT_EQ(data.Source12M, 2);
    EXPECT_EQ(c.check(kOne2Many), 1);
    checkInvariants();
}

TEST_F(PairSelectionTest, PortsBeyondThePortTableAreLeftOut) {
    // Adds ports 10 to 770, all of an admitted type, so only the limit can keep out 769 and 770.
    ports.resize(770, PortInfo{1, 0, 0, 3, kMine, "Delta-110A"});
    pairs->InitPairLists();
    EXPECT_EQ(items(kFrom).back(), 768);
    EXPECT_EQ(items(kAvail).back(), 768);
}

TEST_F(PairSelectionTest, ThePairBlockHoldsEachPairTransmitterFirst) {
    pairs->InitPairLists();
    pairs->BuildPairBlock();
    // With no pairs the block is still allocated, with size zero, so a reader can tell an empty
    // block from one that was not built.
    EXPECT_EQ(data.PairCount, 0);
    ASSERT_TRUE(data.Pairs);
    EXPECT_EQ(data.Pairs->size(), 0);

    data.portRow(9)->iSpeedLevel = 1;
    add(9, 2);
    add(3, 1);
    pairs->BuildPairBlock();
    ASSERT_EQ(data.PairCount, 2);
    // Reads raw bytes at fixed offsets to pin the layout: 1860 bytes for a port, 3720 for a pair,
    // transmitter first. Copying each port out with memcpy avoids reading through a misaligned or
    // mistyped pointer.
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.Pairs->data());
    const auto portAt = [&](size_t offset) {
        PortStructure p;
        std::memcpy(&p, bytes + offset, sizeof p);
        return p;
    };
    const PortStructure tx0 = portAt(0), rx0 = portAt(1860), tx1 = portAt(3720);
    EXPECT_EQ(tx0.iType, 4);
    EXPECT_EQ(tx0.iSlot, 4);
    // The port index counts from one, unlike the hub, slot and port fields beside it: port 2 has
    // index 2 but iPort 1.
    EXPECT_EQ(tx0.iPortIndex, 9);
    EXPECT_EQ(tx0.iSpeedLevel, 1); // the rest as edited
    EXPECT_EQ(rx0.iPortIndex, 2);
    EXPECT_EQ(rx0.iPort, 1);
    EXPECT_EQ(tx1.iPortIndex, 3);
    EXPECT_EQ(tx1.iHub, 0);

    // Many to one: the list port first, the single port second, in the list's order.
    c.setCheck(kOpt12M, 1);
    // The source is port 1, so kAvail starts at port 2 and positions 1 and 2 are ports 3 and 4,
    // even though port 3 is also in a pair.
    c.setItemSelected(kAvail, 1, true); // port 3
    c.setItemSelected(kAvail, 2, true); // port 4
    pairs->CommandAdd2();
    pairs->chooseDirection(true);
    pairs->BuildPairBlock();
    ASSERT_EQ(data.PairCount, 2);
    PortPairStruct r{};
    // Records count from zero, so record 1 is the second list port, 4, sending to the single port,
    // 1.
    ASSERT_TRUE(GetPortPair(data, 1, r));
    EXPECT_EQ(r.TxPort.iPortIndex, 4);
    EXPECT_EQ(r.RxPort.iPortIndex, 1);
    // Turning the direction round exchanges the two ends in the block once it is built again; the
    // group itself stays the same.
    pairs->chooseDirection(false);
    pairs->BuildPairBlock();
    ASSERT_TRUE(GetPortPair(data, 0, r));
    EXPECT_EQ(r.TxPort.iPortIndex, 1);
    EXPECT_EQ(r.RxPort.iPortIndex, 3);
}

// The pair sections of the configuration file, read into these lists and written from them.
class PairFileTest : public PairSelectionTest {
protected:
    // mkdtemp replaces the X characters in the string itself, so the path is taken from it
    // afterwards. Each test gets its own empty directory, and the configuration file does not
    // exist until a test writes it.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "pairs.XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        data.SigFilePath = (dir / "pairs.sig").string();
        InstallPairSections();
    }
    void TearDown() override {
        // The handlers are registered without reference to a fixture, so they are cleared here
        // lest they outlive the test that installed them.
        SetSigSectionHandler(SigSection::PairSections, {});
        SetSigSectionHandler(SigSection::LegacyPairSections, {});
        std::filesystem::remove_all(dir);
    }
    void file(const std::string& text) {
        // Every configuration file holds its [Setup] section.
        const bool hasSetup = text.starts_with("[Setup]");
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before load() runs. Binary mode keeps the line ends as given.
        std::ofstream(data.SigFilePath, std::ios::binary)
            << (hasSetup ? "" : "[Setup]\r\n") << text;
    }
    void load() {
        // The lists are refilled first, so what they hold afterwards comes from the file and not
        // from earlier pairs.
        pairs->InitPairLists();
        ASSERT_TRUE(LoadSigFile(data, ports));
    }
    std::filesystem::path dir;
};

TEST_F(PairFileTest, SavedPairsAndGroupReadBackTheSame) {
    load(); // the defaults of a missing file, as the program starts with
    pairs->InitPairLists();
    add(9, 1);
    add(2, 3);
    c.setItemSelected(kAvail, 1, true); // port 3
    c.setItemSelected(kAvail, 3, true); // port 8
    pairs->CommandAdd2();
    pairs->chooseDirection(true);
    ASSERT_TRUE(SaveSigFile(data, ports));
    EXPECT_EQ(profile::getString(data.SigFilePath, "121", "Pairs", "", 255), "2");
    // Each end is three digits of hub, slot and port, counted from zero: port 9 is 000,004,000 and
    // port 1 is 000,000,000.
    EXPECT_EQ(profile::getString(data.SigFilePath, "121", "1", "", 255), "000004000,000000000");
    EXPECT_EQ(profile::getString(data.SigFilePath, "12Many", "Direction", "", 255), "1");
    // The single port is written first whatever the direction, here port 1 and then port 8, so the
    // Direction key alone tells who sends.
    EXPECT_EQ(profile::getString(data.SigFilePath, "12Many", "2", "", 255), "000000000,000003001");
    const auto before = std::make_tuple(items(kPairs), items(kDest), c.text(kSource));
    // Forgets the marks, so those checked below must have been set by the load.
    selected.clear();
    load();
    EXPECT_EQ(std::make_tuple(items(kPairs), items(kDest), c.text(kSource)), before);
    EXPECT_EQ(c.check(kMany2One), 1);
    EXPECT_TRUE(selected[9] && selected[3] && selected[8]);
    EXPECT_TRUE(c.isEnabled(kDelAll));
    EXPECT_TRUE(messages.empty());
    checkInvariants();
}

TEST_F(PairFileTest, EntriesTheListsCannotHoldAreDroppedWithOneNotice) {
    file("[121]\r\nPairs= 6\r\n1=000000000,000001000\r\n2=000000001,000000001\r\n"
         "3=000000000,000004000\r\n4=000002000,000000001\r\n5=000001000,999999999\r\n"
         "6=000003000,000000001\r\n"
         "[12Many]\r\nDirection=7\r\nPairs= 3\r\n1=000001000,000000001\r\n"
         "2=000001000,000000001\r\n3=000001000,000001000\r\n");
    load();
    // Kept: 1; dropped: a port paired with itself, a port named twice, an unknown section, an
    // unreserved port; a WAN transmitter is skipped without the notice.
    EXPECT_EQ(items(kPairs), std::vector<int32_t>{1 * 65536 + 3});
    // The first group entry sets the single port, 000001000, which is port 3. The second repeats a
    // list port and the third names the single port as its own partner, so only port 2 is kept.
    EXPECT_EQ(data.Source12M, 3);
    EXPECT_EQ(items(kDest), std::vector<int32_t>{2});
    // A direction of 7 is taken as many to one.
    EXPECT_EQ(c.check(kMany2One), 1);
    // Several entries were dropped across both sections, yet the notice appears once.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Configured location of one or more Tessels does not match current "
                           ".SIG file.\rTest pair is being removed from test configuration.");
    checkInvariants();

    messages.clear();
    data.Connected = kFalse;
    load();
    EXPECT_TRUE(messages.empty()); // no notice while disconnected
}

TEST_F(PairFileTest, AnEntryWithoutACommaEndsItsSection) {
    // Key 2 is missing, so its value is empty and has no comma. Reading stops there, and the valid
    // entry under key 3 is not reached although the count says 3.
    file("[121]\r\nPairs= 3\r\n1=000000000,000001000\r\n3=000000001,000004000\r\n");
    load();
    EXPECT_EQ(items(kPairs), std::vector<int32_t>{1 * 65536 + 3});
    EXPECT_FALSE(c.isEnabled(kDelAll));
    file("[121]\r\nPairs= 0\r\n");
    load();
    EXPECT_TRUE(items(kPairs).empty());
    EXPECT_FALSE(c.isEnabled(kAdd) || c.isEnabled(kDel) || c.isEnabled(kDelAll));
}

// Old files name a whole slot rather than a port, and an entry stands for the slot's first port.
// Version 2106 uses keys such as Pair1, version 2200 plain numbers.
TEST_F(PairFileTest, LegacyEntriesNameSlotNumbersUnderTheirVersionsKeys) {
    // Slot numbers: 1 is hub 0 slot 0 (port 1), 2 slot 1 (port 3), 5 slot 4 (port 9).
    file("[Setup]\r\nSigFileVersion= 2106\r\n[121]\r\nPairs= 2\r\nPair1=1,5\r\nPair2=2,30\r\n"
         "[12Many]\r\nPairs= 1\r\nPair1=5,2\r\n");
    load();
    // Pair1=1,5 gives ports 1 and 9. Slot 30 matches no card, so Pair2 is dropped, and without a
    // notice, as the last check shows.
    EXPECT_EQ(items(kPairs), std::vector<int32_t>{1 * 65536 + 9});
    EXPECT_EQ(data.Source12M, 9);
    EXPECT_EQ(items(kDest), std::vector<int32_t>{3});
    file("[Setup]\r\nSigFileVersion= 2200\r\n[121]\r\nPairs= 1\r\n1=2,1\r\n");
    load();
    EXPECT_EQ(items(kPairs), std::vector<int32_t>{3 * 65536 + 1});
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace benchgui
