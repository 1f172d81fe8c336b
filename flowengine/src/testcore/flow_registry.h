// The process-wide tables through which objects that arrived separately find each other: flows
// and ports by name, multicast receivers by group address; and the current test.
#pragma once

#include "flowengine/flow_records.h"
#include "model/flow_record_readers.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace RillwayApi {

class CFlow;
class RW_CPort;
class CTestCore;

class FlowRegistry {
public:
    static FlowRegistry& Instance();

    // A name entered twice maps to the later object.
    void AddFlow(const std::string& name, CFlow* flow);
    void AddPort(const std::string& name, RW_CPort* port);
    // Enters every entry in array order, duplicates kept.
    void AddMulticastRxInfo(const tagMulticastRxInfo* entries, uint32_t count);

    CFlow* FindFlow(const std::string& name) const;
    RW_CPort* FindPort(const std::string& name) const;
    // Receivers by group address (host order), in the order they were entered.
    const std::multimap<uint32_t, MulticastRxEntry>& MulticastRxInfoTable() const {
        return multicastRxInfo_;
    }
    // Hands the receivers over and empties the table (the multicast binding consumes them).
    std::multimap<uint32_t, MulticastRxEntry> TakeMulticastRxInfo();
    // Puts back a table taken before (a validation that runs again binds the same receivers).
    void RestoreMulticastRxInfo(std::multimap<uint32_t, MulticastRxEntry> table) {
        multicastRxInfo_ = std::move(table);
    }

    // Empties all three tables (FlowClear).
    void Clear();

private:
    FlowRegistry() = default;

    std::map<std::string, CFlow*> flowNameTable_;
    std::map<std::string, RW_CPort*> portNameTable_;
    std::multimap<uint32_t, MulticastRxEntry> multicastRxInfo_;
};

CFlow* FindFlowByName(const std::string& name);
RW_CPort* FindPortByName(const std::string& name);

// The test that FlowAddSetup made current, or null.
CTestCore* CurrentTest();
void SetCurrentTest(CTestCore* test);

} // namespace RillwayApi
