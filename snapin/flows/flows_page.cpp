#include "flows/flows_page.h"

#include "controls/value_prompt.h"
#include "core/flow_data.h"
#include "core/flow_list_hooks.h"
#include "core/setup.h"
#include "core/snapin_views.h"
#include "core/test_list.h"
#include "flow_editor/custom_frame_page.h"
#include "flow_editor/flow_rebuild.h"
#include "flow_editor/traffic_page.h"
#include "flows/groups_page.h"
#include "ibenchkit/vanta_snapin.h"
#include "sheet/flow_edit_host.h"
#include "sheet/page_host.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <cctype>

namespace wickmere {
namespace {

using tbxui::ControlKind;

constexpr int32_t kFlowsChangedCode = 20007;
constexpr int32_t kPortsRefreshCode = 20000;
constexpr std::array<int32_t, 2> kReloadCodes = {20002, 20006};
constexpr std::array<int32_t, 2> kVlanCodes = {20008, 20009};
constexpr int32_t kActivePort = 1;
constexpr int32_t kNoItem = -1;
constexpr const char* kLoadingProgress = "Loading flows...";
constexpr const char* kCopyingProgress = "Copying flow(s) ...";
constexpr const char* kDeletingProgress = "Deleting flow(s) from group(s)...";
constexpr const char* kAddTip = "Add a new flow";
constexpr const char* kCopyTip = "Copy the selected flow";
constexpr const char* kDeleteTip = "Delete the selected flows";

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string TrimRight(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The name part of an item's text: what stands before its last "(", left-trimmed.
std::string NameOfText(const std::string& text) {
    std::string name = text.substr(0, text.rfind('('));
    name.erase(0, std::min(name.find_first_not_of(' '), name.size()));
    return name;
}

} // namespace

uint32_t FlowIcon(const CFlowData& flow, bool voiceEdition) {
    if (voiceEdition) {
        return flow.IsRtpFlow() ? kVoiceRtpItemIcon : kVoiceOtherItemIcon;
    }
    if (flow.IsCustomFrame()) {
        return kCustomItemIcon;
    }
    return flow.IsIPv6() ? kIPv6ItemIcon : kFlowItemIcon;
}

CFlow::CFlow(PageContext context, FlowEditHost& flowEdit, tbxui::TimerService& timers)
    : SetupPage(kFlowsPage), context_(context), setup_(context.setup), flowEdit_(flowEdit),
      timers_(timers),
      list_(controls(), IDC_FLOW_LIST, CheckListBox::Selection::Extended, kImageBase) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_FLOW_ADD, ControlKind::Button, "&Add").toolTip = kAddTip;
    c.add(IDC_FLOW_COPY, ControlKind::Button, "&Copy Flow...").toolTip = kCopyTip;
    c.add(IDC_FLOW_DELETE, ControlKind::Button, "&Del").toolTip = kDeleteTip;
    c.add(IDC_FLOW_HINT, ControlKind::Static, kMultipleHint);
    c.add(IDC_FLOW_COUNT, ControlKind::Static);
    c.add(IDC_FLOW_RENAME, ControlKind::Edit).visible = false;
    list_.SetCheckStyle(CheckListBox::kAutoCheckBox);
    const auto on = [&c](tbxui::ControlId id, tbxui::Notify what, auto action) {
        c.on(id, what, [action](const tbxui::ControlEvent&) { action(); });
    };
    on(IDC_FLOW_ADD, tbxui::Notify::Click, [this] { OnAdd(); });
    on(IDC_FLOW_COPY, tbxui::Notify::Click, [this] { OnCopyFlow(); });
    on(IDC_FLOW_DELETE, tbxui::Notify::Click, [this] { OnDelete(); });
    on(IDC_FLOW_LIST, tbxui::Notify::SelChange, [this] { OnSelChange(); });
    renameEdit_.SubclassDlgItem(c, IDC_FLOW_RENAME, [this](bool taken) { OnRenameDone(taken); });
    using namespace tbxui;
    c.setLayout(WindowLayout{
        row({column({row({control(IDC_FLOW_ADD), control(IDC_FLOW_COPY), control(IDC_FLOW_DELETE)}),
                     control(IDC_FLOW_LIST).stretched(1), control(IDC_FLOW_HINT).wrapped(),
                     field("Flows selected :", IDC_FLOW_COUNT)}),
             slot(IDC_FLOW_SHEET_PLACE).stretched(1)}),
        kLaidOutSize});

