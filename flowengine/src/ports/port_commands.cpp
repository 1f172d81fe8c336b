// The port base's plain commands, its readers of counters, rates and histogram records, the PPP
// records built from the port record's PPP settings, and the binding to the test's load.
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/text_log.h"
#include "ports/port_base.h"
#include "ports/port_records.h"
#include "testcore/load_observers.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>

namespace RillwayApi {

namespace {

constexpr uint8_t kTimestampClock40MHz = 1;
constexpr uint8_t kDefaultStreamLength = 64;
constexpr int32_t kStatusProgress = 2;
constexpr uint32_t kMultiCounterRequest = 1;

// Card model codes whose rates come with the basic counter record besides the Gigaloft cards.
constexpr int32_t kCounterRateCards[] = {23, 24, 40, 68};
constexpr int32_t kWanRateCard = 34;

// PPP defaults.
constexpr uint16_t kPppWeWish = 1;
constexpr uint16_t kPppWeCan = 1;
constexpr uint8_t kPppChapAlgorithm = 5;
constexpr uint16_t kPppMru = 1500;
constexpr uint16_t kPppMaxFailure = 5;
constexpr uint16_t kPppMaxConfigure = 10;
constexpr uint16_t kPppMaxTerminate = 2;
constexpr uint16_t kPppRestartTimer = 3;
constexpr uint16_t kPppRetryCount = 1;
constexpr uint8_t kPppDefaultPeerAddress = 1;
constexpr uint32_t kPppMagicNumberOn = 2;
constexpr uint16_t kPppMagicNumberOption = 0x80;
constexpr uint16_t kPppPap = 16;
constexpr uint16_t kPppChap = 32;
constexpr uint16_t kPppPapBit = 0x10;
constexpr uint16_t kPppChapBit = 0x20;
constexpr uint8_t kLinkLocalInterfaceTail[] = {0xDE, 0xAD, 0xBE, 0xEF};
constexpr size_t kPppNameSize = 32;

uint64_t HighLow(uint32_t high, uint32_t low) { return uint64_t{high} << 32 | low; }

// The authentication bit of a setting: 16 PAP, 32 CHAP, anything else none.
uint16_t AuthenticationBit(uint16_t setting) {
    switch (setting) {
    case kPppPap:
        return kPppPapBit;
    case kPppChap:
        return kPppChapBit;
    default:
        return 0;
    }
}

void FillCredential(uint8_t (&field)[kPppNameSize]) {
    std::memset(field, 0, sizeof field);
    const std::string& credential = FlowOptions().DefaultPppCredential;
    std::memcpy(field, credential.data(), std::min(credential.size(), sizeof field - 1));
}

void CopyName(uint8_t (&field)[kPppNameSize], const char (&setting)[kPppNameSize]) {
    std::memcpy(field, setting, sizeof field);
}

// The session fields both PPP records share, at their defaults.
template <typename Record> void DefaultSession(Record& cfg) {
    cfg.ulpppCount = 1;
    cfg.uipppWeWish = kPppWeWish;
    cfg.uipppWeMust = 0;
    cfg.uipppWeCan = kPppWeCan;
    cfg.ucpppEnablePPP = 1;
    cfg.ucpppCHAPAlgo = kPppChapAlgorithm;
    cfg.uipppMRU = kPppMru;
    cfg.uipppMaxFailure = kPppMaxFailure;
    cfg.uipppMaxConfigure = kPppMaxConfigure;
    cfg.uipppMaxTerminate = kPppMaxTerminate;
    cfg.ulpppMagicNumber = 0;
    FillCredential(cfg.ucpppOurID);
    FillCredential(cfg.ucpppOurPW);
    FillCredential(cfg.ucpppPeerID);
    FillCredential(cfg.ucpppPeerPW);
    std::fill(std::begin(cfg.ucpppPeerIPAddr), std::end(cfg.ucpppPeerIPAddr),
              kPppDefaultPeerAddress);
    cfg.uipppRestartTimer = kPppRestartTimer;
    cfg.uipppRetryCount = kPppRetryCount;
}

template <typename Record> void SetMagicNumber(Record& cfg) {
    cfg.ulpppMagicNumber = kPppMagicNumberOn;
    cfg.uipppWeWish |= kPppMagicNumberOption;
    cfg.uipppWeCan |= kPppMagicNumberOption;
}

// The settings both builders take alike: CHAP algorithm, the four limits, authentication,
// the names and passwords, restart timer and retry count.
template <typename Record> void ApplySessionSettings(Record& cfg, const FlowPppSettings& settings) {
    cfg.ucpppCHAPAlgo = settings.chapAlgorithm;
    cfg.uipppMRU = settings.mru;
    cfg.uipppMaxFailure = settings.maxFailures;
    cfg.uipppMaxConfigure = settings.maxConfigureRequests;
    cfg.uipppMaxTerminate = settings.maxTerminateRequests;
    const uint16_t own = AuthenticationBit(settings.ownAuthentication);
    cfg.uipppWeMust |= own;
    cfg.uipppWeWish |= own;
    cfg.uipppWeCan |= AuthenticationBit(settings.peerAuthentication);
    CopyName(cfg.ucpppOurID, settings.ownUserName);
    CopyName(cfg.ucpppOurPW, settings.ownPassword);
    CopyName(cfg.ucpppPeerID, settings.peerUserName);
    CopyName(cfg.ucpppPeerPW, settings.peerPassword);
    cfg.uipppRestartTimer = settings.restartTimer;
    cfg.uipppRetryCount = settings.retryCount;
}

template <typename Record> void ApplyAddressSettings(Record& cfg, const FlowPppSettings& settings) {
    cfg.ucpppNegotiateIPAddr = settings.negotiateIpAddress != 0 ? 1 : 0;
    std::memcpy(cfg.ucpppOurIPAddr, settings.ownIpAddress, sizeof cfg.ucpppOurIPAddr);
    std::memcpy(cfg.ucpppPeerIPAddr, settings.peerIpAddress, sizeof cfg.ucpppPeerIPAddr);
}

} // namespace

// ----- port commands -----

void RW_CPort::ConfigureTimestampClock() {
    if (!UsesClock40MHz()) {
        return;
    }
    BKHWConfig hwCfg{};
    hwCfg.ucTimestampClockSource = kTimestampClock40MHz;
    ChassisCall(
        "HTSetStructure(BK_HW_CONFIG, 0, 0, 0, &hwCfg, sizeof(BKHWConfig), mHub, mSlot, mPort)",
        [&] {
            return HTSetStructure(BK_HW_CONFIG, 0, 0, 0, &hwCfg, sizeof(BKHWConfig), mHub, mSlot,
                                  mPort);
        });
}

void RW_CPort::ClearPort() {
    ChassisCall("HTClearPort(mHub, mSlot, mPort)", [&] { return HTClearPort(mHub, mSlot, mPort); });
}

void RW_CPort::ClearStreams() {
    ChassisCall("HTSetStructure(L3_DEFINE_IP_STREAM, 0, 0, 0, NULL, sizeof(StreamTarnbox), mHub, "
                "mSlot, mPort)",
                [&] {
                    return HTSetStructure(L3_DEFINE_IP_STREAM, 0, 0, 0, nullptr,
                                          sizeof(StreamTarnbox), mHub, mSlot, mPort);
                });
}

void RW_CPort::DefineDefaultStream() {
    StreamIP m{};
    m.ucActive = 0;
    m.ucProtocolType = STREAM_PROTOCOL_IP;
    m.uiFrameLength = kDefaultStreamLength;
    ChassisCall(
        "HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, &m, sizeof(StreamIP), mHub, mSlot, mPort)",
        [&] {
            return HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, &m, sizeof(StreamIP), mHub, mSlot,
                                  mPort);
        });
}

