// The group wizard's traffic patterns: the end points of the set-up, the fan-out, pair, mesh
// and waterfall panels with their messages, and the mesh and waterfall expansions.
#include "core/atm_port.h"
#include "core/multicast_group.h"
#include "core/wan_port.h"
#include "networks/subnet_data.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "wizards/pattern_expansion.h"
#include "wizards/wiz_pattern.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using namespace wickmere;

// Drives the wizard's pattern page through in-memory controls and checks the transmit/receive
// pairs that come out. A test adds port records first, then Page() activates the page, which
// gathers its end points from those records; user clicks and selections on a panel follow, and
// OnWizardNext() turns them into the page's pair list. PairTexts() writes that list as positions
// in the end point list, so "0>2" is the first end point sending to the third. Messages shown on
// the way gather in host_.boxes. The later tests also call the mesh and waterfall expansion
// functions directly, with end points taken from the same page.
constexpr int32_t kEthernetCard = 49;
constexpr int32_t kPosCard = 30;
constexpr int32_t kAtmCard = 59;
constexpr int32_t kWanCard = 34;

class Patterns : public RecordsTest {
protected:
    // The host is bound after the base set-up and before a test can create the page, so every
    // message box lands in host_.
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, ports_);
    }
    void TearDown() override {
        // The page was built on the context of Object(), so it is released before the base fixture
        // is taken down.
        page_.reset();
        RecordsTest::TearDown();
    }
    // A port at slot n of its own; available unless told otherwise.
    CPortData& Port(int32_t model, int32_t state = 1) {
        const auto n = int32_t(Object().GetSetup().Ports().entries.size());
        CPortData& port = AddPort({model, 0, n, 0, {10, 0, uint8_t(n), 2}});
        vantas_.back()->nPortIndex = n; // "Port n + 1"
        // The state list runs parallel to the port entries. One value has to be added for each
        // port, or the states of later ports would shift onto their neighbours.
        Object().GetSetup().Ports().state.push_back(state);
        return port;
    }
    // Ethernet ports with one untagged network each.
    void EthernetPorts(int32_t count) {
        // Numbering goes on from the ports already there, so this can follow single Port() calls,
        // as in PairListsKeepTheOrderWithinAPort.
        for (int32_t i = 0; i < count; ++i) {
            Port(kEthernetCard);
        }
    }
    CWizPattern& Page(int32_t pattern, int32_t ipVersion = kWizIPv4, int32_t cast = kWizUnicast) {
        // One page serves the whole test. A second call activates the same page again, so what a
        // panel holds can carry over from one activation to the next.
        if (!page_) {
            page_ = std::make_unique<CWizPattern>(Object().Context());
        }
        page_->OnSetActive(pattern, ipVersion, cast);
        return *page_;
    }
    std::string Name(const CSubnetData* e) const {
        std::string text;
        return e->GetDisplayName(text);
    }
    // "tx>rx" of each pair, with the end points named by their position in the list.
    std::vector<std::string> PairTexts(const WizPairList& pairs) const {
        std::vector<std::string> out;
        // The order of the pairs is kept, since the tests check the sequence in which flows are
        // made and not just the set of them.
        for (const WizPair& p : pairs) {
            out.push_back(Position(p.tx) + ">" + Position(p.rx));
        }
        return out;
    }
    std::string Position(const CSubnetData* e) const {
        const auto& all = page_->EndPoints();
        for (size_t k = 0; k < all.size(); ++k) {
            // Addresses are compared, not contents. A pair has to point into the page's own list
            // to get a number; a copy of an end point, even an equal one, comes out as "?".
            if (&all[k] == e) {
                return std::to_string(k);
            }
        }
        return "?";
    }
    // Gives the message texts in the order they were shown. The boxes add up over a test, so a
    // test that wants the messages of one step clears host_.boxes before it.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& box : host_.boxes) {
            out.push_back(box.first);
        }
        return out;
    }
    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    std::unique_ptr<CWizPattern> page_;
};

