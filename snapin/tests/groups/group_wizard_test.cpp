// The group wizard's pages: the traffic selection's exclusions, the pattern page in the sheet,
// the characteristics page's refusals and control rules, and the multiple flows page's counts
// and card limits.
#include "core/group_data.h"
#include "core/imix.h"
#include "core/multicast_group.h"
#include "core/rand15.h"
#include "core/setup_parameters.h"
#include "core/wall_clock.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "wizards/group_wizard.h"

#include "ui/core/prompt.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using namespace wickmere;
using O = CGroupWizOption;
using T = CWizTraffic;
using M = CMultipleFlows;

// Card models given to Port. In the tests below, 49 has rates per flow, stacks tags and allows 511
// flows; 30 does neither and allows 8000; 41 allows 511; 24 allows 999 and refuses cyclic flows.
constexpr int32_t kEthernetCard = 49;
constexpr int32_t kGigaCard = 30;
constexpr int32_t kCard41 = 41;
constexpr int32_t kCard24 = 24;

// Drives the wizard's pages through their controls, as a user would. The To... helpers walk from
// the first page to the one under test, each building on the one before. Refusals of the pattern
// and characteristics pages arrive in host_.boxes, those of the multiple flows page in
// prompts_.asked.
class GroupWizard : public RecordsTest {
protected:
    // The base goes first, as it provides the object that the host and the clock are then attached
    // to.
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, ports_);
        tbxui::installPrompts(&prompts_);
        Object().SetClock(clock_);
    }
    // Undoes SetUp in reverse. The wizard refers to the object, so it goes before the base takes
    // that down, and the prompts are uninstalled because the installed pointer would outlive
    // prompts_.
    void TearDown() override {
        wizard_.reset();
        tbxui::installPrompts(nullptr);
        RecordsTest::TearDown();
    }
    // Adds a port of the given card model. Its index n is read before the port is added and also
    // gives the address 10.0.n.2, so the first port has 10.0.0.2. The state list gets an entry
    // too, to stay as long as the list of ports.
    CPortData& Port(int32_t model) {
        const auto n = int32_t(Object().GetSetup().Ports().entries.size());
        CPortData& port = AddPort({model, 0, n, 0, {10, 0, uint8_t(n), 2}});
        vantas_.back()->nPortIndex = n;
        Object().GetSetup().Ports().state.push_back(1);
        return port;
    }
    // A new set-up's ports, for a new wizard.
    void ClearPorts() {
        // The wizard goes first because its end points and pairs were built from the ports about
        // to be removed. The next call of Wizard() makes a fresh one, which starts on the first
        // page.
        wizard_.reset();
        Object().GetSetup().Ports().entries.clear();
        Object().GetSetup().Ports().records.clear();
        Object().GetSetup().Ports().state.clear();
    }
    // Made on first use, so a test can first put ports, groups, frames or IMIX tables into the
    // set-up. Later calls return the same wizard until it is reset, also from inside a dialog
    // script.
    CFlowWizard& Wizard() {
        if (!wizard_) {
            wizard_ = std::make_unique<CFlowWizard>(Object().Context(), Object());
            wizard_->SetDialogRunner(&runner_);
        }
        return *wizard_;
    }
    tbxui::ControlSet& Page(int32_t index) { return Wizard().page(index).controls(); }
    // On to the pattern page with the pattern chosen, then, for Pair, end point 0 paired with 1.
    CWizPattern& ToPattern(int32_t pattern) {
        // Expects the wizard to be on its first page. The option must be clicked before next(),
        // since the pattern page picks its panel from it when it is shown.
        Page(0).userClick(kPatternRadios[size_t(pattern)]);
        EXPECT_TRUE(Wizard().next());
        return Wizard().Pattern();
    }
    // Only for Pair does this choose end points, which needs at least two of them. For another
    // pattern the caller has to make the selection beforehand, or the pattern page refuses Next
    // for want of pairs.
    CWizTraffic& ToCharacteristics(int32_t pattern = kPatternPair) {
        CWizPattern& page = ToPattern(pattern);
        if (pattern == kPatternPair) {
            tbxui::ControlSet& c = page.PairPanel().controls();
            c.userSelectItems(IDC_PATTERN_LIST_A, {0});
            c.userSelectItems(IDC_PATTERN_LIST_B, {1});
            c.userClick(IDC_PATTERN_ADD);
        }
        // The count after << is evaluated only when the check fails, so calling Boxes() here does
        // not throw away messages in a passing test.
        EXPECT_TRUE(Wizard().next()) << Boxes().size();
        EXPECT_EQ(Wizard().activePage(), 2);
        // Replaces the proposed prefixes with fixed ones, so that a test starts from known text.
        Page(2).userType(T::IDC_TRF_GROUP_PREFIX, "A");
        Page(2).userType(T::IDC_TRF_FLOW_PREFIX, "A");
        return Wizard().Traffic();
    }
    CMultipleFlows& ToMultipleFlows() {
        ToCharacteristics();
        EXPECT_TRUE(Wizard().next()) << Boxes().size();
        return Wizard().MultipleFlows();
    }
    // Hands out the messages shown since the last call and forgets them, so each check sees its
    // own. Keep the result in a variable when it is needed twice; a bare call discards what is
    // there.
    std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        for (const auto& box : host_.boxes) {
            out.push_back(box.first);
        }
        host_.boxes.clear();
        return out;
    }
    // Indexed by the pattern constant in ToPattern, so the radios have to stay in the order of the
    // constants' values.
    static constexpr std::array<tbxui::ControlId, 4> kPatternRadios{
        O::IDC_OPT_BACKBONE, O::IDC_OPT_MESH, O::IDC_OPT_PAIR, O::IDC_OPT_WATERFALL};

    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    tbxui::PolicyPrompt prompts_;
    tbxui::MemoryDialogRunner runner_;
    // Stands still at 1000, which makes the seed taken from it predictable.
    FakeWallClock clock_{1000};
    std::unique_ptr<CFlowWizard> wizard_;
};

