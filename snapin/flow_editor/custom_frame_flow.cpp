#include "flow_editor/custom_frame_flow.h"

#include "core/flow_data.h"
#include "core/port_data.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace wickmere::flow_editor {

namespace {

constexpr size_t kCommonPartSize = offsetof(FlowFlowRecord, protocol);
constexpr int32_t kOtherCrc = 4;

bool OnWan(const CPortData* port) {
    return port != nullptr && port->GetPortClass() == kFlowPortWan;
}

int32_t PlainTypeFor(const CPortData* tx) {
    switch (tx != nullptr ? tx->GetPortClass() : 0) {
    case kFlowPortPos:
        return kFlowPosIp;
    case kFlowPortWan:
        return kFlowWanIp;
    case kFlowPortAtm:
        return kFlowAtmIp;
    default:
        return kFlowIp;
    }
}

} // namespace

bool CustomFramesAvailable(const CFlowData& flow, const CustomFrameList& frames) {
    const CPortData* tx = flow.GetTxPortData();
    return !frames.empty() && flow.imixFlag == 0 && tx != nullptr && tx->SupportsCustomFrames();
}

int32_t GetCrcOverhead(const CPortData* tx) {
    const int32_t portClass = tx != nullptr ? tx->GetPortClass() : 0;
    if (portClass == kFlowPortPos) {
        return int32_t(tx->engine.medium.pos.crcSize);
    }
    return portClass == kFlowPortAtm ? 0 : kOtherCrc;
}

int32_t LeastFrameLength(const CPortData* tx, const CustomFrameList& frames, size_t position) {
    const int32_t header = position < frames.size() ? int32_t(frames[position]->length) : 0;
    return GetCrcOverhead(tx) + header;
}

FrameLengthCheck CheckFrameLength(int32_t length, const CPortData* tx,
                                  const CustomFrameList& frames, size_t position) {
    const int32_t least = LeastFrameLength(tx, frames, position);
    if (length >= least) {
        return {length, std::nullopt};
    }
    char text[120];
    std::snprintf(text, sizeof text,
                  "\"Frame length\" cannot be less than %d\nfor the selected custom frame.", least);
    return {least, std::string(text)};
}

std::optional<std::string> ConvertFlowType(CFlowData& flow, bool on,
                                           const CustomFrameList& frames) {
    if (on == flow.IsCustomFrame() || flow.GetFlowRecord() == nullptr) {
        return std::nullopt;
    }
    if (on && (OnWan(flow.GetTxPortData()) || OnWan(flow.GetRxPortData()))) {
        return std::string(kWanRefusal);
    }
    if (on && flow.IsMulticast()) {
        return std::string(kMulticastRefusal);
    }
    const int32_t type = on ? int32_t(kFlowCustomFrame) : PlainTypeFor(flow.GetTxPortData());
    std::array<uint8_t, kCommonPartSize> common{};
    std::memcpy(common.data(), flow.GetFlowRecord(), kCommonPartSize);
    const int32_t id = flow.flowId;
    const int32_t crc = flow.crcLength;
    flow.txVlanId = flow.rxVlanId = kUntagged;
    flow.txIPv6 = flow.rxIPv6 = 0;
    flow.addressOffset = flow.offsetSource = flow.offsetDestination = 0;
    flow.SetFlowType(type);
    flow.flowId = id;
    flow.crcLength = crc;
    FlowFlowRecord& record = *flow.GetFlowRecord();
    const int32_t rxPortCount = record.rxPortCount;
    const auto rxPortNames = record.rxPortNames;
    std::memcpy(&record, common.data(), kCommonPartSize);
    record.flowType = type;
    record.rxPortCount = rxPortCount;
    record.rxPortNames = rxPortNames;
    if (FlowCustomPart* block = flow.GetCustomFrameRecord()) {
        const uint16_t length = frames.empty() ? uint16_t(0) : uint16_t(frames[0]->length);
        block->headerIndex = 0;
        block->headerLength = length;
        block->thirdFieldRange = length;
        if (record.highDensity != 0) {
            block->firstFieldOn = 1;
            block->secondFieldOn = 0;
            block->firstFieldOffset = block->secondFieldOffset = 0;
            block->firstFieldWidth = block->secondFieldWidth = 1;
            block->firstFieldStart = block->secondFieldStart = 0;
        }
    }
    return std::nullopt;
}

} // namespace wickmere::flow_editor
