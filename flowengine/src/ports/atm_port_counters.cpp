// The ATM port's measurements and conversions: histogram and packet records read in chunks, the
// wire sizes and offered loads of its flows in cells, its error counters report, its transmit and
// receive totals, and loads given in percent, bit rates or frames per second as percent of what
// its VCs carry.
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/text_log.h"
#include "flows/flow.h"
#include "ports/atm_port.h"
#include "ports/ethernet_counters_report.h"
#include "ports/port_records.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

namespace RillwayApi {

namespace {

// Bytes one histogram read carries at most; packet records go 125 to a read.
constexpr uint32_t kHistogramChunkBytes = 1536;
constexpr uint32_t kPacketRecordsPerRead = 125;

// ATM cells: 48 payload bytes in 53-byte cells; the AAL5 trailer is 8 bytes.
constexpr uint32_t kCellPayload = 48;
constexpr uint32_t kCellHeader = 5;
constexpr uint32_t kAal5Trailer = 8;
constexpr uint32_t kCellRoundUp = 55; // trailer plus 47: (L + 55) / 48 cells
constexpr uint64_t kLineBitsPerCellRow = 27;
constexpr uint64_t kCellsPerRow = 26;
constexpr double kBitsPerCellLine = 11448.0; // 27 x 424
constexpr double kBitsPerCell = 424.0;
constexpr double kLineCellRateOc12 = 1412830.0;
constexpr double kLineCellRateOc3 = 353207.0;
constexpr double kLoadTolerance = 0.00001;
constexpr double kNoOfferedLoad = -1.0;

enum LoadUnit : int32_t {
    kUnitPercent = 0,
    kUnitMbps = 1,
    kUnitKbps = 2,
    kUnitBps = 3,
    kUnitFramesPerSecond = 4,
};
constexpr int32_t kLoadNegative = -1;
constexpr int32_t kLoadUnknownUnit = -2;
constexpr int32_t kLoadBeyondLine = -3;
constexpr int32_t kLoadBeyondVcs = -4;

uint32_t CellsOf(uint32_t frameLength) {
    return (frameLength + kAal5Trailer + kCellPayload - 1) / kCellPayload;
}

uint64_t HighLow(uint32_t high, uint32_t low) { return uint64_t{high} << 32 | low; }

ETHExtendedCounterInfo ReadExtended(const RW_CPort& port, const char* callText) {
    ETHExtendedCounterInfo extendedCounters{};
    ChassisCall(callText, [&] {
        return HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, &extendedCounters,
                              sizeof extendedCounters, port.Hub(), port.Slot(), port.Port());
    });
    return extendedCounters;
}

} // namespace

// ----- histogram and packet records -----

void CAtmPort::ReportCollected(uint64_t count, const char* what) {
    const std::string text = std::to_string(count) + what + mName;
    MessageLog().WriteText(text).WriteText("\n");
    PostStatusMessage(kStatusText, text);
}

void CAtmPort::ReadRecordChunks(uint8_t* buffer, size_t bufferSize, int32_t type,
                                uint32_t recordSize, uint32_t count, uint32_t perRead,
                                const char* what, bool reportRest, const char* fullText,
                                const char* restText) {
    if (recordSize == 0 || uint64_t{recordSize} * count > bufferSize) {
        RaiseFlowError("Internal Error: " + std::to_string(count) + " records of " +
                           std::to_string(recordSize) + " bytes do not fit the buffer of Port " +
                           mName,
                       kSeverityError, kErrorInternal, true);
        return;
    }
    const uint32_t fullChunks = count / perRead;
    const uint32_t rest = count % perRead;
    const auto readAt = [&](uint32_t first, uint32_t records, const char* callText) {
        uint8_t* p = buffer + size_t{first} * recordSize;
        const auto bytes = static_cast<int32_t>(size_t{records} * recordSize);
        ChassisCall(callText, [&] {
            return HTGetStructure(type, static_cast<int32_t>(first), static_cast<int32_t>(records),
                                  0, p, bytes, mHub, mSlot, mPort);
        });
    };
    for (uint32_t j = 0; j < fullChunks; ++j) {
        readAt(j * perRead, perRead, fullText);
        ReportCollected(uint64_t{j + 1} * perRead, what);
    }
    if (rest != 0) {
        if (!StopRequested()) {
            readAt(fullChunks * perRead, rest, restText);
        }
        if (reportRest) {
            ReportCollected(uint64_t{fullChunks} * perRead + rest, what);
        }
    }
}

