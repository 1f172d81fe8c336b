// Frame-length automation and the custom frame-size table: new lengths for streams that are
// already defined, written into each port's stream array without redefining the streams.
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "flows/flow.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <string>

namespace RillwayApi {

namespace {

constexpr uint16_t kOwnLengthOption = 8;
constexpr uint32_t kWanWarningStep = 1;

// The ports whose streams must be off while their lengths change, and which recompute their
// rates afterwards.
bool RecomputesRates(RW_CPort& port) {
    return port.IsDelta160FamilyCard() || port.IsLegacyPosCard();
}

bool DisablesStreams(RW_CPort& port) { return RecomputesRates(port) || port.UsesRatesPerFlow(); }

void RaiseWanWarning(const RW_CPort& port, const char* what) {
    RaiseFlowError("WAN card " + port.Name() + " does not support " + what + ",\n" +
                       "test will continue, but the frame size is the same as the one in first "
                       "iteration.",
                   kSeverityWarning, kErrorConfiguration, true);
}

// The flow's first stream index on its port (the low 16 bits of its first id).
uint32_t FirstStreamIndex(const CFlow* flow) {
    return flow->StreamIds().empty() ? 0 : flow->StreamIds().front() & 0xFFFFu;
}

} // namespace

const CustomFrameSizeCell* CTestCore::FrameSizeCell(const CFlow& flow) const {
    const uint32_t row = flow.FrameSizeTableIndex();
    if (row >= mFrameSizeTable.size() || mLoadStepIndex >= mFrameSizeTable[row].size()) {
        return nullptr;
    }
    return &mFrameSizeTable[row][mLoadStepIndex];
}

void CTestCore::WriteStreamLengths(RW_CPort& port, const std::vector<StreamRange>& runs,
                                   const std::vector<uint32_t>& lengths) {
    for (const StreamRange& run : runs) {
        // A run longer than one array goes in pieces.
        for (const StreamRange& piece : StreamArrayPieces(run.first, run.count)) {
            Layer3ModifyStreamArray arr{};
            arr.ulIndex = piece.first;
            arr.ulCount = piece.count;
            arr.ulField = L3MS_FIELD_FRAMELEN;
            arr.ulFieldCount = piece.count;
            arr.ulFieldRepeat = 1;
            const size_t from = std::min<size_t>(piece.first - 1, lengths.size());
            const size_t to = std::min<size_t>(from + piece.count, lengths.size());
            std::copy(lengths.begin() + static_cast<std::ptrdiff_t>(from),
                      lengths.begin() + static_cast<std::ptrdiff_t>(to), arr.ulData);
            ChassisCall("HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, &arr, "
                        "sizeof(Layer3ModifyStreamArray), (*pit)->Hub(), (*pit)->Slot(), "
                        "(*pit)->Port())",
                        [&] {
                            return HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, &arr,
                                                  sizeof(Layer3ModifyStreamArray), port.Hub(),
                                                  port.Slot(), port.Port());
                        });
        }
    }
}

void CTestCore::ModifyFrameLengths(uint32_t value) {
    const bool excludeCrc = LengthsExcludeCrc();
    bool wanWarned = false;
    for (const auto& owned : FlowList::Instance()) {
        CFlow* flow = owned.get();
        uint32_t length = value;
        uint8_t random = 0;
        if (flow->TxPort() != nullptr && flow->TxPort()->IsWanPort()) {
            if (mFrameSizeIndex == 1 && !wanWarned) {
                wanWarned = true;
                RaiseWanWarning(*flow->TxPort(), "frame length automation");
            }
            length = mAutomationValues.empty() ? value : mAutomationValues.front();
        } else if (value == 0) {
            const CustomFrameSizeCell* cell = FrameSizeCell(*flow);
            if (cell == nullptr || cell->length != kRandomLengthCell || !cell->randomRange) {
                // Only a random cell gives a length for the automation value 0.
                RaiseFlowError("Illegal frame length is found in Flow: " + flow->Name() + "\n",
                               kSeverityError, kErrorOutOfRange, true);
                continue;
            }
            length = cell->randomRange->maximum;
            random = 1;
        }
        if (!flow->ExemptFromLengthChanges()) {
            flow->SetFrameLength(excludeCrc ? length : length - flow->GetCrcSize(), random);
        }
    }

    for (const auto& owned : PortSet::Instance().Ports()) {
        RW_CPort& port = *owned;
        if (DisablesStreams(port)) {
            port.SetAllTxStreamsState(false);
        }
        // Every stream's length, by the flow that owns it.
        std::vector<uint32_t> lengths;
        for (CFlow* flow : port.TxFlows()) {
            const uint32_t length = flow->HasOption(kOwnLengthOption) ? flow->FrameLength()
                                    : excludeCrc                      ? value
                                                                      : value - flow->GetCrcSize();
            lengths.insert(lengths.end(), flow->StreamCount(), length);
        }
        std::vector<StreamRange> runs;
        BuildStreamRanges(port.TxFlows(), runs);
        WriteStreamLengths(port, runs, lengths);
        if (RecomputesRates(port)) {
            port.SetStreamRates();
            port.SetAllTxStreamsState(true);
        }
    }
}

