// The defineCustomFlows section as whole texts: custom headers, ATM headers, the IPv6 flows'
// extension headers, the custom flow lines and the dummy header and flow.
#include "core/atm_port.h"
#include "ksc_export_fixture.h"
#include "ksc_script_check.h"

#include <cstring>

namespace wickmere_test {
namespace {

// Builds set-ups with custom frames, an ATM circuit and IPv6 extension headers, exports them and
// compares the custom flows section character by character. The helpers append to the set-up's
// port, frame and flow lists, and flows refer to ports and frames by index, so the order of the
// helper calls decides the numbers in the expected text. Export also passes the written script to
// the grammar checker, and CustomSection then cuts out the part to compare.
constexpr int32_t kAtmModel = 59;
// What Section returns when its start marker is missing, here for the marker that CustomSection
// passes.
const std::string kNoSection = "<no \ndefineCustomFlows\n>";

class KscCustomFlows : public KscExportTest {
public:
    // Every script these tests write passes the grammar checker.
    void Export() {
        // The qualified name is needed: this Export hides the fixture's, and a plain call would
        // recurse without end.
        KscExportTest::Export();
        ExpectNoScriptProblems(Script());
    }
    // The end marker starts with the line feed of the section's last line, so the cut drops it and
    // it is added back here. A missing section therefore reads as kNoSection plus a line feed.
    std::string CustomSection() const { return Section("\ndefineCustomFlows\n", "\n\n\n#") + "\n"; }
    void Frame(std::vector<uint8_t> bytes) {
        auto frame = std::make_unique<wickmere::tagCustomFrameHdr>();
        frame->name = "frame" + std::to_string(Object().GetSetup().Tables().customFrames.size());
        // The length is read before the move below takes the bytes away.
        frame->length = static_cast<uint32_t>(bytes.size());
        frame->bytes = std::move(bytes);
        Object().GetSetup().Tables().customFrames.push_back(std::move(frame));
    }
    wickmere::CFlowData& CustomFlow(const char* name, int32_t tx, int32_t rx, uint16_t frame) {
        wickmere::CFlowData& flow = Flow(name, kFlowCustomFrame, tx, rx);
        // Replaces the 60 that Flow sets. With the 4 CRC bytes this gives the 128 in the frmsz
        // column.
        flow.GetFlowRecord()->frameLength = 124;
        // A load of -1 leaves the rate out of the CFlow line; the test that sets 25 gets "rate =
        // 25.00000".
        flow.GetFlowRecord()->load = -1.0f;
        flow.GetCustomFrameRecord()->headerIndex = frame;
        return flow;
    }
    // An ATM port with the VC 1/40.
    void AtmPort(int32_t slot) {
        AddPort({kAtmModel, 0, slot, 0, {10, 9, 0, 3}});
        // AddPort is called directly, so the state entry that Port would add has to be pushed here
        // to keep the state list in step with the ports.
        Object().GetSetup().Ports().state.push_back(1);
        Object().GetSetup().Ports().atm.push_back(
            std::make_unique<wickmere::CATMPort>("ATM", 0, slot, 0, kAtmModel));
        auto vc = std::make_unique<wickmere::AtmVcRecord>();
        // Runs before the two assignments, so that the VPI and VCI set there stand.
        wickmere::CATMPort::InitVc(*vc);
        vc->entry.vpi = 1;
        vc->entry.vci = 40;
        int32_t status = 0;
        // A failed assertion returns from this helper only; the calling test goes on.
        ASSERT_TRUE(Object().GetSetup().Ports().atm.back()->AddVc(vc, &status));
    }
    wickmere::CFlowData& Ipv6Flow(int32_t tx, int32_t rx) {
        auto flow = std::make_unique<wickmere::CFlowData>("v6", kFlowIPv6, tx, rx, 1, 1);
        flow->GetFlowRecord()->tagField = 1;
        // The reference outlives the move: only the pointer changes hands, and the flow stays
        // where it is on the heap.
        wickmere::CFlowData& made = *flow;
        Object().GetSetup().Flows().AddFlow(std::move(flow));
        return made;
    }
    // Appends a header whose record starts with `head` (the rest zero).
    static uint8_t* Header(wickmere::CFlowData& flow, uint8_t code, std::vector<uint8_t> head) {
        // The returned pointer leads into the flow's own record, so a test can set bytes beyond
        // `head` after the call.
        uint8_t* record = flow.AppendChainNode(code);
        // There is no length check: `head` must not be longer than the record made for this code.
        std::memcpy(record, head.data(), head.size());
        return record;
    }
};

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int k = 0; k < times; ++k)
        out += text;
    return out;
}

TEST_F(KscCustomFlows, NothingWithoutCustomFramesOrExtensionHeaders) {
    Demo();
    Ipv6Flow(0, 1); // no extension header
    Export();
    EXPECT_EQ(Boxes().back(), "File Saved " + dialogs_.path);
    EXPECT_EQ(CustomSection(), kNoSection + "\n");
}

