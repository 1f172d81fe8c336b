#include "flow_editor/flow_sheet.h"

#include "flow_editor/custom_frame_page.h"
#include "flow_editor/header_pages.h"
#include "flow_editor/ipv6_ext_page.h"
#include "flow_editor/traffic_page.h"

#include "core/flow_data.h"

namespace wickmere::flow_editor {
namespace {

using K = PageKind;

constexpr std::array<PageKind, kPageKinds> kTabOrder = {
    K::Traffic, K::Ethernet, K::Vlan,        K::Mpls,          K::Ip, K::Tcp, K::Udp,
    K::Rtp,     K::Icmp,     K::CustomFrame, K::IPv6ExtHeaders};
constexpr std::array<PageKind, kPageKinds> kLoadOrder = {
    K::Traffic, K::Ip,  K::Ethernet, K::Vlan,        K::Tcp,           K::Udp,
    K::Mpls,    K::Rtp, K::Icmp,     K::CustomFrame, K::IPv6ExtHeaders};
// Traffic stores first and on its own (it chooses the type); the voice edition's RTP last.
constexpr std::array<PageKind, 9> kSaveOrder = {
    K::Ethernet, K::Vlan, K::Ip, K::Tcp, K::Udp, K::Icmp, K::Mpls, K::IPv6ExtHeaders, K::Rtp};
constexpr std::array<PageKind, 9> kSiblingOrder = {
    K::Ethernet, K::Vlan, K::Ip, K::Tcp, K::Udp, K::Icmp, K::Rtp, K::Mpls, K::IPv6ExtHeaders};

constexpr int32_t kModeOn = 1;
constexpr int32_t kRtpPortModeOn = 2;

bool IsPortBox(size_t box) {
    return box == size_t(VariableBox::SourcePort) || box == size_t(VariableBox::DestinationPort);
}

} // namespace

CFlowData* FlowPage::GetEditedFlow() const {
    return sheet_ != nullptr ? sheet_->GetEditedFlow() : nullptr;
}

void EnablePageControls(tbxui::Page& page, bool enabled) {
    tbxui::ControlSet& controls = page.controls();
    for (const tbxui::ControlId id : controls.order()) {
        controls.setEnabled(id, enabled);
    }
}

CFlowSheet::CFlowSheet(IFlowSheetHost& host, const FlowPages& pages)
    : host_(host), traffic_(*pages.traffic) {
    pages_ = pages.others;
    pages_[size_t(K::Traffic)] = pages.traffic;
    AddPages();
}

CFlowSheet::CFlowSheet(IFlowSheetHost& host, PageContext context, FlowEditHost& flowEdits)
    : ownTraffic_(std::make_unique<CTraffic>(context, flowEdits)),
      ownHeaderPages_(std::make_unique<HeaderPages>(context, flowEdits)),
      ownIPv6Ext_(std::make_unique<CIPv6ExtHeaderPage>(context)),
      ownCustomFrame_(std::make_unique<CustomFrmPage>(context)), host_(host),
      traffic_(*ownTraffic_) {
    FlowPages built;
    ownHeaderPages_->AddTo(built);
    pages_ = built.others;
    pages_[size_t(K::Traffic)] = ownTraffic_.get();
    pages_[size_t(K::IPv6ExtHeaders)] = ownIPv6Ext_.get();
    pages_[size_t(K::CustomFrame)] = ownCustomFrame_.get();
    AddPages();
}

CFlowSheet::~CFlowSheet() = default;

void CFlowSheet::AddPages() {
    indexOf_.fill(-1);
    const bool voice = host_.IsVoiceEdition();
    for (const PageKind kind : kTabOrder) {
        FlowPage* page = pages_.at(size_t(kind));
        if (page == nullptr || (kind == K::Rtp && !voice)) {
            continue;
        }
        page->sheet_ = this;
        indexOf_.at(size_t(kind)) = addPage(*page);
    }
    pageRects_.resize(size_t(pageCount()));
    setActivePage(PageIndex(K::Traffic));
}

int32_t CFlowSheet::PageIndex(PageKind kind) const { return indexOf_.at(size_t(kind)); }

bool CFlowSheet::Shows(PageKind kind, bool voice) const {
    const int32_t index = PageIndex(kind);
    return index >= 0 && pageRealised(index) && (kind != K::Rtp || voice);
}

template <class Call> void CFlowSheet::ForEachShown(std::span<const PageKind> order, Call call) {
    const bool voice = host_.IsVoiceEdition();
    for (const PageKind kind : order) {
        if (Shows(kind, voice)) {
            call(*GetPage(kind));
        }
    }
}

void CFlowSheet::LoadFlow(CFlowData& flow) {
    ForEachShown(kLoadOrder, [&flow](FlowPage& p) { p.LoadFromFlow(flow); });
}

int32_t CFlowSheet::SaveFlow(CFlowData& flow) {
    if (flow.IsCustomFrame()) {
        return Shows(K::CustomFrame, true) ? GetPage(K::CustomFrame)->SaveToFlow(flow) : 1;
    }
    const bool voice = host_.IsVoiceEdition();
    if (Shows(K::Traffic, voice) && traffic_.SaveToFlow(flow) == 0) {
        return 0;
    }
    for (const PageKind kind : kSaveOrder) {
        if (Shows(kind, voice) && GetPage(kind)->SaveToFlow(flow) == 0) {
            return 0;
        }
    }
    CopyVariableModes(flow, traffic_.GetVariableBoxes());
    return 1;
}

void CFlowSheet::EnableSiblingPages() {
    ForEachShown(kSiblingOrder, [](FlowPage& p) { p.EnableControls(); });
}

void CFlowSheet::FollowSelection() {
    CFlowData* flow = host_.GetSelectedFlow();
    shown_ = flow != nullptr;
    enableAll(shown_);
    if (activePage() >= 0) {
        EnablePageControls(page(activePage()), shown_);
    }
    if (flow == nullptr) {
        return;
    }
    LoadFlow(*flow);
    const int32_t custom = PageIndex(K::CustomFrame);
    if (flow->IsCustomFrame()) {
        setActivePage(custom);
    } else if (custom >= 0 && activePage() == custom) {
        setActivePage(PageIndex(K::Traffic));
    }
}

void CFlowSheet::DisableForEmptyList() {
    enableAll(false);
    if (activePage() >= 0) {
        EnablePageControls(page(activePage()), false);
    }
}

void CFlowSheet::SetPageRect(int32_t page, const tbxui::TabRect& rect) {
    pageRects_.at(size_t(page)) = rect;
}

void CFlowSheet::OnSize(int32_t cx, int32_t cy) {
    tabRect_ = tbxui::fitTabControl(tabRect_, cx, cy);
    for (int32_t i = 0; i < pageCount(); ++i) {
        if (pageRealised(i)) {
            pageRects_.at(size_t(i)) = tbxui::fitPage(pageRects_.at(size_t(i)), cx, cy, kPageInset);
        }
    }
}

void CopyVariableModes(CFlowData& flow, const VariableBoxes& boxes) {
    FlowFlowRecord* record = flow.GetFlowRecord();
    if (record == nullptr) {
        return;
    }
    for (size_t box = 0; box < kVariableBoxes; ++box) {
        int32_t& mode = record->variableSteps[kVariableModeWord.at(box)];
        if (!boxes.at(box)) {
            mode = 0;
        } else if (mode == 0) {
            mode = IsPortBox(box) && flow.IsRtpFlow() ? kRtpPortModeOn : kModeOn;
        }
    }
}

} // namespace wickmere::flow_editor
