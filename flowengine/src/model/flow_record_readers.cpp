#include "model/flow_record_readers.h"

#include "core/flow_errors.h"

#include <cstring>
#include <new>
#include <sstream>

namespace RillwayApi {

namespace {

constexpr int32_t kMaxVariableValues = 65536;
constexpr float kNoRatePerFlow = -1.0F;
constexpr float kRestRate = -2.0F;
constexpr float kFirstImixLoad = -10.0F;
constexpr uint16_t kMaxTaggingVlanId = 4095;
constexpr uint16_t kMaxCustomFieldWidth = 6;
constexpr uint16_t kMaxCustomThirdRange = 128;

struct IPv6HeaderSize {
    uint8_t nextHeader;
    int32_t dataSize;
    bool upperLayer;
};

constexpr IPv6HeaderSize kIPv6HeaderSizes[] = {
    {kIPv6HopByHop, 274, false}, {kIPv6DestinationOptions, 274, false},
    {kIPv6Routing, 340, false},  {kIPv6Fragment, 28, false},
    {kIPv6Esp, 796, false},      {kIPv6Authentication, 284, false},
    {kIPv6Tcp, 20, true},        {kIPv6Udp, 6, true},
};

const IPv6HeaderSize* FindIPv6Header(uint8_t nextHeader) {
    for (const auto& entry : kIPv6HeaderSizes) {
        if (entry.nextHeader == nextHeader) {
            return &entry;
        }
    }
    return nullptr;
}

void RaiseConfiguration(const std::string& text) {
    RaiseFlowError(text, kSeverityError, kErrorConfiguration, true);
}

} // namespace

std::string ReadRecordText(const char* field, size_t fieldSize) {
    return std::string(field, strnlen(field, fieldSize));
}

std::vector<std::string> ReadRxPortNames(const FlowFlowRecord& record) {
    std::vector<std::string> names;
    if (record.rxPortNames == nullptr) {
        return names;
    }
    for (int32_t i = 0; i < record.rxPortCount; ++i) {
        names.push_back(ReadRecordText(record.rxPortNames[i], kFlowPortNameSize));
    }
    return names;
}

uint32_t ReadWideFrameLength(const FlowFlowRecord& record) {
    uint8_t bytes[4];
    std::memcpy(bytes, &record.frameLength, 2);
    std::memcpy(bytes + 2, record.notRead1, 2);
    return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
           (uint32_t{bytes[3]} << 24);
}

uint32_t ReadVariableCount(int32_t values, bool second, const std::string& flowName) {
    if (values > kMaxVariableValues) {
        std::ostringstream text;
        text << (second ? " The Variable count range for the destination IP address, MAC address, "
                        : " The Variable count range for the source IP address, MAC address, ")
             << "or Port number must be between 0 and 65,535 in flow " << flowName << ".";
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
    }
    return values > 0 ? static_cast<uint32_t>(values - 1) : 0;
}

void CheckImixSizes(int16_t minimum, int16_t maximum, const std::string& flowName) {
    if (minimum < 0 || maximum < 0) {
        RaiseConfiguration(" Illegal random frame size settings for IMIX Flow " + flowName);
    }
    if (maximum < minimum) {
        RaiseConfiguration(" Minimum frame size for random frame size is more than maximum frame "
                           "size for IMIX Flow " +
                           flowName);
    }
}

FlowLoadSetting ReadFlowLoad(float load) {
    FlowLoadSetting setting;
    setting.ratePerFlow = load != kNoRatePerFlow;
    setting.rest = load == kRestRate;
    if (load <= kFirstImixLoad) {
        setting.imixTable = static_cast<int32_t>(kFirstImixLoad - load);
    }
    return setting;
}

bool IsTaggingVlanId(uint16_t vlanId) { return vlanId >= 1 && vlanId <= kMaxTaggingVlanId; }

MplsLabelStackCopy ReadMplsLabels(const FlowMplsLabelStack& stack) {
    MplsLabelStackCopy copy;
    copy.labelCount = stack.labelCount;
    const uint32_t held = std::min<uint32_t>(stack.labelCount, kFlowMplsLabelLimit);
    copy.labels.assign(stack.labels, stack.labels + held);
    return copy;
}

bool CheckMplsLabelLimit(uint32_t labelCount) {
    if (labelCount <= static_cast<uint32_t>(kFlowMplsLabelLimit)) {
        return true;
    }
    RaiseFlowError("Internal Error: only supports 32 labels", kSeverityError, kErrorOutOfRange,
                   true);
    return false;
}

int32_t IPv6HeaderDataSize(uint8_t nextHeader) {
    if (nextHeader == kIPv6NoNextHeader) {
        return 0;
    }
    const IPv6HeaderSize* entry = FindIPv6Header(nextHeader);
    return entry != nullptr ? entry->dataSize : -1;
}

IPv6HeaderChainCopy ReadIPv6HeaderChain(const IPv6HeaderBlock& block, int32_t flowType) {
    IPv6HeaderChainCopy copy;
    copy.trafficClass = block.trafficClass;
    copy.flowLabel = block.flowLabel;
    copy.hopLimit = block.hopLimit;
    copy.firstNextHeader = block.firstNode.nextHeader;
    copy.upperLayerFlowType = flowType;

    bool upperLayerSeen = false;
    for (const IPv6HeaderNode* node = &block.firstNode; node != nullptr; node = node->next) {
        if (node->nextHeader == kIPv6NoNextHeader) {
            copy.complete = true;
            return copy;
        }
        const IPv6HeaderSize* header = FindIPv6Header(node->nextHeader);
        if (header == nullptr) {
            RaiseConfiguration("Unsupported Next Header");
            return copy;
        }
        if (upperLayerSeen && !header->upperLayer) {
            RaiseConfiguration(
                "Upper layer protocol header cannot be placed before extension headers.");
            return copy;
        }
        if (copy.headers.size() == kIPv6HeaderChainLimit) {
            RaiseConfiguration("IPv6 header chain has more than 16 headers.");
            return copy;
        }
        try {
            IPv6HeaderCopy& added = copy.headers.emplace_back();
            added.nextHeader = node->nextHeader;
            added.data.resize(static_cast<size_t>(header->dataSize));
            if (node->data != nullptr) {
                std::memcpy(added.data.data(), node->data, added.data.size());
            }
        } catch (const std::bad_alloc&) {
            RaiseFlowError("Memory allocation error in CIPv6FLow::BuildVaseFrame()", kSeverityError,
                           kErrorMemory, true);
            return copy;
        }
        if (header->upperLayer) {
            upperLayerSeen = true;
            copy.upperLayerFlowType = node->nextHeader == kIPv6Tcp ? kFlowIPv6Tcp : kFlowIPv6Udp;
        }
    }
    return copy;
}

IPv6AddressCopy ReadIPv6Address(const uint8_t* address, uint8_t length) {
    IPv6AddressCopy copy;
    copy.length = length;
    if (address != nullptr) {
        std::memcpy(copy.bytes.data(), address, std::min<size_t>(length, copy.bytes.size()));
    }
    return copy;
}

std::vector<FlowStackedVlanEntry> ReadStackedVlans(const FlowEthernetIPv6Part& part,
                                                   uint32_t castType) {
    std::vector<FlowStackedVlanEntry> entries;
    if (!IsTaggingVlanId(part.vlanId)) {
        return entries;
    }
    if (castType == kFlowCastMulticast && part.stackedVlanCount > 0) {
        RaiseConfiguration("Multicast is currently not supported for flows wtih stacked VLANs.");
    }
    if (part.stackedVlans != nullptr) {
        entries.assign(part.stackedVlans, part.stackedVlans + part.stackedVlanCount);
    }
    return entries;
}

CustomFieldSetting ReadCustomFields(const FlowCustomPart& part, bool highDensity,
                                    const std::string& flowName) {
    CustomFieldSetting fields;
    if (part.firstFieldOn != 0) {
        fields.firstOffset = part.firstFieldOffset;
        fields.firstWidth = part.firstFieldWidth;
        fields.firstStart = highDensity ? 0 : part.firstFieldStart;
    }
    if (part.secondFieldOn != 0) {
        fields.secondOffset = part.secondFieldOffset;
        fields.secondWidth = part.secondFieldWidth;
        fields.secondStart = highDensity ? 0 : part.secondFieldStart;
    }

    const uint32_t firstEnd = uint32_t{fields.firstOffset} + fields.firstWidth;
    const uint32_t secondEnd = uint32_t{fields.secondOffset} + fields.secondWidth;
    if (part.headerLength < firstEnd || part.headerLength < secondEnd) {
        RaiseConfiguration(" The offset of the field must be within the range of protocol header "
                           "in in cyclic flow  " +
                           flowName + ".");
    }
    if (fields.firstWidth > kMaxCustomFieldWidth || fields.secondWidth > kMaxCustomFieldWidth) {
        RaiseConfiguration(" The range of the offset must be between 0 to 6 in in cyclic flow  " +
                           flowName + ".");
    }
    const bool bothOn = part.firstFieldOn != 0 && part.secondFieldOn != 0;
    if (bothOn && fields.firstOffset < secondEnd && fields.secondOffset < firstEnd) {
        RaiseFlowError(" Variable fields 1 and 2 overlap on flow  " + flowName +
                           ". Do you want to continue?",
                       kSeverityQuestion, kErrorConfiguration, true);
    }
    if (part.thirdFieldRange > kMaxCustomThirdRange) {
        RaiseConfiguration(
            " The range of the protocol header must be between 0 and 128 bytes in flow " +
            flowName + ".");
    }
    return fields;
}

GroupRecordCopy ReadGroupRecord(const FlowGroupRecord& record) {
    GroupRecordCopy copy;
    copy.name = ReadRecordText(record.groupName, kFlowGroupNameSize);
    copy.value = record.groupValue;
    if (record.flowNames != nullptr) {
        for (int32_t i = 0; i < record.flowNameCount; ++i) {
            copy.flowNames.push_back(ReadRecordText(record.flowNames[i], kFlowGroupNameSize));
        }
    }
    return copy;
}

MulticastRxEntry ReadMulticastRxInfo(const tagMulticastRxInfo& info) {
    MulticastRxEntry entry;
    entry.groupAddress = (uint32_t{info.groupAddress[0]} << 24) |
                         (uint32_t{info.groupAddress[1]} << 16) |
                         (uint32_t{info.groupAddress[2]} << 8) | info.groupAddress[3];
    entry.portName = ReadRecordText(info.portName, kFlowPortNameSize);
    entry.vlanId = info.vlanId;
    return entry;
}

} // namespace RillwayApi
