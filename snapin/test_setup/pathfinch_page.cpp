#include "test_setup/pathfinch_page.h"

#include "core/setup.h"
#include "sheet/page_host.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace wickmere {

namespace {

using tbxui::ControlEvent;
using tbxui::ControlId;
using tbxui::ControlKind;
using tbxui::Notify;

constexpr int32_t kEntries = CTestSetupPathfinc::kEntries;
constexpr int32_t kBitsPerByte = 8;
constexpr size_t kGroupStride = 9; // eight digits and a blank
constexpr int32_t kMaxByteOffset = 16387;
constexpr tbxui::Rgb kSelectedCell{18, 243, 18};
constexpr tbxui::Rgb kBracket{15, 2, 248};
constexpr tbxui::Rgb kButtonShadow{160, 160, 160};
constexpr tbxui::Rgb kByteBoxText{255, 255, 255};
constexpr tbxui::Rgb kByteBoxBackground{16, 16, 16};
constexpr int32_t kByteBoxPoints = 8;

constexpr std::array<const char*, kEntries> kFieldNames = {"Custom (user defined)",
                                                           "QoS (IP Priority) on IPv4",
                                                           "QoS (IP Priority) on IPv4 with MPLS",
                                                           "QoS (IP Priority) on IPv4 with VLAN",
                                                           "QoS (Traffic Class) on IPv6",
                                                           "QoS (Traffic Class) on IPv6 with VLAN"};
constexpr std::array<const char*, kEntries> kFilterNames = {
    "Custom (user defined)", "IPv4", "IPv4 with MPLS", "IPv4 with VLAN", "IPv6", "IPv6 with VLAN"};

struct TrackerDefault {
    int32_t offset;
    int32_t mask;
};
struct FilterDefault {
    int32_t offset; // bits
    int32_t size;
    const char* value;
    const char* mask;
};
constexpr const char* kTwoBytes = "11111111 11111111";
constexpr const char* kSixBytes = "11111111 11111111 00000000 00000000 11111111 11111111";
constexpr const char* kDefaultName = "QoS";

// Entries 1 to 5 by card type; an entry without a value keeps what it holds.
constexpr std::array<std::array<std::optional<TrackerDefault>, kEntries - 1>, 2> kTrackerDefaults =
    {{
        {{TrackerDefault{15, 0xE000}, TrackerDefault{19, 0xE000}, TrackerDefault{19, 0xE000},
          TrackerDefault{14, 0x0E00}, TrackerDefault{18, 0x0E00}}},
        {{TrackerDefault{5, 0xE000}, TrackerDefault{9, 0xE000}, std::nullopt,
          TrackerDefault{4, 0x0E00}, std::nullopt}},
    }};
constexpr std::array<std::array<std::optional<FilterDefault>, kEntries - 1>, 2> kFilterDefaults = {{
    {{FilterDefault{96, 2, "0800", kTwoBytes}, FilterDefault{96, 6, "884700000100", kSixBytes},
      FilterDefault{96, 6, "810000000800", kSixBytes}, FilterDefault{96, 2, "86DD", kTwoBytes},
      FilterDefault{96, 6, "8100000086DD", kSixBytes}}},
    {{FilterDefault{16, 2, "0021", kTwoBytes},
      FilterDefault{16, 6, "028100000100", "11111111 11111111 00000000 00000000 00000001 00000000"},
      std::nullopt, FilterDefault{16, 2, "0057", kTwoBytes}, std::nullopt}},
}};

bool isVlanEntry(int32_t index) { return index == 3 || index == 5; }

ControlId cellId(int32_t cell) { return ControlId(IDC_PF_CELL0 + cell); }
ControlId bracketId(int32_t cell) { return ControlId(IDC_PF_BRACKET0 + cell); }
uint32_t bitOfCell(int32_t cell) { return 1u << (kTrackerBits - 1 - cell); }

// The filter controls the "Traffic &Filter" check governs.
constexpr ControlId kFilterControls[] = {
    IDC_PF_FILTER, IDC_PF_EXCLUDE,    IDC_PF_INCLUDE,    IDC_PF_FOFFSET_LABEL, IDC_PF_FOFFSET,
    IDC_PF_BYTES,  IDC_PF_BITS,       IDC_PF_SIZE_LABEL, IDC_PF_SIZE,          IDC_PF_VALUE_LABEL,
    IDC_PF_VALUE,  IDC_PF_MASK_LABEL, IDC_PF_MASK};

char maskFill(size_t position) { return position % kGroupStride == kGroupStride - 1 ? ' ' : '1'; }

std::string byteBoxText(int32_t offset) { return "Byte " + std::to_string(offset); }

} // namespace

