// The calls made on a stream configuration object, one function each with the request filled in,
// and the flows' own stream built with them. Free of the test framework, so that the stream
// configuration benchmark builds its object the same way as the tests.
#pragma once

#include "api/stream_config_exports.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace stream_object {

// `count` new streams; answers the number of the first, or the refusal.
inline int32_t CreateStreams(uint32_t handle, uint16_t count) {
    BKStreamRequest request{};
    request.ulHandle = handle;
    request.uiCount = count;
    return BKCreateStream(&request);
}

// One header of `kind` added to `stream`.
template <typename Header>
int32_t CreateHeader(uint32_t handle, uint16_t stream, uint16_t kind, const Header& header) {
    BKProtocolHeaderRequest request{};
    request.ulHandle = handle;
    request.uiStreamIndex = stream;
    request.uiCount = 1;
    request.uiHeaderKind = kind;
    return BKCreateProtocolHeader(&request, const_cast<Header*>(&header), sizeof header);
}

inline int32_t CopyStream(uint32_t handle, uint32_t stream, uint16_t copies) {
    BKStreamRequest request{};
    request.ulHandle = handle;
    request.ulStreamIndex = stream;
    request.uiCount = copies;
    return BKCopyStream(&request);
}

// Header `number` of the copies of `stream` stepped by `step`.
template <typename Header>
int32_t CopyHeader(uint32_t handle, uint16_t stream, uint16_t number, uint16_t copies,
                   uint16_t kind, const Header& step) {
    BKProtocolHeaderCopy request{};
    request.ulHandle = handle;
    request.uiStreamIndex = stream;
    request.uiHeaderNumber = number;
    request.uiCount = copies;
    request.uiHeaderKind = kind;
    return BKCopyProtocolHeader(&request, const_cast<Header*>(&step));
}

inline int32_t UpdateTx(uint32_t handle, uint16_t stream, BKTxConfig tx) {
    BKTxConfigRequest request{};
    request.ulHandle = handle;
    request.uiStreamIndex = stream;
    request.uiCount = 1;
    return BKUpdateTxConfig(&request, &tx, sizeof tx);
}

// The transmit configuration of the copies of `stream` stepped by `step`.
inline int32_t CopyTx(uint32_t handle, uint16_t stream, uint16_t copies, BKTxConfig step) {
    BKTxConfigRequest request{};
    request.ulHandle = handle;
    request.uiStreamIndex = stream;
    request.uiCount = copies;
    return BKCopyTxConfig(&request, &step);
}

// A 4-byte field at byte `offset` counting up by 1 through `cycles` values, one frame a value.
inline BKVFDConfig CountingVfd(uint16_t offset, uint32_t cycles) {
    BKVFDConfig vfd{};
    vfd.ucMode = 1;
    vfd.uiOffset = static_cast<uint16_t>(offset * 8);
    vfd.uiRange = 4;
    vfd.ulCycleCount = cycles;
    vfd.uiBlockCount = 1;
    vfd.ucStepValue = 1;
    return vfd;
}

// Sets (`enable` 1) or clears (0) VFD `number` of `stream`.
inline int32_t UpdateVfd(uint32_t handle, uint16_t stream, uint8_t number, uint8_t enable,
                         BKVFDConfig vfd) {
    BKVFDUpdate request{};
    request.ulHandle = handle;
    request.uiStreamIndex = stream;
    request.ucVFDNumber = number;
    request.ucEnable = enable;
    return BKUpdateVFD(&request, &vfd, sizeof vfd);
}

inline int32_t Commit(uint32_t handle, int32_t slot) {
    BKStreamConfigCommit commit{};
    commit.ulHandle = handle;
    commit.iSlot = slot;
    return BKCommitStreamConfigObject(&commit);
}

// The flows' stream: Ethernet from 00:10:94:00:00:01, IPv4 from 10.1.0.1 to 10.2.0.1 with a TTL
// of 64 (header 1), a frame length of 128; then `copies` copies stepping the IPv4 source by 1.
// With a custom stream id, the copies step it by 1 as well.
struct FlowStream {
    uint16_t copies = 0;
    bool custom_stream_id = false;
    uint32_t first_stream_id = 0;
};

inline constexpr uint8_t kFlowSourceMac[6] = {0x00, 0x10, 0x94, 0x00, 0x00, 0x01};
inline constexpr uint8_t kFlowSourceIp[4] = {10, 1, 0, 1};
inline constexpr uint8_t kFlowDestinationIp[4] = {10, 2, 0, 1};
inline constexpr uint8_t kFlowTimeToLive = 64;
inline constexpr uint32_t kFlowFrameLength = 128;

// Defines the flow's stream as stream 1 of the object and its copies. Answers "" when every call
// went through, else the call that did not and its answer.
inline std::string DefineFlow(uint32_t handle, const FlowStream& flow) {
    const auto failed = [](const char* call, int32_t answer) {
        return std::string(call) + " answered " + std::to_string(answer);
    };
    if (const int32_t first = CreateStreams(handle, 1); first != 1) {
        return failed("BKCreateStream", first);
    }
    BKEthernetHeader ethernet{};
    std::memcpy(ethernet.ucSourceMAC, kFlowSourceMac, sizeof kFlowSourceMac);
    BKIPv4Header ip{};
    ip.ucTimeToLive = kFlowTimeToLive;
    std::memcpy(ip.ucSourceIP, kFlowSourceIp, sizeof kFlowSourceIp);
    std::memcpy(ip.ucDestinationIP, kFlowDestinationIp, sizeof kFlowDestinationIp);
    BKTxConfig tx{};
    tx.ucMode = 1;
    tx.ulFrameLength = kFlowFrameLength;
    tx.ucEnableCustomStreamID = flow.custom_stream_id ? 1 : 0;
    tx.ulCustomStreamID = flow.first_stream_id;
    if (const int32_t answer = CreateHeader(handle, 1, BK_HEADER_ETHERNET, ethernet); answer != 0) {
        return failed("BKCreateProtocolHeader (Ethernet)", answer);
    }
    if (const int32_t answer = CreateHeader(handle, 1, BK_HEADER_IPV4, ip); answer != 0) {
        return failed("BKCreateProtocolHeader (IPv4)", answer);
    }
    if (const int32_t answer = UpdateTx(handle, 1, tx); answer != 0) {
        return failed("BKUpdateTxConfig", answer);
    }
    if (flow.copies == 0) {
        return {};
    }
    BKIPv4Header ip_step{};
    ip_step.ucSourceIP[3] = 1;
    BKTxConfig tx_step{};
    tx_step.ucEnableCustomStreamID = flow.custom_stream_id ? 1 : 0;
    tx_step.ulCustomStreamID = flow.custom_stream_id ? 1 : 0;
    if (const int32_t answer = CopyStream(handle, 1, flow.copies); answer != 0) {
        return failed("BKCopyStream", answer);
    }
    if (const int32_t answer = CopyHeader(handle, 1, 1, flow.copies, BK_HEADER_IPV4, ip_step);
        answer != 0) {
        return failed("BKCopyProtocolHeader", answer);
    }
    if (const int32_t answer = CopyTx(handle, 1, flow.copies, tx_step); answer != 0) {
        return failed("BKCopyTxConfig", answer);
    }
    return {};
}

} // namespace stream_object
