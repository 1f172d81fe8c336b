#include "flow_editor/ipv6_ext_page.h"

#include "core/flow_data.h"
#include "core/setup.h"
#include "flow_editor/ipv6_ext_route_edit.h"
#include "sheet/page_host.h"
#include "sheet/vanta_wizard.h"

#include "controls/edit_controls.h"
#include "ui/core/dialog.h"
#include "ui/core/edit_filters.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <vector>

namespace wickmere::flow_editor {

namespace {

using tbxui::ControlId;
using tbxui::ControlKind;
using tbxui::Notify;

constexpr int32_t kNoticeBoxType = 48;
constexpr int32_t kLargestHeaders = 128; // the most header bytes a frame may carry
constexpr int32_t kSignatureBytes = 18;
constexpr size_t kMaxDataChars = 2 * CIPv6ExtHeaderPage::kMaxDataBytes;

// The kinds that can be added, in the order of the Options list.
constexpr std::array<uint8_t, 6> kOptionOrder = {kIPv6HopByHop,       kIPv6DestinationOptions,
                                                 kIPv6Routing,        kIPv6Fragment,
                                                 kIPv6Authentication, kIPv6Esp};

constexpr std::array<ControlId, 3> kNumberEdits = {IDC_X6_NUM1, IDC_X6_NUM2, IDC_X6_NUM3};
constexpr std::array<ControlId, 3> kHexEdits = {IDC_X6_DATA1, IDC_X6_DATA2, IDC_X6_DATA3};
// Every field control that ShowHeaderFields shows or hides.
constexpr std::array<ControlId, 19> kFieldControls = {
    IDC_X6_NUM1_LABEL,  IDC_X6_NUM1,         IDC_X6_NUM2_LABEL,   IDC_X6_NUM2,
    IDC_X6_NUM3_LABEL,  IDC_X6_NUM3,         IDC_X6_DATA1_LABEL,  IDC_X6_DATA1_PREFIX,
    IDC_X6_DATA1,       IDC_X6_DATA2_LABEL,  IDC_X6_DATA2_PREFIX, IDC_X6_DATA2,
    IDC_X6_DATA3_LABEL, IDC_X6_DATA3_PREFIX, IDC_X6_DATA3,        IDC_X6_ADDR_LABEL,
    IDC_X6_ADDRESSES,   IDC_X6_EDIT,         IDC_X6_NEXT};

// The upper limit of a number field for a kind, and its name in the message.
struct NumberLimit {
    uint8_t code;
    ControlId id;
    uint64_t limit;
    const char* name;
};
constexpr std::array<NumberLimit, 8> kNumberLimits = {{
    {kIPv6Fragment, IDC_X6_NUM1, 8191, "Fragment offset"},
    {kIPv6Fragment, IDC_X6_NUM2, 1, "M flag"},
    {kIPv6Authentication, IDC_X6_NUM2, 4294967295u, "SPI"},
    {kIPv6Esp, IDC_X6_NUM2, 4294967295u, "SPI"},
    {kIPv6Routing, IDC_X6_NUM3, 255, "Segments left"},
    {kIPv6Fragment, IDC_X6_NUM3, 4294967295u, "Identification"},
    {kIPv6Authentication, IDC_X6_NUM3, 4294967295u, "Sequence number"},
    {kIPv6Esp, IDC_X6_NUM3, 4294967295u, "Sequence number"},
}};

uint64_t ReadDecimal(const std::string& text) {
    uint64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc::result_out_of_range ? UINT64_MAX : value;
}

// The text up to its first character that is not a hexadecimal digit, in capitals.
std::string TruncateAtNonHex(const std::string& text) {
    std::string kept;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
            break;
        }
        kept += char(std::toupper(static_cast<unsigned char>(c)));
    }
    return kept;
}

} // namespace

CIPv6ExtHeaderPage::CIPv6ExtHeaderPage(PageContext context, tbxui::IDialogRunner* runner)
    : FlowPage(kCaption), context_(context), setup_(context.setup), runner_(runner) {
    AddControls();
    AddHandlers();
    Layout();
}