size_t FilterMaskLength(int32_t size) { return kGroupStride * size_t(size) - 1; }

CTestSetupPathfinc::CTestSetupPathfinc(PageContext context)
    : SetupSheetPage(context, "Pathfinch", kDialog) {
    m_trackers[kCustom] = CTracker("Custom", 15, 0xE000);
    m_filters[kCustom] = CTrafficFilter(1, 96, 2, "0800", kTwoBytes);
    LoadCardDefaults(kEthernetCard);
    AddControls();
    AddHandlers();
}

void CTestSetupPathfinc::AddControls() {
    tbxui::ControlSet& c = controls();
    c.add(IDC_PF_FIELD, ControlKind::ComboList).sorted = true;
    for (const char* name : kFieldNames) {
        c.addItem(IDC_PF_FIELD, name);
    }
    c.add(IDC_PF_NAME, ControlKind::Edit);
    c.add(IDC_PF_OFFSET, ControlKind::Edit);
    for (int32_t cell = 0; cell < kTrackerBits; ++cell) {
        c.add(cellId(cell), ControlKind::Static).notify = true;
    }
    for (int32_t cell = 0; cell < kTrackerBits; ++cell) {
        c.add(bracketId(cell), ControlKind::Static);
        c.setColours(bracketId(cell), std::nullopt, kBracket);
    }
    c.add(IDC_PF_BITS_LABEL, ControlKind::Static).align = tbxui::TextAlign::Centre;
    c.add(IDC_PF_BYTE1, ControlKind::Edit);
    c.add(IDC_PF_BYTE2, ControlKind::Edit);
    c.add(IDC_PF_CARD, ControlKind::ComboList);
    c.addItem(IDC_PF_CARD, "Ethernet Card");
    c.addItem(IDC_PF_CARD, "POS Card");
    c.add(IDC_PF_TRACK_FLOWS, ControlKind::Radio, "Track &flows and ports : less flows supported")
        .visible = false;
    c.add(IDC_PF_TRACK_PORTS, ControlKind::Radio, "Track &ports only : more flows supported")
        .visible = false;
    c.addRadioGroup({IDC_PF_TRACK_FLOWS, IDC_PF_TRACK_PORTS});
    c.add(IDC_PF_FILTER_ON, ControlKind::Check, "Traffic &Filter");
    c.add(IDC_PF_FILTER, ControlKind::ComboList).sorted = true;
    for (const char* name : kFilterNames) {
        c.addItem(IDC_PF_FILTER, name);
    }
    c.add(IDC_PF_EXCLUDE, ControlKind::Radio, "&Exclude");
    c.add(IDC_PF_INCLUDE, ControlKind::Radio, "&Include");
    c.addRadioGroup({IDC_PF_EXCLUDE, IDC_PF_INCLUDE});
    c.add(IDC_PF_FOFFSET_LABEL, ControlKind::Static, "Off&set (bytes):");
    c.add(IDC_PF_FOFFSET, ControlKind::Edit);
    c.add(IDC_PF_BYTES, ControlKind::Radio, "b&ytes").visible = false;
    c.add(IDC_PF_BITS, ControlKind::Radio, "b&its").visible = false;
    c.addRadioGroup({IDC_PF_BYTES, IDC_PF_BITS});
    c.add(IDC_PF_SIZE_LABEL, ControlKind::Static, "Si&ze (bytes):");
    c.add(IDC_PF_SIZE, ControlKind::Edit);
    c.add(IDC_PF_VALUE_LABEL, ControlKind::Static, "Va&lue (hex):");
    c.add(IDC_PF_VALUE, ControlKind::Edit);
    c.add(IDC_PF_MASK_LABEL, ControlKind::Static, "M&ask (binary):");
    c.add(IDC_PF_MASK, ControlKind::Edit);

    using namespace tbxui;
    std::vector<LayoutNode> cells;
    std::vector<LayoutNode> bracket;
    for (int32_t cell = 0; cell < kTrackerBits; ++cell) {
        cells.push_back(control(cellId(cell)).at(0, cell));
        bracket.push_back(control(bracketId(cell)).at(1, cell));
    }
    std::vector<LayoutNode> bits = std::move(cells);
    bits.insert(bits.end(), bracket.begin(), bracket.end());
    bits.push_back(control(IDC_PF_BITS_LABEL).at(2, 0, 1, kTrackerBits));
    LayoutNode fieldBox = group(
        "Tracking Field",
        column({grid({field("Tracking fiel&d :", IDC_PF_FIELD), field("Field &name :", IDC_PF_NAME),
                      field("&Offset (bytes):", IDC_PF_OFFSET)}),
                row({control(IDC_PF_BYTE1).stretched(1), control(IDC_PF_BYTE2).stretched(1)}),
                grid(std::move(bits)),
                grid({field("&Setting Displayed for Rx Card Type", IDC_PF_CARD)}),
                control(IDC_PF_TRACK_FLOWS), control(IDC_PF_TRACK_PORTS), stretch()}));
    LayoutNode filterBox =
        group("Filter", column({control(IDC_PF_FILTER_ON), control(IDC_PF_FILTER),
                                row({control(IDC_PF_INCLUDE), control(IDC_PF_EXCLUDE), stretch()}),
                                grid({fieldOfStatic(IDC_PF_FOFFSET_LABEL, IDC_PF_FOFFSET),
                                      fieldOfStatic(IDC_PF_SIZE_LABEL, IDC_PF_SIZE),
                                      fieldOfStatic(IDC_PF_VALUE_LABEL, IDC_PF_VALUE),
                                      fieldOfStatic(IDC_PF_MASK_LABEL, IDC_PF_MASK)}),
                                row({control(IDC_PF_BYTES), control(IDC_PF_BITS)}), stretch()}));
    c.setLayout(
        WindowLayout{row({std::move(fieldBox).stretched(3), std::move(filterBox).stretched(2)}),
                     kSetupSubPageSize});
}