TEST_F(KscCustomFlows, ExtensionHeadersAloneGetTheDummyHeaderAndFlow) {
    Port(0, 1, 1);
    Port(0, 2, 2);
    Port(0, 3, 3);
    Object().GetSetup().Ports().state[0] = 0; // the dummy flow takes the first port in use
    wickmere::CFlowData& flow = Ipv6Flow(1, 2);
    // Byte 3 is the address count and the addresses start at byte 4, 16 bytes each. Bytes 4 to 19
    // give 2000::1 and bytes 20 to 35 give 2000::2, both written out in full.
    uint8_t* routing = Header(flow, kIPv6Routing, {0, 5, 1, 2, 0x20});
    routing[19] = 1;
    routing[20] = 0x20;
    routing[35] = 2;
    Group("G1", {0});
    Export();
    const std::string row = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n";
    // The dummy header is 64 zero bytes in four rows of 16. The later rows are indented by 38
    // columns, the width of the text before the first row.
    EXPECT_EQ(CustomSection(),
              "\ndefineCustomFlows\n"
              "\n"
              "   # Dummy custom flow header\n"
              "   CustomHeader   0     c0     64     " +
                  row + Repeat(std::string(38, ' ') + row, 3) +
                  "\n\n"
                  "   # IPv6 extension header\n"
                  "   Ipv6RoutingHeader 0 routing0 0 1 2000:0000:0000:0000:0000:0000:0000:0001, "
                  "2000:0000:0000:0000:0000:0000:0000:0002\n"
                  "\n\n"
                  "   # Dummy custom flow\n"
                  "   CFlow   Port1->Port1   cflow0   128   none   none   no   c0[0]\n");
    EXPECT_NE(Script().find("ipv6exthdr = routing0[0]"), std::string::npos);
}

TEST_F(KscCustomFlows, CustomHeadersAtmHeadersAndCustomFlowLines) {
    Port(0, 1, 1);
    Port(0, 2, 2);
    AtmPort(3);
    // Byte k holds k, so a byte that is missing or out of place shows in the expected rows.
    std::vector<uint8_t> bytes(128);
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<uint8_t>(k);
    Frame(bytes);
    Frame({0xaa, 0xbb, 0x0c});

    wickmere::CFlowData& plain = CustomFlow("C0", 0, 1, 0);
    auto& field = *plain.GetCustomFrameRecord();
    // Offset 30, width 2 and start 1 are written as 30:2:1. The second field stays off and reads
    // "none".
    field.firstFieldOn = 1;
    field.firstFieldOffset = 30;
    field.firstFieldWidth = 2;
    field.firstFieldStart = 1;

    wickmere::CFlowData& atm = CustomFlow("C1", 2, 1, 0);
    // Names the circuit that AtmPort adds. The header is numbered 1 like its flow, although it is
    // the only ATM header.
    atm.SetAtmVc(1, 40, 1);
    atm.cellLossPriority = 1;

    wickmere::CFlowData& cyclic = CustomFlow("C2", 1, 0, 1);
    cyclic.GetFlowRecord()->load = 25.0f;
    FlowFlowRecord& r = *cyclic.GetFlowRecord();
    r.highDensity = 1;
    // The counts follow offset and width in this flow's fields: 10 and 2 give 40:1:10:2, 5 and 3
    // give 44:4:5:3.
    r.variableCount = 10;
    r.stutterCount = 2;
    r.secondVariableCount = 5;
    r.secondStutterCount = 3;
    auto& fields = *cyclic.GetCustomFrameRecord();
    fields.firstFieldOn = fields.secondFieldOn = 1;
    fields.firstFieldOffset = 40;
    fields.firstFieldWidth = 1;
    fields.secondFieldOffset = 44;
    fields.secondFieldWidth = 4;
    Group("G1", {0, 1, 2});
    Export();
    ASSERT_EQ(Boxes().back(), "File Saved " + dialogs_.path);

    // One column more than under the dummy header, because the length 128 has three digits where
    // 64 has two.
    const std::string indent(39, ' ');
    std::string content;
    for (int row = 0; row < 8; ++row) {
        // The break comes before a row, not after it, so the last row ends with just the space
        // behind its byte.
        content += row > 0 ? "\n" + indent : "";
        for (int k = 0; k < 16; ++k) {
            // Room for two digits, the space and the terminator; the largest value is 127, or 7f.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x ", row * 16 + k);
            content += hex;
        }
    }
    EXPECT_EQ(CustomSection(),
              "\ndefineCustomFlows\n"
              "   #header       idx   Name   Length   Content\n"
              "   CustomHeader   0     c0     128     " +
                  content +
                  "\n\n"
                  "   CustomHeader   1     c1     3     aa bb 0c \n\n"
                  "\n   #header     idx     Name     VPI   VCI   CLP\n"
                  "   ATMHeader   1       atm1     1     40     1\n"
                  "\n   #Header   TxPort RxPort*   name     rate*   frmsz     VFD1*     VFD2*     "
                  "cyclic*   HeaderList\n"
                  "   CFlow     Port0->Port1     cflow0   128       30:2:1   none   no     c0[0]\n"
                  "   CFlow     Port2->Port1     cflow1   128       none   none   no     "
                  "atm1[1],c0[0]\n"
                  "   CFlow     Port1->Port0     cflow2   rate = 25.00000      128       "
                  "40:1:10:2   44:4:5:3   yes     c1[1]\n");
}