void CIPv6ExtHeaderPage::AddControls() {
    tbxui::ControlSet& c = controls();
    c.add(IDC_X6_SELECT_NOTE, ControlKind::Static,
          "Select IPv6 Extension Headers from \"Options\" and add to \"List\"");
    c.add(IDC_X6_OPTIONS_LABEL, ControlKind::Static, "Options :");
    c.add(IDC_X6_OPTIONS, ControlKind::List);
    c.add(IDC_X6_ADD, ControlKind::Button, "&Add >>");
    c.add(IDC_X6_REMOVE, ControlKind::Button, "&Remove <<");
    c.add(IDC_X6_UP, ControlKind::Button, "&Up");
    c.add(IDC_X6_DOWN, ControlKind::Button, "&Down");
    c.add(IDC_X6_LIST_LABEL, ControlKind::Static, "List :");
    c.add(IDC_X6_LIST, ControlKind::List);
    c.add(IDC_X6_NEXT_LABEL, ControlKind::Static, "Next header :");
    c.add(IDC_X6_NEXT, ControlKind::Edit).readOnly = true;
    c.add(IDC_X6_NUM1_LABEL, ControlKind::Static, "Header length :");
    c.add(IDC_X6_NUM1, ControlKind::Edit);
    c.add(IDC_X6_NUM2_LABEL, ControlKind::Static, "Routing type :");
    c.add(IDC_X6_NUM2, ControlKind::Edit);
    c.add(IDC_X6_NUM3_LABEL, ControlKind::Static, "Segment left :");
    c.add(IDC_X6_NUM3, ControlKind::Edit);
    c.add(IDC_X6_DATA1_LABEL, ControlKind::Static, "Options data (in hex):");
    c.add(IDC_X6_DATA1_PREFIX, ControlKind::Static, "0x");
    c.add(IDC_X6_DATA1, ControlKind::Edit);
    c.add(IDC_X6_DATA2_LABEL, ControlKind::Static, "Payload data (in hex) :");
    c.add(IDC_X6_DATA2_PREFIX, ControlKind::Static, "0x");
    c.add(IDC_X6_DATA2, ControlKind::Edit);
    c.add(IDC_X6_DATA3_LABEL, ControlKind::Static, "Auth data (in hex) :");
    c.add(IDC_X6_DATA3_PREFIX, ControlKind::Static, "0x");
    c.add(IDC_X6_DATA3, ControlKind::Edit);
    c.add(IDC_X6_ADDR_LABEL, ControlKind::Static, "Addresses :");
    c.add(IDC_X6_ADDRESSES, ControlKind::List);
    c.add(IDC_X6_EDIT, ControlKind::Button, "&Edit ...");
    c.add(IDC_X6_ORDER_NOTE, ControlKind::Static, kOrderNote);
    c.add(IDC_X6_WARNING, ControlKind::Static, kExceedsFrame);
    auto digits =
        std::make_shared<tbxui::CharacterFilter>(tbxui::CharacterRule{tbxui::kDecimalDigits});
    for (ControlId id : {IDC_X6_NEXT, IDC_X6_NUM1, IDC_X6_NUM2, IDC_X6_NUM3}) {
        c.setEditFilter(id, digits);
    }
    auto hex = std::make_shared<tbxui::CharacterFilter>(tbxui::CharacterRule{tbxui::kHexDigits});
    for (ControlId id : kHexEdits) {
        c.setEditFilter(id, hex);
    }
}

void CIPv6ExtHeaderPage::AddHandlers() {
    tbxui::ControlSet& c = controls();
    c.on(IDC_X6_ADD, Notify::Click, [this](const tbxui::ControlEvent&) { OnAdd(); });
    c.on(IDC_X6_REMOVE, Notify::Click, [this](const tbxui::ControlEvent&) { OnRemove(); });
    c.on(IDC_X6_UP, Notify::Click, [this](const tbxui::ControlEvent&) { OnUp(); });
    c.on(IDC_X6_DOWN, Notify::Click, [this](const tbxui::ControlEvent&) { OnDown(); });
    c.on(IDC_X6_EDIT, Notify::Click, [this](const tbxui::ControlEvent&) { OnEditAddresses(); });
    c.on(IDC_X6_LIST, Notify::SelChange, [this](const tbxui::ControlEvent&) { OnListSelChange(); });
    for (ControlId id : kHexEdits) {
        c.on(id, Notify::Change, [this, id](const tbxui::ControlEvent&) { OnHexFieldChange(id); });
    }
    for (ControlId id : kNumberEdits) {
        c.on(id, Notify::Change,
             [this, id](const tbxui::ControlEvent&) { OnNumberFieldChange(id); });
    }
}