void RW_CPort::ResetPort() {
    ChassisCall("HTResetPort(RESET_FULL, mHub, mSlot, mPort)",
                [&] { return HTResetPort(RESET_FULL, mHub, mSlot, mPort); });
}

// ----- histograms -----

uint32_t RW_CPort::GetHistogramRecordCount() {
    if (StopRequested()) {
        return 0;
    }
    Layer3HistActiveTest test{};
    ChassisCall("HTGetStructure(L3_HIST_ACTIVE_TEST_INFO, 0, 0, 0, &test, sizeof(test), mHub, "
                "mSlot, mPort)",
                [&] {
                    return HTGetStructure(L3_HIST_ACTIVE_TEST_INFO, 0, 0, 0, &test, sizeof(test),
                                          mHub, mSlot, mPort);
                });
    return test.ulRecords;
}

// Reads the records into the buffer when they fit it, then reports the count collected.
void RW_CPort::ReadRecords(void* buffer, size_t bufferSize, int32_t type, int32_t recordSize,
                           int32_t count, const char* what) {
    if (!StopRequested()) {
        const int64_t size = int64_t{recordSize} * count;
        if (recordSize < 0 || count < 0 || static_cast<uint64_t>(size) > bufferSize ||
            size > std::numeric_limits<int32_t>::max()) {
            RaiseFlowError("Internal Error: " + std::to_string(count) + " records of " +
                               std::to_string(recordSize) +
                               " bytes do not fit the buffer of Port " + mName,
                           kSeverityError, kErrorInternal, true);
        } else {
            ChassisCall("HTGetStructure(type, 0, 0, 0, p, size * cnt, Hub(), Slot(), Port())", [&] {
                return HTGetStructure(type, 0, 0, 0, buffer, static_cast<int32_t>(size), mHub,
                                      mSlot, mPort);
            });
        }
    }
    const std::string text = std::to_string(count) + what + mName;
    MessageLog().WriteText(text).WriteText("\n");
    PostStatusMessage(kStatusProgress, text);
}