void CAtmPort::ReadHistogramRecords(void* buffer, size_t bufferSize, int32_t type,
                                    int32_t recordSize, int32_t count) {
    if (recordSize <= 0 || count < 0) {
        RaiseFlowError("Internal Error: histogram records of " + std::to_string(recordSize) +
                           " bytes cannot be read from Port " + mName,
                       kSeverityError, kErrorInternal, true);
        return;
    }
    const auto size = static_cast<uint32_t>(recordSize);
    // A record larger than one read's bytes goes one to a read.
    const uint32_t perRead = std::max<uint32_t>(kHistogramChunkBytes / size, 1);
    ReadRecordChunks(static_cast<uint8_t*>(buffer), bufferSize, type, size,
                     static_cast<uint32_t>(count), perRead,
                     " histograms have been collected from Port ", true,
                     "HTGetStructure(type, i*data_cnt, data_cnt, 0, p, chunk_size, Hub(), Slot(), "
                     "Port())",
                     "HTGetStructure(type, i*data_cnt, rem, 0, p, rem*size, Hub(), Slot(), "
                     "Port())");
}

void CAtmPort::ReadPacketRecords(void* buffer, size_t bufferSize, int32_t type, int32_t recordSize,
                                 int32_t count) {
    if (recordSize <= 0 || count < 0) {
        RaiseFlowError("Internal Error: packet records of " + std::to_string(recordSize) +
                           " bytes cannot be read from Port " + mName,
                       kSeverityError, kErrorInternal, true);
        return;
    }
    ReadRecordChunks(static_cast<uint8_t*>(buffer), bufferSize, type,
                     static_cast<uint32_t>(recordSize), static_cast<uint32_t>(count),
                     kPacketRecordsPerRead, " Packets have been collected for port: ", false,
                     "HTGetStructure(type, i*grab_cnt, grab_cnt, 0, (void*)(p+i*size*grab_cnt), "
                     "grab_cnt*size, mHub, mSlot, mPort)",
                     "HTGetStructure(type, i*grab_cnt, rem, 0, (void*)(p+i*size*grab_cnt), "
                     "rem*size, mHub, mSlot, mPort)");
}

// ----- frame sizes and offered loads -----

void CAtmPort::RoundFlowFrameLengths() {
    for (CFlow* flow : mTxFlows) {
        const uint32_t length = flow->FrameLength();
        flow->SetWireSize(length + kAal5Trailer + kCellHeader * CellsOf(length));
    }
}

void CAtmPort::ComputeOfferedLoads() {
    CTestCore* test = CurrentTest();
    if (test == nullptr || test->OfferedLoadFlag() == 0) {
        return;
    }
    double durationMs = test->Duration();
    if (durationMs == 0) {
        durationMs =
            static_cast<double>(static_cast<uint64_t>(std::max(0.0, test->DurationValue())));
    }
    if (durationMs == 0) {
        durationMs = 1;
    }
    const double seconds = durationMs * 0.001;
    uint64_t sum = 0;
    double lastRate = 0.0;
    for (CFlow* flow : mTxFlows) {
        const uint64_t frames = test->FlowTxCount(flow);
        const AtmVc* vc = VcOf(flow);
        const uint64_t speed = vc != nullptr ? vc->speed : 0;
        lastRate = static_cast<double>(speed / kLineBitsPerCellRow * kCellsPerRow);
        const uint32_t length = flow->FrameLength();
        const uint64_t bits =
            uint64_t{length + kCellHeader * CellsOf(length) + kAal5Trailer} * frames * 8;
        flow->SetLoadShare(lastRate > 0.0 ? static_cast<double>(bits) / (seconds * lastRate) * 100.0
                                          : kNoOfferedLoad);
        sum += bits;
    }
    // The port's load refers to the last transmit flow's VC; without one it is unknown.
    mOfferedLoad =
        lastRate > 0.0 ? static_cast<double>(sum) / (seconds * lastRate) * 100.0 : kNoOfferedLoad;
}