void CIPv6ExtHeaderPage::Layout() {
    using namespace tbxui;
    LayoutNode options = column({control(IDC_X6_OPTIONS_LABEL), control(IDC_X6_OPTIONS)});
    LayoutNode buttons = column({stretch(), control(IDC_X6_ADD), control(IDC_X6_REMOVE),
                                 control(IDC_X6_UP), control(IDC_X6_DOWN), stretch()});
    LayoutNode list = column({control(IDC_X6_LIST_LABEL), control(IDC_X6_LIST)});
    LayoutNode numbers = grid({fieldOfStatic(IDC_X6_NEXT_LABEL, IDC_X6_NEXT),
                               fieldOfStatic(IDC_X6_NUM1_LABEL, IDC_X6_NUM1),
                               fieldOfStatic(IDC_X6_NUM2_LABEL, IDC_X6_NUM2),
                               fieldOfStatic(IDC_X6_NUM3_LABEL, IDC_X6_NUM3)});
    auto hexRow = [](ControlId label, ControlId prefix, ControlId edit) {
        return column(
            {control(label), row({control(prefix), std::move(control(edit)).stretched(1)})});
    };
    LayoutNode data = column(
        {hexRow(IDC_X6_DATA1_LABEL, IDC_X6_DATA1_PREFIX, IDC_X6_DATA1),
         hexRow(IDC_X6_DATA2_LABEL, IDC_X6_DATA2_PREFIX, IDC_X6_DATA2),
         hexRow(IDC_X6_DATA3_LABEL, IDC_X6_DATA3_PREFIX, IDC_X6_DATA3), control(IDC_X6_ADDR_LABEL),
         row({std::move(control(IDC_X6_ADDRESSES)).stretched(1), control(IDC_X6_EDIT)})});
    controls().setLayout(WindowLayout{
        column({control(IDC_X6_SELECT_NOTE),
                row({std::move(options).stretched(1), std::move(buttons),
                     std::move(list).stretched(1)}),
                group("Header Description", column({std::move(numbers), std::move(data)})),
                std::move(control(IDC_X6_ORDER_NOTE)).wrapped(), control(IDC_X6_WARNING),
                stretch()}),
        kPageSize});
}

void CIPv6ExtHeaderPage::onCreate() {
    loading_ = true;
    FillOptionsList();
    controls().clearItems(IDC_X6_LIST);
    controls().clearItems(IDC_X6_ADDRESSES);
    controls().setVisible(IDC_X6_ORDER_NOTE, false);
    controls().setEnabled(IDC_X6_NEXT, false);
    loading_ = false;
    CColorStatic::SubclassDlgItem(controls(), IDC_X6_WARNING);
    controls().setVisible(IDC_X6_WARNING, false);
    created_ = true;
}

void CIPv6ExtHeaderPage::FillOptionsList() {
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_X6_OPTIONS);
    for (uint8_t code : kOptionOrder) {
        c.addItem(IDC_X6_OPTIONS, ExtHeaderName(code), code);
    }
    c.setSelection(IDC_X6_OPTIONS, 0);
}

bool CIPv6ExtHeaderPage::Usable(const CFlowData& flow) const {
    return flow.IsIPv6() && flow.TxCardKindCheck();
}

void CIPv6ExtHeaderPage::EnableHeaderControls(bool enabled) {
    EnablePageControls(*this, enabled);
    if (!enabled) {
        controls().clearItems(IDC_X6_LIST);
        controls().clearItems(IDC_X6_ADDRESSES);
    }
}

