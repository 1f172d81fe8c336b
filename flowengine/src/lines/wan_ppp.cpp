// The PPP sessions of the WAN port's PPP channels: each channel's parameters from the record's
// PPP list, then the control that starts the session, both addressed by line and channel.
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "lines/wan_port.h"

#include <algorithm>
#include <cstring>

namespace RillwayApi {

namespace {

constexpr uint32_t kOneSession = 1;
// The status record reads as all ones until the card fills it; its bytes 16 and 17 are both 0
// while the session is open.
constexpr uint8_t kUnreadStatus = 0xFF;
constexpr size_t kOpenStateAt = 16;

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
        PacedCall(
            "HTSetStructure(PPP_SET_CONFIG, 0, 0, 0, (void*)&config, sizeof(PPPParamCfg), mHub, "
            "mSlot, mPort)",
            [&] {
                return HTSetStructure(PPP_SET_CONFIG, 0, 0, 0, &config, sizeof config,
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

bool CWanPort::PppUp(const WanChannelRecord& channel) {
    PPPStatusInfo status;
    std::memset(&status, kUnreadStatus, sizeof status);
    status.ulLineNo = LineNumber(channel);
    status.ulChannelNo = static_cast<uint32_t>(channel.channelPosition);
    status.ulpppStatus[0] = kOneSession; // the number of sessions asked for
    const int32_t result = PacedCall(
        "HTGetStructure(PPP_STATUS_INFO, 0, 0, 0, (void*)&status, sizeof(PPPStatusInfo), mHub, "
        "mSlot, mPort)",
        [&] {
            return HTGetStructure(PPP_STATUS_INFO, 0, 0, 0, &status, sizeof status,
                                  static_cast<int32_t>(mHub), static_cast<int32_t>(mSlot),
                                  static_cast<int32_t>(mPort));
        });
    const auto* bytes = reinterpret_cast<const uint8_t*>(&status);
    return result >= 0 && bytes[kOpenStateAt] == 0 && bytes[kOpenStateAt + 1] == 0;
}

} // namespace RillwayApi
