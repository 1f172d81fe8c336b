#include "flow_editor/traffic_values.h"

#include "core/flow_data.h"
#include "core/frame_length.h"
#include "core/port_data.h"

#include <algorithm>

namespace wickmere::flow_editor {

namespace {

constexpr std::array<int32_t, 4> kStutterCardModels = {40, 68, 120, 130};
constexpr std::array<VariableBox, 5> kSourceBoxes = {VariableBox::SourceIp, VariableBox::SourcePort,
                                                     VariableBox::SourceMac, VariableBox::Tag1Id,
                                                     VariableBox::Tag1Priority};
constexpr std::array<VariableBox, 5> kDestinationBoxes = {
    VariableBox::DestinationIp, VariableBox::DestinationPort, VariableBox::DestinationMac,
    VariableBox::Tag2Id, VariableBox::Tag2Priority};

template <size_t N> bool AnyOf(const VariableBoxes& boxes, const std::array<VariableBox, N>& set) {
    return std::any_of(set.begin(), set.end(), [&](VariableBox b) { return boxes.at(size_t(b)); });
}

} // namespace

bool AllowsCyclicStutter(const CPortData* txPort) {
    if (txPort == nullptr) {
        return false;
    }
    return txPort->AllowsCyclic() || std::find(kStutterCardModels.begin(), kStutterCardModels.end(),
                                               txPort->CardModel()) != kStutterCardModels.end();
}

bool AnySourceBox(const VariableBoxes& boxes) { return AnyOf(boxes, kSourceBoxes); }
bool AnyDestinationBox(const VariableBoxes& boxes) { return AnyOf(boxes, kDestinationBoxes); }

TrafficPageValues LoadRecordValues(CFlowData& flow, int32_t lineCrcSize) {
    TrafficPageValues v;
    FlowFlowRecord& r = *flow.GetFlowRecord();
    v.signature = r.tagField != 0;
    for (size_t box = 0; box < kVariableBoxes; ++box) {
        v.boxes.at(box) = r.variableSteps[kVariableModeWord.at(box)] != 0;
    }
    v.variableCount = std::max(uint32_t(r.variableCount), kLoadedVariableCountMinimum);
    v.sourceVariableCount = v.variableCount;
    v.destinationVariableCount =
        std::max(uint32_t(r.secondVariableCount), kLoadedVariableCountMinimum);
    v.sourceStutter = r.stutterCount;
    v.destinationStutter = r.secondStutterCount;
    v.cyclic = r.highDensity != 0;
    v.skipSubnet = r.skipSpecialAddress != 0;
    v.frameLength = r.frameLength + lineCrcSize;
    v.ipv6 = flow.IsIPv6();
    if (v.ipv6) {
        flow.mplsFlag = 0;
    }
    v.mpls = !v.ipv6 && flow.mplsFlag != 0;
    v.cellLossPriority = flow.IsAtmFlow() && flow.cellLossPriority != 0;
    return v;
}

bool StoreRecordValues(TrafficPageValues v, bool cyclicStutter, int32_t lineCrcSize,
                       CFlowData& flow) {
    FlowFlowRecord& r = *flow.GetFlowRecord();
    r.tagField = v.signature ? 1 : 0;
    const bool anyBox = std::any_of(v.boxes.begin(), v.boxes.end(), [](bool b) { return b; });
    if (!anyBox) {
        v.cyclic = false;
    }
    r.variableCount = 0;
    r.secondVariableCount = 0;
    r.highDensity = v.cyclic ? 1 : 0;
    r.skipSpecialAddress = v.skipSubnet ? 1 : 0;
    if (v.cyclic && cyclicStutter) {
        const bool source = AnySourceBox(v.boxes);
        const bool destination = AnyDestinationBox(v.boxes);
        if (source) {
            r.variableCount = int32_t(v.sourceVariableCount);
        }
        r.stutterCount = source ? uint16_t(v.sourceStutter) : 1;
        if (destination) {
            r.secondVariableCount = int32_t(v.destinationVariableCount);
        }
        r.secondStutterCount = destination ? uint16_t(v.destinationStutter) : 1;
    } else if (!v.cyclic && anyBox) {
        r.variableCount = int32_t(v.variableCount);
    }
    flow.mplsFlag = flow.IsIPv6() || !v.mpls ? 0 : 1;
    const int32_t length = LengthWithoutCrc(v.frameLength, lineCrcSize);
    const bool lengthChanged = r.frameLength != length;
    r.frameLength = int16_t(length);
    flow.crcLength = lineCrcSize;
    r.automationMode = 1;
    if (flow.IsAtmFlow()) {
        flow.cellLossPriority = v.cellLossPriority ? 1 : 0;
    }
    return lengthChanged;
}

bool CanUseSequence(const FrameLenTable& table, int32_t position, const CPortData* txPort) {
    if (position < 0 || position >= table.SequenceCount() ||
        table.sequences[size_t(position)].empty()) {
        return false;
    }
    const size_t column = size_t(position);
    if (column >= table.randomSequence.size() || table.randomSequence[column] == 0) {
        return true;
    }
    return txPort != nullptr && txPort->AllowsCyclic();
}

} // namespace wickmere::flow_editor
