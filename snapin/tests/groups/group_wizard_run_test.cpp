// The group wizard's run from the groups page: the prefixes it proposes, the groups it forms
// from the answers (whole pattern, per priority value, per waterfall window or transmitter),
// the mesh's checks, the staggered order of the new flows and what a cancel leaves.
#include "flows/group_generation.h"
#include "flows/group_wizard_run.h"
#include "group_wizard_fixture.h"
#include "wizards/diffserv_dialog.h"
#include "wizards/traffic_class_pickers.h"

#include <gtest/gtest.h>

#include <functional>

namespace wickmere_test {
namespace {

using namespace wickmere;

// The helper answers "is this prefix taken?" from a list of names, and ProposePrefix returns the
// first candidate for which the answer is no. With "A Group" and "b TOS0" and the case ignored, A
// and B are taken, so the proposal is C.
TEST(ProposePrefix, TheFirstFreeCandidateOfTheLetterSequence) {
    const auto first = [](std::vector<std::string> names, bool ignoreCase) {
        return ProposePrefix([&](const std::string& candidate) {
            return std::ranges::any_of(names, [&](const std::string& name) {
                return StartsWithPrefix(name, candidate, ignoreCase);
            });
        });
    };
    EXPECT_EQ(first({}, true), "A");
    EXPECT_EQ(first({"A Group", "b TOS0"}, true), "C");
    // Z being taken does not matter here: the search stops at the first gap, which is B.
    EXPECT_EQ(first({"A 1->2", "Z x"}, false), "B");
    EXPECT_EQ(first({"a 1->2"}, false), "A") << "flow names count the letter case";
    EXPECT_EQ(first({"AB Group", "Ax", "A"}, true), "A") << "only the prefix and a blank";
    std::vector<std::string> all;
    // Takes the 26 single letters, so the proposal has to go on to two letters, starting at ZA.
    for (char c = 'A'; c <= 'Z'; ++c) {
        all.push_back(std::string(1, c) + " x");
    }
    EXPECT_EQ(first(all, false), "ZA");
    // Adds ZA to ZZ to the single letters already in the list. With both rounds taken the proposal
    // gains another Z in front and starts again at ZZA.
    for (char c = 'A'; c <= 'Z'; ++c) {
        all.push_back(std::string("Z") + c + " x");
    }
    EXPECT_EQ(first(all, false), "ZZA");
}

// A StaggerFlow is given here as flow index, port, receiver and a mark for a rate of its own. The
// result lists the flow indexes in their new order, taking one flow of each receiver in turn.
TEST(StaggerOrder, EachReceiversFlowsAreSpreadOverThePortsOrder) {
    // One port: f0-f2 to receiver 1, f3-f5 to receiver 2 (the newest receiver first).
    std::vector<StaggerFlow> flows;
    flows.reserve(6);
    for (int32_t f = 0; f < 6; ++f) {
        flows.push_back({f, 0, f < 3 ? 1 : 2, false});
    }
    // Receiver 2 leads with flow 3, receiver 1 follows with flow 0, and the two alternate until
    // both have given their three flows.
    EXPECT_EQ(StaggerOrder(flows), (std::vector<int32_t>{3, 0, 4, 1, 5, 2}));

    // Receivers 3 and 20 lie in buckets 0 and 1: 3 first although it came first.
    flows = {{0, 0, 3, false}, {1, 0, 3, false}, {2, 0, 20, false}, {3, 0, 20, false}};
    EXPECT_EQ(StaggerOrder(flows), (std::vector<int32_t>{0, 2, 1, 3}));

    // Uneven counts: 1 flow to receiver 5, then 3 to receiver 4.
    flows = {{0, 0, 4, false}, {1, 0, 4, false}, {2, 0, 4, false}, {3, 0, 5, false}};
    // Receiver 5 has a single flow, so it is used up after the first turn and the rest of the
    // order is receiver 4's flows 0, 1 and 2 in their own sequence.
    EXPECT_EQ(StaggerOrder(flows), (std::vector<int32_t>{3, 0, 1, 2}));

    // A port with a flow of its own rate stays out; the other ports keep their first order.
    flows = {{0, 7, 1, false}, {1, 9, 1, false}, {2, 7, 2, true}, {3, 9, 2, false}};
    // Flow 2 is marked, which takes flow 0 out as well because both are on port 7. Port 9 keeps
    // flows 1 and 3, and the newer receiver's flow 3 comes first.
    EXPECT_EQ(StaggerOrder(flows), (std::vector<int32_t>{3, 1}));
}

// Runs the wizard from the groups page with a script in place of the user. A test queues the
// script with Answer, then calls RunGroupWizard, which shows the dialog and so runs the script.
// PairsOf and Waterfall fill the pattern page from inside such a script.
class WizardRun : public GroupWizardTest {
protected:
    // Scripts the wizard: `answer` sets the pages' answers, then Finish.
    void Answer(const std::function<void(CFlowWizard&)>& answer) {
        // The answer is captured by value because the script runs after Answer has returned. The
        // cast to a reference throws if a dialog other than the wizard is shown. Ending the dialog
        // directly means the script does not go through next() and finish(), where the pages
        // refuse bad answers.
        runner_.then([answer](tbxui::Dialog& dialog) {
            auto& wizard = dynamic_cast<CFlowWizard&>(dialog);
            answer(wizard);
            dialog.endDialog(tbxui::ID_WIZFINISH);
        });
    }
    // Replaces the pattern's pairs with the given ones, each a transmitter and a receiver position
    // in EndPoints(), counted from 0. Thus {0, 1} on two plain ports is the flow 1->2.
    static void PairsOf(CFlowWizard& wizard, const std::vector<std::pair<size_t, size_t>>& pairs) {
        CWizPattern& page = wizard.Pattern();
        // Has to come before the pairs are made: they hold pointers into EndPoints(), so the list
        // must already be the one for the chosen pattern, IP version and cast.
        page.OnSetActive(wizard.Option().pattern, wizard.Option().ipVersion, wizard.Option().cast);
        page.Pairs().clear();
        for (const auto& [tx, rx] : pairs) {
            // at() throws on a position the ports do not provide, so a test with too few ports
            // fails here and not through a stray pointer.
            page.Pairs().push_back({&page.EndPoints().at(tx), &page.EndPoints().at(rx), -1});
        }
    }
    // Selects the first end points in order and cuts them into windows of t transmitters followed
    // by r receivers. For IPv4 unicast only; the pattern is set in the option and passed to the
    // page as well, since the run and the page each get it separately.
    static void Waterfall(CFlowWizard& wizard, size_t endPoints, int32_t t, int32_t r,
                          int32_t interleave) {
        wizard.Option().pattern = kPatternWaterfall;
        CWizPattern& page = wizard.Pattern();
        page.OnSetActive(kPatternWaterfall, kWizIPv4, kWizUnicast);
        WaterfallSelection& selection = page.Waterfall();
        // Starts from an empty selection, so that the windows depend on the arguments alone.
        selection.endPoints.clear();
        for (size_t k = 0; k < endPoints; ++k) {
            selection.endPoints.push_back(&page.EndPoints().at(k));
        }
        selection.transmitters = t;
        selection.receivers = r;
        selection.interleave = interleave;
    }
    // Returns a copy of the group's flow indexes, which are positions in the set-up's flow list. A
    // group that was not made throws instead of reading past the end.
    std::vector<uint32_t> Members(size_t group) const {
        return object_->GetSetup().Groups().at(group)->flowIndexes;
    }
};

TEST_F(WizardRun, ProposesPrefixesAndMakesTheWholePatternsGroup) {
    Ports(2);
    // These names exist before the run, so both proposals must step round them: the flow prefix A
    // is taken, which leaves B, and the group prefixes A and b are taken, which leaves C.
    Object().GetSetup().Flows().AddFlow(std::make_unique<CFlowData>("A 1->2", kFlowIp, 0, 1));
    Object().GetSetup().Groups().push_back(std::make_unique<CGroupData>("A Group"));
    Object().GetSetup().Groups().push_back(std::make_unique<CGroupData>("b TOS0"));
    Page().onCreate();
    std::string groupPrefix;
    std::string flowPrefix;
    // Capturing the locals by reference is sound because the script runs inside RunGroupWizard,
    // while they are still alive. The prefixes are read before anything is changed, so they are
    // the wizard's own proposals.
    Answer([&](CFlowWizard& wizard) {
        groupPrefix = wizard.Traffic().groupPrefix;
        flowPrefix = wizard.Traffic().flowPrefix;
        EXPECT_EQ(Object().activeGroupWizard, &wizard.Pattern());
        PairsOf(wizard, {{0, 1}, {1, 0}});
    });
    int32_t groupsChanged = 0;
    Page().SetGroupsChangedHandler([&] { ++groupsChanged; });
    // A run that ends in Finish returns 1; the cancelled run in the next test returns 0.
    EXPECT_EQ(Page().RunGroupWizard(), 1);
    EXPECT_EQ(groupPrefix, "C");
    EXPECT_EQ(flowPrefix, "B");
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"A Group", "b TOS0", "C Group"}));
    EXPECT_EQ(FlowNames(), (std::vector<std::string>{"A 1->2", "B 1->2", "B 2->1"}));
    // The group refers to flows 1 and 2 because the flow that was there before keeps index 0.
    EXPECT_EQ(Members(2), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(Object().activeGroupWizard, nullptr);
    EXPECT_EQ(groupsChanged, 1);
    EXPECT_EQ(host_.modifiedCalls, (std::vector<int32_t>{1}));
    EXPECT_TRUE(Boxes().empty());
    const tbxui::ControlSet& c = Page().controls();
    EXPECT_EQ(c.itemText(IDC_GROUP_LIST, 2), "C Group");
    // The new group is added as row 2 of the list, yet the selection is on row 0.
    EXPECT_EQ(c.selectedItems(IDC_GROUP_LIST), (std::vector<int32_t>{0}));
}

