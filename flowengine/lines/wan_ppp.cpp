// The PPP sessions of the WAN port's PPP channels: each channel's parameters from the record's
// PPP list, then the control that starts the session, both addressed by line and channel.
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "lines/wan_port.h"

#include <algorithm>

namespace RillwayApi {

namespace {

constexpr uint32_t kOneSession = 1;

uint32_t LineNumber(const WanChannelRecord& channel) {
    return static_cast<uint32_t>(std::max<int16_t>(channel.lineIndex, 0));
}

} // namespace

const WanPppRecord* CWanPort::FindPppEntry(const WanChannelRecord& channel) const {
    const auto found = std::ranges::find_if(mPppChannels, [&](const WanPppRecord& entry) {
        return entry.lineIndex == channel.lineIndex &&
               entry.channelPosition == channel.channelPosition;
    });
    return found != mPppChannels.end() ? &*found : nullptr;
}

void CWanPort::ConfigurePppChannels() {
    for (const WanChannelRecord& channel : mChannels) {
        if (channel.dataLink != kWanLinkPpp) {
            continue;
        }
        PPPParamCfg config{};
        if (const WanPppRecord* entry = FindPppEntry(channel)) {
            FillPppParams(&config, entry->ppp);
        } else {
            DefaultPppParams(&config);
        }
        config.ulLineNo = LineNumber(channel);
        config.ulChannelNo = static_cast<uint32_t>(channel.channelPosition);
        config.ulpppCount = kOneSession;
        PacedCall("HTSetStructure(PPP_CONFIG, 0, 0, 0, (void*)&config, sizeof(PPPParamCfg), mHub, "
                  "mSlot, mPort)",
                  [&] {
                      return HTSetStructure(PPP_CONFIG, 0, 0, 0, &config, sizeof config,
                                            static_cast<int32_t>(mHub), static_cast<int32_t>(mSlot),
                                            static_cast<int32_t>(mPort));
                  });
        PPPControlCfg control{};
        DefaultPppControl(&control);
        control.ulLineNo = config.ulLineNo;
        control.ulChannelNo = config.ulChannelNo;
        PacedCall("HTSetStructure(PPP_SET_CTRL, 0, 0, 0, (void*)&control, sizeof(PPPControlCfg), "
                  "mHub, mSlot, mPort)",
                  [&] {
                      return HTSetStructure(PPP_SET_CTRL, 0, 0, 0, &control, sizeof control,
                                            static_cast<int32_t>(mHub), static_cast<int32_t>(mSlot),
                                            static_cast<int32_t>(mPort));
                  });
    }
}

} // namespace RillwayApi