// Builds four ports and expects eleven end points: three from the Ethernet port, four ATM circuits
// and four WAN links. The second port is unavailable and gives none, yet it keeps its index, so
// the port numbers run 0, 2, 3.
TEST_F(Patterns, EndPointsPerVlanCircuitAndWanLink) {
    CPortData& tagged = Port(kEthernetCard);
    // Copied before the VLAN list of the first network is switched on, so it can stand for an
    // untagged network on the same port.
    FlowIPv4NetworkEntry second = tagged.ipv4Networks[0];
    tagged.ipv4Networks.SetVlanIds(0, {10, 20});
    tagged.ipv4Networks[0].vlanListPresent = 1;
    second.vlanListPresent = 0;
    // Another network byte tells the second network from the first.
    second.network[2] = 99;
    tagged.ipv4Networks.Append(second);
    FlowIPv4NetworkEntry empty = second;
    empty.vlanListPresent = 1;
    tagged.ipv4Networks.Append(empty); // VLANs on but no id: no end point
    Port(kEthernetCard, 0);            // not available

    CPortData& atmPort = Port(kAtmCard);
    // The slot is taken from the port record, so that the ATM record and the port entry name the
    // same place.
    Object().GetSetup().Ports().atm.push_back(std::make_unique<CATMPort>(
        "ATM", 0, int32_t(atmPort.engine.slot), 0, kAtmCard)); // VC 0/32 of its own
    // Added out of order on purpose: 5/1, 0/40, 5/0. With the port's own 0/32 the page has to list
    // them by VPI and then VCI, as 0/32, 0/40, 5/0, 5/1.
    for (auto [vpi, vci] : {std::pair{5, 1}, {0, 40}, {5, 0}}) {
        auto vc = std::make_unique<AtmVcRecord>();
        CATMPort::InitVc(*vc);
        vc->entry.vpi = uint16_t(vpi);
        vc->entry.vci = uint16_t(vci);
        int32_t status = 0;
        // A refused circuit ends the test here, before a missing row could look like a sorting
        // error.
        ASSERT_TRUE(Object().GetSetup().Ports().atm.back()->AddVc(vc, &status));
    }

    CPortData& wanPort = Port(kWanCard);
    Object().GetSetup().Ports().wan.push_back(
        std::make_unique<CWANPort>("WAN", 0, int32_t(wanPort.engine.slot), 0, kWanCard));
    // A new WAN port already has a line with a channel on it. That first channel becomes the Frame
    // Relay one; the others are added beside it.
    CT1E1Defn& line = *Object().GetSetup().Ports().wan.back()->lines.front();
    CChannel& relay = *line.channels.front();
    relay.dataLink = kDataLinkFrameRelay;
    // The channel has a PVC of its own, so this is the second one, and the channel yields two end
    // points.
    relay.AddPvc(std::make_unique<CFRDefn>("PVC2", 17));
    // A PPP or HDLC channel has no circuits to list and gives one end point as a whole.
    for (uint8_t link : {kDataLinkPpp, kDataLinkHdlc}) {
        auto channel = std::make_unique<CChannel>(&line);
        channel->dataLink = link;
        line.AddChannel(std::move(channel));
    }

    CWizPattern& page = Page(kPatternBackbone);
    // One expected end point. -1 stands where a field does not apply: no network index for
    // circuits and WAN links, no VPI or VCI outside ATM.
    struct Expected {
        int32_t port, network, kind, vlan, vpi, vci;
    };
    const std::vector<Expected> expected{{0, 0, kSubnetIPv4, 10, -1, -1},
                                         {0, 0, kSubnetIPv4, 20, -1, -1},
                                         {0, 1, kSubnetIPv4, kNoVlanTag, -1, -1},
                                         {2, -1, kSubnetAtmVc, kNoVlanTag, 0, 32},
                                         {2, -1, kSubnetAtmVc, kNoVlanTag, 0, 40},
                                         {2, -1, kSubnetAtmVc, kNoVlanTag, 5, 0},
                                         {2, -1, kSubnetAtmVc, kNoVlanTag, 5, 1},
                                         {3, -1, kSubnetFrameRelay, kNoVlanTag, -1, -1},
                                         {3, -1, kSubnetFrameRelay, kNoVlanTag, -1, -1},
                                         {3, -1, kSubnetPpp, kNoVlanTag, -1, -1},
                                         {3, -1, kSubnetHdlc, kNoVlanTag, -1, -1}};
    // Stops at a wrong count, since the loop below indexes both lists by the same k.
    ASSERT_EQ(page.EndPoints().size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        const CSubnetData& e = page.EndPoints()[k];
        const Expected& x = expected[k];
        EXPECT_EQ(std::tuple(e.portIndex, e.networkIndex, e.kind, e.vlanId, e.vpi, e.vci),
                  std::tuple(x.port, x.network, x.kind, x.vlan, x.vpi, x.vci))
            << k;
    }
    // Both Frame Relay rows look alike in the table above, so the name shows that position 8 is
    // the added PVC and position 7 the channel's own.
    EXPECT_EQ(page.EndPoints()[8].pvc->name, "PVC2");
    // The text is as wide as the constant says even for a short name, which keeps the columns of
    // the lists aligned.
    EXPECT_EQ(page.EndPointText(page.EndPoints()[0]).size(), CWizPattern::kEndPointTextWidth);

    // IPv6: only the Ethernet port, one end point per VLAN id where a list is on.
    tagged.ipv6Networks.Clear();
    // After Clear() the network indexes start at 0 again, so the three networks appended here are
    // 0, 1 and 2 in the result.
    tagged.ipv6Networks.Append(64, {}, {7, 8}, true);
    // IPv6 differs from IPv4 here: a list that is on but empty still gives one untagged end point,
    // where the IPv4 network above gave none.
    tagged.ipv6Networks.Append(64, {}, {}, true);
    // With the list off, the id 9 is ignored and the network counts as untagged.
    tagged.ipv6Networks.Append(64, {}, {9}, false);
    // An IPv6 network on the ATM port must not add an end point; the expected list has port 0
    // alone.
    atmPort.ipv6Networks.Append(64, {});
    // Activating with the other IP version gathers the end points anew, which is how the changed
    // networks get into the list.
    Page(kPatternBackbone, kWizIPv6);
    std::vector<std::tuple<int32_t, int32_t, int32_t>> ipv6;
    for (const CSubnetData& e : page.EndPoints()) {
        EXPECT_EQ(e.kind, kSubnetIPv6);
        ipv6.emplace_back(e.portIndex, e.networkIndex, e.vlanId);
    }
    EXPECT_EQ(ipv6, (std::vector<std::tuple<int32_t, int32_t, int32_t>>{
                        {0, 0, 7}, {0, 0, 8}, {0, 1, kNoVlanTag}, {0, 2, kNoVlanTag}}));
}