void RW_CPort::ReadHistogramRecords(void* buffer, size_t bufferSize, int32_t type,
                                    int32_t recordSize, int32_t count) {
    ReadRecords(buffer, bufferSize, type, recordSize, count,
                " histograms have been collected from Port ");
}

void RW_CPort::ReadPacketRecords(void* buffer, size_t bufferSize, int32_t type, int32_t recordSize,
                                 int32_t count) {
    ReadRecords(buffer, bufferSize, type, recordSize, count,
                " Packets have been collected from Port ");
}

// ----- counters and rates -----

bool RW_CPort::ReadRates(uint32_t& txRate, uint32_t& rxRate) {
    txRate = 0;
    rxRate = 0;
    if (IsGigaloftCard() ||
        std::ranges::find(kCounterRateCards, mCardType) != std::end(kCounterRateCards)) {
        if (!StopRequested()) {
            HTCountStructure counter{};
            ChassisCall("HTGetCounters(&counter, mHub, mSlot, mPort)",
                        [&] { return HTGetCounters(&counter, mHub, mSlot, mPort); });
            txRate = counter.XmtPktRate;
            rxRate = counter.RcvPktRate;
        }
        return true;
    }
    if (IsDelta160FamilyCard() || IsLegacyPosCard()) {
        L2RateInfo info{};
        ChassisCall(
            "HTGetStructure(L2_READ_RATES, 0, 0, 0, &info, sizeof(info), mHub, mSlot, mPort)", [&] {
                return HTGetStructure(L2_READ_RATES, 0, 0, 0, &info, sizeof(info), mHub, mSlot,
                                      mPort);
            });
        txRate = info.txRate;
        rxRate = info.rxRate;
        return true;
    }
    if (mCardType == kWanRateCard) {
        WNPortInfo info{};
        ChassisCall("HTGetStructure(WN_PORT_INFO, 0, 0, 0, &info, sizeof(WNPortInfo), mHub, mSlot, "
                    "mPort)",
                    [&] {
                        return HTGetStructure(WN_PORT_INFO, 0, 0, 0, &info, sizeof(WNPortInfo),
                                              mHub, mSlot, mPort);
                    });
        txRate = info.txRate;
        rxRate = info.rxRate;
        return true;
    }
    return false;
}

bool RW_CPort::ReadCounters(uint64_t& first, uint64_t& second) {
    HTCountStructure counter{};
    ChassisCall("HTGetCounters(&counter, mHub, mSlot, mPort)",
                [&] { return HTGetCounters(&counter, mHub, mSlot, mPort); });
    first = counter.XmtPkt;
    second = counter.RcvPkt;
    return first != 0 || second != 0;
}

int64_t RW_CPort::ReadExtendedCounter() {
    mExtendedCounter = 0;
    uint64_t value = 0;
    if (IsDelta110Card()) {
        ETHExtendedCounterInfo extendedCounters{};
        ChassisCall("HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, &extendedCounters, "
                    "sizeof(ETHExtendedCounterInfo), mHub, mSlot, mPort)",
                    [&] {
                        return HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, &extendedCounters,
                                              sizeof(ETHExtendedCounterInfo), mHub, mSlot, mPort);
                    });
        value = HighLow(extendedCounters.txFramesHigh, extendedCounters.txFramesLow);
    } else {
        // The record is large; it lives on the heap.
        auto multiCounterInfo = std::make_unique<BKMultiCounterInfo>();
        multiCounterInfo->ulSelector[0] = kMultiCounterRequest;
        multiCounterInfo->ulSelector[1] = kMultiCounterRequest;
        ChassisCall("HTGetStructure(BK_MULTI_COUNTER_INFO, 0, 0, 0, &multiCounterInfo, "
                    "sizeof(BKMultiCounterInfo), mHub, mSlot, mPort)",
                    [&] {
                        return HTGetStructure(BK_MULTI_COUNTER_INFO, 0, 0, 0,
                                              multiCounterInfo.get(), sizeof(BKMultiCounterInfo),
                                              mHub, mSlot, mPort);
                    });
        uint32_t halves[2];
        std::memcpy(halves, reinterpret_cast<const uint8_t*>(multiCounterInfo.get()) + 8,
                    sizeof halves);
        value = HighLow(halves[0], halves[1]);
    }
    mExtendedCounter = static_cast<int64_t>(value);
    return mExtendedCounter;
}