void CTestSetupPathfinc::AddHandlers() {
    tbxui::ControlSet& c = controls();
    const auto when = [this](auto action) {
        return [this, action](const ControlEvent&) {
            if (!Initialising() && !filling_) {
                action();
            }
        };
    };
    c.on(IDC_PF_FIELD, Notify::SelChange, when([this] { OnFieldSelected(); }));
    c.on(IDC_PF_FILTER, Notify::SelChange, when([this] { OnFilterSelected(); }));
    c.on(IDC_PF_CARD, Notify::SelChange, when([this] { OnCardSelected(); }));
    c.on(IDC_PF_FILTER_ON, Notify::Click, when([this] {
             UpdateData(true);
             EnableFilterControls(m_filterOn != 0);
         }));
    c.on(IDC_PF_OFFSET, Notify::Change, when([this] {
             SwitchTrackerToCustom();
             const long offset = std::strtol(controls().text(IDC_PF_OFFSET).c_str(), nullptr, 10);
             if (offset >= CTracker::kMinOffset && offset <= CTracker::kMaxOffset) {
                 m_offset = int32_t(offset);
                 ShowByteBoxes();
             }
         }));
    for (int32_t cell = 0; cell < kTrackerBits; ++cell) {
        c.on(cellId(cell), Notify::Click, when([this, cell] { OnCellClicked(cell); }));
    }
    for (const ControlId id : {IDC_PF_EXCLUDE, IDC_PF_INCLUDE}) {
        c.on(id, Notify::Click, when([this] { SwitchFilterToCustom(); }));
    }
    c.on(IDC_PF_FOFFSET, Notify::Change, when([this] { SwitchFilterToCustom(); }));
    c.on(IDC_PF_SIZE, Notify::Change, when([this] { OnSizeChange(); }));
    c.on(IDC_PF_VALUE, Notify::Change, when([this] { OnValueChange(); }));
    c.on(IDC_PF_MASK, Notify::Change, when([this] { OnMaskChange(); }));
    c.on(IDC_PF_BYTES, Notify::Click, when([this] { OnUnit(0); }));
    c.on(IDC_PF_BITS, Notify::Click, when([this] { OnUnit(1); }));
    for (const ControlId id :
         {IDC_PF_FOFFSET, IDC_PF_SIZE, IDC_PF_VALUE, IDC_PF_MASK, IDC_PF_OFFSET}) {
        c.on(id, Notify::KillFocus, when([this] { UpdateData(true); }));
    }
}