TEST_F(WizardRun, ACancelMakesNothingButRefreshesTheGroupLists) {
    Ports(2);
    Page().onCreate();
    runner_.then([](tbxui::Dialog& dialog) { dialog.endDialog(tbxui::IDCANCEL); });
    int32_t groupsChanged = 0;
    Page().SetGroupsChangedHandler([&] { ++groupsChanged; });
    EXPECT_EQ(Page().RunGroupWizard(), 0);
    EXPECT_TRUE(Object().GetSetup().Groups().empty());
    EXPECT_TRUE(Object().GetSetup().Flows().flows.empty());
    // The handler is told even though nothing was made, while the host is not told of a
    // modification.
    EXPECT_EQ(groupsChanged, 1);
    EXPECT_TRUE(host_.modifiedCalls.empty());
    EXPECT_EQ(Object().activeGroupWizard, nullptr);

    // The page's "Group &Wizard..." button runs it, captioned "Wizard".
    runner_.then([](tbxui::Dialog& dialog) { dialog.endDialog(tbxui::IDCANCEL); });
    // The second run starts from the button, so the handler's count goes on to 2 and the runner
    // has seen two titles.
    Page().controls().userClick(IDC_GROUP_WIZARD);
    EXPECT_EQ(runner_.titlesShown, (std::vector<std::string>{"Wizard", "Wizard"}));
    EXPECT_EQ(groupsChanged, 2);
}

