// CFlow: the "Rillways" tab of the set-up sheet. It lists the set-up's flows with an icon for
// their kind and a box for their active flag, adds, copies, renames and deletes flows, edits the
// single selected flow in the "Flow" sheet it embeds, and changes many selected flows at once
// from its context menu: fills of a header field or the frame length, and feature switches.
#pragma once

#include "controls/check_list_box.h"
#include "controls/edit_controls.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/flow_sheet_host.h"
#include "flow_editor/traffic_page.h"
#include "sheet/change_bus.h"
#include "sheet/page_context.h"
#include "sheet/vanta_wizard.h"
#include "ui/core/command_table.h"
#include "ui/core/dialog.h"
#include "ui/core/dispatch.h"
#include "ui/core/image_list.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wickmere {

class CFlowData;
class CGroup;
class FlowEditHost;

inline constexpr tbxui::ControlId IDC_FLOW_ADD = 675;
inline constexpr tbxui::ControlId IDC_FLOW_COPY = 674;
inline constexpr tbxui::ControlId IDC_FLOW_DELETE = 677;
inline constexpr tbxui::ControlId IDC_FLOW_LIST = 479;
inline constexpr tbxui::ControlId IDC_FLOW_SHEET_PLACE = 209;
inline constexpr tbxui::ControlId IDC_FLOW_HINT = 1101;
inline constexpr tbxui::ControlId IDC_FLOW_COUNT = 389;
inline constexpr tbxui::ControlId IDC_FLOW_RENAME = 451;

// The icons of the flow list by flow kind.
inline constexpr uint32_t kFlowItemIcon = 388;
inline constexpr uint32_t kIPv6ItemIcon = 389;
inline constexpr uint32_t kCustomItemIcon = 756;
// The bitmaps of the Copy, Add and Delete buttons (the groups page's Add and Delete too).
inline constexpr int32_t kCopyButtonPicture = 664;
inline constexpr int32_t kAddButtonPicture = 665;
inline constexpr int32_t kDeleteButtonPicture = 667;
// The list pages' pictures the snap-in registers: the custom frame icon and the buttons.
inline constexpr std::array<int32_t, 4> kListPagePictures{
    int32_t(kCustomItemIcon), kCopyButtonPicture, kAddButtonPicture, kDeleteButtonPicture};
// The voice edition's icons of the flow list (an RTP flow's and any other's), which the groups
// page's list also shows for its voice and data groups.
inline constexpr uint32_t kVoiceRtpItemIcon = 263;
inline constexpr uint32_t kVoiceOtherItemIcon = 265;
inline constexpr std::array<int32_t, 2> kVoiceItemIcons{int32_t(kVoiceRtpItemIcon),
                                                        int32_t(kVoiceOtherItemIcon)};
uint32_t FlowIcon(const CFlowData& flow, bool voiceEdition);

// Which field a fill command writes, and how.
enum class FillField : uint8_t {
    FrameLength,
    SourceMac,
    DestinationMac,
    SourceIPv4,
    DestinationIPv4,
    Tos,
    Ttl,
    TcpSource,
    TcpDestination,
    UdpSource,
    UdpDestination
};
enum class FillMode : uint8_t { CopyDown, Increment, Decrement, Random };

class CFlow : public SetupPage, public flow_editor::IFlowSheetHost {
public:
    static constexpr int32_t kDialog = 150;
    // The dialog template's size; the page is laid out wider and taller, for the "Flow" sheet it
    // embeds in its own size beside the list column.
    static constexpr tbxui::DialogUnits kPageSize{390, 207};
    static constexpr tbxui::DialogUnits kListColumn{140, 60}; // the list's width, the tab rows
    static constexpr tbxui::DialogUnits kLaidOutSize{
        kListColumn.width + flow_editor::CTraffic::kPageSize.width,
        kListColumn.height + flow_editor::CTraffic::kPageSize.height};
    static constexpr int32_t kSelectionTimer = 1003;
    static constexpr int32_t kSelectionDelayMs = 1000;
    static constexpr int32_t kMenu = 232;
    static constexpr int32_t kOldPlatformFlowLimit = 32000;
    static constexpr int32_t kRandomMinLength = 64;
    static constexpr int32_t kRandomMaxLength = 1518;
    static constexpr int32_t kVarySteps = 16; // step-table words CardCanVary reads