// ----- counters -----

bool CAtmPort::WriteCountersReport(std::array<uint8_t, 92>& record, int32_t iteration,
                                   std::ostream* report) {
    const ErrorCounterReads reads = ReadErrorCounters(mSpeed, mHub, mSlot, mPort);
    const HTCountStructure& cs = reads.basic;
    if (cs.Collision == 0 && cs.CRC == 0 && cs.OverSize == 0 && cs.UnderSize == 0 &&
        cs.Align == 0 && reads.ipChecksum == 0 && reads.dataIntegrity == 0) {
        return false;
    }
    if (report != nullptr && report->good()) {
        if (report->tellp() == std::streampos(0)) {
            WriteCountersHeader(*report, EthernetCounterColumns(), EthernetCountersRuleLength());
        }
        uint64_t transmitted = 0;
        uint64_t signatureSum = 0;
        bool signatureInForce = true;
        for (CFlow* flow : mRxFlows) {
            RW_CPort* sender = flow->TxPort();
            if (sender == nullptr) {
                signatureInForce = false;
                continue;
            }
            HTCountStructure tcs{};
            ChassisCall("HTGetCounters(&tcs, hub, slot, port)", [&] {
                return HTGetCounters(&tcs, static_cast<int32_t>(sender->Hub()),
                                     static_cast<int32_t>(sender->Slot()),
                                     static_cast<int32_t>(sender->Port()));
            });
            transmitted += tcs.XmtPkt;
            if (!signatureInForce) {
                continue;
            }
            if (sender->IsDelta110Card()) {
                const ETHExtendedCounterInfo extended = ReadExtended(
                    *sender, "HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, "
                             "&extendedCounters, sizeof(ETHExtendedCounterInfo), hub, slot, port)");
                signatureSum += HighLow(extended.txFramesHigh, extended.txFramesLow);
            } else {
                signatureInForce = false;
            }
        }
        std::string receivedSignature = "N/A";
        if (IsDelta110Card()) {
            const ETHExtendedCounterInfo extended = ReadExtended(
                *this, "HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, &extendedCounters, "
                       "sizeof(ETHExtendedCounterInfo), mHub, mSlot, mPort)");
            receivedSignature =
                std::to_string(HighLow(extended.rxFramesHigh, extended.rxFramesLow));
        }
        WriteCountersRow(
            *report, iteration, mHub, mSlot, mPort,
            {std::to_string(transmitted), signatureInForce ? std::to_string(signatureSum) : "N/A",
             std::to_string(cs.RcvPkt), receivedSignature, std::to_string(cs.Collision),
             std::to_string(cs.CRC), std::to_string(cs.OverSize), std::to_string(cs.UnderSize),
             std::to_string(cs.Align), std::to_string(reads.ipChecksum),
             std::to_string(reads.dataIntegrity)});
    }
    PortErrorCounts counts{};
    counts.iteration = iteration;
    counts.hub = static_cast<int16_t>(mHub);
    counts.slot = static_cast<int16_t>(mSlot);
    counts.port = static_cast<int16_t>(mPort);
    counts.crcErrors = cs.CRC;
    counts.undersize = cs.UnderSize;
    counts.oversize = cs.OverSize;
    counts.alignmentErrors = cs.Align;
    counts.collisions = cs.Collision;
    counts.ipChecksumErrors = reads.ipChecksum;
    counts.dataIntegrityErrors = reads.dataIntegrity;
    StorePortErrorCounts(record, counts);
    return true;
}