// Checks the pages before any of them has been answered. The flow limits of 65535 and 8000 are the
// values before a transmitting card has been looked at, and -1 means that no custom frame is
// chosen.
TEST_F(GroupWizard, PagesInOrderWithTheirAnswersAtTheirDefaults) {
    CFlowWizard& w = Wizard();
    ASSERT_EQ(w.pageCount(), 4);
    EXPECT_EQ(w.page(0).caption(), "Group Wizard - Traffic Selection");
    EXPECT_EQ(w.page(1).caption(), "Group Wizard - Traffic Configuration");
    EXPECT_EQ(w.page(2).caption(), "Group Wizard - Characteristics");
    EXPECT_EQ(w.page(3).caption(), "Group Wizard - Multiple Flows");
    EXPECT_EQ(w.page(2).headerTitle(), "Flows & Grouping:");
    EXPECT_EQ(w.page(3).headerTitle(), "Non-cyclic and Cyclic Rillways");
    EXPECT_EQ(w.buttons(), tbxui::kWizardNext);
    const CWizTraffic& t = w.Traffic();
    EXPECT_EQ(t.priorityKind, kPriorityDiffserv);
    EXPECT_EQ(t.frameLength, 128);
    EXPECT_EQ(t.customFrameIndex, -1);
    EXPECT_EQ(t.stackText, "Base");
    const CMultipleFlows& m = w.MultipleFlows();
    EXPECT_EQ(m.cyclicChoice, kNonCyclicFlows);
    EXPECT_EQ(m.flowCount, 1);
    EXPECT_EQ(m.variableField, kVaryDestIp);
    EXPECT_EQ(m.nameStyle, kShortFlowNames);
    EXPECT_EQ(m.flowLimit, 65535);
    EXPECT_EQ(m.cardLimit, 8000);
}

TEST_F(GroupWizard, TrafficSelectionExcludesWhatCannotGoTogether) {
    // Without a frame in the set-up the custom frames box is disabled, and the last part of this
    // test could not click it.
    Object().GetSetup().Tables().customFrames.push_back(std::make_unique<tagCustomFrameHdr>());
    CGroupWizOption& o = Wizard().Option();
    tbxui::ControlSet& c = Page(0);
    EXPECT_FALSE(c.isVisible(O::IDC_OPT_IPV6_NOTE));
    // Waterfall is chosen first so that the change to multicast has something to displace.
    c.userClick(O::IDC_OPT_WATERFALL);
    c.userClick(O::IDC_OPT_MULTICAST);
    EXPECT_EQ(o.pattern, kPatternBackbone) << "Waterfall becomes Backbone";
    EXPECT_FALSE(c.isEnabled(O::IDC_OPT_WATERFALL));
    EXPECT_FALSE(c.isEnabled(O::IDC_OPT_IPV6));
    c.userClick(O::IDC_OPT_IPV6);
    EXPECT_EQ(o.ipVersion, kWizIPv4) << "IPv6 refused while multicast";
    // Clicking the version that is already chosen runs the page's rules again, which must not
    // bring Waterfall back.
    c.userClick(O::IDC_OPT_IPV4);
    EXPECT_FALSE(c.isEnabled(O::IDC_OPT_WATERFALL)) << "still multicast";

    // The same exclusion from the other side: once IPv6 is chosen it is multicast that is
    // disabled, while Waterfall is available again.
    c.userClick(O::IDC_OPT_UNICAST);
    c.userClick(O::IDC_OPT_IPV6);
    EXPECT_TRUE(c.isVisible(O::IDC_OPT_IPV6_NOTE));
    EXPECT_FALSE(c.isEnabled(O::IDC_OPT_MULTICAST));
    EXPECT_TRUE(c.isEnabled(O::IDC_OPT_WATERFALL));

    c.userClick(O::IDC_OPT_IPV4);
    // Goes back to multicast so that choosing custom frames has a setting to override.
    c.userClick(O::IDC_OPT_MULTICAST);
    c.userClick(O::IDC_OPT_CUSTOM_FRAMES);
    EXPECT_EQ(o.cast, kWizUnicast) << "custom frames force unicast";
    EXPECT_EQ(o.ipVersion, kWizIPv4);
    EXPECT_TRUE(o.customFrames);
    for (tbxui::ControlId id :
         {O::IDC_OPT_UNICAST, O::IDC_OPT_MULTICAST, O::IDC_OPT_IPV4, O::IDC_OPT_IPV6}) {
        EXPECT_FALSE(c.isEnabled(id)) << id;
    }
    EXPECT_TRUE(c.isEnabled(O::IDC_OPT_WATERFALL));
    // A second click clears the box, and the choices it had locked open up again.
    c.userClick(O::IDC_OPT_CUSTOM_FRAMES);
    EXPECT_TRUE(c.isEnabled(O::IDC_OPT_IPV6));
}

TEST_F(GroupWizard, CustomFramesOfferedOnlyWhenTheSetUpHasThem) {
    EXPECT_FALSE(Page(0).isEnabled(O::IDC_OPT_CUSTOM_FRAMES));
}

TEST_F(GroupWizard, PatternPageShowsThePanelOfTheChoiceAndRefusesNoPairs) {
    Port(kEthernetCard);
    Port(kEthernetCard);
    CWizPattern& page = ToPattern(kPatternPair);
    EXPECT_EQ(Wizard().buttons(), tbxui::kWizardBack | tbxui::kWizardNext);
    EXPECT_EQ(page.EndPoints().size(), 2u);
    EXPECT_TRUE(page.PairPanel().shown);
    EXPECT_EQ(page.ShownDialog(), &page.PairPanel());
    // The pair panel is shown but no pair has been added, so Next stays on the page.
    EXPECT_FALSE(Wizard().next());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Error: Selection does not result in any transmit/receive pairs!"}));

    EXPECT_TRUE(Wizard().back());
    Page(0).userClick(O::IDC_OPT_MULTICAST);
    // The group must exist before the page is shown again with multicast chosen.
    Object().GetSetup().MulticastGroups().push_back(std::make_unique<CMulticastIPGroup>());
    ASSERT_TRUE(Wizard().next());
    EXPECT_EQ(page.ShownDialog(), &page.MulticastPairPanel());
    // The reference stays good for the rest of the test because the page keeps its panel and
    // refills it, which the last check relies on when it reads the new count through it.
    const tbxui::ControlSet& mc = page.MulticastPairPanel().controls();
    EXPECT_EQ(mc.itemCount(CMulticastPatternPanel::IDC_TX_PORTS), 2);

    // Another IP version rebuilds the end points; the multicast panel lists them anew.
    EXPECT_TRUE(Wizard().back());
    // Unicast has to come before IPv6, since IPv6 is refused while multicast is chosen. Going on
    // to the pattern page then builds the end points for IPv6.
    Page(0).userClick(O::IDC_OPT_UNICAST);
    Page(0).userClick(O::IDC_OPT_IPV6);
    ASSERT_TRUE(Wizard().next());
    EXPECT_TRUE(Wizard().back());
    // The third port is added while the page holds IPv6 end points. Returning to IPv4 must build
    // the list again, so the panel shows 3 transmitters and not the earlier 2.
    Port(kEthernetCard);
    Page(0).userClick(O::IDC_OPT_IPV4);
    Page(0).userClick(O::IDC_OPT_MULTICAST);
    ASSERT_TRUE(Wizard().next());
    EXPECT_EQ(mc.itemCount(CMulticastPatternPanel::IDC_TX_PORTS), 3);
}

