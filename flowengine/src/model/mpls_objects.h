// The MPLS objects a port drives: its interface to the card's label-switching daemon, the
// label-switched paths that start at it and the explicit-route hops those paths share. Their
// chassis calls are in src/pretest/; the interface objects come from a factory that a
// test may replace.
#pragma once

#include "catalogue/structs/mpls_structs.h"
#include "flowengine/flow_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace RillwayApi {

// The port's MPLS interface settings.
struct PortMplsSettings {
    int32_t rsvpTeEnable = 0;
    int32_t setting2 = 0;
    std::array<uint8_t, 4> ipAddress{};
    std::array<uint8_t, 4> peerAddress{};
    std::array<uint8_t, 4> firstNetworkMask{};
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    uint32_t value3 = 0;
};

// One pair of the label data the daemon learned: the path's key and its label.
struct MplsLabelPair {
    int32_t key;
    int32_t label;
};
static_assert(sizeof(MplsLabelPair) == 8 && offsetof(MplsLabelPair, label) == 4);

// One status entry of the daemon's paths: the label and the path's status code.
struct MplsLabelStatus {
    int32_t label;
    uint8_t status;
    uint8_t rest[7];
};
static_assert(sizeof(MplsLabelStatus) == 12 && offsetof(MplsLabelStatus, status) == 4);

// One hop of a path's explicit route: four address bytes and two values.
struct MplsExplicitHop {
    std::array<uint8_t, 4> address;
    uint32_t value1;
    uint32_t value2;
};
static_assert(sizeof(MplsExplicitHop) == 12 && offsetof(MplsExplicitHop, value2) == 8);

// The port's interface to the label-switching daemon on its card: each operation is one chassis
// library call with an MPLS iType (or a subprocess call for the daemon itself). The operations
// are virtual so that a port can be driven against another interface.
class CMplsInterface {
public:
    virtual ~CMplsInterface() = default;
    virtual void SetConfig(const PortMplsSettings& settings);
    // Starts the daemon on the card.
    virtual int32_t CreateSubprocess(uint32_t hub, uint32_t slot, uint32_t port);
    virtual int32_t DestroySubprocess(uint32_t hub, uint32_t slot, uint32_t port);
    virtual int32_t CreateRoutingDomain(uint32_t hub, uint32_t slot, uint32_t port);
    virtual int32_t DeleteAllRoutingDomains(uint32_t hub, uint32_t slot, uint32_t port);
    virtual int32_t Start(uint32_t hub, uint32_t slot, uint32_t port);
    // The number of paths still being set up, or the failed call's answer.
    virtual int32_t CheckComplete(uint32_t hub, uint32_t slot, uint32_t port);
    // Reads how many paths the daemon holds (LspCount).
    virtual int32_t GetLSPCountInfo(uint32_t hub, uint32_t slot, uint32_t port);
    // Reads the daemon's label data (LabelData), keyed by the paths' ids.
    virtual int32_t GetRoutingDomainLSPLabelInfo(uint32_t hub, uint32_t slot, uint32_t port);
    // Reads the status of the daemon's paths (LabelStatus).
    virtual int32_t GetLabelStatus(uint32_t hub, uint32_t slot, uint32_t port);
    virtual uint32_t LspCount() const { return lspCount_; }
    virtual const std::vector<MplsLabelPair>& LabelData() const { return labelData_; }
    virtual const std::vector<MplsLabelStatus>& LabelStatus() const { return labelStatus_; }

private:
    uint32_t options_ = 0;
    std::array<uint8_t, 4> localAddress_{};
    std::array<uint8_t, 4> peerAddress_{};
    std::array<uint8_t, 4> mask_{};
    uint32_t maxLspRequest_ = 0;
    uint32_t maxLspDistribution_ = 0;
    uint32_t refreshInterval_ = 0;
    uint32_t daemonHandle_ = 0;
    uint32_t lspCount_ = 0;
    std::vector<MplsLabelPair> labelData_;
    std::vector<MplsLabelStatus> labelStatus_;
};