TEST_F(Patterns, FanOutRotatesTheReceivers) {
    EthernetPorts(5); // a1, a2 on ports 0 and 1; b1, b2, b3 on ports 2 to 4
    CWizPattern& page = Page(kPatternBackbone);
    CFanout& fan = page.FanoutPanel();
    tbxui::ControlSet& c = fan.controls();
    ASSERT_EQ(c.itemCount(IDC_FANOUT_A), 5);
    for (int32_t a : {0, 1}) {
        c.userCheckClick(IDC_FANOUT_A, a, true);
    }
    for (int32_t b : {2, 3, 4}) {
        c.userCheckClick(IDC_FANOUT_B, b, true);
    }
    ASSERT_TRUE(page.OnWizardNext());
    // Each transmitter starts one receiver further on than the one before and wraps round: 0 takes
    // 2, 3, 4, while 1 starts at 3, goes on to 4 and comes back to 2. Two transmitters and three
    // receivers make six pairs.
    EXPECT_EQ(PairTexts(page.Pairs()),
              (std::vector<std::string>{"0>2", "0>3", "0>4", "1>3", "1>4", "1>2"}));
    // Ports are counted once, however many pairs they are in: five cards, not one per pair.
    EXPECT_EQ(page.CardModelCounts().at(kEthernetCard), 5);

    c.userSelect(IDC_PATTERN_DIRECTION, kBothWays);
    ASSERT_TRUE(page.OnWizardNext());
    // The reverse pairs follow all the forward ones and rotate in the same way over the two A end
    // points: 2 starts at 0, 3 at 1, and 4 wraps back to 0. That makes twelve pairs, not eighteen,
    // as the six from the first Next are replaced.
    EXPECT_EQ(PairTexts(page.Pairs()),
              (std::vector<std::string>{"0>2", "0>3", "0>4", "1>3", "1>4", "1>2", "2>0", "2>1",
                                        "3>1", "3>0", "4>0", "4>1"}))
        << "the list built anew on each Next";
    std::vector<int32_t> used;
    page.CollectUsedPorts(used);
    // Ports come in order of first use, sender before receiver in each pair: 0>2 gives 0 and 2,
    // the next two pairs add 3 and 4, and 1>3 adds 1.
    EXPECT_EQ(used, (std::vector<int32_t>{0, 2, 3, 4, 1}));
}

TEST_F(Patterns, FanOutKeepsAPortFromSendingAndReceiving) {
    EthernetPorts(3);
    CPortData& second = *Object().GetSetup().Ports().entries[1];
    FlowIPv4NetworkEntry other = second.ipv4Networks[0];
    // A different network byte makes this a second end point on port 1. The list is then position
    // 0 on port 0, positions 1 and 2 on port 1, and position 3 on port 2.
    other.network[1] = 7;
    second.ipv4Networks.Append(other); // two end points on port 1
    CWizPattern& page = Page(kPatternBackbone);
    tbxui::ControlSet& c = page.FanoutPanel().controls();
    ASSERT_EQ(c.itemCount(IDC_FANOUT_A), 4);
    // Every receiver box is on before the transmitters are touched, so any box found clear later
    // was cleared by the click in list A.
    for (int32_t k = 0; k < 4; ++k) {
        c.userCheckClick(IDC_FANOUT_B, k, true);
    }
    c.userSelectItems(IDC_FANOUT_A, {1, 3});
    // The clicked row belongs to the selection of 1 and 3, so the click checks both rows.
    c.userCheckClick(IDC_FANOUT_A, 1, true);
    const auto checks = [&](tbxui::ControlId list) {
        std::vector<int32_t> out;
        for (const auto& item : c.state(list).items) {
            out.push_back(item.check);
        }
        return out;
    };
    EXPECT_EQ(checks(IDC_FANOUT_A), (std::vector<int32_t>{0, 1, 0, 1})) << "the selection too";
    // Position 2 goes off although its row in A was not clicked, because it shares port 1 with
    // position 1. The rule works by port and not by end point; position 0 alone stays on.
    EXPECT_EQ(checks(IDC_FANOUT_B), (std::vector<int32_t>{1, 0, 0, 0})) << "ports 1 and 2 off";
}