    static constexpr const char* kTooManyFlows = // string 699
        "On the current operating system, the maximum number of flows allowed is 32,000. You "
        "can not create flows more than maximum specified limit.";
    static constexpr const char* kNoFlowsSelected = "Error: No flows selected!"; // string 40
    static constexpr const char* kDeleteQuestion = "Delete selected flows?";     // string 41
    static constexpr const char* kNameTooLong =                                  // string 163
        "Error: Flow name exceeds maximum length of 79 characters.";
    static constexpr const char* kInvalidName = "Error: Invalid or Duplicate Entry!"; // string 42
    static constexpr const char* kNoPorts =
        "Unable to create flow.\nNot enough active ports available.";
    static constexpr const char* kVoiceQuestion = "Voice-type flow?";
    static constexpr const char* kAddingCaption = "Adding Flow";
    static constexpr const char* kNoCopySource = "No selected flow to copy from!";
    static constexpr const char* kCopyQuestion = "Copy the selected flow?";
    static constexpr const char* kMultipleHint =
        "Multiple flows can be selected using the Ctrl and Shift Keys. Please right click on the "
        "flows to change flow characteristics.";
    static constexpr const char* kBulkProgress = "Performing action on multiple flows...";
    static constexpr const char* kNoMac = "The first flow selected does not have MAC.";
    static constexpr const char* kNoTcp = "The first flow selected does not have TCP protocol.";
    static constexpr const char* kNoUdp = "The first flow selected does not have UDP protocol.";
    static constexpr const char* kDuplicateRandom = // string 33364
        "More then 256 flows are selected, so duplicate random numbers will be generated.";
    static constexpr const char* kNotAllCopied =
        "Not all flows could be copied. \nCyclic and non cyclic controls will be copied to target "
        "flows where possible.\n The user should verify all flows selected.";
    static constexpr const char* kNoPortCycling = "Some flows do not support TCP/UDP port cycling";
    static constexpr const char* kDhcpNoCycling =
        "Some flows are DHCP enabled and will not support cycling";
    static constexpr const char* kNotIPv6Reference = "The first selected flow is not IPv6 flow.";
    static constexpr const char* kExtHeaderProgress =
        "Copying IPv6 extension headers on multiple flows...";
    static constexpr const char* kHeadersTooShort =
        "Some IPV6 headers not copied as target frame length is too short";
    static constexpr const char* kNoExtHeaders =
        "Some target flows will not support IPV6 extension headers";
    static constexpr const char* kProtocolUnsupported = // string 526
        "IPv6/Multicast flows do not support the selected Next Protocol.\n Please refer to the "
        "online help for supported. ";
    static constexpr const char* kLengthsChanged = // string 33356
        "Frame lengths may have changed due to copy down procedure";
    static constexpr const char* kCustomNoProtocol = // string 33355
        "Copydown Next Protocol is unsupported for custom frames.";
    static constexpr const char* kIcmpOnVlan = "ICMP not supported on VLAN frames";

    // The page's dialogs (the copy count and the random frame sizes) run through `dialogs`; the
    // selection timer runs on `timers`.
    CFlow(PageContext context, FlowEditHost& flowEdit, tbxui::TimerService& timers);
    ~CFlow() override;

    flow_editor::CFlowSheet& Sheet() { return *sheet_; }
    IconCheckListBox& List() { return list_; }
    tbxui::CommandTable& Commands() { return commands_; }
    void SetDialogRunner(tbxui::IDialogRunner* runner) { dialogs_ = runner; }
    // The right click's menu at the pointer (a test's); empty: the screen's pop-up menus show it.
    void SetMenuShower(std::function<void(const tbxui::MenuTemplate&, int32_t, int32_t)> show) {
        showMenu_ = std::move(show);
    }
    // Whether the old platforms' 32,000-flow rule holds (by default the object's flag).
    void SetOldPlatformSwitch(std::function<bool()> on) { oldPlatform_ = std::move(on); }
    // The "Flow" pop-up of menu 232.
    static tbxui::MenuTemplate FlowMenu();

    // The sheet's host.
    CFlowData* GetSelectedFlow() override;
    bool IsVoiceEdition() const override;
    int32_t SaveSelectedFlow() override;
    void SetVlanRefreshPending() override { vlanRefreshPending_ = 1; }
    bool IsVlanRefreshPending() const override { return vlanRefreshPending_ != 0; }
    void UpdateFlowIcon(int32_t item) override;

    // Other pages.
    int32_t GetSingleSelection() const;
    void LoadFlowPages(CFlowData& flow);
    int32_t SaveFlowPages(CFlowData& flow);
    void SetListRedraw(bool on);
    // Whether the list's view draws (off while many items change).
    bool ListRedrawOn() const { return redraw_; }
    void AddFlowItems(const std::vector<int32_t>& indexes);
    void FillList();
    void RebuildList();
    void ClearAll();
    // The port list was rebuilt (a connect, a profile's ports): the Traffic and Custom Frame
    // pages list the ports again and the selected flow shows on every page.
    void ReloadPortLists();
    // DHCP learned the flow's addresses: the IP page shows them when the flow is the one edited.
    void ShowFlowAddresses(const CFlowData& flow);
    // The list repainted and the IP page's address display refreshed (after DHCP actions).
    void RedrawList();
    void SetFlowsChangedPending() override { flowsChangedPending_ = 1; }
    void SetVlanChangedPending() { vlanChangedPending_ = 1; }
    void PublishChanges() override;
    void ApplyChanges() override;
    int32_t SaveSettings() override;

