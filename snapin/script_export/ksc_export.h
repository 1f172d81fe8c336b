#pragma once

#include "script_export/ksc_column_aligner.h"
#include "script_export/ksc_sink.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct AtmVcEntry;
struct FlowPosPortPart;

namespace wickmere {
class PageHost;
class Setup;
class CFlowData;
class CPortData;
class CGroupData;
class CLSPStore;
class CATMPort;
} // namespace wickmere

namespace wickmere::ksc {

struct KscFlowEndpoint;
struct KscEndpointTables;
struct KscMulticastGroup;

using Ipv4Bytes = std::array<std::uint8_t, 4>;
using Ipv6Bytes = std::array<std::uint8_t, 16>;

// The first set bit of a 16-bit mask (bit 0 the most significant) and the run up to its last set
// bit.
struct BitRangeResult {
    bool any = false;
    int first = 0;
    int count = 0;
};

// Writes a set-up as a script for the outside interpreter. This floor holds the text services
// every section writer uses and the title rows of the tables.
class CKSCExport {
public:
    // The tests of the export by slot, in slot order; a chosen slot holds its word.
    using ExportTestSlots = std::array<std::string, 8>;
    // What the export asks of the user: the file, then the tests.
    class Dialogs {
    public:
        virtual ~Dialogs() = default;
        // The full path chosen, or empty on Cancel; `startDir` empty: the current directory.
        virtual std::string AskFileName(const std::string& startDir) = 0;
        // Runs the test choice on the snap-in's slots; true when closed with OK.
        virtual bool ChooseTests(ExportTestSlots& slots) = 0;
    };

    CKSCExport() = default;
    // The sections read `setup` and the test choice fills its export tests; `host` shows the
    // boxes and answers for the host's callback and the snap-in's settings.
    CKSCExport(Setup* setup, const PageHost* host);

    // The script command: asks for the file and, when one was given, exports into it.
    void Run(Dialogs& dialogs);
    std::string AskFileName(Dialogs& dialogs);
    void Export(const std::string& path, Dialogs& dialogs);

    // The blocking checks: 0, or -1 after their message.
    int Validate();
    int CheckFlows();
    int CheckPorts();
    int CountCustomFlows();

    bool WriteTestDefaults();
    int GetL2Adjustment() const;
    static int ThroughputStepCount(double start, double max, double step);
    bool WriteIndex();
    bool WritePorts();
    void MarkFlowPorts(std::vector<std::uint8_t>& marks) const;
    static std::string PortSpeedWord(int portClass, int speed, bool classOnly = false);
    void WriteEndpoints(const KscEndpointTables& tables);
    // False when a flow lacks its IP part: nothing of the section is written.
    bool WriteFlows(const std::vector<KscFlowEndpoint>& table);
    void WriteCustomFlows();
    // Each byte as two digits and a space, sixteen a row, later rows indented by `indent`.
    static std::string HexContent(std::size_t length, const std::uint8_t* bytes, int indent);
    void BuildIpv6ExtHeaderLines(std::vector<std::string>& lines) const;
    static std::string Vfd1Text(const CFlowData& flow);
    static std::string Vfd2Text(const CFlowData& flow);
    std::string FlowName(int flowIndex, int digits) const;
    void WriteGroups();
    bool IsGroupContiguous(const CGroupData& group, int& first, int& last) const;
    std::vector<int> GroupMembers(const CGroupData& group) const;
    static bool AddLspIndex(std::vector<int>& list, int reference, int count);
    void WriteLspSets(int reference);
    void WriteLspSetHeader(int kind, int hopCount);
    void WriteFlowTest(int slot, int serial);
    bool GroupHasPlainFlow(int groupIndex) const;
    std::string ImixGroupList() const;
    std::string WriteConnect();
    void WriteSampleIteration();
    void WriteIgmpSettings();
    void WritePacketRate(int slot);
    void WriteFrameLossFilter(int slot);
    void WriteTrackingFilters();
    void WriteVlanHosts(const KscEndpointTables& tables, int port);
    // The host node lines of the ports' own receiver hosts, in the order of their epids.
    void AddPortHostNodes(const KscEndpointTables& tables);
    void AddPortHostNode(int epid, int port);
    void WriteMulticastGroups(const KscEndpointTables& tables);
    static std::string WriteGroupHeader();
    static std::string WrapHostList(std::string text, int indent);
    void WritePppPorts();
    void WriteAtmPorts();
    void WriteSonetPorts();
    void WriteFillPatterns();
    void WriteLoadTable();
    std::string LoadTableHeader() const;
    void WriteFrameSizeTable();
    std::string FrameSizeTableHeader() const;
    void WriteRateTable();
    int NumberImixDefinitions();
    void WriteImixTables();
    static std::string ImixTableHeader();
    void WriteImixDefinitions();
    void WritePortImixShares();
    // Routes of the flows below `flowCount`; `titleWritten` says whether the title came already.
    void WriteExplicitRoutes(int flowCount, bool& titleWritten);
    void WriteExplicitRoute(int hopCount, const CLSPStore& path, int setIndex);
    void WriteFlowLspSets();
    // What the ports section may name in the index: a fill line, a load list.
    bool FillLineWritten(int port) const;
    bool LoadListWritten(int port) const;
    bool WriteAtmVcs();
    void WriteAtmVc(const AtmVcEntry& vc, const std::string& name);