TEST_F(GroupWizard, DoModalMakesThePatternTheActiveGroupWizardWhileItRuns) {
    Port(kEthernetCard);
    Port(kEthernetCard);
    CWizPattern* seen = nullptr;
    // The script runs inside DoModal and walks the same wizard with the usual helpers. What it
    // sees is kept in a local, because the object's pointer is cleared again by the time DoModal
    // returns. An ASSERT in here leaves the script, not the test.
    runner_.then([&](tbxui::Dialog&) {
        seen = Object().activeGroupWizard;
        ToCharacteristics();
        ASSERT_TRUE(Wizard().next());
        EXPECT_EQ(Wizard().buttons(), 7u);
        EXPECT_EQ(Wizard().finish(), tbxui::ID_WIZFINISH);
    });
    EXPECT_EQ(Wizard().DoModal(), kGroupWizardFinish);
    EXPECT_EQ(seen, &Wizard().Pattern());
    EXPECT_EQ(Object().activeGroupWizard, nullptr);
}

// Step 12's checks, each refusing Next with its message.
TEST_F(GroupWizard, CharacteristicsRefuseBadAnswersInOrder) {
    Port(kEthernetCard);
    Port(kEthernetCard);
    // This group makes the prefix AB taken. The table tries it in both letter cases, since group
    // prefixes are compared without regard to case.
    Object().GetSetup().Groups().push_back(std::make_unique<CGroupData>());
    Object().GetSetup().Groups().back()->name = "AB Group";
    ToCharacteristics();
    tbxui::ControlSet& c = Page(2);
    struct Case {
        const char* group;
        const char* flow;
        const char* length;
        const char* protocol;
        const char* message; // nullptr: accepted
    };
    // The smallest length depends on the protocol: 46 for 0, 54 for ICMP (1) and 76 for TCP (6).
    // The cases try the last refused and first accepted value, such as 75 and 76, and one value
    // above the upper bound.
    const std::string at46 = "Please enter a frame size between 46 and 65536.\nIf you are using "
                             "VLANs add 4 bytes per tag to the minimum frame size.";
    const std::string at76 = "Please enter a frame size between 76 and 65536.\nIf you are using "
                             "VLANs add 4 bytes per tag to the minimum frame size.";
    const std::string at54 = "Please enter a frame size between 54 and 65536.\nIf you are using "
                             "VLANs add 4 bytes per tag to the minimum frame size.";
    // One character over the limit of 50. The cases keep bare pointers into these strings, so the
    // strings must live until the loop is done.
    const std::string longName(51, 'Q');
    const std::vector<Case> cases = {
        {"C", "C", "45", "0", at46.c_str()},
        {"C", "C", "46", "0", nullptr},
        {"C", "C", "75", "6", at76.c_str()},
        {"C", "C", "76", "6", nullptr},
        {"C", "C", "53", "1", at54.c_str()},
        {"C", "C", "65537", "0", at46.c_str()},
        {"ab", "C", "128", "0",
         "Error: Group prefix empty or in use\n Please enter a unique group "
         "prefix"},
        {"", "C", "128", "0",
         "Error: Group prefix empty or in use\n Please enter a unique group "
         "prefix"},
        {"AB", "C", "128", "0",
         "Error: Group prefix empty or in use\n Please enter a unique group "
         "prefix"},
        {longName.c_str(), "C", "128", "0",
         "Error: Group name exceed maximum length of 50 characters."},
    };
    // All four fields are typed anew for each case, so that no bad value is left over from the one
    // before.
    for (const Case& k : cases) {
        c.userType(T::IDC_TRF_GROUP_PREFIX, k.group);
        c.userType(T::IDC_TRF_FLOW_PREFIX, k.flow);
        c.userType(T::IDC_TRF_FRAME_LENGTH, k.length);
        c.userType(T::IDC_TRF_PROTOCOL, k.protocol);
        const bool moved = Wizard().next();
        // An accepted answer moves on to the next page, so the wizard has to come back before the
        // next case types into this one.
        if (moved) {
            EXPECT_TRUE(Wizard().back());
        }
        const std::vector<std::string> boxes = Boxes();
        if (k.message == nullptr) {
            EXPECT_TRUE(moved) << k.group << " " << k.length;
            EXPECT_TRUE(boxes.empty()) << boxes.front();
        } else {
            EXPECT_FALSE(moved) << k.group << " " << k.length;
            EXPECT_EQ(boxes, (std::vector<std::string>{k.message}));
        }
    }
    c.userType(T::IDC_TRF_GROUP_PREFIX, "AB");
    EXPECT_FALSE(Wizard().next());
    // A refusal also puts the focus on the field at fault.
    EXPECT_EQ(c.focus(), T::IDC_TRF_GROUP_PREFIX);
    // Discards the refusal's message, which the table has already checked.
    Boxes();
    // A prefix is taken when a name starts with it and a blank. "ABC Group" starts with AB but has
    // no blank after it, so AB becomes free.
    Object().GetSetup().Groups().back()->name = "ABC Group";
    EXPECT_TRUE(Wizard().next()) << "only ABC Group: AB is free";
}

// Flow prefixes are tested more strictly than group prefixes: the text followed by a blank may not
// occur anywhere in a flow's name, and the letter case counts.
TEST_F(GroupWizard, FlowPrefixMayNotStandBeforeABlankInAnyFlowName) {
    Port(kEthernetCard);
    Port(kEthernetCard);
    ToCharacteristics();
    tbxui::ControlSet& c = Page(2);
    c.userType(T::IDC_TRF_FLOW_PREFIX, "");
    EXPECT_TRUE(Wizard().next()) << "no flows: an empty prefix is free";
    EXPECT_TRUE(Wizard().back());
    Object().GetSetup().Flows().flows.push_back(std::make_unique<CFlowData>());
    Object().GetSetup().Flows().flows.back()->name = "A T0 1->2";
    const std::string refused =
        "Error: Flow prefix empty or in use.\nPlease enter a unique flow prefix";
    // In "A T0 1->2" both A and T0 stand before a blank. The empty prefix is refused too, because
    // a blank alone is found in the name, although it was accepted while there were no flows.
    for (const char* prefix : {"T0", "", "A"}) {
        c.userType(T::IDC_TRF_FLOW_PREFIX, prefix);
        EXPECT_FALSE(Wizard().next()) << prefix;
        EXPECT_EQ(Boxes(), (std::vector<std::string>{refused})) << prefix;
        EXPECT_EQ(c.focus(), T::IDC_TRF_FLOW_PREFIX);
    }
    for (const char* prefix : {"t0", "T1"}) {
        c.userType(T::IDC_TRF_FLOW_PREFIX, prefix);
        EXPECT_TRUE(Wizard().next()) << prefix << " (case counts)";
        EXPECT_TRUE(Wizard().back());
    }
}