    FlowListHooks hooks = SnapInFlowHooks(setup_, flowEdit_, context_.host);
    hooks.flowsPage = true;
    hooks.saveSelectedFlow = [this] { return SaveSelectedFlow() != 0; };
    hooks.beginRename = [this](int32_t index) { BeginRename(index); };
    hooks.deleteFlows = [this] { OnDelete(); };
    hooks.contextMenu = [this](int32_t x, int32_t y) { OnContextMenu(x, y); };
    hooks.groupsPageTakes = [this](int32_t index, int32_t /*check*/, bool active) {
        CGroup* groups = GroupsPage();
        if (groups == nullptr || !groups->WindowExists()) {
            return false;
        }
        groups->SetFlowActiveFromList(index, active);
        return true;
    };
    list_.SetHooks(std::move(hooks));

    sheet_ = std::make_unique<flow_editor::CFlowSheet>(*this, context_, flowEdit_);
    AddCommands();
    followed_.push_back(
        context_.changeBus.Follow(kPortsRefreshCode, [this] { trafficRefreshPending_ = 1; }));
    for (const int32_t code : kReloadCodes) {
        followed_.push_back(context_.changeBus.Follow(code, [this] { pagesReloadPending_ = 1; }));
    }
    for (const int32_t code : kVlanCodes) {
        followed_.push_back(context_.changeBus.Follow(code, [this] { vlanRefreshPending_ = 1; }));
    }
}

CFlow::~CFlow() {
    if (selectionTimer_ != 0) {
        timers_.stop(selectionTimer_);
    }
}

// ---- The object, the host and the groups page ----

CFlowData* CFlow::FlowAt(int32_t index) const {
    return index >= 0 && size_t(index) < setup_.Flows().size() ? setup_.Flows().at(size_t(index))
                                                               : nullptr;
}

tbxui::IDialogRunner* CFlow::Dialogs() const {
    return dialogs_ != nullptr ? dialogs_ : context_.host.Sheet().DialogRunner();
}

CGroup* CFlow::GroupsPage() const {
    return dynamic_cast<CGroup*>(context_.host.Sheet().GetPage(kGroupsPage));
}

bool CFlow::GroupsWindowExists() const {
    const CGroup* groups = GroupsPage();
    return groups != nullptr && groups->WindowExists();
}

bool CFlow::OldPlatform() const {
    return oldPlatform_ ? oldPlatform_() : setup_.Parameters().oldPlatformFlowLimit;
}

int32_t CFlow::Message(const std::string& text, uint32_t type) const {
    int32_t answer = 0;
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->ShowMessageBox(text.c_str(), &answer, int32_t(type));
    }
    return answer;
}

void CFlow::Progress(const char* text) const {
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->ShowProgress(text);
    }
}

void CFlow::EndProgress() const {
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->HideProgress();
    }
}

void CFlow::Modified() const {
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
}

flow_editor::CTraffic* CFlow::TrafficPage() const {
    return dynamic_cast<flow_editor::CTraffic*>(&sheet_->Traffic());
}

bool CFlow::ChangeType(CFlowData& flow, int32_t type) {
    if (flow_editor::CTraffic* traffic = TrafficPage()) {
        return traffic->ChangeFlowType(&flow, type);
    }
    return flow_editor::ChangeFlowType(&flow, type, flow_editor::TypeChangeContextFor(flow));
}

// ---- The sheet's host ----

CFlowData* CFlow::GetSelectedFlow() { return FlowAt(GetSingleSelection()); }

bool CFlow::IsVoiceEdition() const { return context_.host.VoiceEdition(); }

int32_t CFlow::GetSingleSelection() const {
    const std::vector<int32_t> selected = Selected();
    return selected.size() == 1 ? selected.front() : kNoItem;
}

