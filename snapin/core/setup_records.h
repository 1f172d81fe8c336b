// The records of the set-up that the snap-in object holds: flows, groups, ports, paths,
// multicast groups, ATM and WAN lines, the tracking and traffic-filter settings, the page
// synchronisation flags and the class-of-service rate tables. Each is declared with the fields
// the object and its neighbours use; the operations belong to the records' own files as they
// are built.
#pragma once

#include "archive/archive_codec.h"
#include "core/imix.h"
#include "flowengine/flow_records.h"
#include "ibenchkit/snapin_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace wickmere {

// The medium of a flow or port.
enum class PortClass : int32_t { Ethernet = 1, Pos = 2, Wan = 3, Atm = 4 };

// One entry of a flow's MPLS label stack; a negative label binds the entry to the path at
// position -(label + 1) of the path list.
struct MplsLabel {
    int32_t label = -1;
    uint8_t exp = 0;
    uint8_t ttl = 64;
    uint8_t s = 1;
    uint8_t unused = 0;
};
static_assert(sizeof(MplsLabel) == 8);
static_assert(offsetof(MplsLabel, exp) == 4 && offsetof(MplsLabel, ttl) == 5 &&
              offsetof(MplsLabel, s) == 6);
inline constexpr size_t kMaxLabels = 16;

// The snap-in's record of one chassis port, parallel to the host's port list.
class CPortData {
public:
    FlowPortRecord engine{};                   // handed to FlowAddPort
    ibenchkit::VANTAPORT* vantaPort = nullptr; // the host's record; not owned
    int32_t index = -1;                        // position in the port list
    int32_t cardModel = 0;
    int32_t speed = 0;         // 2, 8, 64 or 256
    int32_t loadSequence = -1; // row of the custom load table, -1 none
    int32_t streamIdCounter = 0;
    std::vector<uint32_t> streamIds; // RTP stream ids in use on this Tx port
    int32_t portMode = 0;
    bool ipv6Capable = false;
    std::vector<FlowIPv4NetworkEntry> ipv4Networks;
    std::vector<FlowIPv6NetworkEntry> ipv6Networks;
    std::vector<uint32_t> unsignedList;
    std::vector<uint8_t> networkFlags; // one per IPv4 network, in entry order
    uint8_t ipv6On = 0;
    int32_t autoNegotiation = 3; // 3 to 6
    uint16_t vlanTpid = 0;
    uint8_t wanMode = 0;
    uint8_t dic = 0;
};

// One flow of the set-up.
class CFlowData {
public:
    int32_t active = 1;
    int32_t flowType = 0;
    int32_t baseType = 0;
    FlowFlowRecord engine{};
    int32_t txPort = -1;
    int32_t rxPort = -1;
    int32_t txSubnet = -1;
    int32_t rxSubnet = -1;
    int32_t sequenceIndex = 0;
    int32_t txAutoIncrement = 0;
    int32_t rxAutoIncrement = 0;
    int32_t txVlanId = 0;
    int32_t rxVlanId = 0;
    uint16_t vlanWord = 0;
    int32_t ipv6Options[2] = {};
    int32_t receiverCount = 0; // multicast: receivers of the flow
    int32_t groupCount = 0;
    int32_t addressStep = 0;
    std::string multicastGroup;
    int32_t imixFlag = 0;
    int32_t imixTable = -1;
    uint8_t imixFrameInUse = 0;
    ImixStep* imixFrame = nullptr; // not owned
    int32_t rateTable = -1;
    int32_t dhcpState = 0; // 2: unresolved
    int32_t dhcpLearned = 0;
    int32_t serialId = 0;
    uint8_t labelCount = 1;
    std::vector<MplsLabel> labels = std::vector<MplsLabel>(1); // at most kMaxLabels
    std::string savedStaticLabel;
    std::string savedPathName;
    bool multicast = false;
    int32_t flowId = 0;
    std::array<int32_t, 2> networkUse{}; // transmit, receive
    std::array<int32_t, 2> offsetOn{};   // the side's address moves by hostOffset
    int32_t hostOffset = 0;
    std::array<int32_t, 2> sideIsIPv6{}; // source, destination
    int32_t tosMode = 0;                 // 0 ToS, 1 DiffServ
    uint16_t atmCellLossPriority = 0;
    int32_t crcSize = 4;
    int32_t rtpVoice = 0;
    int32_t ssrcAssigned = 0;
    std::array<int32_t, 2> dhcpResolved{}; // source, destination
    int32_t lengthOffset = 0;
    int32_t typeWithoutMpls = 0;
    int32_t typeWithoutIPv6 = 0;
    std::array<int32_t, 2> vpi = {-1, -1}; // per side, -1 none
    std::array<int32_t, 2> vci = {-1, -1};

    bool IsMulticast() const { return multicast; }
};

// The flow list.
class CFlowDataPtrArray {
public:
    std::vector<std::unique_ptr<CFlowData>> flows;
    int32_t layoutFlag = 1;                      // 1: the new element layout
    std::unordered_map<int32_t, size_t> idIndex; // flow id to position
    std::unordered_map<const FlowFlowRecord*, CFlowData*> recordMap;
};

// One flow group.
class CGroupData : public Persistent {
public:
    static constexpr const char* kClassName = "CGroupData";
    static constexpr uint16_t kSchema = 1;
    void Serialize(ArchiveCodec& codec) override;