// The voice edition's object.
class VoiceGroupWizard : public GroupWizard {
protected:
    // Set in the constructor so that it is in place before SetUp prepares the object. The test
    // below asserts that this name makes it the voice edition.
    VoiceGroupWizard() { hostProgram_ = "Parlan"; }
};

TEST_F(VoiceGroupWizard, RtpSpecificPortsMustBeEvenFrom1024) {
    Port(kEthernetCard);
    Port(kEthernetCard);
    ASSERT_TRUE(Object().VoiceEdition());
    ToCharacteristics();
    tbxui::ControlSet& c = Page(2);
    CWizTraffic& t = Wizard().Traffic();
    ASSERT_TRUE(c.isVisible(T::IDC_TRF_RTP));
    // Choosing RTP sets the protocol to UDP, proposes port 5004 and swaps the service list and
    // frame length for their RTP counterparts.
    c.userClick(T::IDC_TRF_RTP);
    EXPECT_EQ(t.protocol, 17);
    EXPECT_EQ(c.text(T::IDC_TRF_SRC_PORT), "5004");
    EXPECT_FALSE(c.isVisible(T::IDC_TRF_SRC_SERVICE));
    EXPECT_TRUE(c.isVisible(T::IDC_TRF_SRC_RTP_TEXT));
    EXPECT_TRUE(c.isVisible(T::IDC_TRF_CODEC_LENGTH));
    EXPECT_FALSE(c.isVisible(T::IDC_TRF_FRAME_LENGTH));
    // The port's value is checked once Specific is chosen.
    c.userClick(T::IDC_TRF_SRC_SPECIFIC);
    const std::string refused =
        "Please enter an even source port number between 1024 and 65534 for RTP";
    // 5005 is in the range but odd, 1000 is even but below 1024. The field is coloured while
    // typing, before Next refuses.
    for (const char* port : {"5005", "1000"}) {
        c.userType(T::IDC_TRF_SRC_PORT, port);
        EXPECT_NE(c.state(T::IDC_TRF_SRC_PORT).textColour, std::nullopt) << port;
        EXPECT_FALSE(Wizard().next()) << port;
        EXPECT_EQ(Boxes(), (std::vector<std::string>{refused}));
    }
    c.userType(T::IDC_TRF_SRC_PORT, "70000");
    // Too large a number is cut to 65534, the highest even port, where a plain UDP port is cut to
    // 65535.
    EXPECT_EQ(c.text(T::IDC_TRF_SRC_PORT), "65534");
    // 0 is accepted although it lies below 1024. It stays in the source field, so the refusal that
    // follows is due to the destination alone.
    for (const char* port : {"5004", "0"}) {
        c.userType(T::IDC_TRF_SRC_PORT, port);
        EXPECT_TRUE(Wizard().next()) << port;
        EXPECT_TRUE(Wizard().back());
    }
    c.userClick(T::IDC_TRF_DST_SPECIFIC);
    c.userType(T::IDC_TRF_DST_PORT, "1001");
    EXPECT_FALSE(Wizard().next());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Please enter an even destination port number "
                                                 "between 1024 and 65534 for RTP"}));
    c.userType(T::IDC_TRF_PROTOCOL, "6");
    EXPECT_FALSE(t.rtpVoiceFlow) << "another protocol ends RTP";
    EXPECT_EQ(c.text(T::IDC_TRF_FRAME_LENGTH), "128");
}

TEST_F(GroupWizard, ProtocolNumberDrivesItsControls) {
    Port(kEthernetCard);
    Port(kEthernetCard);
    ToCharacteristics();
    tbxui::ControlSet& c = Page(2);
    CWizTraffic& t = Wizard().Traffic();
    // Protocol numbers are cut to what one byte holds, so 300 becomes 255. That number has no flow
    // kind of its own and gives a plain IP flow.
    c.userType(T::IDC_TRF_PROTOCOL, "300");
    EXPECT_EQ(c.text(T::IDC_TRF_PROTOCOL), "255");
    EXPECT_EQ(t.GetFlowKind(), kFlowIp);
    EXPECT_TRUE(c.isVisible(T::IDC_TRF_NOT_ENCODED));
    EXPECT_FALSE(c.isEnabled(T::IDC_TRF_SRC_RANDOM)) << "ports only for TCP and UDP";

    c.userType(T::IDC_TRF_PROTOCOL, "1");
    EXPECT_EQ(c.itemText(T::IDC_TRF_PROTOCOL_COMBO, c.selection(T::IDC_TRF_PROTOCOL_COMBO)),
              "ICMP");
    EXPECT_FALSE(c.isVisible(T::IDC_TRF_NOT_ENCODED)) << "ICMP is encoded for IPv4";
    EXPECT_TRUE(c.isVisible(T::IDC_TRF_ICMP_TYPE_COMBO));
    EXPECT_FALSE(c.isVisible(T::IDC_TRF_SRC_PORT));
    EXPECT_EQ(t.GetFlowKind(), kFlowIcmp);
    // The code list follows the type: type 3 fills it with 17 entries, and typing code 4 selects
    // the entry at position 4.
    c.userType(T::IDC_TRF_ICMP_TYPE, "3");
    EXPECT_EQ(c.itemCount(T::IDC_TRF_ICMP_CODE_COMBO), 17) << "destination unreachable";
    c.userType(T::IDC_TRF_ICMP_CODE, "4");
    EXPECT_EQ(c.selection(T::IDC_TRF_ICMP_CODE_COMBO), 4);

    // Moving to UDP enables the port choices, but they begin at Random, so the number field stays
    // disabled until Specific is clicked.
    c.userType(T::IDC_TRF_PROTOCOL, "17");
    EXPECT_EQ(t.GetFlowKind(), kFlowUdp);
    EXPECT_TRUE(c.isEnabled(T::IDC_TRF_SRC_RANDOM));
    EXPECT_FALSE(c.isEnabled(T::IDC_TRF_SRC_PORT)) << "Random";
    c.userClick(T::IDC_TRF_SRC_SPECIFIC);
    EXPECT_TRUE(c.isEnabled(T::IDC_TRF_SRC_PORT));
    c.userType(T::IDC_TRF_SRC_PORT, "99999");
    EXPECT_EQ(c.text(T::IDC_TRF_SRC_PORT), "65535");
}

