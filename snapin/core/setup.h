// Setup: the whole flow-test set-up the snap-in holds and archives — ports, flows, groups,
// paths, multicast groups, the tables and the parameters — with the list and port operations
// that need nothing but the set-up. The snap-in object owns one; the pages, the runners, the
// archive and the script writers read and fill it.
#pragma once

#include "core/setup_parameters.h"
#include "core/setup_records.h"
#include "ibenchkit/vanta_snapin.h"

#include <array>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wickmere {

using ibenchkit::VANTAPORT;

// The port list of the set-up: one entry per host port, with the host's records beside them.
struct SetupPorts {
    std::vector<std::unique_ptr<CPortData>> entries;
    std::vector<VANTAPORT*> records; // the host's records
    std::vector<int32_t> state;      // 0 inactive, 1 active, 2 listening
    std::vector<int32_t> active;     // non-zero while the port takes part in the set-up
    std::vector<std::unique_ptr<CWANPort>> wan;
    std::vector<std::unique_ptr<CATMPort>> atm;
    std::map<std::string, std::unique_ptr<CPortData>> saved; // "%d, %d, %d"
    std::map<std::string, std::string> aliases;              // display name to alias
    std::vector<int32_t> igmpIds; // IGMP-enabled, ascending, repeats kept
    int32_t mismatch = 0;         // the flows were made on another port list
    int32_t loadsPrepared = 0;    // the test set-up page has set the ports' load sequences
};

// The set-up's tables: IMIX, custom frames, loads and frame lengths, rate rows, class of service.
struct SetupTables {
    static constexpr std::array<double, 8> kDefaultBuckets = {5, 7, 10, 20, 50, 100, 150, 300};
    std::vector<std::unique_ptr<ImixTable>> imix;
    std::vector<std::unique_ptr<tagCustomFrameHdr>> customFrames;
    CustomLoadTable customLoads; // per port load sequence
    FrameLenTable frameLengths;  // per flow frame-size sequence
    RateSequenceTable rateRows;
    CosRateTable tosRates;
    CosRateTable diffServRates;
    std::vector<uint32_t> frameSizes; // the effective frame sizes
    std::array<double, 8> latencyBuckets = kDefaultBuckets;
    int32_t iterationsUsed = 0;    // iterations of a test with custom loads per port; 0 unset
    int32_t rateRowsOption = 1;    // the option word of the loads per flow
    int32_t frameLenTableFlag = 0; // joins the frame-length table switch
};

// The set-up's parameters: the test parameters and every setting the pages and the archive keep.
struct SetupParameters {
    static constexpr int32_t kTestCount = 16;
    TestParameters test;
    LearningSettings learning;
    PerTestSettings perTest;
    GlobalOptions options;
    FrameLossFilter frameLossFilter;
    SampleIteration sampleIteration;
    TrackerFields trackerFields;
    CTracker tracker;
    CTrafficFilter trafficFilter;
    CosWizardState cosWizard;
    std::string setupVersion;
    int32_t bgpProxyPresent = 0;
    uint8_t fastMode = 1;
    int32_t dhcpTimeout = 30;
    int32_t dhcpRetries = 2;
    int32_t dhcpRequestRate = 50;
    std::array<int32_t, kTestCount> chartStyle{};
    std::array<IterationMark, 4> iterationMarks{}; // tests 2, 3, 6 and 7
    std::array<std::string, 8> exportTests;        // the script export's chosen tests by slot
    int32_t lotSummaryType = 1;                    // TypeOfLatencyInLOTSummaryResults
    int32_t maxFrameLength = 0;                    // the largest automated frame size without CRC
    std::array<int32_t, 2> setupOptionWords{};     // two option words of the test set-up
    int32_t flowIdCounter = 0;                     // every new flow takes its id from it
    int32_t totalsIdCounter = -1;                  // the rate grid's totals rows
    int32_t groupSortOrder = 0;                    // 0 to 6
    int32_t groupRateUnit = 0; // 0 percent, 1 Mbit/s, 2 kbit/s, 3 bit/s, 4 frames/s
    int32_t lspCounter = 1;    // paths made so far, plus one
    // Loads of more than 31,999 flows are told the old platforms' limit (never on this one).
    bool oldPlatformFlowLimit = false;
};

class Setup {
public:
    using MulticastGroupList = std::vector<std::unique_ptr<CMulticastIPGroup>>;
    using GroupList = std::vector<std::unique_ptr<CGroupData>>;
    using PathList = std::vector<std::unique_ptr<CLSPStore>>;