void CTestSetupPathfinc::LoadCardDefaults(int32_t cardType) {
    const size_t card = cardType == kPosCard ? 1 : 0;
    for (size_t i = 1; i < size_t(kEntries); ++i) {
        if (const auto& t = kTrackerDefaults[card][i - 1]) {
            m_trackers[i] = CTracker(kDefaultName, t->offset, t->mask);
        }
        if (const auto& f = kFilterDefaults[card][i - 1]) {
            m_filters[i] = CTrafficFilter(1, f->offset, f->size, f->value, f->mask);
        }
    }
}

void CTestSetupPathfinc::Put(ControlId id, const std::string& text) {
    const bool was = filling_;
    filling_ = true;
    controls().setText(id, text);
    filling_ = was;
}

void CTestSetupPathfinc::OnInitDialog() {
    const TrackerFields& f = setup_.Parameters().trackerFields;
    m_results = f.results;
    m_unit = f.offsetUnit;
    m_filterOn = f.filterOn != 0 ? 1 : 0;
    if (f.index != -1) {
        m_trackIndex = std::clamp(f.index, 0, kEntries - 1);
        for (size_t i = 0; i < size_t(kEntries); ++i) {
            m_trackers[i].name = f.names[i];
        }
        m_trackers[kCustom] = setup_.Parameters().tracker;
    }
    if (f.filterIndex != -1) {
        m_filterIndex = std::clamp(f.filterIndex, 0, kEntries - 1);
        m_filters[kCustom] = setup_.Parameters().trafficFilter;
    }
    m_cardType = f.rxCardType == kPosCard ? kPosCard : kEthernetCard;
    filling_ = true;
    UpdateData(false);
    tbxui::ControlSet& c = controls();
    for (const ControlId box : {IDC_PF_BYTE1, IDC_PF_BYTE2}) {
        c.setReadOnly(box, true);
        c.setAlignment(box, tbxui::TextAlign::Centre);
        c.setFont(box, tbxui::ControlFont{"Courier New", kByteBoxPoints, true, false});
        c.setColours(box, kByteBoxText, kByteBoxBackground);
        c.setHideSelection(box, true);
    }
    c.setText(IDC_PF_FOFFSET_LABEL, m_unit == 0 ? "Off&set (bytes):" : "Off&set (bits):");
    c.setSelection(IDC_PF_CARD, m_cardType);
    ShowTracker(m_trackIndex, true);
    if (m_trackIndex == kCustom) {
        ShowFilter(m_filterIndex);
    }
    EnableFilterControls(m_filterOn != 0 && m_trackIndex == kCustom);
    filling_ = false;
}

void CTestSetupPathfinc::DoDataExchange(tbxui::DataExchange& dx) {
    const bool saving = dx.toData();
    const bool was = filling_;
    filling_ = true;
    dx.text(IDC_PF_NAME, m_name, CTracker::kNameMax);
    dx.int32(IDC_PF_OFFSET, m_offset);
    dx.check(IDC_PF_FILTER_ON, m_filterOn);
    dx.radio(IDC_PF_EXCLUDE, m_include);
    dx.int32(IDC_PF_FOFFSET, m_filterOffset);
    dx.int32(IDC_PF_SIZE, m_size);
    dx.text(IDC_PF_VALUE, m_value, kValueChars);
    dx.text(IDC_PF_MASK, m_maskText, kMaskChars);
    dx.radio(IDC_PF_BYTES, m_unit);
    dx.radio(IDC_PF_TRACK_FLOWS, m_results);
    if (saving && dx.ok()) {
        tbxui::ControlSet& c = controls();
        const int32_t offset = std::clamp(m_offset, CTracker::kMinOffset, CTracker::kMaxOffset);
        if (offset != m_offset) {
            m_offset = offset;
            c.setText(IDC_PF_OFFSET, std::to_string(m_offset));
            ShowByteBoxes();
        }
        const int32_t maxOffset = m_unit == 0 ? kMaxByteOffset : CTrafficFilter::kMaxBitOffset;
        const int32_t filterOffset = std::clamp(m_filterOffset, 0, maxOffset);
        if (filterOffset != m_filterOffset) {
            m_filterOffset = filterOffset;
            c.setText(IDC_PF_FOFFSET, std::to_string(m_filterOffset));
        }
        const int32_t size = std::clamp(m_size, CTrafficFilter::kMinSize, CTrafficFilter::kMaxSize);
        if (size != m_size) {
            m_size = size;
            c.setText(IDC_PF_SIZE, std::to_string(m_size));
        }
    }
    filling_ = was;
}