    CGroupData() = default;
    explicit CGroupData(std::string groupName) : name(std::move(groupName)) {}
    // Adds a member flow without sorting.
    void AddFlow(uint32_t flowIndex);

    std::string name;
    std::vector<uint32_t> flowIndexes; // ascending, as every editor keeps them
    int32_t dataFlowCount = 0;
    int32_t storedDataFlowCount = 0;
    int32_t active = 1;
    std::set<uint32_t> flowIndexSet; // the same indexes, for membership tests
};

// One explicit-route hop of a path.
struct CHop {
    static constexpr int32_t kDefaultPrefix = 32;
    std::string address; // dotted IPv4
    int32_t prefix = kDefaultPrefix;
    int32_t kind = 1;
    int32_t flag = 0;
};

// One label-switched path.
class CLSPStore {
public:
    std::string name;
    std::string ingressPort; // a port display name or "Tx Port"
    std::string secondName;  // the name when the path was made
    uint8_t destination[4] = {};
    std::vector<CHop> hops;
    int32_t tspecOn = 0;
    float tokenBucketRate = 1000;
    float bucketSize = 15000;
    float peakRate = 10000;
    int32_t minPolicedUnit = 64;
    int32_t maxPacketSize = 255;
    uint32_t trafficSpecWord = 0;
    int32_t firstOption = 0;
    int32_t secondOption = 0;
    int32_t explicitRoute = 0;
    int32_t sessionAttributeOn = 0;
    int32_t setupPriority = 7;
    int32_t holdPriority = 7;
    uint8_t sessionFlags = 0; // local protection, label recording, SE style, end-to-end, hierarchy
    int32_t failed = 0;       // written by the snap-in, not archived
    int32_t failureCode = 0;
    int32_t inUse = 0; // handed to the engine in this run
};

// One multicast group: its address text is also its name.
class CMulticastIPGroup {
public:
    std::string address;
    std::vector<int32_t> receiverPorts;
    std::vector<std::vector<int32_t>> receiverVlans; // per receiver, may be empty
};

// One virtual circuit of an ATM port.
struct AtmVc {
    uint8_t encapsulation = 0; // 1, 4, 8 or 9
    std::array<int32_t, 2> nodes{};
    std::array<int32_t, 2> cellHeader{};
    uint8_t address[4] = {};
    int32_t prefixLength = 0;
    uint8_t customHeaderLength = 0;
    uint8_t llcHeader[3] = {};
    uint8_t snapHeader[5] = {};
    uint8_t padding[2] = {};
    uint8_t rateClass = 0;
    uint32_t pcr = 0;
    uint32_t cdvt = 0;
    uint32_t burst = 0;
};

// The ATM record of an ATM port.
class CATMPort {
public:
    std::string displayName;
    int32_t hub = 0, slot = 0, port = 0, cardType = 0;
    std::array<int32_t, 4> idleCell{};
    uint8_t framing = 0;     // 0 SONET, 1 SDH
    uint8_t clockSource = 0; // 0 internal, 1 loop
    uint8_t scramble = 0;
    uint8_t hecCoset = 0;
    uint8_t hecErrors = 0;
    uint8_t sonetCounterMode = 0;
    uint32_t vcInterleave = 0;
    int32_t errorInjection = 0;
    std::map<std::pair<int32_t, int32_t>, AtmVc> vcs; // by VPI and VCI
};

// A frame-relay PVC and a PPP definition of a WAN channel.
struct CFRDefn {
    std::string name;
    int32_t dlci = 0;
    uint8_t address[4] = {};
};
struct CPPPDefn {
    std::string name;
    uint8_t localAddress[4] = {};
};

// One channel of a WAN line.
class CChannel {
public:
    std::string name;
    int32_t kind = 1;    // 1 frame relay, 2 PPP, other HDLC
    int32_t crcSize = 0; // bytes
    std::vector<CFRDefn> pvcs;
    CPPPDefn ppp;
};

// The WAN line record of a WAN port: its lines and their channels.
class CWANPort {
public:
    std::string displayName;
    int32_t hub = 0, slot = 0, port = 0, cardType = 0;
    std::vector<std::vector<CChannel>> lines;
};

// The tracking test's settings.
class CTracker {
public:
    int32_t field = -1;
    std::vector<int32_t> values;
};

// The traffic filter's settings.
class CTrafficFilter {
public:
    int32_t enabled = 0;
    std::vector<uint8_t> pattern;
    std::vector<uint8_t> mask;
};

// Change codes a page publishes to the others through the snap-in object.
inline constexpr int32_t kFirstChangeCode = 20000;
inline constexpr int32_t kLastChangeCode = 20009;

// The page synchronisation mixin every set-up page carries.
class PageSync {
public:
    virtual ~PageSync() = default;
    // Turns the page's pending flags into change codes for the other pages.
    virtual void PublishChanges() { pending_ = 0; }
    // Reloads from the set-up on the next activation when a change reached the page.
    virtual void ApplyChanges() { reload_ = false; }
    void MarkDirty() { reload_ = true; }
    bool NeedsReload() const { return reload_; }

protected:
    uint32_t pending_ = 0;
    bool reload_ = false;
};

// Rate budgets per transmitter and class of service (the ToS and the Diffserv table).
class CosRateTable {
public:
    std::vector<std::vector<double>> rates; // per transmitter, per class
};

} // namespace wickmere
