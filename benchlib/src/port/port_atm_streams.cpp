// The ATM stream of one pair: its definition with the rate and cell header, its frame with the
// encapsulation, addresses and test signature, and its connection; and the VC database entry
// an incoming switched connection left.
#include "host/bench_hooks.h"
#include "port/bench_port.h"
#include "port/port_chassis_call.h"
#include "port/port_test_values.h"
#include "util/bench_state.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace benchlib {
namespace {

constexpr int32_t kFailStream = -114;
constexpr int32_t kFailVcdb = -120;

constexpr uint8_t kActionReset = 0, kActionConnect = 1, kActionDisconnect = 2;
constexpr uint8_t kConnectedState = 5;
constexpr int32_t kConnectReads = 20;
constexpr int32_t kPollMs = 1000;

// Stream defaults and the connection types and encapsulations that change them.
constexpr uint8_t kSwitched = 1, kSwitchedIncoming = 2;
constexpr uint8_t kEncapLlcBridged = 0, kEncapLane = 1, kEncapClassicalIp = 3, kEncapNull = 5;
constexpr uint8_t kRateClass = 2;
constexpr uint32_t kInitialPcr = 500;
constexpr int32_t kCdvt = 1;
constexpr uint32_t kVpiShift = 65536, kCellHeaderScale = 16;

// Frame contents.
constexpr uint16_t kMaxDataLength = 2048;
constexpr uint16_t kContentFills[] = {0x0000, 0xFFFF, 0x5555, 0xAAAA, 0xCCCC};
constexpr uint8_t kLlcSnapRouted[] = {0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00};
constexpr uint8_t kLlcSnapBridged[] = {0xAA, 0xAA, 0x03, 0x00, 0x80, 0xC2, 0x00, 0x07, 0x00, 0x00};
constexpr size_t kLaneDestination = 2, kLaneSource = 8, kLaneIp = 14;
constexpr size_t kBridgedDestination = 10, kBridgedSource = 16, kBridgedIp = 22;
constexpr size_t kTypeBytes = 2;
constexpr size_t kMacLength = 6;

// The structures read back: the stream detail (a 4-byte header, then 24 bytes a stream) and
// the VC database list (a 12-byte header, then its entries).
constexpr int32_t kDetailSize = 49156;
constexpr size_t kDetailCellHeader = 8, kDetailState = 12;
constexpr int32_t kVcdbSize = 57356;
constexpr size_t kVcdbVpi = 23, kVcdbVci = 24;
constexpr int32_t kCapabilitySize = 28;

// The IP part of a frame as bytes: type, IP header and, for UDP, the UDP header.
std::vector<uint8_t> IpPart(const BenchPort& port, uint32_t dstIP, uint32_t srcIP) {
    std::array<int32_t, 64> words{};
    words.fill(-1);
    port.BuildIPFillFromTo(words.data(), dstIP, srcIP);
    std::vector<uint8_t> bytes;
    for (const int32_t word : words) {
        if (word < 0) {
            break;
        }
        bytes.push_back(static_cast<uint8_t>(word));
    }
    return bytes;
}

void Put(uint8_t* data, size_t at, const uint8_t* bytes, size_t count, size_t limit) {
    for (size_t k = 0; k < count && at + k < limit; ++k) {
        data[at + k] = bytes[k];
    }
}

void PutInts(uint8_t* data, size_t at, const int32_t* bytes, size_t count, size_t limit) {
    for (size_t k = 0; k < count && at + k < limit; ++k) {
        data[at + k] = static_cast<uint8_t>(bytes[k]);
    }
}

} // namespace

int32_t BenchPort::GetVcdbEntry(uint32_t index) {
    const SCConfigureDUT& dut = AS.ConfigureDUT;
    if (dut.ucConnectionType != kSwitched ||
        (dut.ucEncaptionType != kEncapLlcBridged && dut.ucEncaptionType != kEncapClassicalIp)) {
        return 1;
    }
    if (bAborted != 0 || BenchStopRequested != 0) {
        return 0;
    }
    vcdbInfo.assign(kVcdbSize, 0);
    const uint32_t head[] = {index, 1, 1};
    std::memcpy(vcdbInfo.data(), head, sizeof head);
    if (BENCH_PORT_CALL(HTGetStructure(ATM_VCDB_LIST_INFO, static_cast<int32_t>(index), 1, 0,
                                       vcdbInfo.data(), kVcdbSize, iHub, iSlot, iPort)) < 0) {
        return FailAtm(kFailVcdb, true);
    }
    return 1;
}