std::vector<int32_t> CFlow::Selected() const {
    std::vector<int32_t> selected = list_.SelectedItems();
    std::sort(selected.begin(), selected.end());
    return selected;
}

int32_t CFlow::SaveSelectedFlow() {
    if (!realised()) {
        return 1;
    }
    ApplyChanges();
    CFlowData* flow = GetSelectedFlow();
    return flow != nullptr ? SaveFlowPages(*flow) : 1;
}

void CFlow::UpdateFlowIcon(int32_t item) {
    const int32_t index = item < 0 ? GetSingleSelection() : item;
    const CFlowData* flow = FlowAt(index);
    if (flow == nullptr || index >= list_.GetCount()) {
        return;
    }
    list_.SetItemCount(index, FlowIcon(*flow, false));
    if (CGroup* groups = GroupsPage(); groups != nullptr && groups->WindowExists()) {
        groups->UpdateFlowRowIcon(index);
    }
}

void CFlow::LoadFlowPages(CFlowData& flow) { sheet_->LoadFlow(flow); }

int32_t CFlow::SaveFlowPages(CFlowData& flow) { return sheet_->SaveFlow(flow); }

void CFlow::SetListRedraw(bool on) {
    if (realised()) {
        redraw_ = on;
    }
}

// ---- The list ----

void CFlow::FillList() {
    SetListRedraw(false);
    list_.ResetContent();
    const bool voice = context_.host.VoiceEdition();
    for (const auto& flow : setup_.Flows().flows) {
        const int32_t item = list_.AddCountedString(flow->name, FlowIcon(*flow, voice));
        list_.SetCheck(item, flow->active != 0 ? 1 : 0);
    }
    SetListRedraw(true);
}

void CFlow::RebuildList() {
    SetListRedraw(false);
    list_.ResetContent();
    for (const auto& flow : setup_.Flows().flows) {
        const int32_t item = list_.AddCountedString(flow->name, FlowIcon(*flow, false));
        list_.SetCheck(item, flow->active != 0 ? 1 : 0);
    }
    SetListRedraw(true);
}

void CFlow::AddFlowItems(const std::vector<int32_t>& indexes) {
    const bool voice = context_.host.VoiceEdition();
    for (const int32_t index : indexes) {
        if (const CFlowData* flow = FlowAt(index)) {
            const int32_t item = list_.AddCountedString(flow->name, FlowIcon(*flow, voice));
            list_.SetCheck(item, flow->active != 0 ? 1 : 0);
        }
    }
    if (CFlowData* flow = GetSelectedFlow()) {
        LoadFlowPages(*flow);
    }
}

void CFlow::ClearAll() {
    for (int32_t i = list_.GetCount() - 1; i >= 0; --i) {
        list_.DeleteString(i);
    }
    setup_.DeleteAllFlows();
    for (auto& table : setup_.Tables().imix) {
        for (auto& step : table->steps) {
            step->useCounts.clear();
        }
    }
}

void CFlow::ReloadPortLists() {
    if (!realised()) {
        return;
    }
    trafficRefreshPending_ = 0;
    if (flow_editor::CTraffic* traffic = TrafficPage()) {
        traffic->FillPortCombos();
    }
    auto* custom = dynamic_cast<flow_editor::CustomFrmPage*>(
        sheet_->GetPage(flow_editor::PageKind::CustomFrame));
    if (custom != nullptr && custom->realised()) {
        custom->FillPortCombos();
    }
    ShowEditor(GetSelectedFlow() != nullptr);
}

void CFlow::ShowFlowAddresses(const CFlowData& flow) {
    CFlowData* selected = GetSelectedFlow();
    if (!realised() || selected != &flow) {
        return;
    }
    if (flow_editor::FlowPage* ip = sheet_->GetPage(flow_editor::PageKind::Ip)) {
        ip->LoadFromFlow(*selected);
    }
}

void CFlow::RedrawList() {
    if (!realised()) {
        return;
    }
    SetListRedraw(true);
    if (CFlowData* flow = GetSelectedFlow()) {
        ShowFlowAddresses(*flow);
    }
}

std::string CFlow::ItemName(int32_t index) const { return NameOfText(list_.GetText(index)); }

