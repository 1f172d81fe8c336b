#include "flows/groups_page.h"

#include "core/setup.h"
#include "core/snapin_views.h"
#include "core/test_list.h"
#include "flows/flows_page.h"
#include "groups/group_dialogs.h"
#include "groups/rate_steps_dialog.h"
#include "ibenchkit/vanta_snapin.h"
#include "sheet/page_host.h"
#include "test_setup/imix_editor.h"
#include "wizards/cos_wizard.h"
#include "wizards/pon_wizard.h"

#include <algorithm>

namespace wickmere {
namespace {

using tbxui::ControlKind;

constexpr int32_t kFlowsChangedCode = 20007;
constexpr std::array<const char*, CGrpFlows::kSortOrders> kSortEntries{
    "Group",        "Tx Port",      "Rx Port", "VLAN+QoS Priority", "VLAN+VLAN Priority",
    "QoS Priority", "VLAN Priority"};
constexpr std::array<const char*, kUnitCount> kUnitEntries{" % ", "Mbps", "Kbps", "bps", "fps"};
constexpr const char* kNote = "Transmitted bit rate will be lower than user-specified bit rate "
                              "unless port load is 100% except Seq (x).";

bool BlankAfterLeading(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

} // namespace

tbxui::IClipboard& RateGridClipboard() {
    if (tbxui::IClipboard* screen = viewClipboard()) {
        return *screen;
    }
    static tbxui::MemoryClipboard clipboard; // no screen: the module's own
    return clipboard;
}

CGroup::CGroup(PageContext context, GroupWizardHost& wizardHost, FlowEditHost& flowEdit,
               tbxui::IClipboard& clipboard)
    : SetupPage(kGroupsPage), context_(context), setup_(context.setup), wizardHost_(wizardHost),
      flowEdit_(flowEdit), grid_(context, clipboard) {
    tbxui::ControlSet& c = controls();
    tbxui::ControlState& list = c.add(IDC_GROUP_LIST, ControlKind::List);
    list.checkList = true;
    list.multiSelect = true;
    list.extendedSelect = true;
    c.setRightDoubleClick(IDC_GROUP_LIST,
                          [this](int32_t x, int32_t y) { return ShowGroupOptions(x, y); });
    c.add(IDC_GROUP_ADD, ControlKind::Button, "&Add").toolTip = "Add Group";
    c.add(IDC_GROUP_WIZARD, ControlKind::Button, "Group &Wizard...").toolTip = "Run Group Wizard";
    c.add(IDC_GROUP_DELETE, ControlKind::Button, "&Del").toolTip = "Delete Group";
    c.add(IDC_GROUP_IMIX, ControlKind::Button, "&IMIX Editor...").toolTip = "Run IMIX Wizard";
    c.add(IDC_GROUP_SORT, ControlKind::ComboList);
    c.add(IDC_GROUP_VALIDATE, ControlKind::Button, "&Validate Rate");
    c.add(IDC_GROUP_UNIT, ControlKind::ComboList);
    c.add(IDC_GROUP_COS, ControlKind::Button, "&CoS Wizard");
    c.add(IDC_GROUP_PON, ControlKind::Button, "PON Test Wizard");
    c.add(IDC_GROUP_NOTE, ControlKind::Static, kNote);
    c.add(IDC_GROUP_RENAME, ControlKind::Edit).visible = false;
    for (const char* entry : kSortEntries) {
        c.addItem(IDC_GROUP_SORT, entry);
    }
    for (const char* entry : kUnitEntries) {
        c.addItem(IDC_GROUP_UNIT, entry);
    }
    const auto on = [&c](tbxui::ControlId id, tbxui::Notify what, auto action) {
        c.on(id, what, [action](const tbxui::ControlEvent&) { action(); });
    };
    on(IDC_GROUP_ADD, tbxui::Notify::Click, [this] { OnAdd(); });
    on(IDC_GROUP_DELETE, tbxui::Notify::Click, [this] { OnDelete(); });
    on(IDC_GROUP_VALIDATE, tbxui::Notify::Click, [this] { OnValidate(); });
    on(IDC_GROUP_WIZARD, tbxui::Notify::Click, [this] { RunGroupWizard(); });
    on(IDC_GROUP_COS, tbxui::Notify::Click, [this] { OnCosWizard(); });
    on(IDC_GROUP_PON, tbxui::Notify::Click, [this] { OnPonWizard(); });
    on(IDC_GROUP_IMIX, tbxui::Notify::Click, [this] { OnImixEditor(); });
    on(IDC_GROUP_SORT, tbxui::Notify::SelChange, [this] { OnSortChanged(); });
    on(IDC_GROUP_UNIT, tbxui::Notify::SelEndOk, [this] { OnUnitChanged(); });
    on(IDC_GROUP_LIST, tbxui::Notify::CheckChange, [this] { OnGroupChecksChanged(); });
    on(IDC_GROUP_LIST, tbxui::Notify::SelChange, [this] { OnGroupSelectionChanged(); });
    on(IDC_GROUP_LIST, tbxui::Notify::MouseMove, [this] { OnGroupListHover(); });
    labelEdit_.SubclassDlgItem(c, IDC_GROUP_RENAME, [this](bool taken) { EndLabelEdit(taken); });
    using namespace tbxui;
    c.setLayout(WindowLayout{
        row({column({row({control(IDC_GROUP_ADD), control(IDC_GROUP_DELETE)}),
                     row({control(IDC_GROUP_WIZARD), control(IDC_GROUP_IMIX)}),
                     control(IDC_GROUP_LIST).stretched(1), control(IDC_GROUP_RENAME)}),
             column({slot(IDC_GROUP_GRID).stretched(1),
                     row({field("Sorted by :", IDC_GROUP_SORT), control(IDC_GROUP_VALIDATE),
                          field("Rate Unit :", IDC_GROUP_UNIT), control(IDC_GROUP_COS),
                          control(IDC_GROUP_PON)}),
                     control(IDC_GROUP_NOTE)})
                 .stretched(1)}),
        DialogUnits{522, 207}});
    grids.push_back(&grid_);
    gridHooks_.postToPage = [this](int32_t message, int32_t flow, int32_t checked) {
        if (message == CGrpFlows::kWmFlowChecked) {
            OnFlowCheckedMessage(flow, checked);
        }
    };
    gridHooks_.membership = [this](int32_t flow, bool checked) { OnFlowChecked(flow, checked); };
    grid_.SetHooks(gridHooks_);
    followed_.push_back(
        context_.changeBus.Follow(kFlowsChangedCode, [this] { recalculate_ = true; }));
}

void CGroup::SetDialogRunner(tbxui::IDialogRunner* runner) {
    runner_ = runner;
    gridHooks_.steps = runner != nullptr ? RateStepsThrough(*runner) : RateStepsRunner{};
    grid_.SetHooks(gridHooks_);
}

void CGroup::SetSequenceEditor(std::function<bool()> editor) {
    gridHooks_.runSequenceEditor = std::move(editor);
    grid_.SetHooks(gridHooks_);
}

tbxui::IDialogRunner* CGroup::Runner() const {
    return runner_ != nullptr ? runner_ : context_.host.Sheet().DialogRunner();
}

void CGroup::AttachButtonPictures() {
    tbxui::ControlSet& c = controls();
    buttonPictures_.clear();
    for (const auto& [id, picture] : {std::pair{IDC_GROUP_ADD, kAddButtonPicture},
                                      std::pair{IDC_GROUP_DELETE, kDeleteButtonPicture}}) {
        c.setButtonImage(id, &buttonPictures_, buttonPictures_.addResource(kImageBase + picture));
    }
}

void CGroup::onCreate() {
    AttachButtonPictures();
    if (runner_ == nullptr && Runner() != nullptr) { // the sheet's runner: the rate steps too
        gridHooks_.steps = RateStepsThrough(*Runner());
        grid_.SetHooks(gridHooks_);
    }
    current_ = -1;
    Progress("Loading groups and flows...");
    busy_ = true;
    if (context_.host.VoiceEdition()) {
        groupImages_.clear();
        groupImages_.addResource(kDataGroupBitmap);
        groupImages_.addResource(kVoiceGroupBitmap);
        controls().setImages(IDC_GROUP_LIST, &groupImages_);
    }
    FillGroupList();
    grid_.SetSortOrder(setup_.Parameters().groupSortOrder);
    grid_.InitGrid();
    busy_ = false;
    tbxui::ControlSet& c = controls();
    if (c.itemCount(IDC_GROUP_LIST) > 0) {
        SelectGroup(0);
    }
    c.setSelection(IDC_GROUP_SORT, setup_.Parameters().groupSortOrder);
    c.setSelection(IDC_GROUP_UNIT, setup_.Parameters().groupRateUnit);
    grid_.SetSortOrder(setup_.Parameters().groupSortOrder);
    grid_.SetRateUnit(setup_.Parameters().groupRateUnit);
    EndProgress();
}

void CGroup::FillGroupList() {
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_GROUP_LIST);
    for (size_t g = 0; g < setup_.Groups().size(); ++g) {
        const CGroupData& group = *setup_.Groups()[g];
        const int32_t item = c.addItem(IDC_GROUP_LIST, group.name, uint32_t(g));
        c.setItemCheck(IDC_GROUP_LIST, item, group.active != 0 ? 1 : 0);
        if (context_.host.VoiceEdition()) {
            c.setItemImage(IDC_GROUP_LIST, item,
                           group.dataFlowCount <= 0 ? kVoiceOnlyImage : kDataFlowImage);
        }
    }
}

int32_t CGroup::CurrentSelection() {
    // Of several selected items the last one marks the selection.
    const std::vector<int32_t> selected = controls().selectedItems(IDC_GROUP_LIST);
    return selected.empty() ? -1 : selected.back();
}

void CGroup::SelectGroup(int32_t item) {
    tbxui::ControlSet& c = controls();
    for (int32_t i = 0; i < c.itemCount(IDC_GROUP_LIST); ++i) {
        c.setItemSelected(IDC_GROUP_LIST, i, i == item);
    }
    OnGroupSelectionChanged();
}

void CGroup::OnGroupChecksChanged() {
    const tbxui::ControlSet& c = controls();
    for (int32_t i = 0; i < c.itemCount(IDC_GROUP_LIST) && size_t(i) < setup_.Groups().size();
         ++i) {
        setup_.Groups()[size_t(i)]->active = c.state(IDC_GROUP_LIST).items[size_t(i)].check;
    }
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
    grid_.SetModified(true);
}

void CGroup::OnGroupSelectionChanged() {
    const int32_t selection = CurrentSelection();
    if (busy_ || selection == current_) {
        return;
    }
    const size_t selected = controls().selectedItems(IDC_GROUP_LIST).size();
    gridEnabled_ = selected < 2;
    if (selected != 1) {
        return;
    }
    const bool drawing = grid_.setDrawing(false);
    Progress("Searching for flows in group...");
    const bool many = setup_.Flows().size() > size_t(kManyFlows);
    const int32_t order = grid_.CurrentSortOrder();
    if (many && order != CGrpFlows::kByGroup) {
        grid_.SetSortOrder(CGrpFlows::kByGroup);
    }
    StoreCurrentMembers();
    current_ = selection;
    ShowMembers(current_);
    if (grid_.CurrentSortOrder() != order) {
        grid_.SetSortOrder(order);
    }
    EndProgress();
    grid_.setDrawing(drawing);
    const CGroupData& group = *setup_.Groups()[size_t(current_)];
    if (!group.flowIndexes.empty()) {
        grid_.SelectFlowRow(int32_t(group.flowIndexes.front()));
    }
}

void CGroup::StoreCurrentMembers() {
    if (current_ < 0 || size_t(current_) >= setup_.Groups().size()) {
        return;
    }
    CGroupData& group = *setup_.Groups()[size_t(current_)];
    group.ClearFlows();
    int32_t dataFlows = 0;
    for (size_t f = 0; f < setup_.Flows().size(); ++f) {
        if (!grid_.IsFlowChecked(int32_t(f))) {
            continue;
        }
        grid_.SetFlowChecked(int32_t(f), false);
        group.AddFlow(uint32_t(f));
        if (!setup_.Flows().at(f)->IsRtpFlow()) {
            ++dataFlows;
        }
    }
    group.dataFlowCount = dataFlows;
    group.storedDataFlowCount = dataFlows;
    group.active = controls().state(IDC_GROUP_LIST).items[size_t(current_)].check;
}

void CGroup::ShowMembers(int32_t groupIndex) {
    const CGroupData& group = *setup_.Groups()[size_t(groupIndex)];
    if (setup_.Flows().size() > size_t(kManyFlows)) {
        for (uint32_t f : group.flowIndexes) {
            if (!grid_.IsFlowChecked(int32_t(f))) {
                grid_.SetFlowChecked(int32_t(f), true);
            }
        }
        return;
    }
    const uint32_t last = group.flowIndexes.empty() ? 0 : group.flowIndexes.back() + 1;
    for (uint32_t f = 0; f < last && f < setup_.Flows().size(); ++f) {
        grid_.SetFlowChecked(int32_t(f), group.ContainsFlow(f));
    }
}

void CGroup::OnFlowChecked(int32_t flowIndex, bool checked) {
    if (busy_ || current_ < 0 || size_t(current_) >= setup_.Groups().size() ||
        CurrentSelection() < 0) {
        return;
    }
    CGroupData& group = *setup_.Groups()[size_t(current_)];
    const bool member = group.ContainsFlow(uint32_t(flowIndex));
    if (checked == member) {
        return;
    }
    if (checked) {
        group.AddFlow(uint32_t(flowIndex), true);
    } else {
        group.RemoveFlow(uint32_t(flowIndex));
    }
    if (size_t(flowIndex) < setup_.Flows().size() &&
        !setup_.Flows().at(size_t(flowIndex))->IsRtpFlow()) {
        const int32_t before = group.dataFlowCount;
        group.dataFlowCount = checked ? before + 1 : std::max(before - 1, 0);
        if ((before <= 0) != (group.dataFlowCount <= 0) && context_.host.VoiceEdition()) {
            controls().setItemImage(IDC_GROUP_LIST, current_,
                                    group.dataFlowCount <= 0 ? kVoiceOnlyImage : kDataFlowImage);
        }
    }
    group.storedDataFlowCount = group.dataFlowCount;
}

void CGroup::OnFlowCheckedMessage(int32_t flowIndex, int32_t checked) {
    if (current_ < 0 || size_t(current_) >= setup_.Groups().size()) {
        return;
    }
    CGroupData& group = *setup_.Groups()[size_t(current_)];
    // The membership update may have taken the flow already: it is added only once.
    if (checked != 0 && !group.ContainsFlow(uint32_t(flowIndex))) {
        group.AddFlow(uint32_t(flowIndex), true);
    } else if (checked == 0) {
        group.RemoveFlow(uint32_t(flowIndex));
    }
}

void CGroup::OnAdd() {
    if (labelEditOpen_) {
        EndLabelEdit(true);
    }
    tbxui::ControlSet& c = controls();
    newItem_ = c.addItem(IDC_GROUP_LIST, "", uint32_t(setup_.Groups().size()));
    c.setFocus(IDC_GROUP_LIST);
    busy_ = true;
    for (int32_t i = 0; i < c.itemCount(IDC_GROUP_LIST); ++i) {
        c.setItemSelected(IDC_GROUP_LIST, i, i == newItem_);
    }
    busy_ = false;
    BeginLabelEdit(newItem_, NewGroupName());
}

std::string CGroup::NewGroupName() {
    for (int32_t n = 1;; ++n) {
        std::string name = "Group " + std::to_string(n);
        if (!NameTaken(name, -1)) {
            return name;
        }
    }
}

void CGroup::BeginLabelEdit(int32_t item, const std::string& text) {
    tbxui::ControlSet& c = controls();
    if (item < 0 || item >= c.itemCount(IDC_GROUP_LIST)) {
        return;
    }
    labelEditOpen_ = true;
    c.setText(IDC_GROUP_RENAME, text);
    c.setVisible(IDC_GROUP_RENAME, true);
    c.setTextSelection(IDC_GROUP_RENAME, 0, int32_t(text.size()));
    c.setFocus(IDC_GROUP_RENAME);
}

void CGroup::EndLabelEdit(bool accepted) {
    if (!labelEditOpen_) {
        return;
    }
    const std::string& text = controls().text(IDC_GROUP_RENAME);
    OnEndLabelEdit(accepted ? std::optional<std::string>(text) : std::nullopt);
}

bool CGroup::NameTaken(const std::string& text, int32_t item) {
    const tbxui::ControlSet& c = controls();
    for (int32_t i = 0; i < c.itemCount(IDC_GROUP_LIST); ++i) {
        const std::string& other = c.itemText(IDC_GROUP_LIST, i);
        if (i != item && other.size() == text.size() &&
            std::equal(other.begin(), other.end(), text.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return true;
        }
    }
    return false;
}

void CGroup::OnEndLabelEdit(std::optional<std::string> text) {
    tbxui::ControlSet& c = controls();
    labelEditOpen_ = false; // before a box takes the focus from the edit
    c.setVisible(IDC_GROUP_RENAME, false);
    const bool adding = newItem_ >= 0;
    const int32_t item = adding ? newItem_ : CurrentSelection();
    newItem_ = -1;
    if (item < 0) {
        return;
    }
    const auto dropNew = [&] {
        c.removeItem(IDC_GROUP_LIST, item);
        if (item > 0) {
            SelectGroup(item - 1);
        }
    };
    if (!text) {
        if (adding) {
            dropNew();
        }
        return;
    }
    if (BlankAfterLeading(*text) || NameTaken(*text, item)) {
        Message(kInvalidName);
        if (adding) {
            dropNew();
        }
        return;
    }
    if (adding) {
        setup_.Groups().push_back(std::make_unique<CGroupData>(*text));
    } else {
        setup_.Groups()[size_t(item)]->name = *text;
    }
    // The list shows the name: the items again in place, selection and checks kept.
    const tbxui::ControlState& list = c.state(IDC_GROUP_LIST);
    std::vector<tbxui::ListItem> items = list.items;
    items[size_t(item)].text = *text;
    busy_ = true;
    c.clearItems(IDC_GROUP_LIST);
    for (size_t i = 0; i < items.size(); ++i) {
        const int32_t at = c.addItem(IDC_GROUP_LIST, items[i].text, items[i].data);
        c.setItemCheck(IDC_GROUP_LIST, at, adding && int32_t(i) == item ? 1 : items[i].check);
        c.setItemSelected(IDC_GROUP_LIST, at, items[i].selected || int32_t(i) == item);
    }
    if (adding) {
        OnGroupChecksChanged();
    }
    busy_ = false;
    StoreCurrentMembers();
    current_ = item;
    ShowMembers(current_);
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
    if (groupsChanged_) {
        groupsChanged_();
    }
}

void CGroup::OnDelete() {
    tbxui::ControlSet& c = controls();
    std::vector<int32_t> selected = c.selectedItems(IDC_GROUP_LIST);
    if (selected.empty()) {
        Message(kNoSelection);
        return;
    }
    CDelGroup question;
    if (Runner() == nullptr || Runner()->runModal(question) != tbxui::IDOK) {
        return;
    }
    Progress("Deleting groups...");
    CommitChanges(true);
    busy_ = true;
    StoreCurrentMembers();
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    setup_.DeleteGroups(selected, question.deleteFlows != 0);
    setup_.FlowsChanged();
    current_ = -1;
    FillGroupList();
    busy_ = false;
    ShowGroupFlows();
    if (c.itemCount(IDC_GROUP_LIST) > 0) {
        SelectGroup(c.itemCount(IDC_GROUP_LIST) - 1);
    } else {
        gridEnabled_ = true;
    }
    EndProgress();
    grid_.UpdateAllTotals();
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
    if (groupsChanged_) {
        groupsChanged_();
    }
}

void CGroup::ShowGroupFlows() {
    std::vector<int32_t> membership(setup_.Flows().size(), 0);
    if (current_ >= 0 && size_t(current_) < setup_.Groups().size()) {
        for (uint32_t f : setup_.Groups()[size_t(current_)]->flowIndexes) {
            if (f < membership.size()) {
                membership[f] = 1;
            }
        }
    }
    grid_.FillGrid(membership);
}

void CGroup::OnSortChanged() {
    const int32_t order = controls().selection(IDC_GROUP_SORT);
    if (order >= 0) {
        grid_.SetSortOrder(order, true);
    }
}

void CGroup::OnUnitChanged() {
    const int32_t unit = controls().selection(IDC_GROUP_UNIT);
    if (unit < 0) {
        return;
    }
    if (unit != kUnitPercent) {
        Message(kUnitNote, tbxui::MB_OK);
    }
    grid_.SetRateUnit(unit);
}

void CGroup::OnCosWizard() {
    if (setup_.Flows().size() == 0) {
        Message(kAddFlowFirst, tbxui::MB_OK);
        return;
    }
    if (Runner() == nullptr) {
        return;
    }
    CCosWizard wizard(context_);
    wizard.RatePage().Grid().SetSteps(RateStepsThrough(*Runner()));
    if (Runner()->runModal(wizard) == tbxui::ID_WIZFINISH && WindowExists()) {
        ApplyCosRates(setup_, grid_);
    }
}

void CGroup::OnImixEditor() {
    if (Runner() == nullptr) {
        return;
    }
    CIMIXEditor editor(context_);
    Runner()->runModal(editor);
}

void CGroup::OnPonWizard() {
    if (setup_.Groups().size() < 2) {
        Message(kTwoGroupsNeeded, tbxui::MB_OK);
        return;
    }
    if (Runner() == nullptr) {
        return;
    }
    CPONWizard wizard(context_);
    wizard.GroupPage().SetDialogRunner(Runner());
    Runner()->runModal(wizard);
}

void CGroup::OnInclude() {
    if (current_ < 0 || size_t(current_) >= setup_.Groups().size() || Runner() == nullptr) {
        return;
    }
    CGroupData& target = *setup_.Groups()[size_t(current_)];
    CListGroupNamesDlg dialog(setup_);
    dialog.SetTarget(&target);
    if (Runner()->runModal(dialog) != tbxui::IDOK) {
        return;
    }
    for (uint32_t f : target.flowIndexes) {
        grid_.SetFlowChecked(int32_t(f), true);
    }
}

void CGroup::OnEnable(bool enable) {
    if (current_ < 0) {
        return;
    }
    controls().setItemCheck(IDC_GROUP_LIST, current_, enable ? 1 : 0);
    OnGroupChecksChanged();
}

std::array<bool, 4> CGroup::GroupOptionsState() {
    std::string hint;
    const std::array<bool, 4> state =
        CSelectedListCtrl::MenuState(controls().selectedItems(IDC_GROUP_LIST).size(), hint);
    if (!hint.empty() && context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetStatusText(hint.c_str());
    }
    return state;
}

bool CGroup::ShowGroupOptions(int32_t x, int32_t y) {
    const std::array<bool, 4> enabled = GroupOptionsState();
    tbxui::MenuTemplate items;
    for (size_t i = 0; i < GroupOptionsMenu::kCommands.size(); ++i) {
        items.push_back(
            tbxui::menuCommand(GroupOptionsMenu::kCommands[i], GroupOptionsMenu::kTexts[i]));
        items.back().greyed = !enabled[i];
    }
    tbxui::IPopupMenus* popups = viewPopupMenus();
    if (popups == nullptr) {
        return false;
    }
    if (const tbxui::CommandId chosen = popups->popupAt(items, tbxui::ScreenPoint{x, y});
        chosen != 0) {
        OnGroupOption(uint32_t(chosen));
    }
    return true;
}

void CGroup::OnGroupListHover() {
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetStatusText(GroupOptionsMenu::kOverListHint);
    }
}

void CGroup::OnGroupOption(uint32_t command) {
    switch (command) {
    case GroupOptionsMenu::kCmdInclude:
        OnInclude();
        break;
    case GroupOptionsMenu::kCmdRename:
        if (const int32_t item = CurrentSelection(); item >= 0) {
            BeginLabelEdit(item, controls().itemText(IDC_GROUP_LIST, item));
        }
        break;
    case GroupOptionsMenu::kCmdEnable:
        OnEnable(true);
        break;
    case GroupOptionsMenu::kCmdDisable:
        OnEnable(false);
        break;
    default:
        break;
    }
}

bool CGroup::CommitChanges(bool forDeletion) {
    if (!WindowExists()) {
        return true;
    }
    setup_.Parameters().groupSortOrder = grid_.CurrentSortOrder();
    setup_.Parameters().groupRateUnit = grid_.RateUnitShown();
    return forDeletion || grid_.SaveRates();
}

void CGroup::ApplyChanges() {
    const TestParameters& p = setup_.Parameters().test;
    const bool percentOnly =
        p.frameSizeAutomation != 0 ||
        (p.frameLenTabeling != 0 && setup_.Tables().frameLengths.anyRandom == 0);
    tbxui::ControlSet& c = controls();
    if (percentOnly) {
        grid_.SetRateUnit(kUnitPercent);
        c.setSelection(IDC_GROUP_UNIT, kUnitPercent);
    }
    c.setEnabled(IDC_GROUP_UNIT, !percentOnly);
    if (WindowExists()) {
        grid_.RefreshSequenceChoices();
    }
    ChangeMarks& m = context_.changes;
    const bool flagged = m.flowRatesChanged != 0 || m.flowRatesStale != 0 ||
                         m.frameSizeModeChanged != 0 || m.durationModeChanged != 0;
    if (!recalculate_ && !flagged) {
        return;
    }
    m.flowRatesChanged = m.flowRatesStale = m.frameSizeModeChanged = m.durationModeChanged = 0;
    Progress("Calculate flow rate due to flow setting change ...");
    ShowGroupFlows();
    EndProgress();
    recalculate_ = false;
}

void CGroup::RefreshLists() {
    controls().clearItems(IDC_GROUP_LIST);
    setup_.DeleteAllGroups();
    current_ = -1;
    grid_.FillGrid({});
}

void CGroup::SetFlowActiveFromList(int32_t flowIndex, bool active) {
    if (flowIndex < 0 || size_t(flowIndex) >= setup_.Flows().size()) {
        return;
    }
    setup_.Flows().at(size_t(flowIndex))->active = active ? 1 : 0;
    grid_.SetFlowActive(flowIndex, active);
    setup_.FlowsChanged();
}

void CGroup::AddFlowRows(int32_t flowIndex) {
    if (!WindowExists()) {
        return;
    }
    if (flowIndex >= 0) {
        grid_.AddFlowRow(flowIndex);
    } else {
        grid_.AddFlowRows(newFlows);
    }
}

void CGroup::RenameFlowRow(int32_t flowIndex, const std::string& name) {
    grid_.RenameFlow(flowIndex, name);
}

void CGroup::UpdateFlowRowIcon(int32_t flowIndex) { grid_.UpdateFlowIcon(flowIndex); }

void CGroup::onSetActive() {
    setup_.FlowsChanged();
    ApplyChanges();
    if (context_.host.VoiceEdition()) {
        RecountDataFlows();
    }
}

void CGroup::RecountDataFlows() {
    for (size_t g = 0; g < setup_.Groups().size(); ++g) {
        CGroupData& group = *setup_.Groups()[g];
        const int32_t before = group.dataFlowCount;
        group.dataFlowCount = int32_t(
            std::count_if(group.flowIndexes.begin(), group.flowIndexes.end(), [this](uint32_t f) {
                return f < setup_.Flows().size() && !setup_.Flows().at(f)->IsRtpFlow();
            }));
        group.storedDataFlowCount = group.dataFlowCount;
        if ((before <= 0) != (group.dataFlowCount <= 0) &&
            int32_t(g) < controls().itemCount(IDC_GROUP_LIST)) {
            controls().setItemImage(IDC_GROUP_LIST, int32_t(g),
                                    group.dataFlowCount <= 0 ? kVoiceOnlyImage : kDataFlowImage);
        }
    }
}

bool CGroup::onKillActive() {
    setup_.FlowsChanged();
    if (grid_.editorActive() && !grid_.endEdit()) {
        return false;
    }
    if ((grid_.Modified() || !grid_.Untouched()) && !grid_.ValidateRates(true)) {
        return false;
    }
    grid_.SaveRates();
    return true;
}

int32_t CGroup::Message(const std::string& text, uint32_t type) const {
    int32_t answer = 0;
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->ShowMessageBox(text.c_str(), &answer, int32_t(type));
    }
    return answer;
}

void CGroup::Progress(const char* text) const {
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->ShowProgress(text);
    }
}

void CGroup::EndProgress() const {
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->HideProgress();
    }
}

} // namespace wickmere
