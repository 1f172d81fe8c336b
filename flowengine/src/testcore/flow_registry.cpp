#include "testcore/flow_registry.h"

#include <utility>

namespace RillwayApi {

namespace {
CTestCore* gCurrentTest = nullptr;
} // namespace

FlowRegistry& FlowRegistry::Instance() {
    static FlowRegistry registry;
    return registry;
}

void FlowRegistry::AddFlow(const std::string& name, CFlow* flow) { flowNameTable_[name] = flow; }

void FlowRegistry::AddPort(const std::string& name, RW_CPort* port) { portNameTable_[name] = port; }

void FlowRegistry::AddMulticastRxInfo(const tagMulticastRxInfo* entries, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        MulticastRxEntry entry = ReadMulticastRxInfo(entries[i]);
        const uint32_t address = entry.groupAddress;
        multicastRxInfo_.emplace(address, std::move(entry));
    }
}

CFlow* FlowRegistry::FindFlow(const std::string& name) const {
    const auto found = flowNameTable_.find(name);
    return found != flowNameTable_.end() ? found->second : nullptr;
}

RW_CPort* FlowRegistry::FindPort(const std::string& name) const {
    const auto found = portNameTable_.find(name);
    return found != portNameTable_.end() ? found->second : nullptr;
}

std::multimap<uint32_t, MulticastRxEntry> FlowRegistry::TakeMulticastRxInfo() {
    return std::exchange(multicastRxInfo_, {});
}

void FlowRegistry::Clear() {
    flowNameTable_.clear();
    portNameTable_.clear();
    multicastRxInfo_.clear();
}

CFlow* FindFlowByName(const std::string& name) { return FlowRegistry::Instance().FindFlow(name); }

RW_CPort* FindPortByName(const std::string& name) {
    return FlowRegistry::Instance().FindPort(name);
}

CTestCore* CurrentTest() { return gCurrentTest; }

void SetCurrentTest(CTestCore* test) { gCurrentTest = test; }

} // namespace RillwayApi