void CTestSetupPathfinc::StoreShownFilter() {
    CTrafficFilter& f = m_filters[kCustom];
    f.include = m_include == 1 ? 1 : 0;
    f.offset = m_unit == 0 ? m_filterOffset * kBitsPerByte : m_filterOffset;
    f.size = m_size;
    f.value = m_value;
    f.mask = m_maskText;
}

void CTestSetupPathfinc::StoreShown() {
    m_trackers[size_t(m_trackIndex)].name = m_name;
    if (m_trackIndex == kCustom) {
        m_trackers[kCustom].offset = m_offset;
        m_trackers[kCustom].mask = m_mask;
    }
    if (m_filterIndex == kCustom) {
        StoreShownFilter();
    }
}

void CTestSetupPathfinc::StoreToSetup() {
    StoreShown();
    TrackerFields& f = setup_.Parameters().trackerFields;
    f.results = m_results;
    f.offsetUnit = m_unit;
    f.index = m_trackIndex;
    f.filterIndex = m_filterIndex;
    f.filterOn = uint8_t(m_filterOn != 0 ? 1 : 0);
    for (size_t i = 0; i < size_t(kEntries); ++i) {
        f.names[i] = m_trackers[i].name;
    }
    setup_.Parameters().tracker = m_trackers[kCustom];
    setup_.Parameters().trafficFilter = m_filters[kCustom];
    f.rxCardType = m_cardType;
}

void CTestSetupPathfinc::ShowByteBoxes() {
    Put(IDC_PF_BYTE1, byteBoxText(m_offset));
    Put(IDC_PF_BYTE2, byteBoxText(m_offset + 1));
}

void CTestSetupPathfinc::ShowBits() {
    tbxui::ControlSet& c = controls();
    for (int32_t cell = 0; cell < kTrackerBits; ++cell) {
        const bool selected = (uint32_t(m_mask) & bitOfCell(cell)) != 0;
        c.setColours(cellId(cell), std::nullopt, selected ? kSelectedCell : kButtonShadow);
    }
    const int32_t used = m_last + 1;
    for (int32_t cell = 0; cell < kTrackerBits; ++cell) {
        c.setVisible(bracketId(cell), cell < used);
    }
    c.setVisible(IDC_PF_BITS_LABEL, used > 0);
    c.setText(IDC_PF_BITS_LABEL,
              used > 0 ? std::to_string(used) + (used == 1 ? " bit used" : " bits used") : "");
    if (used == kTrackerBits) {
        m_results = 1;
        c.setRadioIndex(IDC_PF_TRACK_FLOWS, m_results);
    }
}

void CTestSetupPathfinc::EnableFilterControls(bool enabled) {
    for (const ControlId id : kFilterControls) {
        controls().setEnabled(id, enabled);
    }
}

void CTestSetupPathfinc::ShowTracker(int32_t index, bool load) {
    const bool was = filling_;
    filling_ = true;
    tbxui::ControlSet& c = controls();
    m_trackIndex = index;
    c.setSelection(IDC_PF_FIELD, index);
    if (load) {
        const CTracker& t = m_trackers[size_t(index)];
        m_name = t.name;
        m_offset = t.offset;
        m_mask = t.mask & 0xFFFF;
        c.setText(IDC_PF_NAME, m_name);
        c.setText(IDC_PF_OFFSET, std::to_string(m_offset));
        ShowByteBoxes();
        m_first = m_last = -1;
        for (int32_t cell = 0; cell < kTrackerBits; ++cell) {
            if ((uint32_t(m_mask) & bitOfCell(cell)) != 0) {
                m_first = m_first < 0 ? cell : m_first;
                m_last = cell;
            }
        }
        ShowBits();
    }
    if (index != kCustom) {
        ShowFilter(index);
    }
    const bool filterAllowed = index == kCustom;
    c.setEnabled(IDC_PF_FILTER_ON, filterAllowed);
    if (!filterAllowed) {
        m_filterOn = 0;
        c.setCheck(IDC_PF_FILTER_ON, 0);
        EnableFilterControls(false);
    }
    filling_ = was;
}