void CFlow::SelectOnly(int32_t index) {
    for (const int32_t item : list_.SelectedItems()) {
        controls().setItemSelected(IDC_FLOW_LIST, item, false);
    }
    if (index >= 0 && index < list_.GetCount()) {
        controls().setItemSelected(IDC_FLOW_LIST, index, true);
        list_.SetCaretIndex(index);
    }
}

void CFlow::ShowEditor(bool shown) {
    sheet_->FollowSelection();
    if (!shown) {
        sheet_->DisableForEmptyList();
    }
}

// ---- Life cycle ----

void CFlow::AttachButtonPictures() {
    tbxui::ControlSet& c = controls();
    buttonPictures_.clear();
    for (const auto& [id, picture] :
         {std::pair{IDC_FLOW_ADD, kAddButtonPicture}, std::pair{IDC_FLOW_COPY, kCopyButtonPicture},
          std::pair{IDC_FLOW_DELETE, kDeleteButtonPicture}}) {
        c.setButtonImage(id, &buttonPictures_, buttonPictures_.addResource(kImageBase + picture));
    }
}

void CFlow::onCreate() {
    AttachButtonPictures();
    flowListShown_ = context_.changeBus.ShowFlowList(
        {.redraw = [this] { RedrawList(); },
         .refreshRow =
             [this](const CFlowData& flow) {
                 const auto& flows = setup_.Flows().flows;
                 const auto it = std::find_if(flows.begin(), flows.end(),
                                              [&flow](const auto& f) { return f.get() == &flow; });
                 if (it != flows.end()) {
                     UpdateFlowIcon(int32_t(it - flows.begin()));
                 }
             }});
    controls().setVisible(IDC_FLOW_RENAME, false);
    renameIndex_ = kNoItem;
    addingFlow_ = 0;
    Progress(kLoadingProgress);
    list_.SetIconsShown(true);
    FillList();
    EndProgress();
    if (list_.GetCount() > 0) {
        SelectOnly(0);
        OnSelChange();
    } else {
        sheet_->DisableForEmptyList();
    }
    onEnable(context_.host.Sheet().SetupEnabled() != 0);
}

void CFlow::onSetActive() {
    setup_.FlowsChanged();
    ApplyChanges();
    if (list_.SelectedItems().empty() && list_.GetCount() > 0) {
        SelectOnly(0);
        OnSelChange();
    }
}

bool CFlow::onKillActive() {
    setup_.FlowsChanged();
    if (sheet_->activePage() >= 0 && !sheet_->page(sheet_->activePage()).onKillActive()) {
        return false;
    }
    PublishChanges();
    if (CFlowData* flow = GetSelectedFlow()) {
        SaveFlowPages(*flow);
    }
    return true;
}

int32_t CFlow::SaveSettings() { return SaveSelectedFlow(); }

void CFlow::PublishChanges() {
    if (flowsChangedPending_ != 0) {
        flowsChangedPending_ = 0;
        context_.changeBus.Publish(kFlowsChangedCode);
    }
    if (vlanChangedPending_ != 0) {
        vlanChangedPending_ = 0;
        setup_.FlowsChanged();
        if (CFlowData* flow = GetSelectedFlow()) {
            if (flow_editor::FlowPage* vlan = sheet_->GetPage(flow_editor::PageKind::Vlan)) {
                vlan->LoadFromFlow(*flow);
            }
        }
    }
}

void CFlow::ApplyChanges() {
    if (trafficRefreshPending_ != 0 || context_.changes.flowsPortRefresh != 0) {
        trafficRefreshPending_ = 0;
        if (flow_editor::CTraffic* traffic = TrafficPage()) {
            traffic->FillPortCombos();
        }
    }
    if (flow_editor::CTraffic* traffic = TrafficPage()) {
        traffic->FollowFrameSizeSettings();
    }
    CFlowData* flow = GetSelectedFlow();
    if (pagesReloadPending_ != 0) {
        pagesReloadPending_ = 0;
        if (flow != nullptr) {
            LoadFlowPages(*flow);
        }
    }
    if (vlanRefreshPending_ != 0) {
        vlanRefreshPending_ = 0;
        if (flow != nullptr) {
            if (flow_editor::FlowPage* vlan = sheet_->GetPage(flow_editor::PageKind::Vlan)) {
                vlan->LoadFromFlow(*flow);
            }
        }
    }
}

