// The Ethernet port's error counters report after each iteration, its transmit and receive
// totals, and its check of a random inter-frame gap.
#include "ports/ethernet_counters_report.h"

#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "flows/flow.h"
#include "ports/ethernet_line.h"
#include "ports/ethernet_port.h"
#include "ports/port_records.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <memory>
#include <ostream>
#include <string>

namespace RillwayApi {

namespace {

constexpr uint32_t kEnhancedModeAt10Mb = 1;
constexpr uint32_t kEnhancedModeOther = 3;
constexpr uint32_t kErrorCounterMask = 0x6000;
// Within the values of the enhanced record (bytes 196 and 200 of the record).
constexpr size_t kDataIntegrityValue = (196 - offsetof(HTEnhancedCountStructure, values)) / 4;
constexpr size_t kIpChecksumValue = (200 - offsetof(HTEnhancedCountStructure, values)) / 4;

// The totals of the older cards: selection 1 of mode 3 with mask 16; transmitted at byte 20,
// received at byte 80.
constexpr uint32_t kTotalsMode = 3;
constexpr uint32_t kTotalsSelector = 1;
constexpr uint32_t kTotalsMask = 16;
constexpr size_t kTotalsTransmittedValue = (20 - offsetof(HTEnhancedCountStructure, values)) / 4;
constexpr size_t kTotalsReceivedValue = (80 - offsetof(HTEnhancedCountStructure, values)) / 4;

constexpr uint32_t kMultiCounterRequest = 1;
// 64-bit totals of the multi-counter record, high half first: transmitted at byte 24, received
// at byte 32.
constexpr size_t kMultiTransmittedAt = 24;
constexpr size_t kMultiReceivedAt = 32;

constexpr int kAddressWidth = 10;
constexpr int kColumnWidth = 25;
constexpr size_t kEthernetRuleLength = 295;
constexpr size_t kWanPhyRuleLength = 320;

uint64_t HighLow(uint32_t high, uint32_t low) { return uint64_t{high} << 32 | low; }

uint64_t HighLowAt(const void* record, size_t offset) {
    uint32_t halves[2];
    std::memcpy(halves, static_cast<const uint8_t*>(record) + offset, sizeof halves);
    return HighLow(halves[0], halves[1]);
}

constexpr int32_t kTotalsCards[] = {23, 24};
constexpr int32_t kTotalsSubModel = 440;
constexpr int32_t kSignatureTotalsCards[] = {32, 38, 40, 68, 9876};

bool CardIn(const int32_t* first, const int32_t* last, int32_t code) {
    return std::find(first, last, code) != last;
}

} // namespace

// ----- the report's text -----

void WriteCountersHeader(std::ostream& out, const std::vector<const char*>& columns,
                         size_t ruleLength) {
    out << std::left << std::setfill(' ');
    out << std::setw(kAddressWidth) << "Iteration" << std::setw(kAddressWidth) << "H:S:P";
    for (const char* column : columns) {
        out << std::setw(kColumnWidth) << column;
    }
    out << '\n' << std::string(ruleLength, '=') << "\n\n";
}

void WriteCountersRow(std::ostream& out, int32_t iteration, uint32_t hub, uint32_t slot,
                      uint32_t port, const std::vector<std::string>& values) {
    out << std::left << std::setfill(' ');
    out << std::setw(kAddressWidth) << iteration;
    out << std::setw(kAddressWidth)
        << (std::to_string(hub) + ":" + std::to_string(slot) + ":" + std::to_string(port));
    for (const std::string& value : values) {
        out << std::setw(kColumnWidth) << value;
    }
    out << '\n' << std::flush;
}

const std::vector<const char*>& EthernetCounterColumns() {
    static const std::vector<const char*> columns = {"Transmitted",  "Transmitted(Signature)",
                                                     "Received",     "Received(Signature)",
                                                     "Collisions",   "CRC",
                                                     "Oversize",     "Undersized",
                                                     "Alignment",    "IPChecksum",
                                                     "DataIntegrity"};
    return columns;
}

const std::vector<const char*>& WanPhyCounterColumns() {
    static const std::vector<const char*> columns = {"Transmitted", "Transmitted(Signature)",
                                                     "Received",    "Received(Signature)",
                                                     "Collisions",  "SectionBip",
                                                     "PathBip",     "LineBip",
                                                     "LineFebe",    "PathFebe",
                                                     "IPChecksum",  "DataIntegrity"};
    return columns;
}

size_t EthernetCountersRuleLength() { return kEthernetRuleLength; }
size_t WanPhyCountersRuleLength() { return kWanPhyRuleLength; }

void StorePortErrorCounts(PortErrorRecord& record, const PortErrorCounts& counts) {
    static_assert(sizeof(PortErrorCounts) == kPortErrorRecordSize);
    std::memcpy(record.data(), &counts, sizeof counts);
}

// ----- reads -----

ErrorCounterReads ReadErrorCounters(int32_t speed, uint32_t hub, uint32_t slot, uint32_t port) {
    ErrorCounterReads reads{};
    ChassisCall("HTGetCounters(&cs, mHub, mSlot, mPort)", [&] {
        return HTGetCounters(&reads.basic, static_cast<int32_t>(hub), static_cast<int32_t>(slot),
                             static_cast<int32_t>(port));
    });
    HTEnhancedCountStructure rcst{};
    rcst.portType = speed == kSpeed10Mb ? kEnhancedModeAt10Mb : kEnhancedModeOther;
    rcst.mask2 = kErrorCounterMask;
    const int32_t result = ChassisCall("HTGetEnhancedCounters(&rcst, mHub, mSlot, mPort)", [&] {
        return HTGetEnhancedCounters(&rcst, static_cast<int32_t>(hub), static_cast<int32_t>(slot),
                                     static_cast<int32_t>(port));
    });
    if (result >= 0) {
        reads.dataIntegrity = rcst.values[kDataIntegrityValue];
        reads.ipChecksum = rcst.values[kIpChecksumValue];
    }
    return reads;
}

uint64_t SumTransmittedOfSenders(const std::vector<CFlow*>& rxFlows, bool& lastCountsSignature,
                                 uint64_t& signatureSum) {
    uint64_t sum = 0;
    signatureSum = 0;
    lastCountsSignature = false;
    for (CFlow* flow : rxFlows) {
        RW_CPort* sender = flow->TxPort();
        if (sender == nullptr) {
            lastCountsSignature = false;
            continue;
        }
        int64_t count = sender->ExtendedCounter();
        if (count == -1) {
            count = sender->ReadExtendedCounter();
        }
        const auto term = static_cast<uint64_t>(count);
        sum += term;
        lastCountsSignature = sender->IsDelta110Card();
        if (lastCountsSignature) {
            signatureSum += term;
        }
    }
    return sum;
}

// ----- CEthernetPort -----

bool CEthernetPort::WriteCountersReport(PortErrorRecord& record, int32_t iteration,
                                        std::ostream* report) {
    const ErrorCounterReads reads = ReadErrorCounters(mSpeed, mHub, mSlot, mPort);
    const HTCountStructure& cs = reads.basic;
    if (cs.Collision == 0 && cs.CRC == 0 && cs.OverSize == 0 && cs.UnderSize == 0 &&
        cs.Align == 0 && reads.ipChecksum == 0 && reads.dataIntegrity == 0) {
        return false;
    }
    if (report != nullptr && report->good()) {
        if (report->tellp() == std::streampos(0)) {
            WriteCountersHeader(*report, EthernetCounterColumns(), kEthernetRuleLength);
        }
        bool lastCountsSignature = false;
        uint64_t signatureSum = 0;
        const uint64_t transmitted =
            SumTransmittedOfSenders(mRxFlows, lastCountsSignature, signatureSum);
        std::string receivedSignature = "N/A";
        if (IsDelta110Card()) {
            ETHExtendedCounterInfo extendedCounters{};
            ChassisCall("HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, &extendedCounters, "
                        "sizeof(ETHExtendedCounterInfo), mHub, mSlot, mPort)",
                        [&] {
                            return HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0,
                                                  &extendedCounters, sizeof extendedCounters, mHub,
                                                  mSlot, mPort);
                        });
            receivedSignature = std::to_string(
                HighLow(extendedCounters.rxFramesHigh, extendedCounters.rxFramesLow));
        }
        WriteCountersRow(
            *report, iteration, mHub, mSlot, mPort,
            {std::to_string(transmitted),
             lastCountsSignature ? std::to_string(signatureSum) : "N/A", std::to_string(cs.RcvPkt),
             receivedSignature, std::to_string(cs.Collision), std::to_string(cs.CRC),
             std::to_string(cs.OverSize), std::to_string(cs.UnderSize), std::to_string(cs.Align),
             std::to_string(reads.ipChecksum), std::to_string(reads.dataIntegrity)});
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

bool CEthernetPort::ReadCounters(uint64_t& transmitted, uint64_t& received) {
    transmitted = 0;
    received = 0;
    if (IsGigaloftCard()) {
        // The record is large; it lives on the heap.
        auto multiCounters = std::make_unique<BKMultiCounterInfo>();
        multiCounters->ulSelector[0] = kMultiCounterRequest;
        multiCounters->ulSelector[1] = kMultiCounterRequest;
        ChassisCall("HTGetStructure(BK_MULTI_COUNTER_INFO, 0, 0, 0, "
                    "static_cast<void*>(&multiCounters), sizeof(BKMultiCounterInfo), mHub, mSlot, "
                    "mPort)",
                    [&] {
                        return HTGetStructure(BK_MULTI_COUNTER_INFO, 0, 0, 0, multiCounters.get(),
                                              sizeof(BKMultiCounterInfo), mHub, mSlot, mPort);
                    });
        transmitted = HighLowAt(multiCounters.get(), kMultiTransmittedAt);
        received = HighLowAt(multiCounters.get(), kMultiReceivedAt);
    } else if (CardIn(std::begin(kTotalsCards), std::end(kTotalsCards), mCardType) ||
               mSubModel == kTotalsSubModel) {
        // Read once, outside the call frame.
        HTEnhancedCountStructure totals{};
        totals.portType = kTotalsMode;
        totals.mask1 = kTotalsSelector;
        totals.mask2 = kTotalsMask;
        HTGetEnhancedCounters(&totals, static_cast<int32_t>(mHub), static_cast<int32_t>(mSlot),
                              static_cast<int32_t>(mPort));
        transmitted = totals.values[kTotalsTransmittedValue];
        received = totals.values[kTotalsReceivedValue];
    } else if (CardIn(std::begin(kSignatureTotalsCards), std::end(kSignatureTotalsCards),
                      mCardType)) {
        ETHExtendedCounterInfo extendedCounters{};
        ChassisCall("HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, "
                    "static_cast<void*>(&extendedCounters), sizeof(ETHExtendedCounterInfo), "
                    "mHub, mSlot, mPort)",
                    [&] {
                        return HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, &extendedCounters,
                                              sizeof extendedCounters, mHub, mSlot, mPort);
                    });
        transmitted = HighLow(extendedCounters.txFramesHigh, extendedCounters.txFramesLow);
        received = HighLow(extendedCounters.rxFramesHigh, extendedCounters.rxFramesLow);
    } else {
        return RW_CPort::ReadCounters(transmitted, received);
    }
    return transmitted != 0 || received != 0;
}

void CEthernetPort::ValidateLoad(const CustomLoadCell& cell) {
    RW_CPort::ValidateLoad(cell);
    if (cell.load != kRandomGapLoad) {
        return;
    }
    uint32_t minimum = 0;
    uint32_t maximum = 0;
    const RandomLoadBlock range = cell.randomLoad ? *cell.randomLoad : RandomLoadBlock{};
    switch (range.third) {
    case kGapUnitBits:
        minimum = range.first;
        maximum = range.second;
        break;
    case kGapUnitBytes:
        minimum = range.first * kBitsPerByte;
        maximum = range.second * kBitsPerByte;
        break;
    default:
        RaiseFlowError("Application Error: Unsupported random interframe gap units", kSeverityError,
                       kErrorInternal, true);
        break;
    }
    const std::string prefix =
        "Application Error: for random interframe gap configuration structure of  the port " +
        mName;
    if (minimum > maximum) {
        RaiseFlowError(prefix + " minimum boundary is greater than upper boundary.", kSeverityError,
                       kErrorConfiguration, true);
    } else if (minimum < kMinimumGapBits) {
        RaiseFlowError(prefix + " minimum boundary is less than 96 Ethernet bits.", kSeverityError,
                       kErrorConfiguration, true);
    }
}

} // namespace RillwayApi