TEST_F(Patterns, PairsAreBuiltFromTheTwoSelections) {
    EthernetPorts(4);
    CWizPattern& page = Page(kPatternPair);
    CPair& pair = page.PairPanel();
    tbxui::ControlSet& c = pair.controls();
    EXPECT_EQ(pair.controls().selectedItems(IDC_PATTERN_LIST_B), (std::vector<int32_t>{1}))
        << "B starts on another port than A";
    EXPECT_TRUE(c.isEnabled(IDC_PATTERN_ADD));
    EXPECT_FALSE(c.isEnabled(IDC_PATTERN_REMOVE));
    // List A still has its first row selected, so both sides now name position 0.
    c.userSelectItems(IDC_PATTERN_LIST_B, {0});
    EXPECT_FALSE(c.isEnabled(IDC_PATTERN_ADD)) << "one port on both sides";

    // Port 3 with port 0 and port 2 with port 1; a longer A selection pairs no further.
    c.userSelectItems(IDC_PATTERN_LIST_A, {2, 3});
    // Pairing goes by row order in the lists and not by the order given here: position 2 goes with
    // 0, and 3 with 1.
    c.userSelectItems(IDC_PATTERN_LIST_B, {1, 0});
    c.userClick(IDC_PATTERN_ADD);
    ASSERT_EQ(pair.Entries().size(), 2u);
    EXPECT_EQ(c.itemCount(IDC_PATTERN_PAIRS), 2);
    // A row of the pair list is the transmitter's name, a comma and the receiver's name.
    EXPECT_EQ(c.itemText(IDC_PATTERN_PAIRS, 0),
              Name(&page.EndPoints()[2]) + "," + Name(&page.EndPoints()[0]));
    // An end point that is in a pair leaves both lists, on whichever side it was used. Four end
    // points in two pairs leave nothing to choose.
    EXPECT_EQ(c.itemCount(IDC_PATTERN_LIST_A), 0) << "every end point is in a pair";
    EXPECT_EQ(c.itemCount(IDC_PATTERN_LIST_B), 0);

    c.userSelect(IDC_PATTERN_DIRECTION, kBothWays);
    ASSERT_TRUE(page.OnWizardNext());
    // The reverse stands right after its own pair here, unlike the fan-out, where the reverse
    // pairs come after all the forward ones.
    EXPECT_EQ(PairTexts(page.Pairs()), (std::vector<std::string>{"2>0", "0>2", "3>1", "1>3"}));

    // Removes the pair of 3 and 1, which puts both end points back into both lists.
    c.userSelectItems(IDC_PATTERN_PAIRS, {1});
    c.userClick(IDC_PATTERN_REMOVE);
    ASSERT_EQ(pair.Entries().size(), 1u);
    EXPECT_EQ(c.itemCount(IDC_PATTERN_LIST_A), 2);
    EXPECT_EQ(c.itemText(IDC_PATTERN_LIST_A, 0), page.EndPointText(page.EndPoints()[1]))
        << "back in port order";
    c.userClick(IDC_PATTERN_REVERSE_B);
    // The item data holds the position in the end point list, so it still names the end point when
    // the order of the rows is turned round.
    EXPECT_EQ(c.itemData(IDC_PATTERN_LIST_B, 0), 3u) << "B descending";

    c.userSelectItems(IDC_PATTERN_PAIRS, {0});
    c.userClick(IDC_PATTERN_REMOVE);
    ASSERT_TRUE(pair.Entries().empty());
    // Drops earlier messages, so that the check below sees those of the refused Next alone.
    host_.boxes.clear();
    // With the pair list empty, Next has nothing to build from. It refuses the step and says why.
    EXPECT_FALSE(page.OnWizardNext());
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Error: Selection does not result in any transmit/receive pairs!"}));
}