// ---- Selection ----

void CFlow::OnSelChange() {
    const int32_t count = int32_t(list_.SelectedItems().size());
    ShowEditor(count == 1);
    if (count != 1) {
        selectionTimer_ = kSelectionTimer;
        timers_.start(kSelectionTimer, kSelectionDelayMs, false, [this] { OnTimer(); });
    }
}

void CFlow::OnTimer() {
    const size_t count = list_.SelectedItems().size();
    if (count != 1) {
        controls().setText(IDC_FLOW_COUNT, std::to_string(count));
    }
    timers_.stop(kSelectionTimer);
    selectionTimer_ = 0;
}

bool CFlow::OnContextMenu(int32_t x, int32_t y) {
    if (list_.SelectedItems().size() <= 1) {
        return false;
    }
    if (showMenu_) {
        showMenu_(FlowMenu(), x, y);
    } else if (tbxui::IPopupMenus* popups = viewPopupMenus()) {
        // Menu 232's "Flow" pop-up at the pointer, its items in the states of the page's
        // commands; the chosen one runs here.
        tbxui::MenuTemplate items = FlowMenu().front().submenu;
        tbxui::applyCommandStates(items, commands_);
        if (const tbxui::CommandId chosen = popups->popupAt(items, tbxui::ScreenPoint{x, y});
            chosen != 0) {
            commands_.dispatch(chosen);
        }
    }
    return true;
}

void CFlow::OnSize(int32_t cx, int32_t cy) { sheet_->OnSize(cx, cy); }

// ---- Add and rename ----

void CFlow::OnAdd() {
    if (OldPlatform() && setup_.Flows().size() >= size_t(kOldPlatformFlowLimit)) {
        tbxui::prompts().messageBox(kTooManyFlows);
        return;
    }
    if (list_.SelectedItems().size() == 1 && SaveSelectedFlow() == 0) {
        return;
    }
    const std::string name = "Flow " + std::to_string(list_.GetCount() + 1);
    uint32_t icon = kFlowItemIcon;
    if (context_.host.VoiceEdition()) {
        // The answer only chooses the item's first icon: the flow takes its port's type.
        icon = tbxui::prompts().messageBox(kVoiceQuestion, kAddingCaption,
                                           tbxui::MB_YESNO | tbxui::MB_ICONQUESTION) == tbxui::IDYES
                   ? kVoiceRtpItemIcon
                   : kVoiceOtherItemIcon;
    } else if (const CFlowData* previous = FlowAt(renameIndex_);
               previous != nullptr && previous->IsIPv6()) {
        icon = kIPv6ItemIcon;
    }
    const int32_t item = list_.AddCountedString(name, icon);
    addingFlow_ = 1;
    list_.SetCheck(item, 1);
    SelectOnly(item);
    BeginRename(item);
    flowEdit_.RecountDhcpUse();
}

void CFlow::BeginRename(int32_t index) {
    if (index < 0 || index >= list_.GetCount()) {
        return;
    }
    renameOldName_ = NameOfText(list_.GetText(index));
    renameIndex_ = index;
    renameCheckState_ = list_.GetCheck(index);
    tbxui::ControlSet& c = controls();
    c.setText(IDC_FLOW_RENAME, renameOldName_);
    c.setVisible(IDC_FLOW_RENAME, true);
    c.setTextSelection(IDC_FLOW_RENAME, 0, int32_t(renameOldName_.size()));
    c.setFocus(IDC_FLOW_RENAME);
}