    static std::string FormatInt(long long value);
    static std::string FormatUnsigned(std::uint32_t value);
    static std::string FormatReal(double value);
    static std::string FormatMac(const std::uint8_t* mac, std::uint32_t count = 0);
    // The flow's TCP or UDP port of a side ("3" without either) and its step count.
    static std::string TransportPortText(const CFlowData& flow, bool source);
    // The address with every bit after the prefix cleared and its last byte increased by one.
    static Ipv4Bytes FirstHostAddress(const Ipv4Bytes& address, int prefixLength);
    // The encapsulation code of the port's VC, 0 without the record or the VC.
    static int VcEncapsulation(const CATMPort* atm, int32_t vpi, int32_t vci);

    bool RsvpMode() const { return rsvpMode; }
    bool MulticastFlows() const { return multicastFlows; }
    bool MplsFlows() const { return mplsFlows; }
    int DhcpFlowCount() const { return dhcpFlowCount; }
    const std::vector<int>& UnsignedFlows() const { return unsignedFlows; }
    const std::vector<int>& Ipv6Flows() const { return ipv6Flows; }

    void SetPath(const std::string& path) { outputPath = path; }
    const std::string& OutputPath() const { return outputPath; }
    void SetRsvpMode(bool on) { rsvpMode = on; }
    KscSink& Sink() { return m_sink; }

    static std::string Spaces(int n);
    static std::string Banner(const std::string& title);
    void WriteHeader();
    void WriteTestDefaultsBanner();

    static std::string AddressText(const Ipv4Bytes& bytes);
    static std::string Ipv6Text(const Ipv6Bytes& bytes);
    static int PrefixLength(const Ipv4Bytes& mask);
    static void AddToAddress(Ipv4Bytes* address, int addend);
    static BitRangeResult BitRange(std::uint16_t mask);
    static bool StepCardType(int cardType);
    static bool HasMediaChoice(int cardType);
    static bool SupportsHeaderOptions(int cardType) { return StepCardType(cardType); }

    static int FlowTableHeader(RowList& rows, char delimiter);
    int PortTableHeader(RowList& rows, char delimiter) const;
    static int AtmPortTableHeader(RowList& rows, char delimiter);
    static int PosPortTableHeader(RowList& rows, char delimiter);
    static int WanPortTableHeader(RowList& rows, char delimiter);

private:
    // Box types of the host's message boxes.
    static constexpr int kErrorBox = 16;
    static constexpr int kWarningBox = 48;
    static constexpr int kInfoBox = 64;
    static constexpr int kPlainBox = 0;

    void Show(const std::string& text, int type) const;
    void ShowWithPath(const std::string& text) const;
    void ShowCorruptSetup() const;
    bool TestChosen(const char* word) const;
    bool ThroughputChosen() const { return TestChosen("THRUPUT"); }
    bool BuildFlowEndpoints(KscEndpointTables& tables);
    bool SaveScript();
    bool CarriesPppTexts() const;
    std::string PortLine(int index, const std::vector<std::uint8_t>& marks);
    std::string FlowEndpointLines(const KscEndpointTables& tables, int index) const;
    std::string EndpointLine(const KscFlowEndpoint& entry, int index, bool source) const;
    std::string AtmEndpointLine(const KscFlowEndpoint& entry, int index, bool source) const;
    std::string FlowLine(const KscFlowEndpoint& entry, int index, int& extHeaderOrdinal);
    std::string VlanText(const CFlowData& flow) const;
    void WriteCustomHeaders();
    void WriteAtmHeaders();
    void WriteCustomFlowLines();
    std::string RateText(const CFlowData& flow) const;
    std::string TxPortHost(const KscEndpointTables& tables, const KscFlowEndpoint& flow,
                           const KscMulticastGroup& group) const;
    // The port's MAC, gateway and address with its prefix length (zeros without an address
    // entry); false when the port has no address entry.
    bool HostAddressText(int port, std::string& text) const;
    std::string GroupLine(int groupIndex, int digits);
    void WriteGroupOthers(int digits);
    void WriteImixGroups(int digits);
    void WriteCustomFlowGroup();
    std::string IncludeGroups() const;
    std::string NoSignatureLine(int digits) const;
    int FlowCount() const;
    int PortCount() const;
    bool PortActive(int index) const;
    std::string AtmPortRow(int index, const CATMPort& atm) const;
    std::string PppPortRow(int index, const FlowPosPortPart& pos) const;
    std::string ImixShareLine(int port, int definitions) const;

    const PageHost* host_ = nullptr;
    const Setup* setup_ = nullptr;
    ExportTestSlots* exportTests_ = nullptr; // the set-up's, which the test choice fills
    std::string outputPath;
    bool rsvpMode = false;
    bool rsvpPorts = false;
    bool multicastFlows = false;
    bool mplsFlows = false;
    bool cyclicFlows = false;
    bool cyclicSkipAddr = false;
    bool longFlowNames = false;
    bool loadListRates = false;
    bool atmPorts = false;
    bool sonetPorts = false;
    bool groupOthers = false;
    bool customFlowGroup = false;
    int dhcpFlowCount = 0;
    int customFlowCount = 0;
    std::string multicastHostText;
    std::string lastDirectory;
    std::vector<int> unsignedFlows;
    std::vector<int> ipv6Flows;
    std::vector<int> provisions;
    KscSink m_sink;
};

} // namespace wickmere::ksc