TEST_F(Patterns, PairListsKeepTheOrderWithinAPort) {
    CPortData& tagged = Port(kEthernetCard);
    tagged.ipv4Networks.SetVlanIds(0, {10, 20});
    tagged.ipv4Networks[0].vlanListPresent = 1;
    EthernetPorts(2);
    CWizPattern& page = Page(kPatternPair); // 0: V10, 1: V20 on port 0; 2, 3 on ports 1, 2
    tbxui::ControlSet& c = page.PairPanel().controls();
    c.userSelectItems(IDC_PATTERN_LIST_A, {1});
    c.userSelectItems(IDC_PATTERN_LIST_B, {2});
    c.userClick(IDC_PATTERN_ADD);
    // Rows are meant here, not positions. The first pair took 1 and 2 away, so row 0 of A is end
    // point 0 and row 1 of B is end point 3.
    c.userSelectItems(IDC_PATTERN_LIST_A, {0});
    c.userSelectItems(IDC_PATTERN_LIST_B, {1});
    c.userClick(IDC_PATTERN_ADD);
    ASSERT_TRUE(page.OnWizardNext());
    // Both transmitters are on port 0. V20 was paired first and stays first, although V10 comes
    // earlier in the end point list.
    EXPECT_EQ(PairTexts(page.Pairs()), (std::vector<std::string>{"1>2", "0>3"}))
        << "pairs on one port keep their order";
    c.userSelectItems(IDC_PATTERN_PAIRS, {0, 1});
    c.userClick(IDC_PATTERN_REMOVE);
    std::vector<uint32_t> a;
    a.reserve(size_t(c.itemCount(IDC_PATTERN_LIST_A)));
    for (int32_t k = 0; k < c.itemCount(IDC_PATTERN_LIST_A); ++k) {
        a.push_back(c.itemData(IDC_PATTERN_LIST_A, k));
    }
    // The port decides the place and the order of removal the rest: 1 comes back before 0 as its
    // pair was first, and 2 and 3 follow on their own ports.
    EXPECT_EQ(a, (std::vector<uint32_t>{1, 0, 2, 3})) << "returned in pair order, by port";
}

TEST_F(Patterns, OnePortConfigurationPairsAnEndPointWithItself) {
    EthernetPorts(2);
    CWizPattern& page = Page(kPatternPair);
    tbxui::ControlSet& c = page.PairPanel().controls();
    // Lifts the rule that the two sides must be on different ports. Without it, Add would be
    // disabled for the selections below.
    c.userClick(IDC_PATTERN_ONE_PORT);
    c.userSelectItems(IDC_PATTERN_LIST_A, {0});
    c.userSelectItems(IDC_PATTERN_LIST_B, {0});
    EXPECT_TRUE(c.isEnabled(IDC_PATTERN_ADD));
    c.userClick(IDC_PATTERN_ADD);
    ASSERT_TRUE(page.OnWizardNext());
    EXPECT_EQ(PairTexts(page.Pairs()), (std::vector<std::string>{"0>0"}));
    // Sender and receiver are the same end point, so one row leaves each list and one of the two
    // remains.
    EXPECT_EQ(c.itemCount(IDC_PATTERN_LIST_A), 1);
    EXPECT_EQ(c.itemCount(IDC_PATTERN_LIST_B), 1);
}

TEST_F(Patterns, MeshExpansions) {
    EthernetPorts(5);
    CWizPattern& page = Page(kPatternMesh);
    const auto& e = page.EndPoints();
    const MeshClasses one{{&e[0], &e[1], &e[2]}};
    // The first flag asks for pairs within a class. They go by distance round the class: first
    // each to its next neighbour, 0>1, 1>2, 2>0, then each to the one after that, 0>2, 1>0, 2>1.
    EXPECT_EQ(PairTexts(MeshPairs(one, {true, false, false})),
              (std::vector<std::string>{"0>1", "1>2", "2>0", "0>2", "1>0", "2>1"}));
    const MeshClasses two{{&e[3]}, {&e[4]}};
    // The second flag asks for pairs across classes, made in both directions. Within a class of
    // one end point there is nothing to pair.
    EXPECT_EQ(PairTexts(MeshPairs(two, {false, true, false})),
              (std::vector<std::string>{"3>4", "4>3"}));
    // This copy lies outside the page's list, so PairTexts() could only print "?" for it. The
    // checks below therefore count pairs.
    CSubnetData onPortZero = e[1]; // x1 and x2 on one port
    onPortZero.portIndex = 0;
    const MeshClasses shared{{&e[0], &onPortZero, &e[2]}};
    // Three end points make six ordered pairs; the two between x1 and x2 drop out.
    EXPECT_EQ(MeshPairs(shared, {true, false, false}).size(), 4u) << "x1 and x2 left out both ways";
    // The third flag lets end points on one port pair with each other, which brings back the two
    // left out above.
    EXPECT_EQ(MeshPairs(shared, {true, false, true}).size(), 6u);
}