// Runs the same single pair once for each kind of priority. Each chosen level makes a group with
// one flow, and the level must reach the header field of that kind and leave the other at 0.
TEST_F(WizardRun, PriorityGroupsTakeTheChosenLevels) {
    Ports(2);
    Page().onCreate();
    struct Case {
        int32_t kind;
        std::vector<std::string> groups;
        std::vector<std::string> flows;
        std::vector<int32_t> tos, vlanPriority;
    };
    // A TOS level is the top three bits of the byte, so level 1 is 32 and level 5 is 160. A VLAN
    // level is stored as it is. Diffserv code points are given as whole bytes, 184 and 40, and the
    // groups are numbered by their position in the list, 0 and 1.
    const Case cases[] = {
        {kPriorityTos,
         {"A TOS1", "A TOS5"},
         {"A T1 1-0-v100->2", "A T5 1-0-v100->2"},
         {32, 160},
         {0, 0}},
        {kPriorityVlan,
         {"A VLAN1", "A VLAN5"},
         {"A V1 1-0-v100->2", "A V5 1-0-v100->2"},
         {0, 0},
         {1, 5}},
        {kPriorityDiffserv,
         {"A DIFF0", "A DIFF1"},
         {"A D0 1-0-v100->2", "A D1 1-0-v100->2"},
         {184, 40},
         {0, 0}},
    };
    // The first port gets VLAN 100 on its network 0, so that its flows have a tag whose priority
    // can be checked. This is also why its end point is named 1-0-v100.
    CPortData& tx = *Object().GetSetup().Ports().entries[0];
    tx.ipv4Networks.SetVlanIds(0, {100});
    tx.ipv4Networks[0].vlanListPresent = 1;
    for (const Case& c : cases) {
        // The cases share one set-up. Flows and groups of the case before are removed so that
        // prefix A can be used again and Flow(0) is the new case's first flow.
        Object().GetSetup().Flows().flows.clear();
        Object().GetSetup().Groups().clear();
        Page().onCreate();
        Answer([&c](CFlowWizard& wizard) {
            CWizTraffic& traffic = wizard.Traffic();
            traffic.groupPrefix = "A";
            traffic.flowPrefix = "A";
            traffic.multipleGroups = true;
            traffic.groupByPriority = true;
            traffic.priorityKind = c.kind;
            // The lists are indexed by level, so levels 1 and 5 are chosen. All three kinds get
            // answers in every case, which shows that priorityKind alone decides which of them
            // counts.
            traffic.VarsTos().levelSelected = {0, 1, 0, 0, 0, 1, 0, 0};
            traffic.VarsVlan().levelSelected = {0, 1, 0, 0, 0, 1, 0, 0};
            traffic.DiffServ().codePoints = {184, 40};
            PairsOf(wizard, {{0, 1}});
        });
        ASSERT_EQ(Page().RunGroupWizard(), 1);
        EXPECT_EQ(GroupNames(), c.groups);
        // Stops the test when the names differ, because the loop below reads one flow for each
        // expected name.
        ASSERT_EQ(FlowNames(), c.flows);
        for (size_t k = 0; k < c.flows.size(); ++k) {
            EXPECT_EQ(*Flow(k).GetIPv4Header().typeOfService, c.tos[k]) << c.groups[k];
            EXPECT_EQ(*Flow(k).GetVlanRecord().priority, c.vlanPriority[k]) << c.groups[k];
        }
    }
}