void CFlow::OnRenameDone(bool taken) {
    tbxui::ControlSet& c = controls();
    // A dropped edit ends with the name the item had (a flow being added keeps the one offered).
    std::string text = taken ? Trimmed(c.text(IDC_FLOW_RENAME)) : renameOldName_;
    c.setVisible(IDC_FLOW_RENAME, false);
    const bool changed = !text.empty() && !SameIgnoringCase(text, renameOldName_);
    if (!changed && addingFlow_ != 1) {
        return;
    }
    if (text.size() > size_t(kFlowNameLimit)) {
        Message(kNameTooLong);
        text = TrimRight(text.substr(0, size_t(kFlowNameLimit)));
    }
    c.setFocus(IDC_FLOW_LIST);
    const int32_t index = renameIndex_;
    const CFlowData* flow = FlowAt(index);
    const uint32_t icon = flow != nullptr ? FlowIcon(*flow, context_.host.VoiceEdition())
                          : context_.host.VoiceEdition() ? kVoiceOtherItemIcon
                                                         : kFlowItemIcon;
    list_.DeleteString(index);
    list_.InsertCountedString(index, text, icon);
    list_.SetCheck(index, renameCheckState_);
    SelectOnly(index);
    CommitFlowName(text, index);
    addingFlow_ = 0;
}

bool CFlow::NameTaken(const std::string& name, int32_t except) const {
    for (int32_t i = 0; i < list_.GetCount(); ++i) {
        if (i != except && SameIgnoringCase(ItemName(i), name)) {
            return true;
        }
    }
    return false;
}

bool CFlow::CommitFlowName(const std::string& name, int32_t index) {
    CFlowData* existing = FlowAt(index);
    const auto dropNew = [this, index] {
        list_.DeleteString(index);
        SelectOnly(index - 1);
    };
    if (name.empty() || NameTaken(name, index)) {
        Message(kInvalidName);
        if (existing == nullptr) {
            dropNew();
        } else {
            list_.DeleteString(index);
            list_.InsertCountedString(index, existing->name,
                                      FlowIcon(*existing, context_.host.VoiceEdition()));
            list_.SetCheck(index, existing->active != 0 ? 1 : 0);
            SelectOnly(index);
        }
        return false;
    }
    if (existing == nullptr) {
        std::vector<int32_t> ports;
        for (size_t p = 0; p < setup_.Ports().state.size() && ports.size() < 2; ++p) {
            if (setup_.Ports().state[p] == kActivePort && setup_.GetPort(int32_t(p)) != nullptr) {
                ports.push_back(int32_t(p));
            }
        }
        if (ports.size() < 2) {
            Message(kNoPorts);
            dropNew();
            return false;
        }
        const CPortData* tx = setup_.GetPort(ports[0]);
        const CPortData* rx = setup_.GetPort(ports[1]);
        const flow_editor::NetworkVlans txVlans = flow_editor::NetworkVlansOf(tx, 0, false);
        int32_t type = kFlowIp;
        switch (tx->GetPortClass()) {
        case kFlowPortPos:
            type = kFlowPosIp;
            break;
        case kFlowPortWan:
            type = kFlowWanIp;
            break;
        case kFlowPortAtm:
            type = kFlowAtmIp;
            break;
        default:
            type = txVlans.tagging ? kFlowVlanIp : kFlowIp;
            break;
        }
        auto flow = std::make_unique<CFlowData>(name, type, ports[0], ports[1], 0, 0, 0, 0);
        if (type == kFlowVlanIp) {
            if (!txVlans.ids.empty()) {
                flow->txVlanId = txVlans.ids.front();
            }
            const flow_editor::NetworkVlans rxVlans = flow_editor::NetworkVlansOf(rx, 0, false);
            if (rxVlans.tagging && !rxVlans.ids.empty()) {
                flow->rxVlanId = rxVlans.ids.front();
            }
        }
        setup_.Flows().AddFlow(std::move(flow));
        if (CGroup* groups = GroupsPage()) {
            groups->AddFlowRows(index);
        }
    } else {
        if (CGroup* groups = GroupsPage(); groups != nullptr && groups->WindowExists()) {
            groups->RenameFlowRow(index, name);
        }
        existing->name = name;
        if (char* field = existing->GetFlowRecordName()) {
            const size_t length = std::min(name.size(), size_t(kFlowNameLimit));
            std::copy_n(name.data(), length, field);
            field[length] = '\0';
        }
    }
    Modified();
    OnSelChange();
    return true;
}