void CTestSetupPathfinc::ShowFilter(int32_t index) {
    const bool was = filling_;
    filling_ = true;
    tbxui::ControlSet& c = controls();
    m_filterIndex = index;
    c.setSelection(IDC_PF_FILTER, index);
    const CTrafficFilter& f = m_filters[size_t(index)];
    m_include = f.include != 0 ? 1 : 0;
    m_filterOffset = m_unit == 0 ? f.offset / kBitsPerByte : f.offset;
    m_size = f.size;
    m_value = f.value;
    m_maskText = f.mask;
    c.setRadioIndex(IDC_PF_EXCLUDE, m_include);
    c.setText(IDC_PF_FOFFSET, std::to_string(m_filterOffset));
    c.setText(IDC_PF_SIZE, std::to_string(m_size));
    c.setText(IDC_PF_VALUE, m_value);
    c.setText(IDC_PF_MASK, m_maskText);
    filling_ = was;
}

void CTestSetupPathfinc::PosCheck() {
    if (m_cardType == kPosCard && (isVlanEntry(m_trackIndex) || isVlanEntry(m_filterIndex))) {
        tbxui::prompts().messageBox(kPosReset);
        controls().setSelection(IDC_PF_CARD, kEthernetCard);
        m_cardType = kEthernetCard;
    }
}

void CTestSetupPathfinc::SwitchTrackerToCustom() {
    if (m_trackIndex == kCustom) {
        return;
    }
    m_trackers[size_t(m_trackIndex)].name = controls().text(IDC_PF_NAME);
    ShowTracker(kCustom, false);
}

void CTestSetupPathfinc::SwitchFilterToCustom() {
    if (m_filterIndex != kCustom) {
        m_filterIndex = kCustom;
        controls().setSelection(IDC_PF_FILTER, kCustom);
    }
}

void CTestSetupPathfinc::OnFieldSelected() {
    const int32_t index = controls().selection(IDC_PF_FIELD);
    if (index < 0 || index == m_trackIndex) {
        return;
    }
    UpdateData(true);
    StoreShown();
    ShowTracker(index, true);
    PosCheck();
}

void CTestSetupPathfinc::OnFilterSelected() {
    const int32_t index = controls().selection(IDC_PF_FILTER);
    if (index < 0 || index == m_filterIndex) {
        return;
    }
    UpdateData(true);
    if (m_filterIndex == kCustom) {
        StoreShownFilter();
    }
    ShowFilter(index);
    PosCheck();
}

void CTestSetupPathfinc::OnCardSelected() {
    const int32_t card = controls().selection(IDC_PF_CARD);
    if (card < 0 || card == m_cardType) {
        return;
    }
    UpdateData(true);
    StoreShown();
    if (card == kPosCard && (isVlanEntry(m_trackIndex) || isVlanEntry(m_filterIndex))) {
        tbxui::prompts().messageBox(kPosRefused);
        controls().setSelection(IDC_PF_CARD, kEthernetCard);
        return;
    }
    m_cardType = card;
    setup_.Parameters().trackerFields.rxCardType = card;
    LoadCardDefaults(card);
    ShowTracker(m_trackIndex, true);
    if (m_trackIndex == kCustom) {
        ShowFilter(m_filterIndex);
    }
}

void CTestSetupPathfinc::OnCellClicked(int32_t cell) {
    UpdateData(true);
    SwitchTrackerToCustom();
    auto mask = uint32_t(m_mask);
    mask ^= bitOfCell(cell);
    const bool nowSelected = (mask & bitOfCell(cell)) != 0;
    const auto selectRun = [&mask](int32_t from, int32_t to) {
        for (int32_t c = from; c <= to; ++c) {
            mask |= bitOfCell(c);
        }
    };
    if (mask == 0) {
        m_first = m_last = -1;
    } else if (m_first < 0) {
        m_first = m_last = cell;
    } else if (nowSelected && cell < m_first) {
        selectRun(cell, m_first);
        m_first = cell;
    } else if (nowSelected && cell > m_last) {
        selectRun(m_last, cell);
        m_last = cell;
    } else if (!nowSelected && cell > m_first && cell <= m_last) {
        for (int32_t c = cell + 1; c < kTrackerBits; ++c) {
            mask &= ~bitOfCell(c);
        }
        m_last = cell - 1;
    } else if (!nowSelected && cell == m_first) {
        m_first = std::min(cell + 1, kTrackerBits - 1);
    }
    m_mask = int32_t(mask);
    ShowBits();
}