TEST_F(KscCustomFlows, ExtensionHeaderLinesOfEveryKind) {
    Demo();
    wickmere::CFlowData& first = Ipv6Flow(0, 1);
    // Byte 2 is the option length, so the six bytes after it are written: 010400000000.
    Header(first, kIPv6HopByHop, {0, 0, 6, 0x01, 0x04, 0, 0, 0, 0});
    // The last four bytes are read as one unsigned number, hence 4294967295 and not -1.
    Header(first, kIPv6Fragment, {0, 0, 100, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff});
    uint8_t* esp =
        Header(first, kIPv6Esp, {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0xde, 0xad, 0x0f});
    // The ESP record holds three byte strings, each led by its length, at bytes 12, 268 and 524.
    // The second has length 3 and bytes left at zero, which gives 000000; the third has length 1
    // and gives 5a.
    esp[268] = 3;
    esp[524] = 1;
    esp[525] = 0x5a;
    Header(first, kIPv6Authentication, {0, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 4, 1, 2, 3, 4});
    Header(first, kIPv6DestinationOptions, {0, 0, 2, 0x01, 0x00});
    Ipv6Flow(1, 0); // no extension header: no ordinal
    wickmere::CFlowData& third = Ipv6Flow(1, 0);
    // The two demo flows and the bare IPv6 flow take no ordinal, so this sixth flow gets ordinal
    // 1.
    Header(third, kIPv6Fragment, {0, 0, 0, 0, 0, 0, 0, 0, 42});
    Export();
    const std::string section = CustomSection();
    const auto lines = section.substr(section.find("   # IPv6 extension header\n"));
    // Stops at the first blank line, which leaves out the dummy flow that follows.
    EXPECT_EQ(lines.substr(0, lines.find("\n\n")),
              "   # IPv6 extension header\n"
              "   Ipv6HopByHopHeader 0 hop0 010400000000\n"
              "   Ipv6FragmentHeader 0 frag0 100 1 4294967295\n"
              "   Ipv6ESPHeader 0 esp0 1 2 dead0f 000000 5a\n"
              "   Ipv6AuthenticationHeader 0 auth0 7 8 01020304\n"
              "   Ipv6DestinationHeader 0 destination0 0100\n"
              "   Ipv6FragmentHeader 1 frag1 0 0 42");
    // The flows section names the same ordinals.
    EXPECT_NE(Script().find("ipv6exthdr = hop0[0], frag0[0], esp0[0], authentication0[0], "
                            "destination0[0]"),
              std::string::npos);
    EXPECT_NE(Script().find("ipv6exthdr = frag1[1]"), std::string::npos);
}

// A loaded routing record may name more addresses than it holds: only its twenty are read.
TEST_F(KscCustomFlows, ARoutingHeaderReadsNoMoreAddressesThanItsRecordHolds) {
    Demo();
    wickmere::CFlowData& flow = Ipv6Flow(0, 1);
    // The count byte says 255, while the twenty addresses of the record end at byte 324, which is
    // 4 + 20 * 16.
    uint8_t* routing = Header(flow, kIPv6Routing, {0, 0, 0, 255});
    // Marks the last byte of each address with its number: byte 19 is 1 for the first, byte 323 is
    // 20 for the last.
    for (std::size_t k = 0; k < 20; ++k)
        routing[4 + k * 16 + 15] = static_cast<uint8_t>(k + 1);
    Export();
    const std::string section = CustomSection();
    const auto at = section.find("   Ipv6RoutingHeader 0 routing0 0 0 ");
    // The test must stop here if the line is missing, as substr would throw on npos.
    ASSERT_NE(at, std::string::npos) << section;
    // Takes the line to its end, so a twenty-first address would fail the comparison.
    const std::string line = section.substr(at, section.find('\n', at) - at);
    std::string addresses;
    for (int k = 1; k <= 20; ++k) {
        // The longest text is the separator, 39 characters of address and the terminator, 42 in
        // all.
        char text[48];
        std::snprintf(text, sizeof text, "%s0000:0000:0000:0000:0000:0000:0000:00%02x",
                      k > 1 ? ", " : "", k);
        addresses += text;
    }
    EXPECT_EQ(line, "   Ipv6RoutingHeader 0 routing0 0 0 " + addresses);
}

} // namespace
} // namespace wickmere_test
