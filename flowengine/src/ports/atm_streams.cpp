// The ATM port's streams: their definition, variable fields and binding to the VCs, the frame
// rates of the VCs and the transmit set-up that programs each VC's bursts for the load.
#include "api/error_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "flows/flow.h"
#include "ports/atm_port.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <sstream>
#include <string>

namespace RillwayApi {

namespace {

constexpr int32_t kFirstAtmCard = 59;
constexpr int32_t kLastAtmCard = 62;
constexpr uint64_t kBitsPerCellLine = 11448;
constexpr uint64_t kCellsPerRow = 26;
// Cells of a frame with its 8-byte trailer, rounded up: (L + 8 + 47) / 48.
constexpr uint32_t kCellRoundUp = 55;
constexpr uint32_t kCellPayload = 48;
constexpr uint32_t kCellHeader = 5;
constexpr size_t kListedSlowVcs = 7;
constexpr uint32_t kVcIndexField = 47;
constexpr uint32_t kCellByteField = 48;
constexpr size_t kLastErrorSize = 260;
constexpr size_t kLastErrorTextAt = 4;

// Bytes of encapsulation each frame carries on a VC of the encapsulation.
uint32_t EncapsulationOverhead(uint8_t encapsulation) {
    switch (encapsulation) {
    case kAtmEncapLlcRouted:
        return 8;
    case kAtmEncapVcMuxBridged:
        return 2;
    case kAtmEncapLlcBridged:
        return 10;
    default:
        return 0;
    }
}

double TestDurationMs(const CTestCore* test) {
    if (test == nullptr) {
        return 1.0;
    }
    if (test->Duration() != 0) {
        return test->Duration();
    }
    const auto value = static_cast<uint64_t>(std::max(0.0, test->DurationValue()));
    return value != 0 ? static_cast<double>(value) : 1.0;
}

} // namespace

void CAtmPort::ComputeVcFrameRates() {
    for (const auto& vc : mVcs) {
        vc->frameRatePerStream = 0;
        if (vc->txFlows.empty()) {
            continue;
        }
        uint64_t cellsPerRound = 0;
        for (CFlow* flow : vc->txFlows) {
            const uint32_t cells = (flow->FrameLength() + kCellRoundUp) / kCellPayload;
            const uint32_t overhead = !flow->IsMulticastFlow() || vc->HasCustomHeader()
                                          ? EncapsulationOverhead(vc->entry.encapsulation)
                                          : 0;
            flow->SetHeaderOverhead(static_cast<int16_t>(overhead + kCellHeader * cells));
            cellsPerRound += uint64_t{cells} * flow->StreamCount();
        }
        if (cellsPerRound != 0) {
            vc->frameRatePerStream = vc->speed / kBitsPerCellLine * kCellsPerRow / cellsPerRound;
        }
    }
}

void CAtmPort::DefineStreams() {
    if (mTxStreamCount == 0) {
        return;
    }
    uint32_t index = 1;
    for (CFlow* flow : mTxFlows) {
        flow->DefineStreams(index);
        index += flow->StreamCount();
        ThrowIfStopRequested();
    }
    ApplyVfds();
}

void CAtmPort::ApplyVfds() {
    if (mCardType < kFirstAtmCard || mCardType > kLastAtmCard) {
        return;
    }
    uint32_t index = 1;
    for (CFlow* flow : mTxFlows) {
        const auto idx = static_cast<int32_t>(index);
        index += flow->StreamCount();
        if (flow->VariableCount() == 0 && flow->SecondVariableCount() == 0) {
            continue;
        }
        BKVFD vfd1{};
        BKVFD vfd2{};
        uint8_t first = 0;
        uint8_t second = 0;
        flow->BuildCyclicVfds(&vfd1, &first, &vfd2, &second);
        if (first != 0) {
            ChassisCall("HTSetStructure(L3_MOD_VFD, idx, 0, 0, (void*)&vfd1, sizeof(BKVFD), "
                        "Hub(), Slot(), Port())",
                        [&] {
                            return HTSetStructure(L3_MOD_VFD, idx, 0, 0, &vfd1, sizeof vfd1, mHub,
                                                  mSlot, mPort);
                        });
        }
        if (second != 0) {
            ChassisCall("HTSetStructure(L3_MOD_VFD, idx, 0, 0, (void*)&vfd2, sizeof(BKVFD), "
                        "Hub(), Slot(), Port())",
                        [&] {
                            return HTSetStructure(L3_MOD_VFD, idx, 0, 0, &vfd2, sizeof vfd2, mHub,
                                                  mSlot, mPort);
                        });
        }
    }
}

void CAtmPort::ModifyStreams() {
    std::vector<uint32_t> vcIndexes;
    std::vector<uint32_t> cellBytes;
    for (CFlow* flow : mTxFlows) {
        vcIndexes.insert(vcIndexes.end(), flow->StreamCount(),
                         static_cast<uint32_t>(flow->VcIndex()));
        cellBytes.insert(cellBytes.end(), flow->StreamCount(), flow->CellLossPriority());
    }
    const auto count = static_cast<uint32_t>(vcIndexes.size());
    if (count == 0) {
        return;
    }
    std::unique_ptr<Layer3ModifyStreamArray> arr(new (std::nothrow) Layer3ModifyStreamArray);
    if (!arr) {
        RaiseFlowError("Internal Error: no memory for the stream array of Port " + mName,
                       kSeverityError, kErrorMemory, true);
        return;
    }
    const auto send = [&](uint32_t field, const std::vector<uint32_t>& values) {
        // A card array holds at most 8192 values: longer lists go in pieces.
        for (const StreamRange& piece : StreamArrayPieces(1, count)) {
            *arr = Layer3ModifyStreamArray{};
            arr->ulIndex = piece.first;
            arr->ulCount = piece.count;
            arr->ulField = field;
            arr->ulFieldCount = piece.count;
            arr->ulFieldRepeat = 1;
            std::copy_n(values.begin() + (piece.first - 1), piece.count, arr->ulData);
            ChassisCall("HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, &arr, "
                        "sizeof(Layer3ModifyStreamArray), mHub, mSlot, mPort)",
                        [&] {
                            return HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, arr.get(),
                                                  sizeof(Layer3ModifyStreamArray), mHub, mSlot,
                                                  mPort);
                        });
        }
    };
    send(kVcIndexField, vcIndexes);
    send(kCellByteField, cellBytes);
}