void CIPv6ExtHeaderPage::LoadFromFlow(CFlowData& flow) {
    if (!created_ || !controls().windowEnabled()) {
        return;
    }
    flow_ = &flow;
    const bool usable = Usable(flow);
    EnableHeaderControls(usable);
    HideAllFields();
    if (!usable) {
        return;
    }
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_X6_LIST);
    for (uint8_t code : Chain().Headers()) {
        c.addItem(IDC_X6_LIST, ExtHeaderName(code), code);
    }
    HideAllFields();
    const int32_t count = c.itemCount(IDC_X6_LIST);
    if (count > 0) {
        if (selected_ >= count) {
            selected_ = 0;
        }
        c.setSelection(IDC_X6_LIST, selected_);
        ShowHeaderFields(ListCode(selected_));
        UpdateButtons();
        ShowHeader(selected_);
        ShowNextHeader();
    }
    UpdateButtons();
}

int32_t CIPv6ExtHeaderPage::SaveToFlow(CFlowData& flow) {
    if (!created_ || !flow.IsIPv6()) {
        return 1;
    }
    flow_ = &flow;
    if (!StoreAndCheck()) {
        ShowMessage(kRefused);
        return 0;
    }
    return 1;
}

void CIPv6ExtHeaderPage::EnableControls() {
    if (created_) {
        flow_ = GetEditedFlow();
    }
}

void CIPv6ExtHeaderPage::onSetActive() {
    flow_ = GetEditedFlow();
    if (flow_ != nullptr) {
        LoadFromFlow(*flow_);
    }
    CheckHeaderLength();
}

bool CIPv6ExtHeaderPage::onKillActive() {
    flow_ = GetEditedFlow();
    return flow_ == nullptr || SaveToFlow(*flow_) != 0;
}

uint8_t CIPv6ExtHeaderPage::ListCode(int32_t position) {
    tbxui::ControlSet& c = controls();
    return position >= 0 && position < c.itemCount(IDC_X6_LIST)
               ? uint8_t(c.itemData(IDC_X6_LIST, position))
               : uint8_t(kIPv6NoNextHeader);
}

void CIPv6ExtHeaderPage::HideAllFields() {
    for (ControlId id : kFieldControls) {
        controls().setVisible(id, false);
    }
    controls().setText(IDC_X6_NEXT, "");
}

void CIPv6ExtHeaderPage::ShowHeaderFields(uint8_t code) {
    const bool wasLoading = loading_;
    loading_ = true;
    HideAllFields();
    tbxui::ControlSet& c = controls();
    auto show = [&c](std::initializer_list<ControlId> ids) {
        for (ControlId id : ids) {
            c.setVisible(id, true);
        }
    };
    c.setVisible(IDC_X6_NEXT_LABEL, true);
    c.setVisible(IDC_X6_NEXT, true);
    const ExtHeaderFields reset = ResetFields(code);
    c.setText(IDC_X6_NUM1, reset.number1);
    c.setText(IDC_X6_NUM2, reset.number2);
    c.setText(IDC_X6_NUM3, reset.number3);
    for (ControlId id : kHexEdits) {
        c.setText(id, "");
    }
    c.clearItems(IDC_X6_ADDRESSES);
    switch (code) {
    case kIPv6HopByHop:
    case kIPv6DestinationOptions:
        c.setText(IDC_X6_DATA1_LABEL, "Options data (in hex) :");
        show({IDC_X6_DATA1_LABEL, IDC_X6_DATA1_PREFIX, IDC_X6_DATA1});
        break;
    case kIPv6Routing:
        c.setText(IDC_X6_NUM2_LABEL, "Routing type :");
        c.setText(IDC_X6_NUM3_LABEL, "Segments left :");
        show({IDC_X6_NUM2_LABEL, IDC_X6_NUM2, IDC_X6_NUM3_LABEL, IDC_X6_NUM3, IDC_X6_ADDR_LABEL,
              IDC_X6_ADDRESSES, IDC_X6_EDIT});
        c.setEnabled(IDC_X6_NUM2, false);
        break;
    case kIPv6Fragment:
        c.setText(IDC_X6_NUM1_LABEL, "Fragment offset :");
        c.setText(IDC_X6_NUM2_LABEL, "M flag :");
        c.setText(IDC_X6_NUM3_LABEL, "Identification :");
        show({IDC_X6_NUM1_LABEL, IDC_X6_NUM1, IDC_X6_NUM2_LABEL, IDC_X6_NUM2, IDC_X6_NUM3_LABEL,
              IDC_X6_NUM3});
        c.setEnabled(IDC_X6_NUM2, true);
        break;
    case kIPv6Authentication:
    case kIPv6Esp:
        c.setText(IDC_X6_NUM2_LABEL, "SPI :");
        c.setText(IDC_X6_NUM3_LABEL, "Sequence number :");
        show({IDC_X6_NUM2_LABEL, IDC_X6_NUM2, IDC_X6_NUM3_LABEL, IDC_X6_NUM3, IDC_X6_DATA1_LABEL,
              IDC_X6_DATA1_PREFIX, IDC_X6_DATA1});
        c.setEnabled(IDC_X6_NUM2, true);
        if (code == kIPv6Authentication) {
            c.setText(IDC_X6_DATA1_LABEL, "Auth data (in hex) :");
        } else {
            c.setText(IDC_X6_DATA1_LABEL, "Payload data (in hex) :");
            c.setText(IDC_X6_DATA2_LABEL, "Pad data (in hex) :");
            show({IDC_X6_DATA2_LABEL, IDC_X6_DATA2_PREFIX, IDC_X6_DATA2, IDC_X6_DATA3_LABEL,
                  IDC_X6_DATA3_PREFIX, IDC_X6_DATA3});
        }
        break;
    default:
        break;
    }
    loading_ = wasLoading;
}

