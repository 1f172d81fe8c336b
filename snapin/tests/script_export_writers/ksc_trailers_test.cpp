// The lines that end each flowtest block, as whole texts of exported set-ups.
#include "ksc_export_fixture.h"
#include "ksc_script_check.h"

namespace wickmere_test {
namespace {

class KscTrailers : public KscExportTest {
public:
    // Every script these tests write passes the grammar checker.
    void Export() {
        // The base export has to run first, because the check reads the script that it has just
        // produced. Tests of this class get the check by calling Export as usual.
        KscExportTest::Export();
        ExpectNoScriptProblems(Script());
    }
    // The block's text after the line that starts with `lastSlot`, line feeds for CR LF.
    std::string Tail(const std::string& lastSlot) const {
        // Both markers carry the line feeds around them, so the cut lies between whole block
        // headings and a number such as 10 cannot pass for 1.
        const std::string text = Section("\nflowtest 1\n", "\nflowtest 2\n");
        // The line feed and three spaces tie the match to the start of an indented line. The start
        // of a slot line is enough, so callers leave out its value.
        const auto slot = text.find("\n   " + lastSlot);
        // An empty tail is a valid result, as the first test shows, so a slot that is not found
        // returns a marker text that no expectation equals.
        if (slot == std::string::npos)
            return "<no " + lastSlot + ">";
        // slot points at the line feed before the match. Searching from slot + 1 finds the end of
        // the matched line itself, and the last + 1 steps to the line below it.
        return text.substr(text.find('\n', slot + 1) + 1);
    }
    // Port 0 with RSVP-TE on; with `multicast` the first flow sends to 225.0.0.1, which port 1
    // receives.
    void RsvpTeDemo(bool multicast) {
        Demo();
        Object().GetSetup().Ports().entries[0]->engine.rsvpTeEnable = 1;
        auto& s = Object().GetSetup().Parameters().sampleIteration;
        s.delayAfterIgmpJoin = 1500;
        s.delayBetweenIgmpEvents = 1500;
        // Packet rates are switched on in both variants, so their absence from the multicast
        // script shows that the export dropped them.
        s.packetRateEnabled = 1;
        if (!multicast)
            return;
        wickmere::CFlowData& flow = *Object().GetSetup().Flows().flows[0];
        flow.SetDestinationMode(wickmere::kDestinationMulticast);
        // The flow and the group entry below must name the same address; that is what makes port 1
        // a receiver of this flow.
        flow.SetMulticastGroup("225.0.0.1");
        auto group = std::make_unique<wickmere::CMulticastIPGroup>();
        group->SetAddress("225.0.0.1");
        group->SetPorts({1});
        // The set-up takes ownership here, and group is null afterwards.
        Object().GetSetup().MulticastGroups().push_back(std::move(group));
    }
};

TEST_F(KscTrailers, SampleIterationLinesOnlyWhenItRuns) {
    // The enabled flag is not touched in this copy. The other fields are filled so that the first
    // export proves that values alone write no lines.
    wickmere::SampleIteration s;
    s.confirmReceipt = 1;
    s.load = 25.5;
    s.duration = 7;
    s.betweenIterations = 0;
    Demo();
    Object().GetSetup().Parameters().sampleIteration = s;
    Export();
    // Empty means that the DurationUnit line closes the block.
    EXPECT_EQ(Tail("DurationUnit"), "");

    // GoogleTest calls SetUp once per test, so a second export in the same test calls it by hand
    // and then has to fill the demo set-up again.
    SetUp();
    Demo();
    Object().GetSetup().Parameters().sampleIteration = s;
    Object().GetSetup().Parameters().sampleIteration.enabled = 1;
    Export();
    // The load of 25.5 is written with five decimals, the duration of 7 as a plain number, and
    // betweenIterations 0 as NO.
    EXPECT_EQ(Tail("DurationUnit"), "   runSampleIteration YES\n"
                                    "   confirmPacketReceipt YES\n"
                                    "   sampleIterationPortLoad 25.50000\n"
                                    "   sampleIterationDuration 7\n"
                                    "   learningframesbetweeniterations NO\n");
}

TEST_F(KscTrailers, RsvpTeBlocksCarryIgmpTimingAndPacketRates) {
    RsvpTeDemo(false);
    Export();
    // The IGMP delays are set here too, but without a multicast flow no IGMP line appears.
    EXPECT_EQ(Tail("delaybeforetx"), "   packetratereportmode 1:1\n"
                                     "   packetratesamplinginterval 9\n"
                                     "   packetratefilename frame_loss_PacketRate.csv\n");

    // With multicast flows: the IGMP timing in whole seconds, no packet rates, a warning.
    SetUp();
    RsvpTeDemo(true);
    // The warning names the test it concerns, so the expected box below depends on this word.
    dialogs_.chosen[4] = "LATENCY";
    Export();
    // Both delays are stored as 1500. The one after joins comes out as 1, cut down and not rounded
    // up to 2, while the one between joins or leaves stays 1500.
    const std::string igmp = "   delayAfterIgmpJoins 1\n"
                             "   delayBetweenIgmpJoinsOrLeaves 1500\n"
                             "   sendLastIgmpLeaveRequest YES\n";
    EXPECT_EQ(Tail("delaybeforetx"), igmp);
    const auto boxes = Boxes();
    EXPECT_NE(std::find(boxes.begin(), boxes.end(),
                        "Warning. Packet Rate cannot be exported with multicast flows.This "
                        "feature will be ignored in LATENCY test."),
              boxes.end());
    // The saved message comes last, so the warning does not stop the export.
    EXPECT_EQ(boxes.back(), "File Saved " + dialogs_.path);
}

TEST_F(KscTrailers, FrameLossFilterForLossTestsOnlyWithoutALineEnd) {
    struct Case {
        // Index into dialogs_.chosen, where the test's word is placed.
        int slot;
        const char* word;
        uint8_t byPercent;
        const char* line; // empty: none
    };
    const Case cases[] = {
        {0, "THRUPUT", 0, "   FrameLossFilter   5"},
        {1, "JUMBO", 1, "   FrameLossFilter   2.50000"},
        {2, "FRAME_LOSS", 0, "   FrameLossFilter   5"},
        {4, "LATENCY", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        SetUp();
        Demo();
        // Clearing the demo's choices leaves a single test, so the end of its block is also the
        // end of the script.
        dialogs_.chosen = {};
        dialogs_.chosen[static_cast<std::size_t>(c.slot)] = c.word;
        // The second value selects which limit is written: 0 takes the last one and gives 5, 1
        // takes 2.5 and gives 2.50000.
        Object().GetSetup().Parameters().frameLossFilter = {1, c.byPercent, 2.5, 5};
        Export();
        const std::string script = Script();
        if (*c.line == 0) {
            EXPECT_EQ(script.find("FrameLossFilter"), std::string::npos);
            // Without a filter line the script ends in the ordinary CR LF.
            EXPECT_EQ(script.substr(script.size() - 2), "\r\n");
        } else {
            // The script's last line: nothing ends it.
            EXPECT_EQ(script.substr(script.rfind('\n') + 1), c.line);
        }
    }

    // A following block starts with the line end the filter line lacks.
    SetUp();
    Demo();
    // The demo's own choices stay this time, so the LATENCY block follows a loss test's block.
    dialogs_.chosen[4] = "LATENCY";
    Object().GetSetup().Parameters().frameLossFilter = {1, 0, 0, 5};
    Export();
    EXPECT_NE(Script().find("   FrameLossFilter   5\r\nflowtest 2\r\n"), std::string::npos);
    // The first and the last match are the same place, so the line occurs once and the LATENCY
    // block has none.
    EXPECT_EQ(Script().find("FrameLossFilter"), Script().rfind("FrameLossFilter"));
}

TEST_F(KscTrailers, TrackingOptionsAndTrafficFilters) {
    // ByteSize=6 agrees with the twelve hex digits of the value and the six groups of the mask.
    // The indent is left out here and added by the cases.
    const std::string vlanFilter = "TrafficFilter Custom Include ByteOffset=2 ByteSize=6 "
                                   "Value=0x028100000100 Mask=11111111 11111111 00000000 "
                                   "00000000 00000001 00000000\n";
    const std::string mplsFilter = "TrafficFilter Custom Include ByteOffset=12 ByteSize=6 "
                                   "Value=0x884700000100 Mask=11111111 11111111 00000000 "
                                   "00000000 11111111 11111111\n";
    // The mask 0x0E00 has three bits set. Counted from the highest of sixteen bits they are bits
    // 4, 5 and 6, hence StartBit=4 and EndBit=6.
    const std::string custom =
        "   TrackingOption Custom ResultColumnName=my_field ByteOffset=14 StartBit=4 EndBit=6\n";
    struct Case {
        const char* what;
        // With option 0 the filter fields below decide about a filter. The rows with options 2 to
        // 5 and -1 get a filter line although filterOn is 0.
        int32_t option;
        uint8_t filterOn;
        int32_t filterKind;
        // 1 gives the VLAN text and 0 the MPLS text, both for filter kind 2 and for option 2.
        int32_t tagKind;
        int32_t mask;
        std::string text;
    };
    // An index of -1 falls back to IPv4, for the option as well as for the filter kind. Every
    // expected text ends with an empty line.
    const Case cases[] = {
        {"custom field alone", 0, 0, 0, 0, 0x0E00, custom + "\n"},
        {"custom field without bits", 0, 0, 0, 0, 0,
         "   TrackingOption Custom ResultColumnName=my_field ByteOffset=14 StartBit=0 "
         "EndBit=0\n\n"},
        {"custom filter", 0, 1, 0, 0, 0x0E00,
         custom + "   TrafficFilter Custom Exclude ByteOffset=12 ByteSize=2 Value=0x0800 "
                  "Mask=11111111 11111111\n\n"},
        {"VLAN tag filter", 0, 1, 2, 1, 0x0E00, custom + "   " + vlanFilter + "\n"},
        {"MPLS label filter", 0, 1, 2, 0, 0x0E00, custom + "   " + mplsFilter + "\n"},
        {"IPv6 filter", 0, 1, 4, 0, 0x0E00, custom + "   TrafficFilter IPv6\n\n"},
        {"filter kind -1", 0, 1, -1, 0, 0x0E00, custom + "   TrafficFilter IPv4\n\n"},
        {"VLAN priority", 2, 0, 0, 1, 0,
         "   TrackingOption Custom ResultColumnName=VLAN Priority ByteOffset=9 StartBit=0 "
         "EndBit=2\n   " +
             vlanFilter + "\n"},
        {"MPLS bits", 2, 0, 0, 0, 0,
         "   TrackingOption Custom ResultColumnName=VLAN Priority ByteOffset=19 StartBit=0 "
         "EndBit=2\n   " +
             mplsFilter + "\n"},
        {"QoS IPv4 with VLAN", 3, 0, 0, 0, 0,
         "   TrackingOption QOS_IPv4_VLAN\n   TrafficFilter IPv4_VLAN\n\n"},
        {"QoS IPv6", 4, 0, 0, 0, 0, "   TrackingOption QOS_IPv6\n   TrafficFilter IPv6\n\n"},
        {"QoS IPv6 with VLAN", 5, 0, 0, 0, 0,
         "   TrackingOption QOS_IPv6_VLAN\n   TrafficFilter IPv6_VLAN\n\n"},
        {"option -1", -1, 0, 0, 0, 0, "   TrackingOption QOS_IPv4\n   TrafficFilter IPv4\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Demo();
        dialogs_.chosen = {};
        dialogs_.chosen[7] = "PATHFINCH";
        auto& fields = Object().GetSetup().Parameters().trackerFields;
        fields.index = c.option;
        fields.filterOn = c.filterOn;
        fields.filterIndex = c.filterKind;
        fields.tagKind = c.tagKind;
        // This name becomes the column name of the option 2 rows, and its space is kept.
        fields.names[2] = "VLAN Priority";
        // The custom name is trimmed and its inner space becomes an underscore, which gives
        // my_field.
        Object().GetSetup().Parameters().tracker = {"  my field ", 14, c.mask};
        // Set in every case, yet its value 0800 shows up in the custom filter row alone, so the
        // other rows also prove that it is ignored there.
        Object().GetSetup().Parameters().trafficFilter = {0, 100, 2, "0800", "11111111 11111111"};
        Export();
        EXPECT_EQ(Tail("DurationUnit"), c.text);
    }
}

} // namespace
} // namespace wickmere_test