// Finish still returns 1, but with several groups asked for and no priority to divide them by
// there is nothing to form, and no flows are left behind without a group.
TEST_F(WizardRun, MultipleGroupsWithoutPriorityMakeNothing) {
    Ports(2);
    Page().onCreate();
    Answer([](CFlowWizard& wizard) {
        wizard.Traffic().multipleGroups = true;
        PairsOf(wizard, {{0, 1}});
    });
    EXPECT_EQ(Page().RunGroupWizard(), 1);
    EXPECT_TRUE(Object().GetSetup().Groups().empty());
    EXPECT_TRUE(Object().GetSetup().Flows().flows.empty());
}

TEST_F(WizardRun, WaterfallWindowsMakeOddNumberedGroups) {
    Ports(6);
    Page().onCreate();
    // Six end points with two transmitters, two receivers and a step of two give the windows 1,2
    // to 3,4, then 3,4 to 5,6, then 5,6 with nothing after them.
    Answer([](CFlowWizard& wizard) { Waterfall(wizard, 6, 2, 2, 2); });
    ASSERT_EQ(Page().RunGroupWizard(), 1);
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"A 1", "A 3"}))
        << "the third has no receivers";
    // Within a window the second transmitter begins one receiver later: 1 sends to 3 then 4, but 2
    // sends to 4 then 3.
    EXPECT_EQ(FlowNames(), (std::vector<std::string>{"A 1->3", "A 1->4", "A 2->4", "A 2->3",
                                                     "A 3->5", "A 3->6", "A 4->6", "A 4->5"}));
    // The first window's four flows take indexes 0 to 3, so the second group starts at 4.
    EXPECT_EQ(Members(1), (std::vector<uint32_t>{4, 5, 6, 7}));
}

