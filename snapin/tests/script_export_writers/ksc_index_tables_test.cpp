// The index section's tables and what the ports and flows name of them, from whole set-ups.
#include "core/atm_port.h"
#include "core/imix.h"
#include "core/lsp_store.h"
#include "ksc_export_fixture.h"
#include "ksc_script_check.h"
#include "support/table_cells.h"

#include <sys/stat.h>

#include <filesystem>

namespace wickmere_test {
namespace {

// Checks the script's index section, table by table, together with the names by which ports and
// flows refer to its entries. A test fills the set-up's tables, ports and flows, exports, and
// compares the section from Index as one text; PortsRow and Section then show whether a row or
// flow uses an entry. Numbers in the entry names follow positions in the set-up, so the order in
// which records are added matters. Some tests call SetUp again to start a second set-up.
constexpr int32_t kAtmModel = 59;
constexpr int32_t kPosModel = 41;

class KscIndexTables : public KscExportTest {
public:
    // Every script these tests write resolves its index names in the checker.
    void Export() {
        // Qualified to reach the fixture's Export, which this one hides; the file must be written
        // before the checker reads it.
        KscExportTest::Export();
        ExpectNoScriptProblems(Script());
    }
    void TearDown() override {
        Object().GetSetup().Tables().imix.clear();
        Object().GetSetup().Ports().atm.clear();
        Object().GetSetup().Paths().clear();
        KscExportTest::TearDown();
    }
    // The index section from its keyword line to the ports banner.
    std::string Index() const { return Section("\nindex\n", "#########\n# ports #"); }
    // One ports row by its port name, spaces squeezed to one.
    std::string PortsRow(int port) const {
        // The end marker begins with the last row's own line feed, so that one is cut off. It is
        // added again for the search below, or the last port would not be found.
        std::string section = Section("\nports\n", "\n\n\n");
        // The space in front and the line feed behind keep Port1 from matching Port10 or a longer
        // name that ends in Port1.
        const std::string name = " Port" + std::to_string(port) + "\n";
        const auto end = (section + "\n").find(name);
        if (end == std::string::npos)
            return "<no row>";
        // Goes back from the match to the start of its line, which is position 0 if no line feed
        // precedes it.
        const auto begin = section.rfind('\n', end) + 1;
        std::string row;
        for (char c : section.substr(begin, end + name.size() - 1 - begin)) {
            // A space is kept only when the row does not already end in one, so a run of leading
            // spaces also shrinks to one.
            if (c != ' ' || row.empty() || row.back() != ' ')
                row += c;
        }
        return row;
    }
    // The flow keeps a plain pointer to the step, so the table that owns the step must stay in
    // place while the flow is used. The use count is kept by transmit port and must go up with
    // each flow added.
    wickmere::CFlowData& ImixFlow(int32_t tx, int32_t rx, wickmere::ImixStep& step) {
        wickmere::CFlowData& flow = Flow("I", kFlowUdp, tx, rx);
        flow.imixFlag = 1;
        flow.imixStep = &step;
        ++step.useCounts[tx];
        return flow;
    }
};

TEST_F(KscIndexTables, FillLinesSkipOnlyThePortsWhosePatternCannotBeWritten) {
    // Keeps the fixture's pattern "0000", which gets no fill line, whereas the equally long "AB12"
    // does.
    Port(0, 1, 1);
    Port(0, 2, 2).SetBackgroundPattern("00000000");
    // Five digits do not make whole bytes, so this port has no fill line and its row names none.
    Port(0, 3, 3).SetBackgroundPattern("12345");
    Port(0, 4, 4).SetBackgroundPattern("");
    Port(0, 5, 5).SetBackgroundPattern("AB12");
    Flow("F1", kFlowUdp, 0, 1);
    Export();
    EXPECT_EQ(Index(), "\nindex\n"
                       "   fill   fillPort1  00 00 00 00 \n"
                       "   fill   fillPort4  AB 12 \n\n\n");
    for (int port : {0, 2, 3})
        EXPECT_EQ(PortsRow(port).find("fillPort"), std::string::npos) << port;
    EXPECT_NE(PortsRow(1).find(" fillPort1 "), std::string::npos);
    EXPECT_NE(PortsRow(4).find(" fillPort4 "), std::string::npos);

    SetUp(); // only patterns that cannot be written: no index section
    Port(0, 1, 1).SetBackgroundPattern("123");
    Port(0, 2, 2);
    Flow("F1", kFlowUdp, 0, 1);
    Export();
    EXPECT_EQ(Index(), "<no \nindex\n>");
}

TEST_F(KscIndexTables, LoadListsAreNamedOnlyWhereTheTableWritesThem) {
    // The load mode is an index into the load sequences: 0 gives ldPort0 and 1 gives ldPort1.
    Port(0, 1, 1).engine.loadMode = 0;
    Port(0, 2, 2).engine.loadMode = 1;
    Port(0, 3, 3).engine.loadMode = 5; // beyond the table
    Port(0, 4, 4).engine.loadMode = 2; // an unused sequence
    // The flow has a rate, so its absence from the script comes from the random range and not from
    // an unset load.
    Flow("F1", kFlowUdp, 0, 1).GetFlowRecord()->load = 20.0f;
    auto& loads = Object().GetSetup().Tables().customLoads;
    // Sets the number of Iter columns in the title.
    loads.iterations = 2;
    loads.sequences.resize(3);
    tbx_examples::AddLoadCell(loads.sequences[0], 50.0);
    // A load of -1 marks a random range, written as 10:90.
    tbx_examples::AddLoadCell(loads.sequences[0], -1.0, 10, 90);
    // A load of -2 marks an empty cell, so the 30 after it moves up to the first column.
    tbx_examples::AddLoadCell(loads.sequences[1], -2.0);
    tbx_examples::AddLoadCell(loads.sequences[1], 30.0);
    Object().GetSetup().Parameters().test.steppedLoading = 0;
    Export();
    EXPECT_EQ(Index(),
              "\nindex\n"
              "#   name  Iter1  Iter2\n"
              "   loads   ldPort0    50.00000   10:90   \n"
              "   loads   ldPort1    30.00000   \n" // the empty cell left out, as the run does
              "\n\n\n");
    EXPECT_NE(PortsRow(0).find(" ldPort0 "), std::string::npos);
    EXPECT_NE(PortsRow(1).find(" ldPort1 "), std::string::npos);
    for (int port : {2, 3})
        EXPECT_EQ(PortsRow(port).find("ldPort"), std::string::npos) << port;
    // A random load range: the flows carry no rate of their own.
    EXPECT_EQ(Section("\ndefineflows\n", "").find("rate ="), std::string::npos);

    SetUp(); // no random range: the flow keeps its rate; no iterations: no title
    Port(0, 1, 1).engine.loadMode = 0;
    // No sequence is named, so port 1 gets no loads line.
    Port(0, 2, 2).engine.loadMode = -1;
    Flow("F1", kFlowUdp, 0, 1).GetFlowRecord()->load = 20.0f;
    Object().GetSetup().Tables().customLoads.sequences.resize(1);
    tbx_examples::AddLoadCell(Object().GetSetup().Tables().customLoads.sequences[0], 50.0);
    Object().GetSetup().Parameters().test.steppedLoading = 0;
    Export();
    // With no iterations the row keeps its name but loses its cells: the 50.0 added above is not
    // written.
    EXPECT_EQ(Index(), "\nindex\n   loads   ldPort0    \n\n\n\n");
    EXPECT_NE(Section("\ndefineflows\n", "").find("rate = 20.00000"), std::string::npos);
}

TEST_F(KscIndexTables, FrameSizeListsByRowWithRandomRanges) {
    Port(0, 1, 1);
    Port(0, 2, 2);
    // Rows count from 0 here and from 1 in the names, so row 2 is fz3.
    Flow("F1", kFlowUdp, 0, 1).frameTableRow = 2;
    auto& sizes = Object().GetSetup().Tables().frameLengths;
    sizes.iterations = 3;
    // The second sequence stays empty and gets no line, yet the third keeps its number and is fz3,
    // not fz2.
    sizes.sequences.resize(3);
    tbx_examples::AddSizeCell(sizes.sequences[0], 64);
    // A size of 0 with two limits is a random range, written as 100:200.
    tbx_examples::AddSizeCell(sizes.sequences[0], 0, 100, 200);
    tbx_examples::AddSizeCell(sizes.sequences[0], 1518);
    tbx_examples::AddSizeCell(sizes.sequences[2], wickmere::tagFrameLenData::kEmptySize);
    tbx_examples::AddSizeCell(sizes.sequences[2], 128);
    Object().GetSetup().Parameters().test.frameLenTabeling = 1;
    Export();
    EXPECT_EQ(Index(), "\nindex\n"
                       "#   Name  Iter1  Iter2  Iter3\n"
                       "   framesizes   fz1    64   100:200   1518   \n"
                       "   framesizes   fz3    128   \n" // the empty cell left out
                       "\n\n\n");
    EXPECT_NE(Section("\ndefineflows\n", "").find(" fz3 "), std::string::npos);
}

TEST_F(KscIndexTables, RateListsBreakAfterEveryFifthRate) {
    Port(0, 1, 1);
    Port(0, 2, 2);
    // This load is a reference and not a rate: the flow line reads "rate = rate2".
    Flow("F1", kFlowUdp, 0, 1).GetFlowRecord()->load = -11.0f; // the second list
    // The first number of a row is its unit: 1 gives Mbps, 0 gives %PortLoad, and 7 has no unit
    // text and cuts 5.9 to 5. The row {3} has a unit but no rates, so it gets no line, while the
    // row after it is still called rate4.
    Object().GetSetup().Tables().rateRows.sequences = {
        {1, 10, 20, 30, 40, 50, 60, 70}, {0, 12.5, 25}, {3}, {7, 5.9}};
    // The title ends at LoadIter6 after these six sequences, although the longest rate row has
    // seven rates.
    Object().GetSetup().Tables().customLoads.sequences.resize(6);
    Export();
    // The first row breaks with a backslash after 50 Mbps, and its last two rates go on in the
    // next line, indented by 22 columns.
    EXPECT_EQ(Index(), "\nindex\n"
                       "#           Name       LoadIter1           LoadIter2           "
                       "LoadIter3           LoadIter4           LoadIter5  .......  LoadIter6\n"
                       "FlowRates   rate1     10 Mbps     20 Mbps     30 Mbps     40 Mbps     "
                       "50 Mbps \\\n" +
                           std::string(22, ' ') +
                           "60 Mbps     70 Mbps\n\n"
                           "FlowRates   rate2     12.50000 %PortLoad     25.00000 %PortLoad\n\n"
                           "FlowRates   rate4     5\n\n"
                           "\n\n\n\n");
    EXPECT_NE(Section("\ndefineflows\n", "").find("rate = rate2"), std::string::npos);

    SetUp(); // the switch off: the rate lists open the index, which gets no table
    Port(0, 1, 1);
    Port(0, 2, 2);
    Flow("F1", kFlowUdp, 0, 1);
    Object().GetSetup().Tables().rateRows.sequences = {{1, 10, 20}};
    Object().GetSetup().Tables().rateRowsOption = 0;
    Export();
    EXPECT_EQ(Index(), "\nindex\n\n\n");
    // The first half of this test needs the option on without setting it, so it is put back.
    Object().GetSetup().Tables().rateRowsOption = 1;
}

TEST_F(KscIndexTables, ImixDefinitionsAndEachPortsShares) {
    for (uint8_t p = 1; p <= 4; ++p)
        Port(0, p, p);
    // The table made with true brings its own five steps, whose shares 55, 2, 20, 12 and 11 add up
    // to 100.
    Object().GetSetup().Tables().imix.push_back(std::make_unique<wickmere::ImixTable>(true));
    auto own = std::make_unique<wickmere::ImixTable>(false);
    // The step gets a plain pointer to its table. It stays valid when `own` is moved into the
    // list, since the table itself does not move.
    own->steps.push_back(std::make_unique<wickmere::ImixStep>(64, 60.0, own.get()));
    own->steps.push_back(std::make_unique<wickmere::ImixStep>(1518, 40.0, own.get()));
    Object().GetSetup().Tables().imix.push_back(std::move(own));
    // A table without steps still gets its IMIX line, with the name alone.
    Object().GetSetup().Tables().imix.push_back(std::make_unique<wickmere::ImixTable>(false));
    wickmere::ImixTable& standard = *Object().GetSetup().Tables().imix[0];
    wickmere::ImixTable& mine = *Object().GetSetup().Tables().imix[1];
    // An ordinary flow: port 0 sends no IMIX traffic and so gets no imix_0 line.
    Flow("F", kFlowUdp, 0, 1);
    // Both flows of port 1 use steps of one table, so the shares stay whole: 60 + 40 = 100.
    ImixFlow(1, 0, *mine.steps[0]);
    ImixFlow(1, 0, *mine.steps[1]);
    // Port 2 draws on two tables, so each share is halved: 55 gives 27.5, 11 gives 5.5 and 60
    // gives 30, a total of 63.
    ImixFlow(2, 0, *standard.steps[0]);
    ImixFlow(2, 0, *standard.steps[4]);
    ImixFlow(2, 0, *mine.steps[0]);
    ImixFlow(3, 0, *standard.steps[3]); // only in an inactive group
    // Flow 6 is the IMIX flow of port 3. With its group inactive, no imix_3 line is written.
    Group("Off", {6}).active = 0;
    Export();
    EXPECT_EQ(Index(),
              "\nindex\n"
              "# keyword   IMIX name   (FrmSize or MinRand:MaxRand):PktPercent\n"
              "  IMIX      IMIX0       58:55.0000000   62:2.0000000   594:20.0000000   "
              "1518:12.0000000   56:1518:11.0000000\n\n"
              "  IMIX      IMIX1       64:60.0000000   1518:40.0000000\n\n"
              "  IMIX      IMIX2\n\n"
              "  IMIX      imix_1      64:60.0000000   1518:40.0000000   #Total = 100.0000000%\n"
              "  IMIX      imix_2      58:27.5000000   56:1518:5.5000000   64:30.0000000   "
              "#Total = 63.0000000%\n"
              "\n\n\n");
    // The number stored in a table is the one in its name, IMIX0 to IMIX2.
    EXPECT_EQ(standard.number, 0);
    EXPECT_EQ(mine.number, 1);
    EXPECT_EQ(Object().GetSetup().Tables().imix[2]->number, 2);
}

TEST_F(KscIndexTables, ExplicitRoutesAndPathSetsOfTheMplsFlows) {
    Port(0, 1, 1).engine.rsvpTeEnable = 1;
    Port(0, 2, 2);
    for (int k = 0; k < 3; ++k) {
        auto path = std::make_unique<wickmere::CLSPStore>();
        path->egressIp = {10, 0, 0, uint8_t(k + 1)};
        path->tspecEnabled = 0;
        Object().GetSetup().Paths().push_back(std::move(path));
    }
    wickmere::CLSPStore& third = *Object().GetSetup().Paths()[2];
    // Only this path has a route. Its index is 2, but the script counts from 1 and calls it xr3.
    third.explicitRouteEnabled = 1;
    for (auto [ip, prefix, strict] : {std::tuple{"10.1.1.1", 32, 1}, {"10.2.2.0", 24, 0}}) {
        auto hop = std::make_unique<wickmere::CHop>();
        hop->hopIp = ip;
        hop->networkPrefix = prefix;
        hop->strict = strict;
        third.hops.push_back(std::move(hop));
    }
    // A label of -n names the nth path, so -3 is Paths()[2]; a positive label stands for itself.
    // The last label in the list is the top of the stack.
    const auto mpls = [&](std::vector<int32_t> labels) {
        wickmere::CFlowData& flow = Flow("M", kFlowMplsUdp, 0, 1);
        flow.labelCount = uint8_t(labels.size());
        for (std::size_t k = 0; k < labels.size(); ++k)
            flow.labels[k].label = labels[k];
    };
    mpls({-3});
    mpls({-1, -3}); // set 3 again on top, set 1 below
    mpls({-3, 16}); // a positive top label: no route
    mpls({-2});     // a path without a route
    Export();
    // Route lines follow the flows, so xr3 appears twice, for the two flows with -3 on top. Path
    // sets are written once, in the order first met from the top label down: 3, 1, 2.
    EXPECT_EQ(Index(),
              "\nindex\n"
              "  #   Name  Hop_1    Hop_2    \n"
              "  xr  xr3  10.1.1.1/32:1  10.2.2.0/24:0\n"
              "  xr  xr3  10.1.1.1/32:1  10.2.2.0/24:0\n"
              "  #   Name      Xr    TSpec                session_Attribute            "
              "EgressIP\n"
              "  #                 TBR:TBS:PDR:MPU:MPS  Stp:Hold:LocPtcn:LblRec:SE:E2E:Hier\n"
              "  lspset  lspIdx3  xr3   no   no     10.0.0.3   \n"
              "  lspset  lspIdx1     no   no     10.0.0.1   \n"
              "  lspset  lspIdx2     no   no     10.0.0.2   \n\n\n");
}

TEST_F(KscIndexTables, AtmPortTableCellsByCode) {
    Port(0, 1, 1);
    Port(0, 2, 2);
    Flow("F1", kFlowUdp, 0, 1);
    // Adds the port and its ATM record. The name in the table comes from the port's index and not
    // its slot: slot 3 is the third port and becomes atmIdx2.
    const auto atmPort = [&](int32_t slot) -> wickmere::CATMPort& {
        Port(slot, 0, 9, kAtmModel);
        Object().GetSetup().Ports().atm.push_back(
            std::make_unique<wickmere::CATMPort>("atm", 0, slot, 0, kAtmModel));
        return *Object().GetSetup().Ports().atm.back();
    };
    wickmere::CATMPort& plain = atmPort(3);
    // Every code the table shows is set to 0 here, which gives the row from "internal" to "no".
    plain.clockSource = 0;
    plain.framingMode = 0;
    plain.cellScrambling = 0;
    plain.hecCoset = 0;
    plain.hecErrorMode = 0;
    plain.errorCountMode = 0;
    plain.vcInterleave = 0;
    plain.errorInjection = 0;
    // The fields not set here keep the values of a new record, which show as "yes" for the HEC
    // coset and 8191 for the interleave.
    wickmere::CATMPort& odd = atmPort(4);
    odd.clockSource = 1;
    odd.framingMode = 1;
    odd.cellScrambling = 1; // an empty cell
    odd.hecErrorMode = 2;
    odd.errorCountMode = 1;
    odd.errorInjection = 3; // two bits: no cell
    wickmere::CATMPort& injected = atmPort(5);
    // A single bit has a name, here secBIP, unlike the 3 above, which sets two bits.
    injected.errorInjection = 512;
    injected.hecErrorMode = 7; // no such code: no cell, the rest moves left
    Port(6, 0, 9, kAtmModel);  // no ATM record: left out
    Export();
    EXPECT_EQ(Index(),
              "\nindex\n"
              "   #        name      ClockSrc   Framing   Scramble   HECCoset   HECError     "
              "SonetCntMode   VCInterleave   ErrorInjection\n"
              "   atmidx   atmIdx2   internal   SONET     off        no         pass         "
              "individual     0              no\n"
              "   atmidx   atmIdx3   loop       SDH                  yes        correct      "
              "block          8191\n"
              "   atmidx   atmIdx4   internal   SONET     payload    yes        individual   "
              "8191           secBIP\n"
              "\n"
              "\n\n   #hdr  name   Encap   RateCls   CDVT   PCR   Bst   TxEnable  RxEnable\n"
              "\n\n");
    EXPECT_NE(PortsRow(2).find(" atmIdx2 "), std::string::npos);
    // The port has no ATM record, so its row must not name a table entry that does not exist.
    EXPECT_EQ(PortsRow(5).find("atmIdx"), std::string::npos);
}

TEST_F(KscIndexTables, AnAtmFlowsEndpointAndVcLinesNameTheTransmitSidesCircuit) {
    Port(0, 1, 1);
    Port(0, 2, 2);
    Port(3, 0, 9, kAtmModel);
    Object().GetSetup().Ports().atm.push_back(
        std::make_unique<wickmere::CATMPort>("atm", 0, 3, 0, kAtmModel));
    wickmere::CATMPort& atm = *Object().GetSetup().Ports().atm.back();
    auto bridged = std::make_unique<wickmere::AtmVcRecord>();
    wickmere::CATMPort::InitVc(*bridged);
    // These five values return in the node line as 1:100:2:0:1, that is VPI, VCI, GFC and PTI from
    // the circuit and the cell loss priority from the flow.
    bridged->entry.vpi = 1;
    bridged->entry.vci = 100;
    bridged->entry.gfc = 2;
    bridged->entry.pti = 0;
    bridged->entry.encapsulation = 9;
    bridged->entry.customHeaderLength = 4; // the long title, no custom columns of its own
    bridged->entry.speed = 1000;
    const uint8_t network[4] = {10, 1, 7, 9};
    std::memcpy(bridged->entry.address, network, 4);
    bridged->entry.prefixLength = 16;
    int32_t status = -1;
    // The status is printed on failure, and the test stops, since the flow below needs this
    // circuit.
    ASSERT_TRUE(atm.AddVc(bridged, &status)) << status;
    wickmere::CFlowData& flow = Flow("A", kFlowAtmUdp, 2, 0);
    // Port, VPI and VCI pick the circuit and form its name: port 2 with 1 and 100 gives
    // atmNdIdx2_1_100.
    flow.txVpi = 1;
    flow.txVci = 100;
    flow.rxVpi = 0; // the receive side's words: read only for an ATM receive port
    flow.rxVci = 32;
    flow.cellLossPriority = 1;
    Export();
    // Bridged: the flow's own source MAC follows the circuit.
    EXPECT_EQ(Section("\n   node   1 ", "\n   node   2 "),
              "\n   node   1   Port2   1:100:2:0:1   0.0.3.0.0.1   192.85.3.2   10.1.0.1/16   0   "
              "atmNdIdx2_1_100");
    const std::string vcs = Section("   #hdr", "#########\n# ports #");
    EXPECT_EQ(vcs,
              "   #hdr  name   Encap   CustLen   LLCHeader   SNAPHeader   Padding   RateCls   "
              "CDVT   PCR   Bst   TxEnable  RxEnable\n"
              "   atmNode   atmNdIdx2_1_100   llc_brid   UBR   0   1000   1   yes   yes\n\n\n");
}

// An IPv6 flow's IPv6 words are switches: its endpoints take the network its index names.
TEST_F(KscIndexTables, AnIpv6FlowsEndpointsTakeTheRouterOfTheNetworkItsIndexNames) {
    Port(0, 1, 1);
    Port(0, 2, 2);
    // The expected text below reads network 0 of the ports' lists, so an empty list on the first
    // port stops the test here.
    ASSERT_FALSE(Object().GetSetup().Ports().entries[0]->ipv6Networks.empty());
    auto flow = std::make_unique<wickmere::CFlowData>("v6", kFlowIPv6, 0, 1, 1, 1, 0, 0);
    flow->GetFlowRecord()->tagField = 1;
    Object().GetSetup().Flows().AddFlow(std::move(flow));
    Export();
    // Builds the expected address from the port's own network list, so the test does not depend on
    // which default addresses a port gets. The three spaces on both sides make the match cover a
    // whole column.
    const auto router = [this](int port) {
        const wickmere::Ipv6NetworkList& list =
            Object().GetSetup().Ports().entries[static_cast<std::size_t>(port)]->ipv6Networks;
        wickmere::ksc::Ipv6Bytes bytes{};
        const auto& address = list.AddressesOf(0).routerAddress;
        std::copy(address.begin(), address.end(), bytes.begin());
        return "   " + wickmere::ksc::CKSCExport::Ipv6Text(bytes) + "/" +
               std::to_string(list[0].prefixLength) + "   ";
    };
    EXPECT_NE(Section("\n   node   1 ", "\n").find(router(0)), std::string::npos)
        << Section("\n   node   1 ", "\n");
    EXPECT_NE(Section("\n   node   2 ", "\n").find(router(1)), std::string::npos)
        << Section("\n   node   2 ", "\n");
}

TEST_F(KscIndexTables, PosPortTableAndItsOwnerOnlyScript) {
    Port(0, 1, 1);
    Port(0, 2, 2);
    Flow("F1", kFlowUdp, 0, 1);
    // Returns a reference into the port's record. It stays valid when the next port is added,
    // because the port list holds pointers.
    const auto posPort = [&](int32_t slot) -> FlowPppSettings& {
        wickmere::CPortData& port = Port(slot, 0, 9, kPosModel);
        // Given in bytes and written in bits: 4 becomes 32, and the 2 set further down becomes 16.
        port.engine.medium.pos.crcSize = 4;
        port.engine.medium.pos.scramble = 1;
        port.engine.medium.pos.encapsulation = 33;
        return port.engine.medium.pos.ppp;
    };
    FlowPppSettings& pap = posPort(3);
    // Clears the settings a new port comes with, so the row shows just what is set here.
    pap = {};
    pap.mru = 4470;
    pap.maxConfigureRequests = 10;
    pap.maxFailures = 5;
    pap.maxTerminateRequests = 2;
    pap.restartTimer = 3;
    pap.retryCount = 4;
    pap.magicNumber = 1;
    pap.peerAuthentication = 32;
    // No own authentication is chosen, so InAuth reads "none" and this name must not show up in
    // the script.
    std::strcpy(pap.ownUserName, "unused");
    std::strcpy(pap.peerUserName, "peer");
    // The export has to stop at the end of the array, which gives exactly 32 characters.
    std::memset(pap.peerPassword, 'x', sizeof pap.peerPassword); // no terminator
    const uint8_t peer[4] = {192, 168, 1, 2};
    std::memcpy(pap.peerIpAddress, peer, 4);
    FlowPppSettings& chap = posPort(4);
    chap = {};
    chap.ownAuthentication = 16;
    chap.peerAuthentication = 16;
    // Algorithm 5 turns the authentication code 16 into CHAPMD5 in both columns.
    chap.chapAlgorithm = 5;
    std::strcpy(chap.ownUserName, "me");
    // The percent sign must come out unchanged, so the password may not be used as a format
    // string.
    std::strcpy(chap.ownPassword, "p%s");
    std::strcpy(chap.peerUserName, "you");
    std::strcpy(chap.peerPassword, "q");
    // This code has no name in the table, so the cell is left out and ":x:x" follows 16:0
    // directly.
    Object().GetSetup().Ports().entries[3]->engine.medium.pos.encapsulation = 7;
    Object().GetSetup().Ports().entries[3]->engine.medium.pos.crcSize = 2;
    Object().GetSetup().Ports().entries[3]->engine.medium.pos.scramble = 0;
    {
        // The script file exists beforehand with mode 0644, so the export has to narrow the mode
        // of an old file and not just create a new one with it. The inner block closes the stream
        // before the export opens the file.
        std::ofstream old(dialogs_.path);
        old << "old";
    }
    ::chmod(dialogs_.path.c_str(), 0644);
    Export();
    const std::string x32(32, 'x');
    EXPECT_EQ(Index(), "\nindex\n"
                       "   #     name       CRC:Scr    Ecp:Fm:Pyld     MRU:Cf:Fl:Trm:Tm:Ct   PeerIP"
                       "              InAuth         OutAuth\n"
                       "   pos   posIndex2  32:1       ppp:x:x         4470:10:5:2:3:4:0     "
                       "192.168.1.2         none           PAP:peer:" +
                           x32 +
                           "\n"
                           "   pos   posIndex3  16:0:x:x   0:0:0:0:0:0:n   0.0.0.0               "
                           "CHAPMD5:me:p%s      CHAPMD5:you:q\n"
                           "\n\n\n");
    EXPECT_NE(PortsRow(2).find(" posIndex2 "), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(dialogs_.path.c_str(), &info), 0);
    // The script holds the PPP passwords in plain text, so only its owner may read or write it.
    // The mask drops the file type bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(KscIndexTables, SonetLinesForEveryPortInSonetModeActiveOrNot) {
    Port(0, 1, 1);
    Port(0, 2, 2).engine.medium.ethernet.wanPhyInterface = 1;
    Port(0, 3, 3);
    // Mode 1 gives "sdh" and scramble 1 gives "on"; port 1 leaves both at their defaults and reads
    // "Sonet" and "off".
    wickmere::CPortData& sdh = Port(0, 4, 4);
    sdh.engine.medium.ethernet.wanPhyInterface = 1;
    sdh.engine.medium.ethernet.wanPhyMode = 1;
    sdh.engine.medium.ethernet.wanPhyScramble = 1;
    // Port 1 is out of use but keeps its line, and the names wanidx1 and wanidx3 follow the port
    // indexes.
    Object().GetSetup().Ports().state[1] = 0;
    Flow("F1", kFlowUdp, 0, 2);
    Export();
    EXPECT_EQ(Index(), "\nindex\n"
                       "   #hdr     name     Framing Scramble ErrInject\n"
                       "   wanidx   wanidx1   Sonet   off         No\n"
                       "   wanidx   wanidx3   sdh     on         No\n\n\n");
}

} // namespace
} // namespace wickmere_test