void CIPv6ExtHeaderPage::ShowHeader(int32_t position) {
    const uint8_t code = ListCode(position);
    const uint8_t* record = Chain().Record(size_t(position));
    if (record == nullptr || position < 0) {
        return;
    }
    const bool wasLoading = loading_;
    loading_ = true;
    const ExtHeaderFields f = ShowRecord(code, record);
    tbxui::ControlSet& c = controls();
    c.setText(IDC_X6_NUM1, f.number1);
    c.setText(IDC_X6_NUM2, f.number2);
    c.setText(IDC_X6_NUM3, f.number3);
    c.setText(IDC_X6_DATA1, f.data1);
    c.setText(IDC_X6_DATA2, f.data2);
    c.setText(IDC_X6_DATA3, f.data3);
    if (code == kIPv6Routing) {
        ShowRoutingAddresses(f);
    }
    loading_ = wasLoading;
}

void CIPv6ExtHeaderPage::ShowRoutingAddresses(const ExtHeaderFields& fields) {
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_X6_ADDRESSES);
    for (const std::string& line : fields.addresses) {
        c.addItem(IDC_X6_ADDRESSES, line);
    }
    if (!fields.addresses.empty()) {
        c.setSelection(IDC_X6_ADDRESSES, 0);
    }
}

void CIPv6ExtHeaderPage::StoreHeader(int32_t position) {
    const uint8_t code = ListCode(position);
    uint8_t* record = Chain().Record(size_t(position));
    if (record == nullptr || position < 0) {
        return;
    }
    tbxui::ControlSet& c = controls();
    ExtHeaderFields f;
    f.number1 = c.text(IDC_X6_NUM1);
    f.number2 = c.text(IDC_X6_NUM2);
    f.number3 = c.text(IDC_X6_NUM3);
    f.data1 = c.text(IDC_X6_DATA1);
    f.data2 = c.text(IDC_X6_DATA2);
    f.data3 = c.text(IDC_X6_DATA3);
    StoreRecord(code, f, Chain().GetNextHeaderOf(size_t(position)), record);
}

bool CIPv6ExtHeaderPage::StoreAndCheck() {
    StoreHeader(selected_);
    return CheckHeaderLength();
}

void CIPv6ExtHeaderPage::ShowNextHeader() {
    controls().setText(IDC_X6_NEXT, std::to_string(Chain().GetNextHeaderOf(size_t(selected_))));
}