TEST_F(Patterns, MeshClassesByNetwork) {
    EthernetPorts(3);
    // Port 1 differs from port 0 in the third byte, so that byte is set to 0 in network and
    // gateway on both. Port 2 keeps its 2 and stays on a network of its own.
    for (size_t p : {0, 1}) { // ports 0 and 1 on one network
        FlowIPv4NetworkEntry& n = Object().GetSetup().Ports().entries[p]->ipv4Networks[0];
        n.network[2] = 0;
        n.gateway[2] = 0;
    }
    CWizPattern& page = Page(kPatternMesh);
    tbxui::ControlSet& c = page.MeshPanel().controls();
    EXPECT_FALSE(c.isEnabled(IDC_MESH_ACROSS_SUBNETS)) << "every end point is network 0";
    // One checked end point is too few for a mesh, so Next refuses it with a message.
    c.userCheckClick(IDC_MESH_LIST, 2, true);
    EXPECT_FALSE(page.OnWizardNext());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"At least 2 ports have to be selected."}));
    c.userCheckClick(IDC_MESH_LIST, 0, true);
    c.userCheckClick(IDC_MESH_LIST, 1, true);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(page.OnWizardNext());
        ASSERT_EQ(page.Classes().size(), 2u) << "no classes added on a second Next";
        // Ports 0 and 1 fall into one class by their network and port 2 into another. The classes
        // follow the list and not the order of the clicks, which began with row 2.
        EXPECT_EQ(page.Classes()[0].size(), 2u);
        EXPECT_EQ(page.Classes()[1].front(), &page.EndPoints()[2]);
    }
    BuildMeshPairs(page);
    // Pairs within the first class come first, 0>1 and 1>0. Then come those between the classes,
    // first from 0 and 1 to 2, then from 2 back to both.
    EXPECT_EQ(PairTexts(page.Pairs()),
              (std::vector<std::string>{"0>1", "1>0", "0>2", "1>2", "2>0", "2>1"}));
    std::vector<int32_t> used;
    page.CollectUsedPorts(used);
    EXPECT_EQ(used, (std::vector<int32_t>{0, 2})) << "the first of each class";
}

TEST_F(Patterns, MeshLimitStopsAtTheFirstPortOverIt) {
    for (int32_t model : {30, 32, 35, 36, 38, 9876}) {
        EXPECT_EQ(MeshFlowLimit(model), 8191) << model;
    }
    EXPECT_EQ(MeshFlowLimit(kEthernetCard), 999);
    Port(kEthernetCard);
    Port(kPosCard);
    CWizPattern& page = Page(kPatternMesh);
    // Leaves the pairs across classes as the ones to count.
    page.MeshPanel().controls().setCheck(IDC_MESH_WITHIN_SUBNETS, 0);
    const CSubnetData receiver(1, 0, kSubnetIPv4, nullptr, nullptr);
    // A thousand entries that all point to one receiver. The check counts entries and not distinct
    // end points, so a small set-up can go past the limit.
    const std::vector<const CSubnetData*> many(1000, &receiver);
    // The classes are written straight into the page, so no Next is needed. Port 0 sends to all
    // 1000 entries, one more than the 999 its card allows.
    page.Classes() = {{&page.EndPoints()[0]}, many};
    // The alias is stored under the port's display name, and the check reports the alias when
    // there is one.
    Object().GetSetup().Ports().aliases[Object().GetSetup().GetPortDisplayName(0)] = "Edge";
    int32_t limit = 0;
    std::string name;
    // True means that a port is over its limit; the limit and the name of that port come back
    // through the last two arguments.
    EXPECT_TRUE(CheckMeshStreamLimits(page, limit, name));
    EXPECT_EQ(limit, 999);
    EXPECT_EQ(name, "Edge");

    Object().GetSetup().Ports().entries[0]->SetCardType(kPosCard);
    EXPECT_FALSE(CheckMeshStreamLimits(page, limit, name)) << "1000 flows within 8191";
}

