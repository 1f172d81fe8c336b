// IMIX flows on Ethernet ports: an IMIX arrives as one flow per frame size sharing an IMIX id and
// rate, each with its share of the packets. The port collects them per IMIX id, checks them, and
// turns each IMIX rate into one rate per flow in proportion to the bandwidth of each frame size.
#include "core/flow_errors.h"
#include "ports/ethernet_port.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace RillwayApi {

namespace {

constexpr float kFullLoad = 100.0F;
constexpr double kPacketTotalTolerance = 0.0001;
constexpr size_t kMaxImixFrameSizes = 50;
// Bits of preamble and minimum gap that every frame takes on the wire besides its bytes.
constexpr double kFrameOverheadBits = 160.0;

void RaiseImixError(const std::string& text) {
    RaiseFlowError(text, kSeverityError, kErrorConfiguration, true);
}

float PacketPercentage(CFlow* flow) {
    return flow->RateList().empty() ? 0.0F : flow->RateList().front();
}

} // namespace

int32_t CEthernetPort::AddImixFlow(CFlow* flow) {
    if (!IsStreamObjectCard()) {
        return -1;
    }
    const int16_t id = flow->ImixId();
    const float rate = flow->ImixRate();
    const float percentage = PacketPercentage(flow);
    if (id < 0) {
        std::ostringstream text;
        text << "Internal error: Illegal IMIX Id : " << id << ".It needs to be a positive value.";
        RaiseImixError(text.str());
    }
    if (rate == kFlowRateNone || rate < kFlowRateRest) {
        std::ostringstream text;
        text << "Illegal IMIX Rate: " << rate << " is being used.";
        RaiseImixError(text.str());
    }
    if (percentage <= 0.0F) {
        std::ostringstream text;
        text << "Illegal packet Percentage value: " << percentage;
        RaiseImixError(text.str());
    }
    const bool firstOfImix = !mImixKeys.contains(id);
    if (firstOfImix && rate != kFlowRateRest) {
        mImixLoadSum += rate;
        if (mImixLoadSum > kFullLoad) {
            RaiseImixError("Internal error: Sum of IMIX load exceeded the port load.");
        }
    }
    // A flow without a valid IMIX id stays out of the per-id tables.
    if (id < 0) {
        return 1;
    }
    mHasImixFlows = true;
    mImixLists[id].push_back(flow->FrameLength());
    if (firstOfImix) {
        mImixKeys[id] = rate;
        mImixRateKeys[id] = rate;
    } else if (mImixKeys[id] != rate) {
        RaiseImixError("One IMIX on a port can not have multiple IMIX rates for different frames.");
    }
    mImixEntries[id].push_back({flow->FlowId(), flow->FrameLength(), percentage});
    return 1;
}

void CEthernetPort::ClearFlowBindings() {
    RW_CPort::ClearFlowBindings();
    mImixLoadSum = 0.0F;
}

void CEthernetPort::CheckImixFlows() {
    for (const auto& [id, entries] : mImixEntries) {
        if (entries.empty()) {
            continue;
        }
        double total = 0.0;
        for (const ImixEntry& entry : entries) {
            total += entry.packetPercentage;
        }
        if (std::fabs(total - kFullLoad) > kPacketTotalTolerance) {
            RaiseImixError("Total packet percentage for each IMIX should always be 100 percent.");
        }
    }
    for (auto& [id, lengths] : mImixLists) {
        if (lengths.size() < kMaxImixFrameSizes) {
            continue;
        }
        std::ranges::sort(lengths);
        lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
        if (lengths.size() > kMaxImixFrameSizes) {
            std::ostringstream text;
            text << "IMIX Id:" << id << "exceeds the limit of 50 unique frame sizes in one IMIX";
            RaiseImixError(text.str());
        }
    }
}

void CEthernetPort::ApplyImixRates() {
    for (const auto& [id, rate] : mImixKeys) {
        const auto found = mImixEntries.find(id);
        if (found == mImixEntries.end()) {
            continue;
        }
        std::vector<double> weights;
        double total = 0.0;
        for (const ImixEntry& entry : found->second) {
            const double bits = (mLengthAdjust + entry.frameLength) * 8.0 + kFrameOverheadBits;
            weights.push_back(bits * entry.packetPercentage);
            total += weights.back();
        }
        if (!(total > 0.0)) {
            continue;
        }
        for (size_t i = 0; i < weights.size(); ++i) {
            const auto flow = std::ranges::find_if(
                mTxFlows, [&](CFlow* f) { return f->FlowId() == found->second[i].flowId; });
            if (flow == mTxFlows.end()) {
                continue;
            }
            std::vector<float>& rates = (*flow)->RateList();
            const auto share = static_cast<float>(weights[i] * rate / total);
            if (rates.empty()) {
                rates.push_back(share);
            } else {
                rates.front() = share;
            }
        }
    }
}

} // namespace RillwayApi
