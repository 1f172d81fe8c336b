// The MPLS objects a port drives: its interface to the card's label-switching daemon, the
// label-switched paths that start at it and the explicit-route hops those paths share. The
// daemon's side of each operation belongs to the pre-test protocols; the port sees them through
// these classes, and the interface objects come from a factory that those protocols install.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace RillwayApi {

struct PortMplsSettings;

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

// The port's interface to the label-switching daemon on its card.
class CMplsInterface {
public:
    virtual ~CMplsInterface() = default;
    virtual void SetConfig(const PortMplsSettings& settings) = 0;
    virtual int32_t CreateSubprocess(uint32_t hub, uint32_t slot, uint32_t port) = 0;
    virtual int32_t DestroySubprocess(uint32_t hub, uint32_t slot, uint32_t port) = 0;
    virtual int32_t CreateRoutingDomain(uint32_t hub, uint32_t slot, uint32_t port) = 0;
    virtual int32_t DeleteAllRoutingDomains(uint32_t hub, uint32_t slot, uint32_t port) = 0;
    virtual int32_t Start(uint32_t hub, uint32_t slot, uint32_t port) = 0;
    virtual int32_t CheckComplete(uint32_t hub, uint32_t slot, uint32_t port) = 0;
    // Reads how many paths the daemon holds (LspCount).
    virtual int32_t GetLSPCountInfo(uint32_t hub, uint32_t slot, uint32_t port) = 0;
    // Reads the daemon's label data (LabelData).
    virtual int32_t GetRoutingDomainLSPLabelInfo(uint32_t hub, uint32_t slot, uint32_t port) = 0;
    // Reads the status of the daemon's paths (LabelStatus).
    virtual int32_t GetLabelStatus(uint32_t hub, uint32_t slot, uint32_t port) = 0;
    virtual uint32_t LspCount() const = 0;
    virtual const std::vector<MplsLabelPair>& LabelData() const = 0;
    virtual const std::vector<MplsLabelStatus>& LabelStatus() const = 0;
};

// Makes the interface objects of the ports; the pre-test protocols install theirs.
using MplsInterfaceFactory = std::function<std::unique_ptr<CMplsInterface>()>;
// Returns the factory it replaces.
MplsInterfaceFactory SetMplsInterfaceFactory(MplsInterfaceFactory factory);
// A new interface object; null (after -502 "not built") while no factory is installed.
std::unique_ptr<CMplsInterface> NewMplsInterface();

// One label-switched path: what the port reads and fills, and the card objects it creates.
class CMplsLSP {
public:
    virtual ~CMplsLSP() = default;
    virtual std::string TxPortName() const = 0;
    virtual int32_t CreateServiceObject(uint32_t hub, uint32_t slot, uint32_t port) = 0;
    virtual int32_t CreateAttributeObject(uint32_t hub, uint32_t slot, uint32_t port) = 0;
    // Creates the card object of hop i of the explicit route; answers its card handle.
    virtual uint32_t CreateExplicitRouteObject(uint32_t hop, uint32_t hub, uint32_t slot,
                                               uint32_t port) = 0;
    virtual int32_t Create(uint32_t hub, uint32_t slot, uint32_t port) = 0;

    int32_t Id() const { return id_; }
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
