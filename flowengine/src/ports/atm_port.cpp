// The ATM port's configuration from the record, its checks, its description in the test log,
// its line rate and the binding of the flows to their VCs.
#include "ports/atm_port.h"

#include "core/flow_errors.h"
#include "core/text_log.h"
#include "flows/flow.h"
#include "testcore/object_factories.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace RillwayApi {

namespace {

constexpr uint32_t kAtmMaxTxStreams = 8191;
constexpr uint32_t kBitsPerKbit = 1000;
constexpr double kOc12LineRate = 622080000.0;
constexpr double kOc3LineRate = 155520000.0;
constexpr int32_t kFirstAtmCard = 59;
constexpr int32_t kLastAtmCard = 62;
constexpr int32_t kOc3OnlyLastCard = 60;
constexpr int32_t kSpeedOc3 = 0;
constexpr uint8_t kScramblingOff = 0;
constexpr uint8_t kScramblingPayload = 2;
constexpr size_t kUniqueVpCheckFrom = 64;
constexpr size_t kMostUniqueVps = 63;
constexpr uint8_t kPathSignalLabelAtm = 19;
constexpr uint32_t kFullPrefix = 32;
constexpr size_t kDescribeRule = 86;
constexpr uint8_t kCustomHeaderLength = 10;
constexpr uint8_t kAcceptedEncapsulations[] = {kAtmEncapVcMuxRouted, kAtmEncapVcMuxBridged,
                                               kAtmEncapLlcRouted, kAtmEncapLlcBridged};

// Error injection codes and their texts.
struct InjectionText {
    uint32_t code;
    const char* text;
};
constexpr InjectionText kInjectionTexts[] = {
    {0, "No Error Injection"},  {1, "Cell HEC Alarm"},      {2, "Path RDI Alarm"},
    {4, "Path AIS Alarm"},      {8, "Path BIP Alarm"},      {16, "Line RDI Alarm"},
    {32, "Line AIS Alarm"},     {64, "Line BIP Alarm"},     {128, "Section LOS Alarm"},
    {256, "Section LOF Alarm"}, {512, "Section BIP Alarm"},
};
constexpr const char* kHecHandlingTexts[] = {"Pass", "Discard", "Correct"};

// The port flags a receive flow sets by its type code, on LLC-routed VCs and on the others.
struct RxFlowFlags {
    int32_t flowType;
    uint32_t llcRouted;
    uint32_t other;
};
constexpr RxFlowFlags kRxFlowFlags[] = {
    {kFlowAtmIp, 8, 1},
    {kFlowAtmUdp, 32, 4},
    {kFlowAtmTcp, 16, 2},
    {kFlowCustomFrame, 144, 128},
};

void RaiseCheck(const std::ostringstream& text) {
    RaiseFlowError(text.str(), kSeverityError, kErrorConfiguration, true);
}

std::array<uint8_t, 4> PrefixMask(uint32_t prefix) {
    std::array<uint8_t, 4> mask{};
    const uint32_t bits = prefix >= kFullPrefix ? 0xFFFFFFFFU : ~(0xFFFFFFFFU >> prefix);
    for (size_t i = 0; i < mask.size(); ++i) {
        mask[i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
    }
    return mask;
}

bool InVcNetwork(const uint8_t* address, const AtmVcEntry& entry) {
    const std::array<uint8_t, 4> mask = PrefixMask(entry.prefixLength);
    for (size_t i = 0; i < mask.size(); ++i) {
        if ((address[i] & mask[i]) != (entry.address[i] & mask[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

CAtmPort::CAtmPort() = default;
CAtmPort::~CAtmPort() = default;

void CAtmPort::Configure(FlowPortRecord* record) {
    RW_CPort::Configure(record);
    mMaxTxStreams = kAtmMaxTxStreams;
    const FlowAtmPortPart& atm = record->medium.atm;
    mFramingMode = atm.framingMode;
    mClockSource = atm.clockSource;
    mCellScrambling = atm.cellScrambling;
    mHecCoset = atm.hecCoset;
    mIdleGfc = atm.idleCellGfc;
    mIdleVpi = atm.idleCellVpi;
    mIdleVci = atm.idleCellVci;
    mIdlePti = atm.idleCellPti;
    mIdleClp = atm.idleCellClp;
    mIdlePayloadByte = atm.idleCellPayload;
    mPathSignalLabel = atm.pathSignalLabel;
    mHecErrorHandling = atm.hecErrorHandling;
    mSonetCountMode = atm.sonetCountMode;
    mInterleaveDepth = atm.vcInterleaveDepth;
    mErrorInjection = atm.errorInjection;

    // The VCs' networks take the place of the record's.
    mNetworks.clear();
    mNetworkCopies.clear();
    mVcs.clear();
    mVcNetworks.assign(atm.vcTable != nullptr ? atm.vcCount : 0, FlowIPv4NetworkEntry{});
    const auto* entries = static_cast<const AtmVcEntry*>(atm.vcTable);
    for (size_t i = 0; i < mVcNetworks.size(); ++i) {
        auto vc = std::make_unique<AtmVc>();
        std::memcpy(&vc->entry, &entries[i], sizeof vc->entry);
        if (mFrameCount != 0) {
            vc->entry.burstCount = record->burstCount;
        }
        if (vc->entry.speed == 0) {
            std::ostringstream text;
            text << "VC(" << vc->entry.vpi << "/" << vc->entry.vci << ") at port (" << mHub << "/"
                 << mSlot << "/" << mPort << ") has 0 speed\n";
            RaiseStreamError(text, kSeverityWarning, kErrorConfiguration);
        }
        vc->speed = uint64_t{vc->entry.speed} * kBitsPerKbit;
        FlowIPv4NetworkEntry& network = mVcNetworks[i];
        const std::array<uint8_t, 4> mask = PrefixMask(vc->entry.prefixLength);
        std::memcpy(network.mask, mask.data(), mask.size());
        std::memcpy(network.address, vc->entry.address, sizeof network.address);
        for (size_t b = 0; b < mask.size(); ++b) {
            network.network[b] = static_cast<uint8_t>(vc->entry.address[b] & mask[b]);
        }
        mVcs.push_back(std::move(vc));
    }
    for (FlowIPv4NetworkEntry& network : mVcNetworks) {
        mNetworks.push_back(&network);
    }
    if (record->randomBackground != 0) {
        mPayloadPattern.SetRandom(true);
    } else {
        mPayloadPattern.SetFromHex(atm.payloadPattern);
    }
}

void CAtmPort::Validate() {
    RW_CPort::Validate();
    if (mCellScrambling != kScramblingOff && mCellScrambling != kScramblingPayload) {
        std::ostringstream text;
        text << "Only cell payload scrambling or no Scrambling is supported at ATM port " << mName
             << ".";
        RaiseCheck(text);
    }
    if (mCardType < kFirstAtmCard || mCardType > kLastAtmCard) {
        std::ostringstream text;
        text << "Card model " << mCardModelName << " is not currently supported.";
        RaiseCheck(text);
    } else if (mCardType <= kOc3OnlyLastCard && mSpeed != kSpeedOc3) {
        std::ostringstream text;
        text << "Please set speed to OC-3 on port " << mName;
        RaiseCheck(text);
    } else if (mCardType > kOc3OnlyLastCard && mSpeed != kSpeedOc3 && mSpeed != kAtmSpeedOc12) {
        std::ostringstream text;
        text << "Please set speed to OC-3/OC-12 on port " << mName;
        RaiseCheck(text);
    }
    CheckUniqueVps();
    double sum = 0.0;
    for (size_t i = 0; i < mVcs.size(); ++i) {
        sum += static_cast<double>(mVcs[i]->speed);
        CheckVc(i);
    }
    const double lineRate = GetLineRate();
    if (lineRate < sum) {
        std::ostringstream text;
        text << "Total VC Rate (" << sum << ") exceeds that supported (" << lineRate << ").";
        RaiseCheck(text);
    }
    const size_t n = mVcs.size();
    if (mInterleaveDepth < n) {
        std::ostringstream text;
        text << "This Interleave Depth(" << mInterleaveDepth << ") is less than"
             << " total VCs (" << n << "), not supported by card now !\n";
        RaiseCheck(text);
        for (const auto& vc : mVcs) {
            if (vc->entry.rateClass != kAtmRateClassUbr) {
                std::ostringstream ubr;
                ubr << "For Interleave Depth(" << mInterleaveDepth << "<" << n
                    << "), all VCs should have UBR rate class. "
                    << "\n"
                    << "VC (" << vc->entry.vpi << "/" << vc->entry.vci << ") is not set to UBR";
                RaiseCheck(ubr);
            }
        }
    }
}

void CAtmPort::CheckVc(size_t index) {
    const AtmVcEntry& entry = mVcs[index]->entry;
    if (entry.vpi == 0 && entry.vci == 0) {
        std::ostringstream text;
        text << "VPI/VCI (" << entry.vpi << "/" << entry.vci << ") can not be used on Port"
             << "( " << mName << " )"
             << "0/0 is reserved for idle cell.";
        RaiseCheck(text);
    }
    if (std::find(std::begin(kAcceptedEncapsulations), std::end(kAcceptedEncapsulations),
                  entry.encapsulation) == std::end(kAcceptedEncapsulations)) {
        std::ostringstream text;
        text << "VPI/VCI (" << entry.vpi << "/" << entry.vci
             << ") cannot support this encapsulation mode"
             << "( " << static_cast<uint32_t>(entry.encapsulation) << " )"
             << " Only supported encapsulations are : VC Muxed Routed, VC Muxed Bridged, LLC "
                "Routed, and LLC Bridged";
        RaiseCheck(text);
    } else if (entry.encapsulation == kAtmEncapLlcBridged && entry.customHeaderLength != 0 &&
               entry.customHeaderLength != kCustomHeaderLength) {
        std::ostringstream text;
        text << "VPI/VCI (" << entry.vpi << "/" << entry.vci << ") support Custom"
             << " Bridged Mode with a 10 bytes-header length."
             << " The length you configured is " << static_cast<uint32_t>(entry.customHeaderLength);
        RaiseCheck(text);
    }
    for (size_t later = index + 1; later < mVcs.size(); ++later) {
        const AtmVcEntry& other = mVcs[later]->entry;
        if (other.vpi == entry.vpi && other.vci == entry.vci) {
            std::ostringstream text;
            text << "VPI/VCI (" << entry.vpi << "/" << entry.vci << ") is duplicated on Port"
                 << "( " << mName << " ).";
            RaiseCheck(text);
        }
    }
}

void CAtmPort::CheckUniqueVps() {
    if (mVcs.size() < kUniqueVpCheckFrom) {
        return;
    }
    std::set<uint16_t> vps;
    for (const auto& vc : mVcs) {
        vps.insert(vc->entry.vpi);
        if (vps.size() > kMostUniqueVps) {
            std::ostringstream text;
            text << "Cannot have more than " << kMostUniqueVps
                 << " unique VP identifiers on ATM port "
                 << "( " << mName << " ) \n"
                 << "Please check ATM settings. ";
            RaiseCheck(text);
            return;
        }
    }
}

CTextLog& CAtmPort::Describe(CTextLog& log) {
    RW_CPort::Describe(log);
    log.WriteText("Framing Mode: ").WriteText(mFramingMode != 0 ? "SDH" : "SONTE").WriteText("\n");
    log.WriteText("Clock Source: ")
        .WriteText(mClockSource != 0 ? "External" : "Internal")
        .WriteText("\n");
    log.WriteText("Cell Scrambling: ").WriteByte(mCellScrambling).WriteText("\n");
    log.WriteText(" HEC Coset : ").WriteText(mHecCoset != 0 ? "On" : "Off").WriteText("\n");
    log.WriteText("Idle Cell GFC/VPI/VCI/PTI/CLP : ").WriteByte(mIdleGfc).WriteText("/");
    log.WriteUnsigned(mIdleVpi).WriteText("/").WriteUnsigned(mIdleVci).WriteText("/");
    log.WriteByte(mIdlePti).WriteText("/").WriteByte(mIdleClp).WriteText("\n");
    log.WriteText("Idle Cell Payload Byte : ").WriteByte(mIdlePayloadByte).WriteText("\n");
    log.WriteText(" Path Signal Label : ")
        .WriteText(mPathSignalLabel == kPathSignalLabelAtm ? "ATM" : "Wrong")
        .WriteText("\n");
    log.WriteText("HEC Error Handling : ")
        .WriteText(mHecErrorHandling < std::size(kHecHandlingTexts)
                       ? kHecHandlingTexts[mHecErrorHandling]
                       : "Wrong HEC Error Handling Mode")
        .WriteText("\n");
    log.WriteText(" SONET Error Count Mode: ")
        .WriteText(mSonetCountMode != 0 ? "Block" : "Individual")
        .WriteText("\n");
    log.WriteText(" VC Interleave Depth : ").WriteUnsigned(mInterleaveDepth).WriteText("\n");
    const auto* injection =
        std::find_if(std::begin(kInjectionTexts), std::end(kInjectionTexts),
                     [this](const InjectionText& row) { return row.code == mErrorInjection; });
    log.WriteText("Error Injection : ")
        .WriteText(injection != std::end(kInjectionTexts) ? injection->text
                                                          : "Wrong Error Injection Mode")
        .WriteText("\n");
    log.WriteText("VPI/VCI GFC/PTI  EncapType  RateClass Speed  CDVT BurstCount").WriteText("\n");
    log.WriteText(std::string(kDescribeRule, '-')).WriteText("\n");
    for (const auto& vc : mVcs) {
        const AtmVcEntry& e = vc->entry;
        log.WriteUnsigned(e.vpi).WriteText("/").WriteUnsigned(e.vci).WriteText("  ");
        log.WriteByte(e.gfc).WriteText("/").WriteByte(e.pti).WriteText("  ");
        log.WriteByte(e.encapsulation).WriteText("  ").WriteByte(e.rateClass).WriteText("  ");
        log.WriteText(std::to_string(vc->speed)).WriteText("  ");
        log.WriteUnsigned(e.cdvt).WriteText("  ").WriteUnsigned(e.burstCount).WriteText("  ");
    }
    return log.WriteText("\n");
}

double CAtmPort::GetLineRate() { return mSpeed == kAtmSpeedOc12 ? kOc12LineRate : kOc3LineRate; }

void CAtmPort::ValidateLoad(const CustomLoadCell& cell) {
    RW_CPort::ValidateLoad(cell);
    if (cell.load == kRandomGapLoad) {
        RaiseFlowError("Random load can not be used with ATM port ( " + mName + " ) \n" +
                           "Please check the port setting. ",
                       kSeverityError, kErrorConfiguration, true);
    }
}

AtmVc* CAtmPort::VcOf(CFlow* flow) {
    const int32_t index = flow->VcIndex();
    return index >= 0 && static_cast<size_t>(index) < mVcs.size() ? mVcs[index].get() : nullptr;
}

void CAtmPort::CheckFlowVcs() {
    for (CFlow* flow : mTxFlows) {
        const auto found = std::find_if(mVcs.begin(), mVcs.end(), [flow](const auto& vc) {
            return vc->entry.vpi == flow->Vpi() && vc->entry.vci == flow->Vci();
        });
        if (found == mVcs.end()) {
            std::ostringstream text;
            text << "VPI/VCI (" << flow->Vpi() << "/" << flow->Vci() << ") for this flow ("
                 << flow->Name() << " ) can't be found in VC table on the port "
                 << "\n"
                 << " Please check the flow setting. ";
            RaiseCheck(text);
            continue;
        }
        flow->SetVcIndex(static_cast<int32_t>(found - mVcs.begin()));
        (*found)->txFlows.push_back(flow);
    }
    for (CFlow* flow : mRxFlows) {
        uint8_t address[4] = {};
        const bool allVcs = flow->IsMulticastFlow();
        const bool hasAddress = allVcs || flow->GetDestinationIp(address);
        const auto found = std::find_if(mVcs.begin(), mVcs.end(), [&](const auto& vc) {
            return allVcs || (hasAddress && InVcNetwork(address, vc->entry));
        });
        if (found == mVcs.end()) {
            std::ostringstream text;
            text << "VPI/VCI (" << flow->Vpi() << "/" << flow->Vci() << ") for this flow ("
                 << flow->Name() << " ) can't be found in VC table on the receiving port."
                 << "\n"
                 << " Please check the flow setting.";
            RaiseCheck(text);
            continue;
        }
        (*found)->rxFlows.push_back(flow);
        const auto* flags = std::find_if(
            std::begin(kRxFlowFlags), std::end(kRxFlowFlags),
            [flow](const RxFlowFlags& row) { return row.flowType == flow->FlowType(); });
        if (flags != std::end(kRxFlowFlags)) {
            SetPortFlag((*found)->entry.encapsulation == kAtmEncapLlcRouted ? flags->llcRouted
                                                                            : flags->other);
        }
    }
}

namespace {

RW_CPort* CreateAtmPort() { return new CAtmPort; }

// The factory creates this class for the ATM port type.
const bool kAtmPortInstalled = [] {
    InstallPortClass(kFlowPortAtm, CreateAtmPort);
    return true;
}();

} // namespace

} // namespace RillwayApi