std::optional<uint32_t> CTestCore::CustomFrameSizeForStep(CFlow* flow, bool& wanWarned) {
    if (!flow->IsActive()) {
        RaiseFlowError("The flow " + flow->Name() +
                           " doesn't have active streams associated with it.",
                       kSeverityError, kErrorInternal, true);
        return std::nullopt;
    }
    RW_CPort* port = flow->TxPort();
    const bool wan = port != nullptr && port->IsWanPort();
    const CustomFrameSizeCell* cell = FrameSizeCell(*flow);
    uint32_t length = flow->FrameLength();
    uint8_t random = 0;
    if (flow->HasFixedSize()) {
        if (mCustomFrameSizeTableInUse != 0) {
            if (wan) {
                if (mLoadStepIndex == kWanWarningStep && !wanWarned) {
                    wanWarned = true;
                    RaiseWanWarning(*port, "custom frame sizes");
                }
                const uint32_t row = flow->FrameSizeTableIndex();
                if (row < mFrameSizeTable.size() && !mFrameSizeTable[row].empty()) {
                    length = mFrameSizeTable[row].front().length;
                }
            } else if (cell != nullptr) {
                length = cell->length;
            }
        }
    } else if (cell != nullptr) {
        length = cell->length;
        if (cell->length == kRandomLengthCell && cell->randomRange) {
            const RandomLengthRange& range = *cell->randomRange;
            // The mean, rounded up when the bounds differ.
            length = range.minimum == range.maximum
                         ? range.maximum
                         : static_cast<uint32_t>((uint64_t{range.minimum} + range.maximum + 1) / 2);
            random = 1;
            if (port != nullptr) {
                port->AddRandomLengthRange(
                    {static_cast<int16_t>(range.minimum), static_cast<int16_t>(range.maximum)});
            }
        }
    }
    if (!LengthsExcludeCrc()) {
        length -= flow->GetCrcSize();
    }
    flow->ValidatePacketLength(length);
    if (!flow->ExemptFromLengthChanges()) {
        flow->SetFrameLength(length, random);
    }
    return length;
}

void CTestCore::ApplyCustomFrameSizes(RW_CPort* port) {
    if (port == nullptr || port->TxFlows().empty()) {
        return;
    }
    if (DisablesStreams(*port)) {
        port->SetAllTxStreamsState(false);
    }
    std::vector<CFlow*> ordered = port->TxFlows();
    std::stable_sort(ordered.begin(), ordered.end(), [](const CFlow* a, const CFlow* b) {
        return FirstStreamIndex(a) < FirstStreamIndex(b);
    });
    bool wanWarned = false;
    std::vector<uint32_t> lengths;
    for (CFlow* flow : ordered) {
        if (const std::optional<uint32_t> length = CustomFrameSizeForStep(flow, wanWarned)) {
            lengths.insert(lengths.end(), flow->StreamCount(), *length);
        }
    }
    const uint32_t count = static_cast<uint32_t>(lengths.size());
    WriteStreamLengths(*port, {{count == 0 ? 0U : 1U, count}}, lengths);
}

} // namespace RillwayApi