TEST_F(Patterns, WaterfallWindowsAndMessages) {
    EthernetPorts(6);
    CWizPattern& page = Page(kPatternWaterfall);
    CWaterfall& fall = page.WaterfallPanel();
    tbxui::ControlSet& c = fall.controls();
    // Empties the selected list and then adds the first rows of the available one, so each case
    // starts from the same state whatever the case before it left.
    const auto select = [&](int32_t count) {
        while (c.itemCount(IDC_WATERFALL_SELECTED) > 0) {
            // Row 0 every time, since the rows below move up after each removal.
            c.userSelectItems(IDC_WATERFALL_SELECTED, {0});
            c.userClick(IDC_PATTERN_REMOVE);
        }
        std::vector<int32_t> first;
        first.reserve(size_t(count));
        for (int32_t k = 0; k < count; ++k) {
            first.push_back(k);
        }
        c.userSelectItems(IDC_WATERFALL_AVAILABLE, first);
        c.userClick(IDC_PATTERN_ADD);
    };
    // One set of typed values, kept as text because they go through the edits, with the message
    // that Next must show.
    struct Case {
        int32_t selected;
        const char *t, *r, *i;
        const char* message; // nullptr: accepted
    };
    // In the first case interleave 2 is over receivers 1; an equal number passes, as the last case
    // shows. The third has 3 end points where 2 transmitters and 2 receivers need 4, so no window
    // gets its receivers.
    const Case cases[] = {
        {6, "2", "1", "2", "Interleave factor must be smaller than the number of receivers."},
        {1, "2", "2", "2", "Number of transmitters must be less than number of selected ports."},
        {3, "2", "2", "2", "Error: Selection does not result in any transmit/receive pairs!"},
        {2, "0", "2", "2", "number of Transmitter or receiver cannot be 0."},
        {4, "2", "2", "2", nullptr},
    };
    for (const Case& t : cases) {
        select(t.selected);
        c.userType(IDC_WATERFALL_TRANSMITTERS, t.t);
        c.userType(IDC_WATERFALL_RECEIVERS, t.r);
        c.userType(IDC_WATERFALL_INTERLEAVE, t.i);
        // Cleared after the typing, so that the messages of Next are the ones compared.
        host_.boxes.clear();
        EXPECT_EQ(page.OnWizardNext(), t.message == nullptr) << t.selected;
        EXPECT_EQ(Texts(), t.message != nullptr ? std::vector<std::string>{t.message}
                                                : std::vector<std::string>{})
            << t.selected;
    }
    // The edits still hold 2, 2 and 2 from the last case, which was accepted.
    select(6);
    ASSERT_TRUE(page.OnWizardNext());
    ASSERT_EQ(page.Waterfall().endPoints.size(), 6u);
    WizPairList pairs;
    BuildWaterfallPairsForTransmitters(kAllTransmitters, 2, 2, 2, page, pairs);
    // Windows start at 0, 2 and 4. The first has transmitters 0 and 1 with receivers 2 and 3, the
    // second moves everything on by two. Inside a window the receivers rotate as in a fan-out: 0
    // starts at 2, and 1 starts at 3.
    EXPECT_EQ(PairTexts(pairs),
              (std::vector<std::string>{"0>2", "0>3", "1>3", "1>2", "2>4", "2>5", "3>5", "3>4"}))
        << "the window at 4 has no receivers";
    pairs.clear();
    // Enables the second transmitter of each window alone, which is 1 in the first and 3 in the
    // second.
    BuildWaterfallPairsForTransmitters({false, {false, true}}, 2, 2, 2, page, pairs);
    // Transmitter 1 now starts at 2 and not at 3. The disabled one ahead of it takes no turn in
    // the rotation.
    EXPECT_EQ(PairTexts(pairs), (std::vector<std::string>{"1>2", "1>3", "3>4", "3>5"}))
        << "only the enabled position turns the receivers";
    // Positions past the 32nd take part only when enabled, as the first ones do.
    std::vector<const CSubnetData*> wide(40, page.Waterfall().endPoints[0]);
    wide.push_back(page.Waterfall().endPoints[1]);
    // Forty transmitters from position 0 on and a single receiver at position 40.
    const WaterfallWindow window{0, 40, 40, 1};
    TransmitterFlags first{false, std::vector<bool>(40)};
    first.enabled[0] = true;
    EXPECT_EQ(WaterfallWindowPairs(wide, window, first).size(), 1u);
    TransmitterFlags last{false, std::vector<bool>(40)};
    last.enabled[39] = true;
    // One enabled flag and one receiver make one pair, also for position 39. A flag lost beyond 32
    // would give none, and one taken as set would give more.
    EXPECT_EQ(WaterfallWindowPairs(wide, window, last).size(), 1u);
    // With 2 transmitters and 2 receivers, interleave 2 moved the window by 2 and interleave 4
    // leaves a step of 0. Stopping after one window keeps the cutting from standing still.
    EXPECT_EQ(WaterfallWindows(6, 2, 2, 4).size(), 1u) << "a step of 0 cuts one window";
}