TEST_F(GroupWizard, Ipv6GroupsByTrafficClassNotTos) {
    Port(kEthernetCard);
    Port(kEthernetCard);
    ToCharacteristics();
    tbxui::ControlSet& c = Page(2);
    CWizTraffic& t = Wizard().Traffic();
    c.userClick(T::IDC_TRF_MULTIPLE);
    // The picker opens while the TOS button is being clicked, so its answers must be queued before
    // the click.
    runner_.then([](tbxui::Dialog& d) {
        d.controls().userClick(kLevelBoxes[0]);
        d.pressOk();
    });
    c.userClick(T::IDC_TRF_TOS);
    ASSERT_EQ(t.priorityKind, kPriorityTos);
    // Changes the option directly, without a walk back to the first page, so the page has to be
    // activated by hand to apply its rules for the new version.
    Wizard().Option().ipVersion = kWizIPv6;
    t.onSetActive();
    EXPECT_EQ(c.text(T::IDC_TRF_DIFFSERV), "Traffic class");
    EXPECT_EQ(t.priorityKind, kPriorityDiffserv) << "TOS moves to the traffic class";
    EXPECT_FALSE(c.isEnabled(T::IDC_TRF_TOS));
    EXPECT_EQ(t.VarsDiff().trafficClassMode, 1);
    // Back on IPv4 the caption returns and TOS can be chosen again.
    Wizard().Option().ipVersion = kWizIPv4;
    t.onSetActive();
    EXPECT_EQ(c.text(T::IDC_TRF_DIFFSERV), "Diffserv class");
    EXPECT_TRUE(c.isEnabled(T::IDC_TRF_TOS));
}

// IMIX flows need a definition and a port of the pattern with rates per flow, and give way to
// a priority picker that sets rates.
TEST_F(GroupWizard, ImixOfferedByTheCardsAndWithdrawnByPickerRates) {
    // The definition is there from the start, so the first refusal is due to the cards alone.
    Object().GetSetup().Tables().imix.push_back(std::make_unique<ImixTable>(true));
    Port(kGigaCard);
    Port(kGigaCard);
    ToCharacteristics();
    EXPECT_FALSE(Page(2).isEnabled(T::IDC_TRF_IMIX)) << "no port with rates per flow";

    ClearPorts();
    // The first port is the transmitter of the pair and has rates per flow, which is enough even
    // though the second has none.
    Port(kEthernetCard);
    Port(kGigaCard);
    ToCharacteristics();
    tbxui::ControlSet& c = Page(2);
    CWizTraffic& t = Wizard().Traffic();
    ASSERT_TRUE(c.isEnabled(T::IDC_TRF_IMIX));
    // IMIX sets the frame sizes, so its list opens and the single length closes.
    c.userClick(T::IDC_TRF_IMIX);
    EXPECT_TRUE(c.isEnabled(T::IDC_TRF_IMIX_COMBO));
    EXPECT_FALSE(c.isEnabled(T::IDC_TRF_FRAME_LENGTH));
    c.userClick(T::IDC_TRF_MULTIPLE);
    Object().activeGroupWizard = &Wizard().Pattern(); // as while the wizard runs
    runner_.then([](tbxui::Dialog& d) {
        d.controls().userClick(kLevelBoxes[2]);
        // Enabling rates in the picker is what conflicts with IMIX. On return the choice is
        // withdrawn, and Next leaves no table selected.
        d.controls().userClick(IDC_RATE_ENABLE);
        d.pressOk();
    });
    c.userClick(T::IDC_TRF_TOS);
    ASSERT_EQ(t.VarsTos().rateEnabled, 1);
    EXPECT_FALSE(t.imixFlow);
    EXPECT_FALSE(c.isEnabled(T::IDC_TRF_IMIX));
    ASSERT_TRUE(Wizard().next());
    EXPECT_EQ(t.imixTable, nullptr);
}

// Custom frames: the chosen frame bounds the length, grouping and protocol are off, and the
// varying-bytes panel answers for the number of flows.
TEST_F(GroupWizard, CustomFramesTakeTheirLengthAndTheVaryingBytesPanel) {
    // Two frames of 60 and 100 bytes. With 4 bytes of CRC the shortest lengths they allow are 64
    // and 104.
    for (uint32_t length : {60u, 100u}) {
        auto frame = std::make_unique<tagCustomFrameHdr>();
        frame->name = "F" + std::to_string(length);
        frame->length = length;
        frame->bytes.assign(length, 0);
        Object().GetSetup().Tables().customFrames.push_back(std::move(frame));
    }
    Port(kEthernetCard);
    Port(kEthernetCard);
    Page(0).userClick(O::IDC_OPT_CUSTOM_FRAMES);
    CWizTraffic& t = ToCharacteristics();
    tbxui::ControlSet& c = Page(2);
    EXPECT_EQ(c.text(T::IDC_TRF_FRAME_LENGTH), "64") << "the first frame's length and CRC";
    EXPECT_EQ(c.itemCount(T::IDC_TRF_CUSTOM_FRAME), 2);
    EXPECT_TRUE(c.isEnabled(T::IDC_TRF_CUSTOM_FRAME));
    EXPECT_FALSE(c.isEnabled(T::IDC_TRF_MULTIPLE));
    EXPECT_FALSE(c.isEnabled(T::IDC_TRF_PROTOCOL));
    EXPECT_FALSE(c.isEnabled(T::IDC_TRF_STACKING));
    EXPECT_FALSE(c.isEnabled(T::IDC_TRF_IMIX));
    // Selecting the longer frame does not raise the length already in the field, so 64 stays and
    // Next has to refuse it.
    c.userSelect(T::IDC_TRF_CUSTOM_FRAME, 1);
    EXPECT_FALSE(Wizard().next()) << "64 is below the second frame's 100 and CRC";
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Please enter a frame size between 104 and 65536.\nIf you are using "
                           "VLANs add 4 bytes per tag to the minimum frame size."}));
    c.userType(T::IDC_TRF_FRAME_LENGTH, "104");
    ASSERT_TRUE(Wizard().next());
    EXPECT_EQ(t.customFrameIndex, 1);

    CMultipleFlows& m = Wizard().MultipleFlows();
    EXPECT_FALSE(Page(3).isVisible(M::IDC_MF_COUNT)) << "the panel stands in";
    tbxui::ControlSet& panel = m.VaryingBytes().controls();
    // With custom frames the number of flows is typed in this panel, not in the page's own count.
    // The card limit must apply all the same: 600 is over the 511 of the transmitting card.
    panel.userType(IDC_VARY_FLOWS, "600");
    // finish() returns 0 when a page refuses, and the wizard stays open for a corrected answer.
    EXPECT_EQ(Wizard().finish(), 0) << "the transmitting card bounds custom frames too";
    ASSERT_EQ(prompts_.asked.size(), 1u);
    EXPECT_EQ(prompts_.asked[0].text, "Number of flows cannot be greater than 511.");
    panel.userType(IDC_VARY_FLOWS, "3");
    EXPECT_EQ(Wizard().finish(), tbxui::ID_WIZFINISH);
    EXPECT_EQ(m.VaryingBytes().numberOfFlows, 3u);
}