    SetupPorts& Ports() { return ports_; }
    const SetupPorts& Ports() const { return ports_; }
    CFlowDataPtrArray& Flows() { return flows_; }
    const CFlowDataPtrArray& Flows() const { return flows_; }
    GroupList& Groups() { return groups_; }
    const GroupList& Groups() const { return groups_; }
    PathList& Paths() { return paths_; }
    const PathList& Paths() const { return paths_; }
    MulticastGroupList& MulticastGroups() { return multicastGroups_; }
    const MulticastGroupList& MulticastGroups() const { return multicastGroups_; }
    SetupTables& Tables() { return tables_; }
    const SetupTables& Tables() const { return tables_; }
    SetupParameters& Parameters() { return parameters_; }
    const SetupParameters& Parameters() const { return parameters_; }

    // Flow and group lists (core/flow_list_ops.cpp); every group keeps its member flows.
    void DeleteFlows(std::vector<int32_t> indexes);
    void DeleteAllFlows();
    void DeleteGroups(std::vector<int32_t> indexes, bool deleteFlows);
    void DeleteAllGroups();
    void MoveFlowsToEnd(const std::vector<int32_t>& indexes);
    CGroupData* FindGroup(const std::string& name) const;
    bool IsFlowInActiveGroup(int32_t flowIndex) const;
    int32_t CountActiveGroups() const;
    bool IsTxPortOfIpv6Flow(int32_t portIndex) const;
    void SetCurrentIteration(int32_t iteration, int32_t test);
    // The active flows, a multicast flow counted once per receiver; counted again after a
    // change.
    int32_t CountActiveFlows();
    void FlowsChanged() { flowsChanged_ = 1; }

    // The port record helpers (core/port_setup.cpp).
    static std::string PortKey(int32_t hub, int32_t slot, int32_t port);
    std::string GetPortDisplayName(size_t index) const;
    // The port's display name after the user's alias.
    std::string AliasedPortName(size_t index) const;
    void ApplyPortAlias(std::string& name) const;
    // The name older versions showed the port under (the link name where the display name has
    // the card model text), under which their profiles keep its alias; empty when it is the
    // display name itself.
    std::string LegacyPortName(size_t index) const;
    // Stored paths whose ingress port is a port's former name take its current name.
    void RenameLegacyLspPorts();
    void InitEthernetEngineTail(FlowPortRecord& record, int32_t n) const;
    static void InitPosEngineTail(FlowPortRecord& record);
    static void InitPppParameters(FlowPppSettings& ppp);
    static void ClearWanEngineTail(FlowPortRecord& record);
    static void ClearAtmEngineTail(FlowPortRecord& record);
    int32_t GetIgmpVersion(int32_t portIndex);
    void SetIgmpVersion(int32_t portIndex, uint8_t version);
    static bool IsExtFeatureCardKind(int32_t cardType);
    bool IsPortExtFeatureCard(int32_t portIndex);
    static bool IsListedCardType(int32_t cardType);
    // Moves every flow's port indexes into the port list and empties the IMIX usage maps.
    void ClampFlowPorts();
    void ClearImixUsage();
    // Null (and a null *vantaPort) outside the port list.
    CPortData* GetPort(int32_t index, VANTAPORT** vantaPort = nullptr);
    const CPortData* GetPort(int32_t index) const;
    // Null (a null *vantaPort and index -1) when no port has that address.
    CPortData* FindPort(int32_t hub, int32_t slot, int32_t port, VANTAPORT** vantaPort = nullptr,
                        int32_t* index = nullptr);
    // The IGMP-enabled port list: emptied, or a port inserted in ascending order.
    void ClearIdList() { ports_.igmpIds.clear(); }
    void InsertId(int32_t portIndex);

    // The group of that address text, or the one at that position; a miss answers the shared
    // empty group, never null.
    CMulticastIPGroup& FindMulticastGroup(const std::string& address);
    const CMulticastIPGroup& FindMulticastGroup(const std::string& address) const;
    CMulticastIPGroup& GetMulticastGroupAt(int32_t position);
    // True when a flow names the group of that address text (case-sensitive).
    bool IsMulticastGroupUsed(const std::string& address) const;

    // The effective frame sizes from the test parameters.
    void BuildFrameSizeList();
    bool HasFrameSizes() const;
    const std::vector<uint32_t>& FrameSizeList() const { return tables_.frameSizes; }
    void FreeCustomTables();

private:
    using GroupMembers = std::vector<std::vector<const CFlowData*>>;
    GroupMembers NoteGroupMembers() const;
    void RebuildGroupMembers(const GroupMembers& members);

    SetupPorts ports_;
    CFlowDataPtrArray flows_;
    GroupList groups_;
    PathList paths_;
    MulticastGroupList multicastGroups_;
    SetupTables tables_;
    SetupParameters parameters_;
    int32_t activeFlowCount_ = 0;
    int32_t flowsChanged_ = 1; // the count above is stale
};

// The set-up of the snap-in object in use; null while there is none.
Setup* CurrentSetup();

} // namespace wickmere