    // The page's commands.
    void OnAdd();
    void OnCopyFlow();
    void OnDelete();
    void OnSelChange();
    void OnTimer();
    void BeginRename(int32_t index);
    // The rename edit ended: Enter and the focus leaving take its text, Escape drops it.
    void OnRenameDone(bool taken = true);
    bool CommitFlowName(const std::string& name, int32_t index);
    // A right click on the list; answers whether the menu opened.
    bool OnContextMenu(int32_t x, int32_t y);
    void OnSize(int32_t cx, int32_t cy);

    // The fill commands.
    void Fill(FillField field, FillMode mode, int32_t positions = 0);
    void OnRandomFrameLength();
    void FillFrameLength(FillMode mode);
    // The feature commands.
    void CopyDownVariableFields();
    void SetMpls(bool on);
    void SetIPv6(bool on);
    void CopyDownExtensionHeaders();
    void SetDhcp(int32_t side, bool on);
    void SetSignature(bool on);
    void CopyDownNextProtocol();

    // The rules the commands use.
    static bool CardCanVary(const int32_t* steps, int32_t cardModel);
    static bool TxPortAllowsMpls(const CFlowData& flow);
    bool ExtensionHeadersFit(int32_t length, const CFlowData& flow) const;
    static void CopyExtensionHeaders(CFlowData& target, const CFlowData& reference);
    int32_t MinFrameLength(const CFlowData& flow) const;
    int32_t MaxFrameLength(const CFlowData& flow) const;

    void onCreate() override;
    void onSetActive() override;
    bool onKillActive() override;
    Nested nestedSheet() override { return {sheet_.get(), IDC_FLOW_SHEET_PLACE}; }

    int32_t randomMinLength = kRandomMinLength;
    int32_t randomMaxLength = kRandomMaxLength;

private:
    // The Add, Copy and Delete buttons take their bitmaps.
    void AttachButtonPictures();
    tbxui::ImageList buttonPictures_{kSmallIconWidth, tbxui::Rgb{192, 192, 192}};
    void AddCommands();
    CFlowData* FlowAt(int32_t index) const;
    // The page's own dialog runner, else the set-up sheet's.
    tbxui::IDialogRunner* Dialogs() const;
    CGroup* GroupsPage() const;
    bool GroupsWindowExists() const;
    bool OldPlatform() const;
    int32_t Message(const std::string& text, uint32_t type = tbxui::MB_ICONEXCLAMATION) const;
    void Progress(const char* text) const;
    void EndProgress() const;
    void Modified() const;
    void ShowEditor(bool shown);
    void SelectOnly(int32_t index);
    std::string ItemName(int32_t index) const;
    bool NameTaken(const std::string& name, int32_t except) const;
    std::string MakeUniqueCopyName(const std::string& candidate, const std::string& name) const;
    bool CopyFlowItem(int32_t index, int32_t copies, std::vector<int32_t>& added);
    int32_t DeleteSelectedItems();
    std::vector<int32_t> Selected() const;
    bool ChangeType(CFlowData& flow, int32_t type);
    flow_editor::CTraffic* TrafficPage() const;

    void FillMac(bool source, FillMode mode, int32_t positions);
    void FillIPv4(bool source, FillMode mode, int32_t positions);
    void FillByte(bool ttl, FillMode mode);
    void FillPort(bool tcp, bool source, FillMode mode);
    void RandomBytes(bool mac, bool source, int32_t positions);

    PageContext context_;
    Setup& setup_;
    FlowEditHost& flowEdit_; // the DHCP count and state its flows change and show
    tbxui::TimerService& timers_;
    std::unique_ptr<flow_editor::CFlowSheet> sheet_;
    IconCheckListBox list_;
    ListItemEditCtrl renameEdit_;
    std::string renameOldName_;
    int32_t renameIndex_ = -1;
    int32_t renameCheckState_ = 0;
    int32_t addingFlow_ = 0;
    int32_t trafficRefreshPending_ = 0;
    int32_t pagesReloadPending_ = 0;
    int32_t flowsChangedPending_ = 0;
    int32_t vlanRefreshPending_ = 0;
    int32_t vlanChangedPending_ = 0;
    int32_t selectionTimer_ = 0;
    bool redraw_ = true;
    tbxui::CommandTable commands_;
    tbxui::IDialogRunner* dialogs_ = nullptr;
    std::function<void(const tbxui::MenuTemplate&, int32_t, int32_t)> showMenu_;
    std::function<bool()> oldPlatform_;
    Subscription flowListShown_; // from the window's creation
    Subscriptions followed_;     // the codes the page follows, ended first as it goes
};

} // namespace wickmere
