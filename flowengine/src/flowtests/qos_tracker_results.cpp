#include "flowtests/qos_tracker_results.h"

#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "flows/flow.h"
#include "flowtests/row_cursor.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <sstream>
#include <string>

namespace RillwayApi {

namespace {

constexpr char kQosMemoryAllocationError[] = "Memory Allocation Error! \n ";
constexpr double kMsPerSecond = 1000.0;
constexpr double kBitsPerByte = 8.0;
constexpr double kPercent = 100.0;
constexpr char kFirstLine[] = "%-20s, %-15s, %-15s, %-20s, %-15s, %-35s, %-15s, %-35s, %-15s, "
                              "%-30s, %-30s, %-30s, %-30s, %-30s\n";
constexpr char kFurtherLine[] = "%-20s, %-15s, %-15s, %-20s, %-15s, %-35s, %-15s, %-35s, %-15s, "
                                "%-30s, %-30s, %-30s, %-30s,%-30s\n";

// Per key: transmitted and received frames.
struct KeyCounts {
    uint64_t transmitted = 0;
    uint64_t received = 0;
};

// A group's bit rate per key: a key first seen takes the flow's value; seen again it adds it
// until a flow without a fixed length was met, and is -1 from then on.
class GroupBitRates {
public:
    void StartFlow(bool fixedLength) { mVariableMet = mVariableMet || !fixedLength; }
    void Add(uint32_t key, double value) {
        const auto [at, inserted] = mRates.try_emplace(key, value);
        if (!inserted) {
            at->second = mVariableMet ? kResultRateNa : at->second + value;
        }
    }
    double Of(uint32_t key) const {
        const auto found = mRates.find(key);
        return found != mRates.end() ? found->second : 0.0;
    }

private:
    std::map<uint32_t, double> mRates;
    bool mVariableMet = false;
};

// The flow's frame length less its CRC and header adjustment.
double AdjustedLength(CFlow& flow) {
    return static_cast<double>(static_cast<int64_t>(flow.FrameLength()) - flow.CrcAdjustment() -
                               flow.HeaderOverhead());
}

std::string KeyText(uint32_t key) { return FormatReportUnsigned(static_cast<int32_t>(key)); }

std::string SignedText(int64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%-15lld", static_cast<long long>(value));
    return text;
}

} // namespace

void CQoSTrackerDatabase::RaiseAllocationFailure() {
    RaiseFlowError(kQosMemoryAllocationError, kSeverityError, kErrorResultCollection, true);
}

bool CQoSTrackerDatabase::GiveArrays(tagQoSTrackerResult& row, uint32_t n) {
    auto arrays = std::unique_ptr<RowArrays>(new (std::nothrow) RowArrays);
    if (!arrays) {
        return false;
    }
    try {
        arrays->txFrames.assign(n, 0);
        arrays->rxFrames.assign(n, 0);
        for (auto* rates : {&arrays->txFrameRate, &arrays->txBitRate, &arrays->txShare,
                            &arrays->rxFrameRate, &arrays->rxBitRate, &arrays->rxShare}) {
            rates->assign(n, 0.0);
        }
        arrays->delta.assign(n, 0);
        arrays->keys.assign(n, 0);
        mArrays.push_back(std::move(arrays));
    } catch (const std::bad_alloc&) {
        return false;
    }
    RowArrays& a = *mArrays.back();
    row.mTxFrames = a.txFrames.data();
    row.mTxFrameRate = a.txFrameRate.data();
    row.mTxBitRate = a.txBitRate.data();
    row.mTxShare = a.txShare.data();
    row.mRxFrames = a.rxFrames.data();
    row.mRxFrameRate = a.rxFrameRate.data();
    row.mRxBitRate = a.rxBitRate.data();
    row.mRxShare = a.rxShare.data();
    row.mDelta = a.delta.data();
    row.mKeys = a.keys.data();
    row.mKeyCount = n;
    return true;
}

uint64_t QosRateDurationMs(const CTestCore& test) {
    if (test.Duration() != 0) {
        return test.Duration();
    }
    const double value = test.DurationValue();
    return value >= 1.0 ? static_cast<uint64_t>(value) : 1;
}

void FlowTransmittedByKey(const CTestCore& test, CFlow& flow, std::map<uint32_t, uint64_t>& byKey) {
    const StreamCountTable& counters = test.TxCountMap();
    uint64_t total = 0;
    for (const uint32_t id : flow.StreamIds()) {
        const auto found = counters.find(id);
        if (found == counters.end()) {
            RaiseFlowError("Unknown Stream ID " + std::to_string(id), kSeverityError,
                           kErrorResultCollection, true);
            continue;
        }
        total += found->second;
    }
    SpreadOverKeys(byKey, total, flow.FieldValues());
}

void CQoSTrackerResult::Init() {
    CResult::Init();
    mKeyed = 0;
    mReceivedByKey.clear();
}

void CQoSTrackerResult::Accumulate(const CResult& other) {
    CResult::Accumulate(other);
    const auto* tracked = dynamic_cast<const CQoSTrackerResult*>(&other);
    if (tracked == nullptr) {
        return;
    }
    mKeyed = tracked->mKeyed;
    for (const auto& [key, count] : tracked->mReceivedByKey) {
        mReceivedByKey[key] += count;
    }
}

void CQoSTrackerResult::FirstKeyRecord(uint32_t id, uint64_t received, const QosKeyLayout& layout) {
    mKeyed = 1;
    mStreamId = layout.StreamIndex(id);
    mReceivedByKey.Insert(layout.Key(id), received);
}

void CQoSTrackerResult::AddKeyRecord(uint32_t id, uint64_t received, const QosKeyLayout& layout) {
    const uint32_t key = layout.Key(id);
    if (!mReceivedByKey.Insert(key, received)) {
        std::ostringstream text;
        text << "Internal error: Duplicate Stream/Key Combination "
             << "(" << layout.StreamIndex(id) << ":" << key << ").";
        RaiseStreamError(text, kSeverityError, kErrorResultCollection);
    }
}

void CQoSTrackerResult::WriteRow(std::FILE* reportFile, const char* /*text*/) {
    CTestCore* test = CurrentTest();
    auto* database =
        test != nullptr ? dynamic_cast<CQoSTrackerDatabase*>(test->ReportDatabase()) : nullptr;
    if (database == nullptr) {
        return;
    }
    const double seconds = static_cast<double>(QosRateDurationMs(*test)) / kMsPerSecond;

    // 1. Transmitted frames by key; a group's bit rates per key.
    std::map<uint32_t, uint64_t> transmitted;
    GroupBitRates groupTxBits;
    GroupBitRates groupRxBits;
    auto* flow =
        mKind == kResultKindFlow ? static_cast<CFlow*>(const_cast<void*>(mOwner)) : nullptr;
    if (mKind == kResultKindGroup && mOwner != nullptr) {
        auto* group = static_cast<CGroup*>(const_cast<void*>(mOwner));
        for (CFlow* member : group->Flows()) {
            std::map<uint32_t, uint64_t> own;
            FlowTransmittedByKey(*test, *member, own);
            const bool fixed = member->HasFixedFrameLength();
            groupTxBits.StartFlow(fixed);
            groupRxBits.StartFlow(fixed);
            for (const auto& [key, count] : own) {
                transmitted[key] += count;
                groupTxBits.Add(key, fixed ? static_cast<double>(count) / seconds *
                                                 member->FrameLength() * kBitsPerByte
                                           : kResultRateNa);
            }
            for (const FlowStreamResult& stream : member->Results()) {
                const auto* result = dynamic_cast<const CQoSTrackerResult*>(stream.result);
                for (const auto& [key, count] :
                     result != nullptr ? result->mReceivedByKey : decltype(mReceivedByKey){}) {
                    groupRxBits.Add(key, fixed ? static_cast<double>(count) / seconds *
                                                     AdjustedLength(*member) * kBitsPerByte
                                               : kResultRateNa);
                }
            }
        }
    } else if (flow != nullptr) {
        FlowTransmittedByKey(*test, *flow, transmitted);
    }

    // 2. Every key of either side.
    std::map<uint32_t, KeyCounts> merged;
    for (const auto& [key, count] : transmitted) {
        merged[key].transmitted = count;
    }
    for (const auto& [key, count] : mReceivedByKey) {
        merged[key].received = count;
    }

    // 3. The row.
    tagQoSTrackerResult* row = RowCursor<tagQoSTrackerResult>::Next();
    if (row == nullptr) {
        return;
    }
    std::snprintf(row->mName, sizeof row->mName, "%s", mName.c_str());
    row->mOwnerId = mOwnerId;
    row->mOfferedLoad = mOfferedLoad;
    row->mFrameLength = static_cast<uint32_t>(mFrameLength);
    row->mCrcSize = static_cast<uint32_t>(mCrcSize);
    row->mAdjustedLength = static_cast<uint32_t>(mAdjustedLength);
    row->mKeyed = mKeyed;
    if (!database->GiveArrays(*row, static_cast<uint32_t>(merged.size()))) {
        RaiseFlowError(kQosMemoryAllocationError, kSeverityError, kErrorResultCollection, true);
        return;
    }
    const bool fixedFlow = flow != nullptr && flow->HasFixedFrameLength();
    uint64_t txTotal = 0;
    uint64_t rxTotal = 0;
    size_t i = 0;
    for (const auto& [key, counts] : merged) {
        row->mKeys[i] = key;
        row->mTxFrames[i] = counts.transmitted;
        row->mRxFrames[i] = counts.received;
        row->mTxFrameRate[i] = static_cast<double>(counts.transmitted) / seconds;
        row->mRxFrameRate[i] = static_cast<double>(counts.received) / seconds;
        if (mKind == kResultKindGroup) {
            row->mTxBitRate[i] = groupTxBits.Of(key);
            row->mRxBitRate[i] = groupRxBits.Of(key);
        } else {
            row->mTxBitRate[i] = fixedFlow
                                     ? flow->FrameLength() * row->mTxFrameRate[i] * kBitsPerByte
                                     : kResultRateNa;
            row->mRxBitRate[i] =
                fixedFlow ? mAdjustedLength * row->mRxFrameRate[i] * kBitsPerByte : kResultRateNa;
        }
        row->mDelta[i] = static_cast<int64_t>(counts.received - counts.transmitted);
        txTotal += counts.transmitted;
        rxTotal += counts.received;
        ++i;
    }
    for (i = 0; i < merged.size(); ++i) {
        // A zero total gives no number, which prints as "N/A".
        row->mTxShare[i] =
            static_cast<double>(row->mTxFrames[i]) / static_cast<double>(txTotal) * kPercent;
        row->mRxShare[i] =
            static_cast<double>(row->mRxFrames[i]) / static_cast<double>(rxTotal) * kPercent;
    }

    // 4. The lines.
    if (reportFile == nullptr) {
        return;
    }
    const std::string na = "N/A";
    const auto shareText = [](double share) {
        return std::isnan(share) ? std::string("N/A") : FormatReportDouble(share);
    };
    const std::string lead[4] = {mName, FormatReportUnsigned(mFrameLength),
                                 FormatReportUnsigned(mCrcSize), FormatReportDouble(mOfferedLoad)};
    if (merged.empty()) {
        std::fprintf(reportFile, kFirstLine, lead[0].c_str(), lead[1].c_str(), lead[2].c_str(),
                     lead[3].c_str(), "", "", "", "", "", "", "", "", "", "");
        return;
    }
    const bool keyed = mKeyed == 1;
    for (i = 0; i < merged.size(); ++i) {
        const std::string cells[10] = {KeyText(row->mKeys[i]),
                                       FormatReportU64(row->mTxFrames[i]),
                                       shareText(row->mTxShare[i]),
                                       keyed ? FormatReportU64(row->mRxFrames[i]) : na,
                                       keyed ? shareText(row->mRxShare[i]) : na,
                                       keyed ? SignedText(row->mDelta[i]) : na,
                                       FormatReportDouble(row->mTxFrameRate[i]),
                                       FormatReportDouble(row->mTxBitRate[i]),
                                       keyed ? FormatReportDouble(row->mRxFrameRate[i]) : na,
                                       keyed ? FormatReportDouble(row->mRxBitRate[i]) : na};
        const bool first = i == 0;
        std::fprintf(reportFile, first ? kFirstLine : kFurtherLine, first ? lead[0].c_str() : " ",
                     first ? lead[1].c_str() : " ", first ? lead[2].c_str() : " ",
                     first ? lead[3].c_str() : " ", cells[0].c_str(), cells[1].c_str(),
                     cells[2].c_str(), cells[3].c_str(), cells[4].c_str(), cells[5].c_str(),
                     cells[6].c_str(), cells[7].c_str(), cells[8].c_str(), cells[9].c_str());
    }
}

} // namespace RillwayApi