// Makes the interface objects of the ports (by default a CMplsInterface).
using MplsInterfaceFactory = std::function<std::unique_ptr<CMplsInterface>()>;
// Returns the factory it replaces.
MplsInterfaceFactory SetMplsInterfaceFactory(MplsInterfaceFactory factory);
// A new interface object of the installed factory.
std::unique_ptr<CMplsInterface> NewMplsInterface();

// One label-switched path: what the port reads and fills, and the card objects it creates (one
// chassis library call each). The creating operations are virtual so that a port can be driven
// against other paths.
class CMplsLSP {
public:
    // A path as the record describes it, signalled with the tunnel id; its id is given when a
    // flow names it (BindId).
    CMplsLSP(const FlowLspRecord& record, uint16_t tunnelId);
    virtual ~CMplsLSP() = default;
    virtual std::string TxPortName() const { return txPortName_; }
    virtual int32_t CreateServiceObject(uint32_t hub, uint32_t slot, uint32_t port);
    virtual int32_t CreateAttributeObject(uint32_t hub, uint32_t slot, uint32_t port);
    // Creates the card object of hop i of the explicit route; answers its card handle.
    virtual uint32_t CreateExplicitRouteObject(uint32_t hop, uint32_t hub, uint32_t slot,
                                               uint32_t port);
    virtual int32_t Create(uint32_t hub, uint32_t slot, uint32_t port);

    int32_t Id() const { return id_; }
    void BindId(int32_t id) { id_ = id; }
    const std::string& Name() const { return name_; }
    int32_t Label() const { return label_; }
    void SetLabel(int32_t label) { label_ = label; }
    uint8_t Status() const { return status_; }
    void SetStatus(uint8_t status) { status_ = status; }
    bool HasAttributes() const { return attributeFlag_ != 0; }
    const std::vector<MplsExplicitHop>& Hops() const { return hops_; }
    // One card handle per hop; 0 until the hop's object exists.
    std::vector<uint32_t>& HopHandles() { return hopHandles_; }

protected:
    CMplsLSP(int32_t id, std::string name, uint8_t attributeFlag, std::vector<MplsExplicitHop> hops)
        : id_(id), name_(std::move(name)), attributeFlag_(attributeFlag), hops_(std::move(hops)),
          hopHandles_(hops_.size(), 0) {}

private:
    int32_t id_;
    std::string name_;
    int32_t label_ = 0;
    uint8_t status_ = 0;
    uint8_t attributeFlag_;
    std::vector<MplsExplicitHop> hops_;
    std::vector<uint32_t> hopHandles_;
    // What the card objects are made of (the record's fields).
    std::string txPortName_;
    std::array<uint8_t, 4> destination_{};
    float tokenBucketRate_ = 0;
    float tokenBucketSize_ = 0;
    float peakRate_ = 0;
    int32_t trafficSpec_ = 0;
    uint16_t maxPacketSize_ = 0;
    uint8_t setupPriority_ = 0;
    uint8_t holdPriority_ = 0;
    uint8_t sessionFlag_ = 0;
    uint8_t optionFlag_ = 0;
    uint16_t tunnelId_ = 0;
    // The service and attribute objects created for the path, bound to it at its creation.
    std::vector<MPLSObjectEntry> objects_;
};

// An explicit-route hop created on the port's card, shared by the port's paths through it.
struct CMplsER {
    MplsExplicitHop hop;
    uint32_t handle = 0;
    uint8_t inUse = 0;

    bool SameHop(const MplsExplicitHop& other) const {
        return hop.address == other.address && hop.value1 == other.value1 &&
               hop.value2 == other.value2;
    }
};

// The status text of a path status code ("UNKNOWN" for codes it does not know).
const char* MplsLspStatusText(uint8_t status);

} // namespace RillwayApi
