// CFlowSheet: the "Flow" sheet of the flows page, one page per header kind. It keeps no flow:
// its pages find the edited flow through the host each time.
#pragma once

#include "flow_editor/flow_page.h"
#include "flow_editor/flow_sheet_host.h"
#include "sheet/page_context.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace wickmere {
class FlowEditHost;
}

namespace wickmere::flow_editor {

class CTraffic;
struct HeaderPages;
class CIPv6ExtHeaderPage;
class CustomFrmPage;

// The pages in the sheet's member order.
enum class PageKind : uint8_t {
    Traffic,
    Ethernet,
    Vlan,
    Ip,
    Tcp,
    Udp,
    Rtp,
    Icmp,
    Mpls,
    CustomFrame,
    IPv6ExtHeaders,
};
inline constexpr size_t kPageKinds = 11;

// The pages the sheet shows; an entry that is null is a page that is not built yet.
struct FlowPages {
    TrafficFace* traffic = nullptr;
    std::array<FlowPage*, kPageKinds> others{}; // the Traffic entry is not read
};

class CFlowSheet : public tbxui::Sheet {
public:
    static constexpr const char* kCaption = "Flow";
    static constexpr int32_t kPageInset = 5;

    CFlowSheet(IFlowSheetHost& host, const FlowPages& pages);
    // The sheet with the pages it builds itself, in their tab order.
    CFlowSheet(IFlowSheetHost& host, PageContext context, FlowEditHost& flowEdits);
    ~CFlowSheet();
    CFlowSheet(const CFlowSheet&) = delete;
    CFlowSheet& operator=(const CFlowSheet&) = delete;

    IFlowSheetHost& Host() const { return host_; }
    FlowPage* GetPage(PageKind kind) const { return pages_.at(size_t(kind)); }
    int32_t PageIndex(PageKind kind) const; // -1 when the sheet does not show it
    TrafficFace& Traffic() const { return traffic_; }
    CFlowData* GetEditedFlow() const { return host_.GetSelectedFlow(); }

    void LoadFlow(CFlowData& flow);
    int32_t SaveFlow(CFlowData& flow);
    // The Traffic page's sibling pages follow the type its controls select.
    void EnableSiblingPages();

    // The flows page's selection changed: the sheet shows the single selected flow, or hides.
    void FollowSelection();
    // The flow list is empty after loading.
    void DisableForEmptyList();
    bool IsShown() const { return shown_; }

    // Geometry in the sheet's client coordinates; the view sets it as it lays the sheet out.
    void SetTabRect(const tbxui::TabRect& rect) { tabRect_ = rect; }
    void SetPageRect(int32_t page, const tbxui::TabRect& rect);
    const tbxui::TabRect& TabRect() const { return tabRect_; }
    const tbxui::TabRect& PageRect(int32_t page) const { return pageRects_.at(size_t(page)); }
    void OnSize(int32_t cx, int32_t cy);

private:
    void AddPages();
    template <class Call> void ForEachShown(std::span<const PageKind> order, Call call);
    bool Shows(PageKind kind, bool voice) const;

    std::unique_ptr<CTraffic> ownTraffic_; // before the pages' references to it
    std::unique_ptr<HeaderPages> ownHeaderPages_;
    std::unique_ptr<CIPv6ExtHeaderPage> ownIPv6Ext_;
    std::unique_ptr<CustomFrmPage> ownCustomFrame_;
    IFlowSheetHost& host_;
    TrafficFace& traffic_;
    std::array<FlowPage*, kPageKinds> pages_{};
    std::array<int32_t, kPageKinds> indexOf_{};
    tbxui::TabRect tabRect_;
    std::vector<tbxui::TabRect> pageRects_;
    bool shown_ = false;
};

// The variable-field modes the Traffic page's boxes leave in a flow's record.
void CopyVariableModes(CFlowData& flow, const VariableBoxes& boxes);

} // namespace wickmere::flow_editor