void CTestSetupPathfinc::OnUnit(int32_t unit) {
    const int32_t old = m_unit;
    const auto offset = int32_t(std::strtol(controls().text(IDC_PF_FOFFSET).c_str(), nullptr, 10));
    m_unit = unit;
    controls().setText(IDC_PF_FOFFSET_LABEL, unit == 0 ? "Off&set (bytes):" : "Off&set (bits):");
    if (unit == old) {
        return;
    }
    m_filterOffset = unit == 0 ? offset / kBitsPerByte : offset * kBitsPerByte;
    Put(IDC_PF_FOFFSET, std::to_string(m_filterOffset));
}

void CTestSetupPathfinc::OnSizeChange() {
    const std::string text = controls().text(IDC_PF_SIZE);
    const int32_t first = text.empty() ? 0 : text[0] - '0';
    const int32_t old = m_size;
    if (first >= CTrafficFilter::kMinSize && first <= CTrafficFilter::kMaxSize) {
        m_size = first;
    }
    const std::string shown = std::to_string(m_size);
    if (text != shown) {
        Put(IDC_PF_SIZE, shown);
    }
    if (m_size == old) {
        return;
    }
    m_value.resize(2 * size_t(m_size), '0');
    const size_t maskLength = FilterMaskLength(m_size);
    const size_t kept = std::min(m_maskText.size(), maskLength);
    m_maskText.resize(kept);
    for (size_t i = kept; i < maskLength; ++i) {
        m_maskText.push_back(maskFill(i));
    }
    Put(IDC_PF_VALUE, m_value);
    Put(IDC_PF_MASK, m_maskText);
    SwitchFilterToCustom();
}

void CTestSetupPathfinc::OnValueChange() {
    SwitchFilterToCustom();
    tbxui::ControlSet& c = controls();
    const std::string typed = c.text(IDC_PF_VALUE);
    if (typed == m_value) {
        return;
    }
    const int32_t caret = c.state(IDC_PF_VALUE).selStart;
    const size_t length = 2 * size_t(m_size);
    const bool tooLong = typed.size() > length;
    std::string value;
    for (size_t i = 0; i < typed.size() && value.size() < length; ++i) {
        const auto ch = static_cast<unsigned char>(typed[i]);
        if (std::isxdigit(ch) != 0) {
            value.push_back(char(std::toupper(ch)));
        } else if (!tooLong) {
            value.push_back(value.size() < m_value.size() ? m_value[value.size()] : '0');
        }
    }
    value.resize(length, '0');
    m_value = value;
    Put(IDC_PF_VALUE, m_value);
    c.setTextSelection(IDC_PF_VALUE, caret, 0);
}

void CTestSetupPathfinc::OnMaskChange() {
    SwitchFilterToCustom();
    tbxui::ControlSet& c = controls();
    const std::string typed = c.text(IDC_PF_MASK);
    if (typed == m_maskText) {
        return;
    }
    const int32_t caret = c.state(IDC_PF_MASK).selStart;
    const size_t length = FilterMaskLength(m_size);
    const bool tooLong = typed.size() > length;
    std::string mask;
    const auto separatorDue = [&mask] { return mask.size() % kGroupStride == kGroupStride - 1; };
    for (size_t i = 0; i < typed.size() && mask.size() < length; ++i) {
        const char ch = typed[i];
        if (separatorDue()) {
            mask.push_back(' ');
            if (ch == ' ') {
                continue;
            }
            if (mask.size() >= length) {
                break;
            }
        }
        if (ch == '0' || ch == '1') {
            mask.push_back(ch);
        } else if (ch == ' ') {
            while (mask.size() < length && !separatorDue()) {
                mask.push_back('1'); // a blank completes its group
            }
        } else if (!tooLong) {
            mask.push_back(mask.size() < m_maskText.size() ? m_maskText[mask.size()]
                                                           : maskFill(mask.size()));
        }
    }
    while (mask.size() < length) {
        mask.push_back(maskFill(mask.size()));
    }
    m_maskText = mask;
    Put(IDC_PF_MASK, m_maskText);
    c.setTextSelection(IDC_PF_MASK, caret, 0);
}

} // namespace wickmere
