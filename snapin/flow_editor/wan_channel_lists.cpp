#include "flow_editor/wan_channel_lists.h"

#include "core/wan_port.h"

namespace wickmere::flow_editor {

namespace {

int32_t HeaderLine(const FlowWanCircuit* header, bool transmit) {
    if (header == nullptr) {
        return -1;
    }
    return transmit ? header->line : header->rxLine;
}

int32_t HeaderChannel(const FlowWanCircuit* header, bool transmit) {
    if (header == nullptr) {
        return -1;
    }
    return transmit ? header->channel : header->rxChannel;
}

int32_t HeaderDlci(const FlowWanCircuit* header, bool transmit) {
    if (header == nullptr) {
        return kNoPvc;
    }
    return transmit ? header->dlci : header->rxDlci;
}

void ChoosePvc(const CChannel& channel, const FlowWanCircuit* header, bool transmit,
               WanChannelLists& lists) {
    lists.pvcVisible = channel.dataLink != kDataLinkHdlc;
    if (channel.dataLink == kDataLinkPpp) {
        lists.pvcs.push_back(channel.ppp.name);
        lists.pvcIndex = 0;
        return;
    }
    if (channel.dataLink != kDataLinkFrameRelay || channel.pvcs.empty()) {
        return;
    }
    const int32_t wanted = HeaderDlci(header, transmit);
    lists.pvcIndex = 0;
    for (size_t i = 0; i < channel.pvcs.size(); ++i) {
        lists.pvcs.push_back(channel.pvcs[i]->name);
        if (channel.pvcs[i]->dlci == wanted) {
            lists.pvcIndex = int32_t(i);
        }
    }
    lists.dlci = channel.pvcs[size_t(lists.pvcIndex)]->dlci;
}

} // namespace

WanChannelLists ChooseWanChannel(const CWANPort& port, FlowWanCircuit* header, bool transmit) {
    WanChannelLists lists;
    const int32_t count = port.GetChannelCount();
    // The flow's channel is the one at its line and position on the line: a line may carry
    // several channels.
    const int32_t wantedLine = HeaderLine(header, transmit);
    const int32_t wantedChannel = HeaderChannel(header, transmit);
    for (int32_t i = 0; i < count; ++i) {
        const CChannel* channel = port.GetChannel(i);
        lists.channels.push_back(channel->name);
        if (lists.channelIndex < 0 && channel->lineIndex == wantedLine &&
            channel->GetChannelIndex() == wantedChannel) {
            lists.channelIndex = i;
        }
    }
    if (count == 0) {
        return lists;
    }
    if (lists.channelIndex < 0) {
        lists.channelIndex = 0;
    }
    lists.channel = port.GetChannel(lists.channelIndex);
    lists.channel->FillFlowWanHeader(header, transmit ? 1 : 0, kNoPvc);
    ChoosePvc(*lists.channel, header, transmit, lists);
    if (lists.dlci != kNoPvc) {
        lists.channel->FillFlowWanHeader(header, transmit ? 1 : 0, lists.dlci);
    }
    return lists;
}

std::optional<std::array<uint8_t, 4>> ChosenPvcAddress(const WanChannelLists& lists) {
    std::array<uint8_t, 4> address{};
    if (lists.channel == nullptr ||
        lists.channel->GetPvcAddressBytes(address.data(), lists.dlci) == 0) {
        return std::nullopt;
    }
    return address;
}

} // namespace wickmere::flow_editor
