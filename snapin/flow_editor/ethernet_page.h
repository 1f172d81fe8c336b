// CEthernet: the "Ethernet II" tab: the source and destination MAC addresses of a flow with the
// step and byte offset each one varies by, and the MAC that follows a change of port.
#pragma once

#include "flow_editor/header_page.h"
#include "sheet/page_context.h"

#include <cstdint>
#include <string>

namespace wickmere {
class CPortData;
}

namespace wickmere::flow_editor {

enum : tbxui::ControlId {
    IDC_ETH_SRC_MAC = 6601,
    IDC_ETH_SRC_STEP_LABEL,
    IDC_ETH_SRC_STEP,
    IDC_ETH_SRC_OFFSET_LABEL,
    IDC_ETH_SRC_OFFSET,
    IDC_ETH_SRC_BYTES,
    IDC_ETH_DST_MAC,
    IDC_ETH_DST_STEP_LABEL,
    IDC_ETH_DST_STEP,
    IDC_ETH_DST_OFFSET_LABEL,
    IDC_ETH_DST_OFFSET,
    IDC_ETH_DST_BYTES,
};

class CEthernet final : public HeaderPage {
public:
    static constexpr const char* kCaption = "Ethernet II";
    static constexpr const char* kMacMask = "AA-AA-AA-AA-AA-AA";
    static constexpr uint32_t kMaxStep = 0xFFFFFF;
    static constexpr uint32_t kStepMask = 0xFFFFFF;
    static constexpr int32_t kOffsetShift = 24;
    static constexpr const char* kZeroMac = "000000000000";

    // The controls of one side.
    struct Side {
        const char* title;
        tbxui::ControlId mac, stepLabel, step, offsetLabel, offset, bytes;
    };

    explicit CEthernet(PageContext context);

    void LoadFromFlow(CFlowData& flow) override;
    int32_t SaveToFlow(CFlowData& flow) override;
    void EnableControls() override;
    void onCreate() override;
    void onSetActive() override;

    static constexpr int32_t kSourceSide = 0;
    static constexpr int32_t kDestinationSide = 1;
    // A MAC that still shows the old port's follows the new one.
    void FollowPortMac(int32_t side, const CPortData* oldPort, int32_t oldIndex,
                       const CPortData* newPort, int32_t newIndex);

    // Page values; a MAC text is 12 hexadecimal digits, most significant byte first.
    std::string m_srcMac = kZeroMac;
    std::string m_dstMac = kZeroMac;
    uint32_t m_srcStep = 1;
    uint32_t m_dstStep = 1;
    int32_t m_srcOffset = 0;
    int32_t m_dstOffset = 0;

protected:
    void DoDataExchange(tbxui::DataExchange& dx) override;

private:
    void AddSide(const Side& side);
    void EnableSide(const Side& side, bool enabled);
    void OnMacChange(tbxui::ControlId id);
    std::string PortMacText(const CPortData* port, int32_t index) const;
    bool IsUsable(const CFlowData& flow, int32_t type) const;
};

} // namespace wickmere::flow_editor
