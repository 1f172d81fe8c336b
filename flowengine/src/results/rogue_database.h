// A test's stray-stream database over its stray row type: per step, the receiving ports that saw
// streams they do not expect, each with its contiguous rows. The port entries go to the caller
// with status code 6.
#pragma once

#include "flowengine/report_entries.h"
#include "results/growable_array.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>

namespace RillwayApi {

class CRogueDatabaseInterface {
public:
    CRogueDatabaseInterface() = default;
    CRogueDatabaseInterface(const CRogueDatabaseInterface&) = delete;
    CRogueDatabaseInterface& operator=(const CRogueDatabaseInterface&) = delete;
    virtual ~CRogueDatabaseInterface() = default;

    virtual void Clear() = 0;
    virtual void AddStep() = 0;
    // 1; -1 without a step, -2 when the latest step has the hub, slot and port already, -3 when
    // the port entries cannot grow.
    virtual int32_t AddPort(const char* portName, int32_t hub, int32_t slot, int32_t port) = 0;
    // The stored copy of the row, counted on the latest port entry; null (nothing stored or
    // counted) without a port entry or when the arrays cannot grow.
    virtual void* AddRow(const void* row) = 0;
    // The latest step's port entries with their rows linked; null without any.
    virtual RoguePortEntry* GetPorts() = 0;
    // The latest step's port entries, -1 without a step.
    virtual int32_t PortCount() = 0;
};

template <typename Row> class CRogueDatabase : public CRogueDatabaseInterface {
public:
    void Clear() override {
        mRows.Release();
        mSteps.clear();
    }

    void AddStep() override { mSteps.emplace_back(); }

    int32_t AddPort(const char* portName, int32_t hub, int32_t slot, int32_t port) override {
        if (mSteps.empty()) {
            return -1;
        }
        auto& ports = mSteps.back().ports;
        for (size_t i = ports.Size(); i-- > 0;) {
            if (ports[i].hub == static_cast<int16_t>(hub) &&
                ports[i].slot == static_cast<int16_t>(slot) &&
                ports[i].port == static_cast<int16_t>(port)) {
                return -2;
            }
        }
        RoguePortEntry entry{};
        // A longer name keeps its first 79 characters.
        std::strncpy(entry.portName, portName != nullptr ? portName : "", kRoguePortNameSize - 1);
        entry.port = static_cast<int16_t>(port);
        entry.slot = static_cast<int16_t>(slot);
        entry.hub = static_cast<int16_t>(hub);
        return ports.Append(entry) != nullptr ? 1 : -3;
    }

    void* AddRow(const void* row) override {
        if (mSteps.empty() || mSteps.back().ports.Empty()) {
            return nullptr;
        }
        RogueStepEntry& step = mSteps.back();
        RoguePortEntry& entry = step.ports.Back();
        Row* stored = mRows.Append(*static_cast<const Row*>(row));
        if (stored == nullptr) {
            return nullptr;
        }
        if (entry.rowCount == 0 &&
            step.firstRows.Append(static_cast<uint32_t>(mRows.Size() - 1)) == nullptr) {
            mRows.PopBack();
            return nullptr;
        }
        ++entry.rowCount;
        return stored;
    }

    RoguePortEntry* GetPorts() override {
        if (mSteps.empty() || mSteps.back().ports.Empty()) {
            return nullptr;
        }
        LinkPortRows(static_cast<uint32_t>(mSteps.size() - 1));
        return mSteps.back().ports.Data();
    }

    int32_t PortCount() override {
        return mSteps.empty() ? -1 : static_cast<int32_t>(mSteps.back().ports.Size());
    }

    // Points each port entry of the latest step at its first row. An entry whose row could not be
    // stored has no row and no index: it points nowhere, and the indexes stay with their ports.
    void LinkPortRows(uint32_t stepIndex) {
        if (stepIndex >= mSteps.size()) {
            return;
        }
        RogueStepEntry& step = mSteps.back();
        size_t index = 0;
        for (size_t i = 0; i < step.ports.Size(); ++i) {
            RoguePortEntry& entry = step.ports[i];
            const bool hasRow = entry.rowCount != 0 && index < step.firstRows.Size();
            entry.firstRow = hasRow ? mRows.Data() + step.firstRows[index++] : nullptr;
        }
    }

    // The rows of every step, in the order they were added.
    const Row* Rows() const { return mRows.Data(); }
    size_t RowCount() const { return mRows.Size(); }
    size_t RowCapacity() const { return mRows.Capacity(); }
    size_t PortCapacity() const { return mSteps.empty() ? 0 : mSteps.back().ports.Capacity(); }

private:
    struct RogueStepEntry {
        GrowableArray<RoguePortEntry> ports;
        GrowableArray<uint32_t> firstRows;
    };

    GrowableArray<Row> mRows;
    std::list<RogueStepEntry> mSteps;
};

} // namespace RillwayApi