bool CAtmPort::SetupVcBursts(size_t index) {
    AtmVc& vc = *mVcs[index];
    mVcDurations[index] = 0.0;
    const auto rate =
        static_cast<uint64_t>(mLoad * 0.01 * static_cast<double>(vc.frameRatePerStream));
    if (rate == 0) {
        return false;
    }
    uint64_t streams = 0;
    for (CFlow* flow : vc.txFlows) {
        streams += flow->StreamCount();
    }
    // A burst count of 0 would leave nothing to divide by: one frame per burst instead.
    const uint64_t burstCount = std::max<uint32_t>(vc.entry.burstCount, 1);
    uint64_t multiBursts = 0;
    if (mFrameCount == 0) {
        const auto frames = static_cast<uint64_t>(TestDurationMs(CurrentTest()) * 0.001 *
                                                  static_cast<double>(rate));
        multiBursts = frames / burstCount * streams;
    } else {
        const uint64_t packets = mFrameCount;
        if (streams != 0) {
            mVcDurations[index] = static_cast<double>(packets) / static_cast<double>(streams) *
                                  1000.0 / static_cast<double>(rate);
        }
        if (packets % burstCount != 0) {
            std::ostringstream text;
            text << "Illegal packet count for port " << mName << "\n"
                 << "The packet count needs to be a multiple of Burst Count multiplied by Burst "
                    "Size";
            RaiseStreamError(text, kSeverityError, kErrorConfiguration);
        }
        multiBursts = packets / burstCount;
    }
    ATVC atmVC{};
    const auto vcIdx = static_cast<int32_t>(index);
    ChassisCall("HTGetStructure(AT_VC_INFO, vcIdx, 0, 0, (void*)&atmVC, sizeof(ATVC), mHub, "
                "mSlot, mPort)",
                [&] {
                    return HTGetStructure(AT_VC_INFO, vcIdx, 0, 0, &atmVC, sizeof atmVC, mHub,
                                          mSlot, mPort);
                });
    if (StopRequested()) {
        return true;
    }
    atmVC.ulMburstCount = static_cast<uint32_t>(multiBursts);
    ChassisCall("HTSetStructure(AT_VC_MODIFY, vcIdx, 0, 0, (void*)&atmVC, sizeof(ATVC), mHub, "
                "mSlot, mPort)",
                [&] {
                    return HTSetStructure(AT_VC_MODIFY, vcIdx, 0, 0, &atmVC, sizeof atmVC, mHub,
                                          mSlot, mPort);
                });
    return true;
}