bool CAtmPort::ReadCounters(uint64_t& transmitted, uint64_t& received) {
    transmitted = 0;
    received = 0;
    if (!IsGigaloftCard()) {
        return RW_CPort::ReadCounters(transmitted, received);
    }
    const ETHExtendedCounterInfo extended =
        ReadExtended(*this, "HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, "
                            "static_cast<void*>(&extendedCounters), "
                            "sizeof(ETHExtendedCounterInfo), mHub, mSlot, mPort)");
    transmitted = HighLow(extended.txFramesHigh, extended.txFramesLow);
    received = HighLow(extended.rxFramesHigh, extended.rxFramesLow);
    return transmitted != 0 || received != 0;
}

// ----- load conversion -----

int32_t CAtmPort::ConvertLoadInPlace(double& value, int32_t unit) {
    int32_t code = 0;
    double checked = 0.0;
    double lineCells = 0.0;
    if (mTxStreamCount == 0) {
        value = 0.0;
    } else if (value < 0) {
        code = kLoadNegative;
    } else if (unit < kUnitPercent || unit > kUnitFramesPerSecond) {
        // The unit is a 16-bit code from 0 to 4; a negative one is as unknown as one above 4.
        code = kLoadUnknownUnit;
        checked = value;
    } else {
        if (unit == kUnitMbps) {
            value *= 1000000.0;
        } else if (unit == kUnitKbps) {
            value *= 1000.0;
        }
        checked = value;
        lineCells = mSpeed == kAtmSpeedOc12 ? kLineCellRateOc12 : kLineCellRateOc3;
        double vcCells = 0.0;  // S0: cells per second of the VCs that send
        double vcFrames = 0.0; // S4: frames per second of the VCs that send
        for (const auto& vc : mVcs) {
            if (vc->txFlows.empty()) {
                continue;
            }
            vcCells += static_cast<double>(vc->speed) / kBitsPerCellLine * kCellsPerRow;
            uint64_t cells = 0;
            for (CFlow* flow : vc->txFlows) {
                cells += uint64_t{(flow->FrameLength() + kCellRoundUp) / kCellPayload} *
                         flow->StreamCount();
            }
            const uint64_t average = cells / vc->txFlows.size();
            if (average != 0) {
                const uint64_t cellRate =
                    static_cast<uint64_t>(static_cast<double>(vc->speed) / kBitsPerCellLine) *
                    kCellsPerRow;
                vcFrames += static_cast<double>(cellRate / average);
            }
        }
        value = 0.0;
        if (unit == kUnitPercent) {
            if (vcCells > 0.0) {
                value = (checked * 0.01 * lineCells) / vcCells * 100.0;
            }
        } else if (unit == kUnitFramesPerSecond) {
            const double frames = std::floor(vcFrames);
            if (frames > 0.0) {
                value = checked / frames * 100.0;
            }
        } else {
            const double bits = std::floor(vcCells * kBitsPerCell);
            if (bits > 0.0) {
                value = (checked * kCellsPerRow / kLineBitsPerCellRow) / bits * 100.0;
            }
        }
    }
    if (unit == kUnitPercent && checked > 100.0) {
        return kLoadBeyondLine;
    }
    if (unit >= kUnitMbps && unit <= kUnitBps &&
        lineCells * kBitsPerCell < checked * kCellsPerRow / kLineBitsPerCellRow) {
        return kLoadBeyondLine;
    }
    if (value > 100.0 + kLoadTolerance) {
        return kLoadBeyondVcs;
    }
    return code;
}

double CAtmPort::ConvertLoad(double value, int32_t unit) {
    const int32_t status = ConvertLoadInPlace(value, unit);
    return status != 0 ? status : value;
}

bool CAtmPort::IsLoadAbove100(double value, int32_t unit) {
    ConvertLoadInPlace(value, unit);
    return value > 100.0;
}

} // namespace RillwayApi