TEST_F(WizardRun, WaterfallGroupsByPriorityAndByTransmitter) {
    Ports(6);
    Page().onCreate();
    Answer([](CFlowWizard& wizard) {
        Waterfall(wizard, 6, 2, 2, 2);
        CWizTraffic& traffic = wizard.Traffic();
        traffic.multipleGroups = true;
        traffic.groupByPriority = true;
        traffic.groupByTransmitter = true;
        traffic.priorityKind = kPriorityVlan;
        // Maps a transmitter's position in its window to a VLAN level. Both positions take level
        // 3, so the priority part makes one group instead of two.
        traffic.VarsVlanW().levelByTransmitter = {{0, 3}, {1, 3}};
    });
    ASSERT_EQ(Page().RunGroupWizard(), 1);
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"A 3 VLAN", "A 0", "A 1"}));
    // Two complete windows of two transmitters and two receivers give 2 x 2 x 2 = 8 flows.
    // Grouping by transmitter then makes the same eight pairs again as separate flows, which start
    // at index 8.
    EXPECT_EQ(Members(0).size(), 8u);
    const std::vector<std::string> names = FlowNames();
    EXPECT_EQ(names[0], "A VLAN3 1->3");
    // By transmitter: position 0 of every window to its receivers in order, no rotation.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 8, names.end()),
              (std::vector<std::string>{"A 1->3", "A 1->4", "A 3->5", "A 3->6", "A 2->3", "A 2->4",
                                        "A 4->5", "A 4->6"}));
}

// Transmitter 1 takes 184 and transmitter 2 takes 40. The groups are named by the byte without its
// low two bits, 46 and 10, and come in rising order, so transmitter 2's flows are made first.
TEST_F(WizardRun, WaterfallDiffservGroupsByCodePoint) {
    Ports(4);
    Page().onCreate();
    Answer([](CFlowWizard& wizard) {
        Waterfall(wizard, 4, 2, 2, 0);
        CWizTraffic& traffic = wizard.Traffic();
        traffic.multipleGroups = true;
        traffic.groupByPriority = true;
        traffic.priorityKind = kPriorityDiffserv;
        traffic.DiffServ().transmitterCodePoints = {184, 40};
    });
    ASSERT_EQ(Page().RunGroupWizard(), 1);
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"A 10 DIFF", "A 46 DIFF"}));
    EXPECT_EQ(FlowNames()[0], "A DIFF10 2->3");
    // The header holds the whole byte 40, not the 10 shown in the names.
    EXPECT_EQ(*Flow(0).GetIPv4Header().typeOfService, 40);
    EXPECT_EQ(*Flow(2).GetIPv4Header().typeOfService, 184);
}

