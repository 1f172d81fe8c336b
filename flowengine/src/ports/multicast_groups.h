// The multicast groups of the current configuration: for every group address (first octet in the
// most significant byte) the flows that send to it, the ports that send those flows and the ports
// that receive the group. Filled by the pre-run validation, emptied by FlowClear.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace RillwayApi {

class CFlow;
class RW_CPort;

class MulticastGroupEntry {
public:
    explicit MulticastGroupEntry(uint32_t group) : mGroup(group) {}

    uint32_t Group() const { return mGroup; }
    const std::vector<CFlow*>& Flows() const { return mFlows; }
    const std::vector<RW_CPort*>& TxPorts() const { return mTxPorts; }
    const std::vector<RW_CPort*>& RxPorts() const { return mRxPorts; }

    void AddFlow(CFlow* flow) { mFlows.push_back(flow); }
    // Append the port unless a port with its port id is present; true when appended.
    bool AddTxPort(RW_CPort* port);
    bool AddRxPort(RW_CPort* port);

private:
    uint32_t mGroup;
    std::vector<CFlow*> mFlows;
    std::vector<RW_CPort*> mTxPorts;
    std::vector<RW_CPort*> mRxPorts;
};

class MulticastGroupRegistry {
public:
    static MulticastGroupRegistry& Instance();

    // A new empty entry for the address; null when the address is registered already.
    MulticastGroupEntry* Create(uint32_t group);
    MulticastGroupEntry* Find(uint32_t group) const;
    void Clear() { mEntries.clear(); }
    const std::map<uint32_t, std::unique_ptr<MulticastGroupEntry>>& Entries() const {
        return mEntries;
    }

private:
    std::map<uint32_t, std::unique_ptr<MulticastGroupEntry>> mEntries;
};

} // namespace RillwayApi