bool CIPv6ExtHeaderPage::CheckHeaderLength() {
    tbxui::ControlSet& c = controls();
    bool fits = true;
    if (flow_ != nullptr) {
        int32_t frame = kLargestHeaders;
        if (const FlowFlowRecord* record = flow_->GetFlowRecord()) {
            frame = record->frameLength - (record->tagField == 1 ? kSignatureBytes : 0);
        }
        const int32_t limit = std::min(frame, kLargestHeaders);
        const int32_t headers = flow_->GetIPv6HeaderLength();
        fits = headers <= limit;
        if (!fits) {
            c.setEnabled(IDC_X6_ADD, false);
            c.setText(IDC_X6_WARNING, frame < headers ? kExceedsFrame : kExceedsMaximum);
            c.setVisible(IDC_X6_WARNING, true);
        } else {
            c.setEnabled(IDC_X6_ADD, Usable(*flow_));
            c.setVisible(IDC_X6_WARNING, false);
        }
    }
    c.setEnabled(IDC_X6_REMOVE, c.itemCount(IDC_X6_LIST) > 0);
    return fits;
}

void CIPv6ExtHeaderPage::UpdateButtons() {
    tbxui::ControlSet& c = controls();
    const int32_t count = c.itemCount(IDC_X6_LIST);
    c.setEnabled(IDC_X6_REMOVE, count >= 1);
    c.setEnabled(IDC_X6_UP, count >= 2);
    c.setEnabled(IDC_X6_DOWN, count >= 2);
    UpdateOrderWarning();
}

void CIPv6ExtHeaderPage::UpdateOrderWarning() {
    tbxui::ControlSet& c = controls();
    bool misplaced = false;
    for (int32_t i = 1; i < c.itemCount(IDC_X6_LIST); ++i) {
        misplaced = misplaced || ListCode(i) == kIPv6HopByHop;
    }
    controls().setVisible(IDC_X6_ORDER_NOTE, misplaced);
}

void CIPv6ExtHeaderPage::SelectItem(int32_t position) {
    selected_ = position;
    controls().setSelection(IDC_X6_LIST, position);
    ShowHeaderFields(ListCode(position));
}

void CIPv6ExtHeaderPage::OnListSelChange() {
    const int32_t now = controls().selection(IDC_X6_LIST);
    if (loading_ || now < 0) {
        return;
    }
    StoreHeader(selected_);
    SelectItem(now);
    ShowHeader(now);
    ShowNextHeader();
}

void CIPv6ExtHeaderPage::OnAdd() {
    tbxui::ControlSet& c = controls();
    const int32_t option = c.selection(IDC_X6_OPTIONS);
    if (option < 0 || flow_ == nullptr) {
        return;
    }
    const uint8_t code = uint8_t(c.itemData(IDC_X6_OPTIONS, option));
    StoreHeader(selected_);
    const int32_t n = c.itemCount(IDC_X6_LIST);
    if (!Chain().InsertHeader(size_t(n), code)) {
        return;
    }
    c.addItem(IDC_X6_LIST, ExtHeaderName(code), code);
    SelectItem(n);
    StoreHeader(n);
    ShowHeader(n);
    CheckHeaderLength();
    MarkModified();
    if (n > 0) {
        Chain().UpdateNextHeader(size_t(n - 1));
    }
    ShowNextHeader();
    UpdateButtons();
}

void CIPv6ExtHeaderPage::OnRemove() {
    tbxui::ControlSet& c = controls();
    const int32_t position = c.selection(IDC_X6_LIST);
    if (position < 0) {
        return;
    }
    MarkModified();
    Chain().RemoveHeader(size_t(position));
    c.removeItem(IDC_X6_LIST, position);
    if (c.itemCount(IDC_X6_LIST) == 0) {
        HideAllFields();
        selected_ = 0;
    } else {
        SelectItem(std::max(position - 1, 0));
        ShowHeader(selected_);
        ShowNextHeader();
    }
    CheckHeaderLength();
    UpdateButtons();
}

void CIPv6ExtHeaderPage::SwapListItems(int32_t a, int32_t b) {
    tbxui::ControlSet& c = controls();
    std::vector<uint8_t> codes;
    codes.reserve(size_t(c.itemCount(IDC_X6_LIST)));
    for (int32_t i = 0; i < c.itemCount(IDC_X6_LIST); ++i) {
        codes.push_back(ListCode(i));
    }
    std::swap(codes.at(size_t(a)), codes.at(size_t(b)));
    c.clearItems(IDC_X6_LIST);
    for (uint8_t code : codes) {
        c.addItem(IDC_X6_LIST, ExtHeaderName(code), code);
    }
}