// Custom frames chosen after the characteristics page was first shown still fill its frame list.
TEST_F(GroupWizard, CustomFramesChosenLaterFillTheCharacteristicsList) {
    for (uint32_t length : {60u, 100u}) {
        auto frame = std::make_unique<tagCustomFrameHdr>();
        frame->name = "F" + std::to_string(length);
        frame->length = length;
        frame->bytes.assign(length, 0);
        Object().GetSetup().Tables().customFrames.push_back(std::move(frame));
    }
    Port(kEthernetCard);
    Port(kEthernetCard);
    // Shows the page once without custom frames, so its frame list is made empty. The second visit
    // must fill it again and not keep the old state.
    ToCharacteristics();
    EXPECT_EQ(Page(2).itemCount(T::IDC_TRF_CUSTOM_FRAME), 0);
    // Two steps back, past the pattern page to the traffic selection. The pair added on the way
    // out is still there, so the way forward passes without choosing it again.
    ASSERT_TRUE(Wizard().back());
    ASSERT_TRUE(Wizard().back());
    Page(0).userClick(O::IDC_OPT_CUSTOM_FRAMES);
    ASSERT_TRUE(Wizard().next());
    ASSERT_TRUE(Wizard().next()) << Boxes().size();
    tbxui::ControlSet& c = Page(2);
    EXPECT_EQ(c.itemCount(T::IDC_TRF_CUSTOM_FRAME), 2);
    EXPECT_EQ(c.selection(T::IDC_TRF_CUSTOM_FRAME), 0);
    EXPECT_EQ(c.text(T::IDC_TRF_FRAME_LENGTH), "64") << "the first frame's length and CRC";
    ASSERT_TRUE(Wizard().next());
    // The list's selection is taken over into the index on Next.
    EXPECT_EQ(Wizard().Traffic().customFrameIndex, 0);
}

// The pages name the panel their slot hosts, and say when it changes: the pattern's panel, and
// the varying-bytes panel once custom frames are chosen, even after the multiple flows page was
// first made without them (the panel then begins there).
TEST_F(GroupWizard, PagesHostThePanelsOfTheirChoices) {
    auto frame = std::make_unique<tagCustomFrameHdr>();
    frame->name = "F60";
    frame->length = 60;
    frame->bytes.assign(frame->length, 0);
    Object().GetSetup().Tables().customFrames.push_back(std::move(frame));
    Port(kEthernetCard);
    Port(kEthernetCard);
    // Builds the multiple flows page before custom frames are chosen, so the varying-bytes panel
    // has not been needed yet.
    CMultipleFlows& m = ToMultipleFlows();
    CWizPattern& p = Wizard().Pattern();
    EXPECT_EQ(p.hostedPanel(CWizPattern::IDC_PATTERN_FRAME), &p.PairPanel());
    EXPECT_EQ(m.hostedPanel(M::IDC_MF_PANEL_SLOT), nullptr);
    std::vector<tbxui::ControlId> told;
    const auto listen = [&told](tbxui::ControlId slot) { told.push_back(slot); };
    // The address of the local list is also the key under which the listeners are removed at the
    // end.
    p.addPanelListener(&told, listen);
    m.addPanelListener(&told, listen);

    // Three steps back from the last page to the first.
    for (int32_t k = 0; k < 3; ++k) {
        ASSERT_TRUE(Wizard().back());
    }
    told.clear(); // the pattern page was passed on the way back
    Page(0).userClick(O::IDC_OPT_CUSTOM_FRAMES);
    Page(0).userClick(O::IDC_OPT_BACKBONE);
    ASSERT_TRUE(Wizard().next());
    EXPECT_EQ(p.hostedPanel(CWizPattern::IDC_PATTERN_FRAME), &p.FanoutPanel());
    // One change of panel must be told once, not for each of the two clicks on the first page.
    EXPECT_EQ(told, (std::vector<tbxui::ControlId>{CWizPattern::IDC_PATTERN_FRAME}));
    // The new pattern has no pairs yet. Checking end point 0 on one side and 1 on the other gives
    // it one, without which Next would be refused.
    p.FanoutPanel().controls().userCheckClick(IDC_FANOUT_A, 0, true);
    p.FanoutPanel().controls().userCheckClick(IDC_FANOUT_B, 1, true);
    ASSERT_TRUE(Wizard().next()) << Boxes().size();
    ASSERT_TRUE(Wizard().next()) << Boxes().size();
    EXPECT_EQ(m.hostedPanel(M::IDC_MF_PANEL_SLOT), &m.VaryingBytes());
    EXPECT_EQ(told.back(), M::IDC_MF_PANEL_SLOT);
    ASSERT_TRUE(m.VaryingBytes().isOpen());
    EXPECT_FALSE(m.VaryingBytes().controls().isEnabled(kVaryField1.offset)) << "its rules ran";
    // The wizard outlives this test body until TearDown, so listeners that write to a local list
    // must be gone before it ends.
    p.removePanelListener(&told);
    m.removePanelListener(&told);
}

// VLAN stacking only where a card of the pattern stacks tags.
TEST_F(GroupWizard, StackingOnlyOnStackingCards) {
    for (const auto& [card, offered] :
         {std::pair{kGigaCard, false}, {kEthernetCard, true}, {76, true}}) {
        ClearPorts();
        // The card under test is added first and so becomes the transmitter of the pair; the
        // second port is its receiver.
        Port(card);
        Port(42); // a receiver's card does not count
        ToCharacteristics();
        EXPECT_EQ(Page(2).isEnabled(T::IDC_TRF_STACKING), offered) << card;
        EXPECT_EQ(Wizard().Traffic().HasStackingCard(), offered) << card;
    }
}