void CAtmPort::SetupTransmit(int32_t /*mode*/) {
    if (mVcRatesReady == 0) {
        mVcRatesReady = 1;
        ComputeVcFrameRates();
    }
    mVcDurations.assign(mVcs.size(), 0.0);
    size_t slowVcs = 0;
    std::ostringstream notice;
    for (size_t i = 0; i < mVcs.size(); ++i) {
        if (SetupVcBursts(i) || mVcs[i]->txFlows.empty()) {
            continue;
        }
        if (slowVcs < kListedSlowVcs) {
            notice << "VC (" << mVcs[i]->entry.vpi << "/" << mVcs[i]->entry.vci << ")"
                   << " on port: " << mName << "\n";
        }
        ++slowVcs;
    }
    if (slowVcs != 0) {
        if (slowVcs > kListedSlowVcs) {
            notice << "and " << slowVcs - kListedSlowVcs << " other addtional VC's ";
        }
        notice << (slowVcs == 1 ? "has " : "have ") << "frame rate of less than one.\n"
               << "No frames would be transmitted from these VC's.\n\n"
               << "Do you want to continue running the test?\n";
        RaiseConfigError(notice);
    }
    if (mFrameCount != 0 && !mVcDurations.empty()) {
        mFrameDurationMs = *std::max_element(mVcDurations.begin(), mVcDurations.end());
    }
    uint32_t index = 1;
    for (CFlow* flow : mTxFlows) {
        const AtmVc* vc = VcOf(flow);
        const uint32_t streams = flow->StreamCount();
        if (vc != nullptr) {
            const auto rate =
                static_cast<uint64_t>(mLoad * 0.01 * static_cast<double>(vc->frameRatePerStream));
            double bytes = 0.0;
            for (CFlow* other : vc->txFlows) {
                bytes += static_cast<double>(other->FrameLength()) * other->StreamCount();
            }
            const double own = static_cast<double>(flow->FrameLength()) * streams;
            flow->SetLoadShare(bytes > 0.0 ? own * mLoad / bytes : 0.0);
            flow->WriteStreamExtension(static_cast<double>(rate), index);
        }
        index += streams;
    }
    ThrowIfStopRequested();
    if (HTSetCommand(BK_COMMIT_CONFIG, 0, 0, 0, nullptr, static_cast<int32_t>(mHub),
                     static_cast<int32_t>(mSlot), static_cast<int32_t>(mPort)) < 0) {
        uint8_t entry[kLastErrorSize] = {};
        BKGetLastError(entry);
        entry[kLastErrorSize - 1] = 0;
        RaiseFlowError(std::string("Configure Commit Error : ") +
                           reinterpret_cast<const char*>(entry + kLastErrorTextAt),
                       kSeverityError, kErrorConfiguration, true);
    }
}

} // namespace RillwayApi