void CIPv6ExtHeaderPage::OnUp() {
    const int32_t position = controls().selection(IDC_X6_LIST);
    if (position < 0) {
        return;
    }
    StoreHeader(position);
    if (position > 0) {
        SwapListItems(position - 1, position);
        Chain().SwapHeaders(size_t(position - 1), size_t(position));
        SelectItem(position - 1);
        ShowHeader(position - 1);
        ShowNextHeader();
        MarkModified();
    }
    UpdateOrderWarning();
}

void CIPv6ExtHeaderPage::OnDown() {
    tbxui::ControlSet& c = controls();
    const int32_t position = c.selection(IDC_X6_LIST);
    if (position < 0) {
        return;
    }
    StoreHeader(position);
    if (position + 1 < c.itemCount(IDC_X6_LIST)) {
        SwapListItems(position, position + 1);
        Chain().SwapHeaders(size_t(position), size_t(position + 1));
        SelectItem(position + 1);
        ShowHeader(position + 1);
        ShowNextHeader();
        MarkModified();
    }
    UpdateOrderWarning();
}

void CIPv6ExtHeaderPage::OnEditAddresses() {
    if (ListCode(selected_) != kIPv6Routing) {
        return;
    }
    uint8_t* record = Chain().Record(size_t(selected_));
    tbxui::IDialogRunner* runner =
        runner_ != nullptr ? runner_ : context_.host.Sheet().DialogRunner();
    if (record == nullptr || runner == nullptr) {
        return;
    }
    auto* routing = reinterpret_cast<BKIPv6ExtRoutingHeader*>(record);
    IPv6ExtRouteEdit editor(context_, record, routing->ucNumAddress);
    if (runner->runModal(editor) != tbxui::IDOK) {
        return;
    }
    routing->ucNumAddress = uint8_t(editor.StoredCount());
    ShowRoutingAddresses(ShowRecord(kIPv6Routing, record));
    StoreAndCheck();
    MarkModified();
}

void CIPv6ExtHeaderPage::OnHexFieldChange(ControlId id) {
    if (loading_) {
        return;
    }
    tbxui::ControlSet& c = controls();
    std::string text = TruncateAtNonHex(c.text(id));
    const bool tooLong = text.size() > kMaxDataChars;
    if (tooLong) {
        text.resize(kMaxDataChars);
    }
    if (text != c.text(id)) {
        loading_ = true;
        c.setText(id, text);
        c.setTextSelection(id, int32_t(text.size()), 0);
        loading_ = false;
    }
    if (tooLong) {
        char message[80];
        std::snprintf(message, sizeof message, "Maximum data length is %d bytes (%d characters)",
                      int(kMaxDataBytes), int(kMaxDataChars));
        ShowMessage(message);
    }
    StoreAndCheck();
    MarkModified();
}

void CIPv6ExtHeaderPage::OnNumberFieldChange(ControlId id) {
    if (loading_) {
        return;
    }
    const uint8_t code = ListCode(selected_);
    for (const NumberLimit& limit : kNumberLimits) {
        if (limit.code != code || limit.id != id) {
            continue;
        }
        if (ReadDecimal(controls().text(id)) > limit.limit) {
            char message[80];
            std::snprintf(message, sizeof message, "Maximum \"%s\" is %llu.", limit.name,
                          static_cast<unsigned long long>(limit.limit));
            ShowMessage(message);
            const std::string text = std::to_string(limit.limit);
            loading_ = true;
            controls().setText(id, text);
            controls().setTextSelection(id, int32_t(text.size()), 0);
            loading_ = false;
        }
    }
    MarkModified();
}

void CIPv6ExtHeaderPage::MarkModified() {
    if (!loading_ && context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
}

void CIPv6ExtHeaderPage::ShowMessage(const std::string& text) {
    context_.host.Ask(text, kNoticeBoxType);
}

} // namespace wickmere::flow_editor