TEST_F(Patterns, ThePanelFollowsThePatternAndTheIpVersion) {
    EthernetPorts(2);
    Object().GetSetup().Ports().entries[1]->SetCardType(kPosCard);
    CWizPattern& page = Page(kPatternPair);
    EXPECT_TRUE(page.PairPanel().shown);
    EXPECT_FALSE(page.FanoutPanel().shown);
    // Panels load when they are first needed, so activating the pair pattern leaves the fan-out
    // panel untouched.
    EXPECT_FALSE(page.FanoutPanel().loaded);
    // Works without a selection by the test, as the lists open with end points on two different
    // ports already selected.
    page.PairPanel().controls().userClick(IDC_PATTERN_ADD);
    ASSERT_EQ(page.PairPanel().Entries().size(), 1u);

    Page(kPatternBackbone);
    Page(kPatternPair);
    EXPECT_EQ(page.PairPanel().Entries().size(), 1u) << "the same version keeps the panels";
    ASSERT_TRUE(page.OnWizardNext());
    // The POS card is on the receiving side of the pair, and that is enough.
    EXPECT_TRUE(page.HasPosPort());

    Page(kPatternPair, kWizIPv6);
    EXPECT_TRUE(page.PairPanel().Entries().empty()) << "another version loads them anew";
    EXPECT_TRUE(page.Pairs().empty());

    host_.boxes.clear();
    // No multicast group has been defined in the set-up, so the activation itself brings up the
    // message. The panel is shown all the same.
    Page(kPatternMesh, kWizIPv6, kWizMulticast);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"IP Multicast functionality is not defined. "
                                                 "Please go to 'Multicast' tab to define it."}));
    ASSERT_NE(page.PanelOf(kPatternMesh, kWizMulticast), nullptr) << "the page hosts it";
    EXPECT_TRUE(page.PanelOf(kPatternMesh, kWizMulticast)->shown);
    EXPECT_TRUE(page.MulticastMeshPanel().loaded());
    EXPECT_FALSE(page.MeshPanel().shown);
}

// A multicast panel as the page hosts it: its OK step fills the page through the host interface.
struct MulticastPanel final : IPatternPanel {
    explicit MulticastPanel(IMulticastPatternHost& host) : host_(host) {}
    // Counts the calls, so a test can tell a first load from a repeated activation.
    void LoadEndPoints() override { ++loads; }
    void OnOK() override {
        // Pairs and tally are emptied before they are filled. Next can run several times, and each
        // run has to leave just the pairs of that run.
        host_.ClearPairs();
        host_.ClearTally();
        for (const MulticastPair& pair : made) {
            host_.AppendPair(pair);
            // Transmitting ports alone go into the tally, as a multicast pair names no receiving
            // port.
            host_.AddToTally(pair.subnet->portIndex);
        }
    }
    // Held by reference, so the page has to outlive the panel's OnOK().
    IMulticastPatternHost& host_;
    // Set by the test before Next; while it is empty, OnOK() leaves the page without pairs.
    std::vector<MulticastPair> made;
    int loads = 0;
};

TEST_F(Patterns, MulticastPanelsFillThePairsThroughTheHost) {
    EthernetPorts(1);
    Port(kPosCard);
    CWizPattern& page = Page(kPatternBackbone);
    MulticastPanel panel(page);
    // The panel is handed over by address and stays with the test, so it has to live through all
    // later Page() and Next calls.
    page.AttachMulticastPanel(kPatternBackbone, &panel);
    // Added before the multicast activation; without a group that activation would show the
    // message seen in the test above.
    Object().GetSetup().MulticastGroups().push_back(std::make_unique<CMulticastIPGroup>());
    Page(kPatternBackbone, kWizIPv4, kWizMulticast);
    EXPECT_EQ(panel.loads, 1);
    EXPECT_TRUE(panel.shown);
    EXPECT_FALSE(page.FanoutPanel().shown);
    EXPECT_TRUE(host_.boxes.empty()) << "a group is defined";
    EXPECT_FALSE(page.OnWizardNext()) << "no pairs";

    const std::vector<CSubnetData>& subnets = page.CandidateSubnets();
    // The second transmitter comes first here, so the order seen later must be that of the pairs
    // and not of the port list.
    panel.made = {{&subnets[1], 0}, {&subnets[0], 0}};
    ASSERT_TRUE(page.OnWizardNext());
    ASSERT_EQ(page.Pairs().size(), 2u);
    // The receiver is null and the group index 0 takes its place, so code that walks the pairs has
    // to allow for a missing receiver.
    EXPECT_EQ(page.Pairs()[0], (WizPair{&subnets[1], nullptr, 0}));
    EXPECT_TRUE(page.HasPosPort());
    std::vector<int32_t> used;
    page.CollectUsedPorts(used);
    EXPECT_EQ(used, (std::vector<int32_t>{1, 0})) << "the transmitters only";
    Page(kPatternBackbone, kWizIPv4, kWizMulticast);
    EXPECT_EQ(panel.loads, 1) << "loaded once";
}

} // namespace
} // namespace wickmere_test