TEST_F(GroupWizard, RandomPortsAreSeededFromTheClockWhenTheCharacteristicsFirstShow) {
    Port(kEthernetCard);
    Port(kEthernetCard);
    // Puts the generator in a known state, so that a seed taken from the clock can be told from
    // it.
    wickmere::srand(1);
    ToCharacteristics();
    Rand15 expected(uint32_t(clock_.Now()));
    // Equal first draws show that the page seeded the shared generator with the clock's time,
    // 1000, and drew nothing from it afterwards.
    EXPECT_EQ(wickmere::rand(), expected.Next());
    // After a fresh seed of 1 the page is left and shown again. The next draw is still the first
    // for seed 1, so the second showing did not seed.
    wickmere::srand(1);
    EXPECT_TRUE(Wizard().back());
    EXPECT_TRUE(Wizard().next());
    EXPECT_EQ(wickmere::rand(), Rand15(1).Next()) << "seeded once";
}

TEST_F(GroupWizard, MulticastFixesTheProtocolToUdp) {
    Port(kEthernetCard);
    Port(kEthernetCard);
    Object().GetSetup().MulticastGroups().push_back(std::make_unique<CMulticastIPGroup>());
    // Multicast is chosen before ToPattern, as the pattern page reads the cast when it is shown.
    Page(0).userClick(O::IDC_OPT_MULTICAST);
    CWizPattern& page = ToPattern(kPatternBackbone);
    tbxui::ControlSet& mc = page.MulticastBackbonePanel().controls();
    // A multicast selection needs a transmitting port and a group; with one of each checked, Next
    // is accepted.
    mc.userCheckClick(CMulticastPatternPanel::IDC_TX_PORTS, 0, true);
    mc.userCheckClick(CMulticastPatternPanel::IDC_GROUPS, 0, true);
    ASSERT_TRUE(Wizard().next()) << Boxes().size();
    EXPECT_EQ(Wizard().Traffic().protocol, 17);
    EXPECT_FALSE(Page(2).isEnabled(T::IDC_TRF_PROTOCOL));
    EXPECT_FALSE(Page(2).isEnabled(T::IDC_TRF_STACKING)) << "no stacking for multicast";
}

TEST_F(GroupWizard, GroupingByPriorityNeedsAChoice) {
    Port(kEthernetCard);
    Port(kEthernetCard);
    ToCharacteristics();
    tbxui::ControlSet& c = Page(2);
    CWizTraffic& t = Wizard().Traffic();
    c.userClick(T::IDC_TRF_MULTIPLE);
    EXPECT_TRUE(t.groupByPriority) << "the flow edition groups by priority with it";
    EXPECT_TRUE(c.isEnabled(T::IDC_TRF_TOS));
    // Diffserv is the kind chosen at the start and no code point has been picked for it, so the
    // message names Diffserv although the user has not touched it.
    EXPECT_FALSE(Wizard().next());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"\"Diffserv class\" selection is empty!"}));

    // Picking levels 1 and 5 in the TOS dialog changes the kind to TOS and gives it a choice,
    // which satisfies the same check.
    runner_.then([](tbxui::Dialog& d) {
        d.controls().userClick(kLevelBoxes[1]);
        d.controls().userClick(kLevelBoxes[5]);
        d.pressOk();
    });
    c.userClick(T::IDC_TRF_TOS);
    EXPECT_EQ(t.priorityKind, kPriorityTos);
    EXPECT_EQ(runner_.titlesShown, (std::vector<std::string>{"Tos Precedences"}));
    EXPECT_EQ(t.VarsTos().levelSelected[5], 1);
    EXPECT_TRUE(Wizard().next());
}

TEST_F(VoiceGroupWizard, GroupingWithoutPriorityIsRefused) {
    Port(kEthernetCard);
    Port(kEthernetCard);
    ToCharacteristics();
    tbxui::ControlSet& c = Page(2);
    c.userClick(T::IDC_TRF_MULTIPLE);
    // Unlike in the flow edition, asking for multiple groups does not turn on grouping by
    // priority, so the page has to refuse the combination.
    EXPECT_FALSE(Wizard().Traffic().groupByPriority);
    EXPECT_FALSE(Wizard().next()) << "no group would be made";
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Looks for the name of the control alone, so the rest of the wording can change.
    EXPECT_NE(boxes[0].find("\"Priority\""), std::string::npos) << boxes[0];
    c.userClick(T::IDC_TRF_MULTIPLE);
    EXPECT_TRUE(Wizard().next()) << "without grouping nothing is needed";
}

TEST_F(GroupWizard, WaterfallFinishesOnCharacteristicsAndHandsTheTransmitterCount) {
    for (int32_t k = 0; k < 4; ++k) {
        Port(kEthernetCard);
    }
    CWizPattern& page = ToPattern(kPatternWaterfall);
    tbxui::ControlSet& wc = page.WaterfallPanel().controls();
    // Four end points are moved over, and the panel's own division of them leaves two
    // transmitters. That count must reach the pickers, which offer a level for each transmitter
    // position.
    wc.userSelectItems(IDC_WATERFALL_AVAILABLE, {0, 1, 2, 3});
    wc.userClick(IDC_PATTERN_ADD);
    ASSERT_TRUE(Wizard().next()) << Boxes().size();
    EXPECT_TRUE(Wizard().finalPage());
    EXPECT_TRUE(Page(2).isVisible(T::IDC_TRF_TRANSMITTER));
    EXPECT_EQ(Wizard().Traffic().VarsTosW().transmitterCount, 2);
    EXPECT_EQ(Wizard().Traffic().DiffServ().transmitterCount, 2);
    // A Waterfall run ends on this page, so finish() is called from here and the multiple flows
    // page is not visited.
    Page(2).userType(T::IDC_TRF_GROUP_PREFIX, "A");
    EXPECT_EQ(Wizard().finish(), tbxui::ID_WIZFINISH);
}