// ---- Copy ----

std::string CFlow::MakeUniqueCopyName(const std::string& candidate, const std::string& name) const {
    if (!NameTaken(candidate, kNoItem)) {
        return candidate;
    }
    for (int32_t n = 2;; ++n) {
        std::string next = "Copy (" + std::to_string(n) + ") of " + name;
        if (!NameTaken(next, kNoItem)) {
            return next;
        }
    }
}

bool CFlow::CopyFlowItem(int32_t index, int32_t copies, std::vector<int32_t>& added) {
    const CFlowData* source = FlowAt(index);
    if (source == nullptr) {
        return false;
    }
    const uint32_t icon = FlowIcon(*source, false);
    const std::string name = NameOfText(list_.GetText(index));
    for (int32_t k = 0; k < copies; ++k) {
        const std::string candidate =
            k == 0 ? "Copy of " + name : "Copy (" + std::to_string(k + 1) + ") of " + name;
        const std::string newName = MakeUniqueCopyName(candidate, name);
        const int32_t item = list_.AddCountedString(newName, icon);
        auto copy =
            std::make_unique<CFlowData>(newName, source->GetFlowType(), source->txPort,
                                        source->rxPort, source->txIPv6, source->rxIPv6, 0, 0);
        copy->CopyFrom(*source, newName);
        list_.SetCheck(item, copy->active != 0 ? 1 : 0);
        added.push_back(setup_.Flows().AddFlow(std::move(copy)));
    }
    return true;
}

void CFlow::OnCopyFlow() {
    const std::vector<int32_t> selected = Selected();
    if (selected.empty()) {
        Message(kNoCopySource);
        return;
    }
    SaveSelectedFlow();
    numdlg prompt(context_.host.Loomhall());
    prompt.promptKind = numdlg::kFlowCopies;
    if (Dialogs() == nullptr || prompt.DoModal(*Dialogs()) != tbxui::IDOK) {
        return;
    }
    int32_t copies = prompt.value;
    const int32_t flows = int32_t(setup_.Flows().size());
    if (OldPlatform() && flows + copies > kOldPlatformFlowLimit) {
        tbxui::prompts().messageBox(kTooManyFlows);
        copies = kOldPlatformFlowLimit - flows;
    }
    if (copies <= 0) {
        return;
    }
    if (Message(kCopyQuestion, tbxui::MB_YESNO | tbxui::MB_ICONQUESTION) == tbxui::IDYES) {
        Progress(kCopyingProgress);
        SetListRedraw(false);
        std::vector<int32_t> added;
        for (const int32_t item : selected) {
            if (!CopyFlowItem(item, copies, added)) {
                break;
            }
        }
        EndProgress();
        SetListRedraw(true);
        if (CGroup* groups = GroupsPage(); groups != nullptr && groups->WindowExists()) {
            groups->Grid().AddFlowRows(added);
        }
    }
    Modified();
}

// ---- Delete ----

int32_t CFlow::DeleteSelectedItems() {
    SetListRedraw(false);
    std::vector<int32_t> selected = Selected();
    // From the last item up, so that the earlier ones keep their places.
    for (size_t n = selected.size(); n-- > 0;) {
        list_.DeleteString(selected[n]);
    }
    const int32_t lowest = selected.empty() ? kNoItem : selected.front();
    setup_.DeleteFlows(std::move(selected));
    SetListRedraw(true);
    return lowest;
}

void CFlow::OnDelete() {
    if (list_.SelectedItems().empty()) {
        Message(kNoFlowsSelected, tbxui::MB_OK);
        return;
    }
    if (Message(kDeleteQuestion, tbxui::MB_YESNO | tbxui::MB_ICONQUESTION) != tbxui::IDYES) {
        return;
    }
    Progress(kDeletingProgress);
    const int32_t lowest = DeleteSelectedItems();
    if (list_.GetCount() > 0) {
        SelectOnly(std::min(lowest, list_.GetCount() - 1));
        OnSelChange();
    } else {
        ShowEditor(false);
        controls().setText(IDC_FLOW_COUNT, "0");
    }
    EndProgress();
    Modified();
}

} // namespace wickmere
