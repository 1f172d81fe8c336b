// The training of the device under test. Before the test's own streams are defined, every port
// that takes part sends frames from the addresses its flows use (towards the flows' peers), so
// that a learning switch or a router already knows where each address lives when the test's
// traffic starts. One trainer serves one device-under-test type: the layer-2 switch trainer and
// the layer-3 trainer differ only in the type the flows fill their learning records for.
#pragma once

#include <cstdint>
#include <vector>

namespace RillwayApi {

class CFlow;
class RW_CPort;
struct RxFlowRecord;

class CIPTrainer {
public:
    explicit CIPTrainer(int32_t dutType) : mDutType(dutType) {}
    virtual ~CIPTrainer() = default;
    CIPTrainer(const CIPTrainer&) = delete;
    CIPTrainer& operator=(const CIPTrainer&) = delete;

    int32_t DutType() const { return mDutType; }
    // The learning transmission of the current test's ports. Only Ethernet ports take part; a
    // port whose DUT type is not the trainer's takes part only when its learning flag is set. A
    // trainer of a type other than 2 or 3 raises "DUT type is not currently supported" (-508).
    void Run();
    // A port that took part in the last run sent IPv6 frames to a layer-3 device, which learns
    // IPv6 neighbours only through neighbour discovery.
    bool NeighborDiscoveryNeeded() const { return mNeighborDiscoveryNeeded; }

    // Whether the port takes part in this trainer's transmission.
    bool TakesPart(RW_CPort& port) const;
    // The learning records of the port: one per active unicast flow it receives first (seen
    // from the receiving port) and one per such flow it sends (seen from the sending port).
    std::vector<RxFlowRecord> CollectRecords(RW_CPort& port) const;

protected:
    // How much longer than its frames take the trainer lets the ports send.
    virtual uint32_t ExtraWaitMs() const { return 0; }

private:
    // Defines the port's learning streams, one per record; false when it has none.
    bool DefineLearningStreams(RW_CPort& port, const std::vector<RxFlowRecord>& records) const;
    // Single burst of training-count rounds of the port's streams at the training rate.
    void SetupTransmit(RW_CPort& port, uint32_t streams) const;

    int32_t mDutType;
    bool mNeighborDiscoveryNeeded = false;
};

// The trainer of a layer-2 switch under test.
class CL2SwitchTrainer final : public CIPTrainer {
public:
    CL2SwitchTrainer();

protected:
    uint32_t ExtraWaitMs() const override; // the L2TrainingTxDurationElongation setting
};

// The trainer of a layer-3 device under test.
class CL3SwitchTrainer final : public CIPTrainer {
public:
    CL3SwitchTrainer();

protected:
    uint32_t ExtraWaitMs() const override; // the ArpExtraWaitTime setting
};

// The trainer of a DUT type (2 the layer-2 switch trainer, 3 the layer-3 trainer), created on
// first use and kept for the process; "DUT type: " type " is not currently supported" (-504,
// severity 1) and null otherwise.
CIPTrainer* CreateTrainerByDutType(int32_t dutType);

// A learning record sized for the flow: addresses of 16 bytes for IPv6 flows and 4 otherwise,
// MAC addresses of 6 bytes, no VLAN tag.
RxFlowRecord SizedRxFlowRecord(CFlow& flow);

} // namespace RillwayApi