int32_t BenchPort::DefineAtmStreams(uint32_t index, uint32_t divisor, const int32_t* dstMac,
                                    uint8_t& state, uint32_t dstIP, const BenchPort& partner,
                                    const int32_t* id, uint32_t srcIP) {
    state = 0;
    if (bAborted != 0 || BenchStopRequested != 0 || index >= AtmStream.size()) {
        return 0;
    }
    const SCConfigureDUT& dut = AS.ConfigureDUT;
    ATMStreamControl control{};
    control.ulStreamIndex = index;
    control.ulStreamCount = 1;
    for (const uint8_t action : {kActionDisconnect, kActionReset}) {
        control.ucAction = action;
        if (BENCH_PORT_CALL(HTSetStructure(ATM_STREAM_CONTROL, 0, 0, 0, &control, sizeof control,
                                           iHub, iSlot, iPort)) < 0) {
            return FailAtm(kFailStream, true);
        }
    }

    ATMStream& stream = AtmStream[index];
    stream = ATMStream{};
    stream.uiIndex = static_cast<uint16_t>(index);
    stream.ucConnType = ucSvcMethodSet != 0 ? kSwitchedIncoming : dut.ucConnectionType;
    stream.ucEncapType = dut.ucEncaptionType == kEncapNull ? uint8_t{0} : dut.ucEncaptionType;
    stream.ucGenRateClass = kRateClass;
    stream.ulGenPCR = kInitialPcr;
    stream.ctGenCDVT = kCdvt;
    if (BenchCurrentSettings != nullptr) {
        BenchTrafficDescriptor descriptor{};
        std::memcpy(&descriptor, BenchCurrentSettings->TrafficDescriptor.data(), sizeof descriptor);
        stream.ucFwdTdType = static_cast<uint8_t>(descriptor.FwdTrafficDesc);
        stream.ulFwdPCR0 = descriptor.FwdPCR0;
        stream.ulFwdPCR01 = descriptor.FwdPCR01;
        stream.ucBwdTdType = static_cast<uint8_t>(descriptor.BwdTrafficDesc);
        stream.ulBwdPCR0 = descriptor.BwdPCR0;
        stream.ulBwdPCR01 = descriptor.BwdPCR01;
        stream.ucFwdQoS = descriptor.FwdQOS;
        stream.ucBwdQoS = descriptor.BwdQOS;
        stream.ucBcClass = descriptor.BbcClass;
        stream.ucTimingReq = descriptor.TimingReq;
        stream.ucTrafficType = descriptor.BbcTrafficType;
        stream.ucClipping = descriptor.BbcSusceptibleToClipping;
    }
    std::copy(partner.ulIlmiLearned.begin(), partner.ulIlmiLearned.end(), stream.ucDestAtmAddr);
    std::copy(IPRouterBytes.begin(), IPRouterBytes.end(), stream.ucDestIpAddr);

    std::array<uint8_t, kCapabilitySize> capability{};
    if (BENCH_PORT_CALL(HTGetStructure(ATM_CARD_CAPABILITY, 0, 0, 0, capability.data(),
                                       kCapabilitySize, iHub, iSlot, iPort)) < 0) {
        return FailAtm(kFailStream, true);
    }
    uint32_t cellRate = 0;
    std::memcpy(&cellRate, capability.data(), sizeof cellRate);
    // A rate that a failed, ignored read left at 0 cannot give a peak cell rate.
    if (cellRate == 0 || ulMaxFrameRate == 0 || divisor == 0) {
        return FailAtm(kFailStream, true);
    }
    stream.ulGenPCR = static_cast<uint32_t>(
        std::trunc(static_cast<double>(ulRateBound[2]) / static_cast<double>(ulMaxFrameRate) *
                   static_cast<double>(cellRate / divisor)));

    if (dut.ucConnectionType != kSwitched) {
        const uint32_t vci = (static_cast<uint32_t>(dut.ucVCI[0]) << 8) | dut.ucVCI[1];
        stream.ulCellHeader = (dut.ucVPI * kVpiShift + vci + index) * kCellHeaderScale;
    } else if (dut.ucEncaptionType == kEncapLane) {
        stream.ulCellHeader = 0;
    } else if (ucSvcMethodSet != 0) {
        if (GetVcdbEntry(index) == 0) {
            return 0;
        }
        uint16_t vci = 0;
        std::memcpy(&vci, vcdbInfo.data() + kVcdbVci, sizeof vci);
        stream.ulCellHeader = (vcdbInfo[kVcdbVpi] * kVpiShift + vci) * kCellHeaderScale;
    }
    PutInts(stream.ucDestMacAddr, 0, dstMac, kMacLength, kMacLength);
    std::array<uint8_t, 86> elan{};
    if (BENCH_PORT_CALL(HTGetStructure(ATM_ELAN_INFO, 0, 0, 0, elan.data(),
                                       static_cast<int32_t>(elan.size()), iHub, iSlot, iPort)) <
        0) {
        return FailAtm(kFailStream, true);
    }
    stream.ucElanInst = elan[0];
    if (BENCH_PORT_CALL(
            HTSetStructure(ATM_STREAM, 0, 0, 0, &stream, sizeof stream, iHub, iSlot, iPort)) < 0) {
        return FailAtm(kFailStream, true);
    }

    ATMFrameDefinition& frame = AtmFrameDefinition[index];
    frame = ATMFrameDefinition{};
    frame.uiStreamIndex = static_cast<uint16_t>(index);
    frame.ulFrameFlags = 0;
    frame.uiFrameLength = static_cast<uint16_t>(TestFrameSize());
    frame.uiDataLength = std::min(frame.uiFrameLength, kMaxDataLength);
    frame.uiFrameFillPattern =
        iProtocol >= 0 && static_cast<size_t>(iProtocol) < std::size(kContentFills)
            ? kContentFills[iProtocol]
            : uint16_t{0};
    std::fill_n(frame.ucFrameData, frame.uiDataLength,
                static_cast<uint8_t>(frame.uiFrameFillPattern & 0xFF));
    uint8_t* data = frame.ucFrameData;
    const size_t limit = sizeof frame.ucFrameData;
    std::array<uint8_t, kMacLength> source{};
    std::copy(MACSource.begin(), MACSource.end(), source.begin());
    const std::vector<uint8_t> ip = IpPart(*this, dstIP, srcIP);
    switch (stream.ucEncapType) {
    case kEncapLane:
        PutInts(data, kLaneDestination, dstMac, kMacLength, limit);
        Put(data, kLaneSource, source.data(), kMacLength, limit);
        Put(data, kLaneIp, ip.data(), ip.size(), limit);
        break;
    case kEncapClassicalIp:
        Put(data, 0, kLlcSnapRouted, sizeof kLlcSnapRouted, limit);
        Put(data, sizeof kLlcSnapRouted, ip.data(), ip.size(), limit);
        break;
    case kEncapLlcBridged:
        if (dut.ucEncaptionType == kEncapNull) {
            if (ip.size() > kTypeBytes) {
                Put(data, 0, ip.data() + kTypeBytes, ip.size() - kTypeBytes, limit);
            }
            break;
        }
        Put(data, 0, kLlcSnapBridged, sizeof kLlcSnapBridged, limit);
        PutInts(data, kBridgedDestination, dstMac, kMacLength, limit);
        Put(data, kBridgedSource, source.data(), kMacLength, limit);
        Put(data, kBridgedIp, ip.data(), ip.size(), limit);
        break;
    default:
        break;
    }
    std::array<int32_t, kSignatureLength> signature{};
    GetTestSignature(signature.data());
    const size_t at = static_cast<size_t>(GetSignatureOffset());
    PutInts(data, at - kSignatureLength, id, kSignatureLength, limit);
    PutInts(data, at, signature.data(), kSignatureLength, limit);

    if (BenchStopRequested != 0) {
        return 0;
    }
    control.ucAction = kActionConnect;
    if (BENCH_PORT_CALL(
            HTSetStructure(ATM_FRAME_DEF, 0, 0, 0, &frame, sizeof frame, iHub, iSlot, iPort)) < 0 ||
        BENCH_PORT_CALL(HTSetStructure(ATM_STREAM_CONTROL, 0, 0, 0, &control, sizeof control, iHub,
                                       iSlot, iPort)) < 0) {
        return FailAtm(kFailStream, true);
    }

    std::vector<uint8_t> detail(kDetailSize, 0);
    for (int32_t read = 0; read < kConnectReads; ++read) {
        const uint16_t request[] = {static_cast<uint16_t>(index), 1};
        std::memcpy(detail.data(), request, sizeof request);
        if (BENCH_PORT_CALL(HTGetStructure(ATM_STREAM_DETAIL_INFO, static_cast<int32_t>(index), 1,
                                           0, detail.data(), kDetailSize, iHub, iSlot, iPort)) <
            0) {
            return FailAtm(kFailStream, true);
        }
        state = detail[kDetailState];
        if (state == kConnectedState) {
            std::memcpy(&stream.ulCellHeader, detail.data() + kDetailCellHeader,
                        sizeof stream.ulCellHeader);
            return 1;
        }
        PumpMessagesFor(kPollMs);
        if (BenchStopRequested != 0) {
            return 0;
        }
    }
    return FailAtm(kFailStream, false);
}

} // namespace benchlib
