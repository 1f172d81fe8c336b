/*
 * Shows and stores the synchronization source id of a voice flow and keeps the port's register of
 * used ids in step with it. Typing goes through OnSsrcEdit straight into the flow record, while
 * the register changes only when UpdateData stores, in TakeChangedSsrc. EnableControls and
 * LoadFromFlow refresh the controls with loading_ set, so that their own writes do not count as
 * edits. The codec is only mirrored from the transmit port.
 */
#include "flow_editor/rtp_page.h"

#include "core/flow_data.h"
#include "core/port_data.h"

#include "ui/core/data_exchange.h"
#include "ui/core/edit_filters.h"
#include "ui/core/prompt.h"

#include <string>

namespace wickmere::flow_editor {

namespace {

using tbxui::ControlKind;

bool IsVoiceType(int32_t type) { return type == kFlowRtp || type == kFlowVlanRtp; }

// The record's SSRC where a voice flow of that type keeps it.
int32_t* SsrcAt(CFlowData& flow, int32_t type) {
    // The two voice types keep the id in different places of the record, so the type chooses the
    // member. Null means no voice type or no record, and callers must test for it.
    FlowFlowRecord* record = flow.GetFlowRecord();
    if (record == nullptr || !IsVoiceType(type)) {
        return nullptr;
    }
    return type == kFlowRtp ? &record->protocol.ethernetIPv4.l4.ports.tail.rtpSsrc
                            : &record->protocol.vlanIPv4.rtpSsrc;
}

// Restores the earlier value instead of clearing the flag, so a refresh inside another refresh
// does not end the outer one's quiet period.
class Guard {
public:
    explicit Guard(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Guard() { flag_ = was_; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    bool& flag_;
    bool was_;
};

} // namespace

CRtp::CRtp(PageContext context) : ProtocolPage(kCaption, context) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_RTP_SSRC_LABEL, ControlKind::Static, "Synchronization source ID :");
    c.add(IDC_RTP_SSRC, ControlKind::Edit, "0");
    c.setEditFilter(IDC_RTP_SSRC, std::make_shared<tbxui::CharacterFilter>(
                                      tbxui::CharacterRule{tbxui::kDecimalDigits}));
    constexpr std::array<const char*, 4> kCodecs = {"G.711 A-Law", "G.711 u-Law", "G.723.1",
                                                    "G.729"};
    for (size_t k = 0; k < kCodecIds.size(); ++k) {
        c.add(kCodecIds[k], ControlKind::Radio, kCodecs[k]).visible = false;
    }
    c.addRadioGroup({kCodecIds.begin(), kCodecIds.end()});
    c.on(IDC_RTP_SSRC, tbxui::Notify::Change, [this](const tbxui::ControlEvent&) { OnSsrcEdit(); });
    Layout();
}

void CRtp::Layout() {
    using namespace tbxui;
    controls().setLayout(WindowLayout{
        column({group("RTP", row({fieldOfStatic(IDC_RTP_SSRC_LABEL, IDC_RTP_SSRC), stretch()})),
                // The codec mirrors the port's; its radios stay hidden.
                column({control(IDC_RTP_G711A), control(IDC_RTP_G711U), control(IDC_RTP_G7231),
                        control(IDC_RTP_G729)}),
                stretch()}),
        kPageSize});
}

void CRtp::onCreate() {
    if (CFlowData* flow = GetEditedFlow()) {
        LoadFromFlow(*flow);
    }
}

bool CRtp::UpdateData(bool toData) {
    tbxui::DataExchange dx(controls(), tbxui::prompts(), toData);
    dx.uint32(IDC_RTP_SSRC, m_ssrc);
    dx.radio(IDC_RTP_G711A, m_codec);
    if (!dx.ok()) {
        return false;
    }
    if (!toData) {
        // With an edit pending, shownSsrc_ must keep the registered id. Say 5 is registered and 7
        // typed: a refresh here shows 7 but leaves 5, so the next store still releases 5 and adds
        // 7.
        if (!editPending_) {
            shownSsrc_ = m_ssrc;
        }
    } else if (CFlowData* flow = GetEditedFlow()) {
        TakeChangedSsrc(*flow);
    }
    return true;
}

void CRtp::TakeChangedSsrc(CFlowData& flow) {
    int32_t* ssrc = SsrcAt(flow, flow.GetFlowType());
    editPending_ = false;
    if (ssrc == nullptr || m_ssrc == shownSsrc_) {
        return;
    }
    // The old id is released as the new one is added, so the flow does not hold on to both. A
    // duplicate brings only a warning and is stored all the same.
    flow.ReleaseStreamId(shownSsrc_);
    const CPortData* tx = flow.GetTxPortData();
    if (tx != nullptr && CFlowData::IsStreamIdUsed(*tx, m_ssrc)) {
        ShowNotice(kDuplicate);
    }
    flow.AddStreamId(m_ssrc);
    *ssrc = int32_t(m_ssrc);
    shownSsrc_ = m_ssrc;
}

void CRtp::EnableControls() {
    m_ssrc = 0;
    m_codec = 0;
    const int32_t type = SelectedFlowType();
    EnablePageControls(*this, IsVoiceType(type));
    if (!IsVoiceType(type)) {
        return;
    }
    tbxui::ControlSet& c = controls();
    for (const tbxui::ControlId id : kCodecIds) {
        c.setEnabled(id, false);
    }
    CFlowData* flow = GetEditedFlow();
    if (flow == nullptr) {
        return;
    }
    // A pending edit belongs to the flow it was typed for; carried over to another flow, it would
    // keep that flow's id out of shownSsrc_.
    if (flow != shownFlow_) {
        shownFlow_ = flow;
        editPending_ = false;
    }
    const int32_t* ssrc = SsrcAt(*flow, type);
    // With extraValue2 at zero the record's id is not used, and the flow asks for one instead.
    if (ssrc != nullptr && flow->extraValue2 != 0) {
        m_ssrc = uint32_t(*ssrc);
    } else {
        m_ssrc = flow->AllocateStreamId();
    }
    if (const CPortData* tx = flow->GetTxPortData()) {
        m_codec = int32_t(tx->engine.medium.ethernet.codecType);
    }
    const Guard guard(loading_);
    UpdateData(false);
}

void CRtp::LoadFromFlow(CFlowData& flow) {
    if (!realised()) {
        return;
    }
    if (flow.IsCustomFrame()) {
        EnablePageControls(*this, false);
        return;
    }
    EnablePageControls(*this, true);
    EnableControls();
    if (const int32_t* ssrc = SsrcAt(flow, flow.GetFlowType())) {
        m_ssrc = uint32_t(*ssrc);
        const Guard guard(loading_);
        UpdateData(false);
    }
}

int32_t CRtp::SaveToFlow(CFlowData& flow) {
    int32_t* ssrc = SsrcAt(flow, flow.GetFlowType());
    // Nothing to store counts as success; 0 is left for a failed exchange.
    if (!realised() || flow.IsCustomFrame() || ssrc == nullptr) {
        return 1;
    }
    if (!UpdateData(true)) {
        return 0;
    }
    *ssrc = int32_t(m_ssrc);
    return 1;
}

void CRtp::OnSsrcEdit() {
    CFlowData* flow = GetEditedFlow();
    m_ssrc = ReadUnsigned(controls().text(IDC_RTP_SSRC));
    editPending_ = editPending_ || !loading_;
    if (flow != nullptr) {
        if (int32_t* ssrc = SsrcAt(*flow, flow->GetFlowType())) {
            *ssrc = int32_t(m_ssrc);
        }
    }
    MarkModified(loading_);
}

} // namespace wickmere::flow_editor