TEST_F(GroupWizard, CyclicRaisesOneToTwoAndGivesItBack) {
    Port(kEthernetCard);
    Port(kEthernetCard);
    CMultipleFlows& m = ToMultipleFlows();
    tbxui::ControlSet& c = Page(3);
    // Cyclic flows need at least two, so a count of 1 is raised to 2. The page remembers that it
    // did so and goes back to 1 when cyclic is given up.
    c.userClick(M::IDC_MF_CYCLIC);
    EXPECT_EQ(c.text(M::IDC_MF_COUNT), "2");
    c.userClick(M::IDC_MF_NON_CYCLIC);
    EXPECT_EQ(c.text(M::IDC_MF_COUNT), "1");
    c.userType(M::IDC_MF_COUNT, "5");
    c.userClick(M::IDC_MF_CYCLIC);
    c.userClick(M::IDC_MF_NON_CYCLIC);
    EXPECT_EQ(m.flowCount, 5) << "only a raised count goes back";

    // The smallest count depends on the choice: 0 is refused for non-cyclic flows and 1 for cyclic
    // ones. It is typed after the click because the click may raise it.
    c.userType(M::IDC_MF_COUNT, "0");
    EXPECT_EQ(Wizard().finish(), 0);
    c.userClick(M::IDC_MF_CYCLIC);
    c.userType(M::IDC_MF_COUNT, "1");
    EXPECT_EQ(Wizard().finish(), 0);
    ASSERT_EQ(prompts_.asked.size(), 2u);
    EXPECT_EQ(prompts_.asked[0].text, "Minimum flow count is 1.");
    EXPECT_EQ(prompts_.asked[1].text, "For cyclic flows, the minimum number of flows is 2. ");
    c.userType(M::IDC_MF_COUNT, "3");
    EXPECT_EQ(Wizard().finish(), tbxui::ID_WIZFINISH);
    EXPECT_TRUE(m.multiple);
    EXPECT_EQ(m.flowLimit, 65535);
}

TEST_F(GroupWizard, CardsOfThePatternLimitTheFlows) {
    struct Case {
        int32_t card;
        bool cyclic;
        const char* count;
        const char* message;
    };
    // The first port is the transmitter and sets the limit. The second is a card that allows 511
    // as a sender, yet a count of 8001 is measured against 8000, so receivers do not count.
    const std::vector<Case> cases = {
        {kCard41, false, "600", "Number of flows cannot be greater than 511."},
        {kCard41, false, "511", nullptr},
        {kCard24, true, "2", "Card type selected does not support Cyclic flows."},
        {kCard24, false, "1000", "Number of flows cannot be greater than 999."},
        {kGigaCard, false, "8001", "Number of flows cannot be greater than 8000."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.card);
        prompts_.asked.clear();
        // Each card gets a new set-up and a new wizard, so no count or limit carries over.
        ClearPorts();
        Port(k.card);
        Port(kEthernetCard);
        ToMultipleFlows();
        if (k.cyclic) {
            Page(3).userClick(M::IDC_MF_CYCLIC);
        }
        Page(3).userType(M::IDC_MF_COUNT, k.count);
        const int32_t result = Wizard().finish();
        if (k.message == nullptr) {
            EXPECT_EQ(result, tbxui::ID_WIZFINISH);
            EXPECT_TRUE(prompts_.asked.empty());
        } else {
            EXPECT_EQ(result, 0);
            ASSERT_EQ(prompts_.asked.size(), 1u);
            EXPECT_EQ(prompts_.asked[0].text, k.message);
            EXPECT_EQ(prompts_.asked[0].caption, "Error");
            EXPECT_EQ(prompts_.asked[0].type, tbxui::MB_ICONSTOP);
        }
    }
}

// The pairs' transmitters in order, until one lowers the limit to 511 or 2047 or is a card 24.
TEST_F(GroupWizard, TransmitterWalkEndsAtTheFirstBindingCard) {
    struct Case {
        std::vector<int32_t> cards;
        int32_t limit;
        bool noCyclic;
    };
    // A card that allows 8000 does not end the walk, so 30 then 41 gives 511. Card 24 ends it at
    // 999 and bars cyclic flows, even with a 41 behind it. In the order 41, 24 the walk ends at
    // 511 before the 24 is seen, so cyclic flows stay allowed.
    const std::vector<Case> cases = {
        {{kCard41, kGigaCard}, 511, false}, {{kGigaCard, kCard41}, 511, false},
        {{kGigaCard}, 8000, false},         {{kCard24, kCard41}, 999, true},
        {{69, kCard41}, 2047, false},       {{kCard41, kCard24}, 511, false},
    };
    for (const Case& k : cases) {
        ClearPorts();
        // An extra port at position 0 serves as the receiver of every pair, which is why the
        // transmitters below start at position 1.
        Port(kGigaCard);
        for (int32_t card : k.cards) {
            Port(card);
        }
        CMultipleFlows& m = Wizard().MultipleFlows();
        CWizPattern& page = Wizard().Pattern();
        page.OnSetActive(kPatternPair, kWizIPv4, kWizUnicast);
        page.Pairs().clear();
        // The pairs are added in the order of the case's cards, as the result depends on that
        // order.
        for (size_t p = 0; p < k.cards.size(); ++p) {
            page.AppendPair(&page.EndPoints()[p + 1], &page.EndPoints()[0]);
        }
        // Called directly, since the test sets the pairs itself and does not walk through the
        // pages.
        m.UpdateFlowLimits();
        EXPECT_EQ(m.cardLimit, k.limit) << k.cards.front();
        EXPECT_EQ(m.noCyclicCard, k.noCyclic) << k.cards.front();
    }
}

TEST_F(GroupWizard, DhcpBoxesFollowCyclicFieldAndVersion) {
    Port(kEthernetCard);
    Port(kEthernetCard);
    CMultipleFlows& m = ToMultipleFlows();
    tbxui::ControlSet& c = Page(3);
    // Non-cyclic flows do not vary an address, so DHCP is offered for both sides.
    EXPECT_TRUE(c.isEnabled(M::IDC_MF_DHCP_SOURCE));
    EXPECT_TRUE(c.isEnabled(M::IDC_MF_DHCP_DEST));
    // Ticked now so that the later change of the varied side has a choice to take away.
    c.userClick(M::IDC_MF_DHCP_SOURCE);
    c.userClick(M::IDC_MF_CYCLIC);
    EXPECT_TRUE(c.isEnabled(M::IDC_MF_DHCP_SOURCE)) << "the destination varies";
    EXPECT_FALSE(c.isEnabled(M::IDC_MF_DHCP_DEST));
    // Varying the source moves the restriction: a varied address cannot come from DHCP, so the
    // source's tick is cleared and its box disabled, while the destination's opens again.
    c.userClick(M::IDC_MF_SOURCE_IP);
    EXPECT_FALSE(m.dhcpSource) << "the varied side loses DHCP";
    EXPECT_FALSE(c.isEnabled(M::IDC_MF_DHCP_SOURCE));
    EXPECT_TRUE(c.isEnabled(M::IDC_MF_DHCP_DEST));
}

} // namespace
} // namespace wickmere_test