// ----- PPP records -----

int32_t RW_CPort::DefaultPppParams(void* cfg) {
    auto& record = *static_cast<PPPParamCfg*>(cfg);
    record = PPPParamCfg{};
    DefaultSession(record);
    record.ucpppIPEnable = 1;
    record.ucpppNegotiateIPAddr = 1;
    return 1;
}

int32_t RW_CPort::DefaultPppIpv6Params(void* cfg) {
    auto& record = *static_cast<PPPIPv6ParamCfg*>(cfg);
    record = PPPIPv6ParamCfg{};
    DefaultSession(record);
    // fe80::/64 with an interface id made of the port's place and a fixed tail.
    uint8_t* address = record.ucpppOurIPv6Addr;
    address[0] = 0xFE;
    address[1] = 0x80;
    address[8] = static_cast<uint8_t>(mHub);
    address[9] = static_cast<uint8_t>(mSlot);
    address[10] = static_cast<uint8_t>(mPort);
    std::memcpy(address + 12, kLinkLocalInterfaceTail, sizeof kLinkLocalInterfaceTail);
    return 0;
}

void RW_CPort::FillPppParams(void* cfg, const FlowPppSettings& settings) {
    DefaultPppParams(cfg);
    auto& record = *static_cast<PPPParamCfg*>(cfg);
    if (settings.magicNumber != 0) {
        SetMagicNumber(record);
    }
    ApplySessionSettings(record, settings);
    ApplyAddressSettings(record, settings);
}

void RW_CPort::FillPppIpv6Params(void* cfg, const FlowPppSettings& settings) {
    DefaultPppIpv6Params(cfg);
    auto& record = *static_cast<PPPIPv6ParamCfg*>(cfg);
    record.ucpppIPEnable = 1;
    ApplyAddressSettings(record, settings);
    record.ucpppIPv6Enable = 1;
    record.ucIPv6NegotiateIfaceId = 1;
    // The settings' 32 address bytes run over both IPv6 addresses.
    std::memcpy(record.ucpppOurIPv6Addr, settings.ownIpv6Address, sizeof record.ucpppOurIPv6Addr);
    std::memcpy(record.ucpppPeerIPv6Addr, settings.peerIpv6Address,
                sizeof record.ucpppPeerIPv6Addr);
    if (settings.magicNumber == 1) {
        SetMagicNumber(record);
    }
    ApplySessionSettings(record, settings);
}

int32_t RW_CPort::DefaultPppControl(void* cfg) {
    auto& record = *static_cast<PPPControlCfg*>(cfg);
    record = PPPControlCfg{};
    record.ulpppCount = 1;
    record.ucpppAction = 1;
    record.ulpppEchoFreq = 1;
    record.ulpppEchoErrFreq = 0;
    return 1;
}

// ----- load monitor -----

int32_t RW_CPort::AttachLoadMonitor(CObservedSubject* subject) {
    if (subject == nullptr) {
        return -1;
    }
    if (mLoadMonitor == nullptr) {
        mLoadMonitor.reset(new (std::nothrow) CPortLoadMonitor);
        if (mLoadMonitor == nullptr) {
            return -2;
        }
    }
    mLoadMonitor->Clear();
    if (subject->Attach(mLoadMonitor.get()) < 0) {
        return -3;
    }
    if (mLoadMonitor->SetPort(this) < 0) {
        return -4;
    }
    return 0;
}

int32_t RW_CPort::DetachLoadMonitor(CObservedSubject* subject) {
    if (subject == nullptr) {
        return -1;
    }
    if (mLoadMonitor != nullptr) {
        subject->Detach(mLoadMonitor.get());
        mLoadMonitor->Clear();
    }
    return 0;
}

} // namespace RillwayApi
