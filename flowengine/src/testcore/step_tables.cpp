// The test's step tables: the frame-length automation values, the custom frame-size and load
// tables with their random cells, the per-step rate lists and the custom frame contents, copied
// from the caller's set-up record so that nothing points into it afterwards.
#include "core/flow_errors.h"
#include "flows/flow.h"
#include "ports/port_base.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace RillwayApi {

namespace {

constexpr char kOutOfMemory[] = "Out of memory";
constexpr char kIllegalRateListIndex[] = " Internal error: Illegal index number for flow: ";

std::shared_ptr<const RandomLoadBlock> CopyRandomLoad(const void* block) {
    if (block == nullptr) {
        return nullptr;
    }
    // The caller's block is 10 packed bytes: uint32 at 0, uint32 at 4, uint16 at 8.
    const auto* bytes = static_cast<const uint8_t*>(block);
    RandomLoadBlock copy;
    std::memcpy(&copy.first, bytes, sizeof copy.first);
    std::memcpy(&copy.second, bytes + 4, sizeof copy.second);
    std::memcpy(&copy.third, bytes + 8, sizeof copy.third);
    return std::make_shared<const RandomLoadBlock>(copy);
}

std::shared_ptr<const RandomLengthRange> CopyRandomRange(const uint32_t* range) {
    if (range == nullptr) {
        return nullptr;
    }
    return std::make_shared<const RandomLengthRange>(RandomLengthRange{range[0], range[1]});
}

// The cell count of row r; a row without cells or counts has none.
uint32_t CellCount(const uint32_t* counts, uint32_t r, const void* cells) {
    return counts != nullptr && cells != nullptr ? counts[r] : 0;
}

} // namespace

void CTestCore::LoadStepTables(const FlowStepTables& block) {
    ClearStepTables();
    if (block.automationValues != nullptr && block.automationValueCount > 0) {
        mAutomationValues.assign(block.automationValues,
                                 block.automationValues + block.automationValueCount);
    }
    try {
        if (mCustomLoadTableInUse != 0 && block.loadRows != nullptr) {
            for (uint32_t r = 0; r < block.loadRowCount; ++r) {
                std::vector<CustomLoadCell>& row = mLoadTable.emplace_back();
                const FlowLoadCell* cells = block.loadRows[r];
                const uint32_t cellCount = CellCount(block.loadCellCounts, r, cells);
                for (uint32_t c = 0; c < cellCount; ++c) {
                    CustomLoadCell& cell = row.emplace_back();
                    cell.load = cells[c].load;
                    if (cell.load == kRandomLoadCell) {
                        cell.randomLoad = CopyRandomLoad(cells[c].rateBlock);
                    }
                }
            }
        }
        if (mCustomFrameSizeTableInUse != 0 && block.frameSizeRows != nullptr) {
            for (uint32_t r = 0; r < block.frameSizeRowCount; ++r) {
                std::vector<CustomFrameSizeCell>& row = mFrameSizeTable.emplace_back();
                const FlowFrameSizeCell* cells = block.frameSizeRows[r];
                const uint32_t cellCount = CellCount(block.frameSizeCellCounts, r, cells);
                for (uint32_t c = 0; c < cellCount; ++c) {
                    CustomFrameSizeCell& cell = row.emplace_back();
                    cell.length = cells[c].frameLength;
                    if (cell.length == kRandomLengthCell) {
                        cell.randomRange = CopyRandomRange(cells[c].randomRange);
                    }
                }
            }
        }
    } catch (const std::bad_alloc&) {
        RaiseFlowError(kOutOfMemory, kSeverityError, kErrorProtocol, true);
        return;
    }
    if (block.rateListCount != 0 && block.rateLists != nullptr) {
        mRateLists.resize(block.rateListCount);
        for (uint32_t k = 0; k < block.rateListCount; ++k) {
            const FlowRateList& list = block.rateLists[k];
            if (list.rates != nullptr) {
                mRateLists[k].assign(list.rates, list.rates + list.count);
            }
            mLongestRateList = std::max(mLongestRateList, list.count);
        }
    }
}

void CTestCore::ClearStepTables() {
    mLoadTable.clear();
    mFrameSizeTable.clear();
    mAutomationValues.clear();
    mRateLists.clear();
}

int32_t CTestCore::AssignImixSizes(CFlow* flow, uint32_t k) {
    if (k >= mRateLists.size()) {
        RaiseFlowError(kIllegalRateListIndex + flow->Name(), kSeverityError, kErrorConfiguration,
                       true);
        return 0;
    }
    const std::vector<float>& list = mRateLists[k];
    flow->RateList().assign(list.begin(), list.end());
    return static_cast<int32_t>(list.size());
}

bool CTestCore::PortUsesRandomLoad(const RW_CPort* port) const {
    const int32_t row = port->LoadMode();
    if (mCustomLoadTableInUse == 0 || row < 0 || static_cast<size_t>(row) >= mLoadTable.size()) {
        return false;
    }
    return std::any_of(mLoadTable[row].begin(), mLoadTable[row].end(),
                       [](const CustomLoadCell& cell) { return cell.load == kRandomLoadCell; });
}

void CTestCore::LoadCustomHeaders(const FlowCustomFrames& contents) {
    if (contents.entries == nullptr) {
        return;
    }
    mCustomFrames.assign(contents.count, {});
    for (uint16_t n = 0; n < contents.count; ++n) {
        const FlowCustomFrameEntry& entry = contents.entries[n];
        if (entry.bytes != nullptr) {
            mCustomFrames[n].assign(entry.bytes, entry.bytes + entry.length);
        } else {
            mCustomFrames[n].assign(entry.length, 0);
        }
    }
}

size_t BuildStreamRanges(const std::vector<CFlow*>& flows, std::vector<StreamRange>& out) {
    uint32_t start = 1;
    uint32_t count = 0;
    for (CFlow* flow : flows) {
        const bool covered = !flow->IsIPv6Flow() || FlowUsesIPv6(flow);
        if (covered) {
            count += flow->StreamCount();
            continue;
        }
        if (count > 0) {
            out.push_back({start, count});
        }
        start += count + flow->StreamCount();
        count = 0;
    }
    if (count > 0) {
        out.push_back({start, count});
    }
    return out.size();
}

} // namespace RillwayApi