// One port carries 33 VLANs and so 33 end points. A full mesh among them is 33 x 32 = 1056 flows
// from that port, over the limit of 999, and the run must end without a group.
TEST_F(WizardRun, AMeshOverAPortsLimitMakesNothing) {
    Port();
    Port();
    CPortData& tagged = *Object().GetSetup().Ports().entries[0];
    std::vector<uint16_t> vlans;
    for (uint16_t v = 1; v <= 33; ++v) {
        vlans.push_back(v);
    }
    tagged.ipv4Networks.SetVlanIds(0, vlans);
    tagged.ipv4Networks[0].vlanListPresent = 1;
    Page().onCreate();
    Answer([](CFlowWizard& wizard) {
        wizard.Option().pattern = kPatternMesh;
        CWizPattern& page = wizard.Pattern();
        page.OnSetActive(kPatternMesh, kWizIPv4, kWizUnicast);
        // Without this box the mesh would not count pairs between end points of the same port, and
        // the limit would not be reached.
        page.MeshPanel().controls().setCheck(IDC_MESH_WITHIN_PORT, 1);
        page.Classes().assign(1, {});
        for (size_t k = 0; k < 33; ++k) {
            page.Classes()[0].push_back(&page.EndPoints().at(k)); // 33 x 32 pairs on port 1
        }
    });
    // The run returns 1 because the wizard itself was finished; the refusal shows in the message
    // and in the missing group.
    EXPECT_EQ(Page().RunGroupWizard(), 1);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "The number of non-cyclic flows exceeded the maximum limit of 999 for "
                           "the port Port 1. Please reduce the number of non-cyclic flows or use "
                           "cyclic flows."}));
    EXPECT_TRUE(Object().GetSetup().Groups().empty());
    EXPECT_EQ(Object().activeGroupWizard, nullptr);

    // Within the limit the mesh's pairs make the group.
    host_.boxes.clear();
    // The second run takes one end point of each port, the first and the last in the list, so the
    // mesh has just the two directions between them.
    Answer([](CFlowWizard& wizard) {
        wizard.Option().pattern = kPatternMesh;
        CWizPattern& page = wizard.Pattern();
        page.OnSetActive(kPatternMesh, kWizIPv4, kWizUnicast);
        page.Classes().assign(1, {&page.EndPoints().at(0), &page.EndPoints().back()});
    });
    EXPECT_EQ(Page().RunGroupWizard(), 1);
    EXPECT_EQ(FlowNames(), (std::vector<std::string>{"A 1-0-v1->2", "A 2->1-0-v1"}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(WizardRun, StaggeredFlowsAreReorderedWithTheirGroup) {
    Ports(3);
    Page().onCreate();
    Answer([](CFlowWizard& wizard) {
        CMultipleFlows& multiple = wizard.MultipleFlows();
        multiple.flowCount = 3;
        multiple.flowPattern = kStaggeredFlows;
        // Two pairs with three flows each make six flows from port 1. They alternate between
        // receivers 3 and 2, with the receiver of the later pair first.
        PairsOf(wizard, {{0, 1}, {0, 2}});
    });
    ASSERT_EQ(Page().RunGroupWizard(), 1);
    EXPECT_EQ(FlowNames(), (std::vector<std::string>{"A 1->3-0", "A 1->2-0", "A 1->3-1", "A 1->2-1",
                                                     "A 1->3-2", "A 1->2-2"}));
    // The group's indexes must fit the flow list after the reordering; as it holds all six flows
    // they are again 0 to 5.
    EXPECT_EQ(Members(0), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
}

// Both pairs have their own transmitter and a length of 9000, yet a single message is expected for
// the whole run. The voice run uses the same length with RTP over UDP, protocol 17, and shows
// none.
TEST_F(WizardRun, AdjustedFrameSizesAreToldOnceUnlessVoice) {
    Ports(3, 24);
    Page().onCreate();
    for (bool voice : {false, true}) {
        // Drops the first run's message, so that the empty list expected for voice is really about
        // the second run.
        host_.boxes.clear();
        Answer([voice](CFlowWizard& wizard) {
            wizard.Traffic().frameLength = 9000;
            wizard.Traffic().rtpVoiceFlow = voice;
            wizard.Traffic().protocol = voice ? 17 : 0;
            PairsOf(wizard, {{0, 1}, {1, 2}});
        });
        ASSERT_EQ(Page().RunGroupWizard(), 1);
        EXPECT_EQ(Boxes(), voice ? std::vector<std::string>{}
                                 : std::vector<std::string>{kFrameSizeAdjusted});
    }
}

} // namespace
} // namespace wickmere_test
