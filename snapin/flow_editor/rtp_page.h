// CRtp: the "RTP" tab of the voice edition's flow sheet. It edits a voice flow's synchronization
// source id; each transmitting port keeps a register of the ids its voice flows use, so that a
// new flow gets an id of its own and a chosen id already in use on the port is warned about.
#pragma once

#include "flow_editor/protocol_page.h"
#include "sheet/page_context.h"

#include <array>
#include <cstdint>

namespace wickmere::flow_editor {

enum : tbxui::ControlId {
    IDC_RTP_SSRC_LABEL = 6641,
    IDC_RTP_SSRC,
    IDC_RTP_G711A,
    IDC_RTP_G711U,
    IDC_RTP_G7231,
    IDC_RTP_G729,
};

class CRtp final : public ProtocolPage {
public:
    static constexpr const char* kCaption = "RTP";
    static constexpr const char* kDuplicate =
        "Warning: Synchronization Source ID has already been used for this source port.";
    static constexpr std::array<tbxui::ControlId, 4> kCodecIds = {IDC_RTP_G711A, IDC_RTP_G711U,
                                                                  IDC_RTP_G7231, IDC_RTP_G729};

    explicit CRtp(PageContext context);

    void LoadFromFlow(CFlowData& flow) override;
    int32_t SaveToFlow(CFlowData& flow) override;
    void EnableControls() override;
    void onCreate() override;

    uint32_t m_ssrc = 0;
    int32_t m_codec = 0;

private:
    void Layout();
    bool UpdateData(bool toData);
    void TakeChangedSsrc(CFlowData& flow);
    void OnSsrcEdit();

    // The id the port's register holds for the flow: a typed id reaches the record at once and
    // the register with the next store, whatever refreshes the page in between.
    uint32_t shownSsrc_ = 0;
    const CFlowData* shownFlow_ = nullptr;
    bool editPending_ = false;
    bool loading_ = false;
};

} // namespace wickmere::flow_editor
