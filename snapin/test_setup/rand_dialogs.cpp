#include "test_setup/rand_dialogs.h"

#include "controls/dialog_buttons.h"
#include "core/string_table.h"
#include "ui/core/edit_filters.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

namespace wickmere {

namespace {

using tbxui::ControlKind;
using tbxui::ControlSet;

constexpr int32_t kMessageExclamation = 48;
constexpr int32_t kMaxField = std::numeric_limits<int32_t>::max();
constexpr std::array<StringEntry, 1> kStrings = {
    {{kRandRangeMessage, "Maximum random IFG must greater  than Minimum random IFG!"}}};

struct RecommendedRange {
    tbxui::ControlId id;
    const char* label;
    int32_t min;
    int32_t max;
};
constexpr std::array<RecommendedRange, 4> kRecommended = {{
    {IDC_RANGE_ETHERNET, "Ethernet :", 64, 1518},
    {IDC_RANGE_POS, "POS :", 46, 16384},
    {IDC_RANGE_WAN, "WAN :", 80, 8192},
    {IDC_RANGE_ATM, "ATM :", 38, 32767},
}};

std::string formatted(const char* format, int32_t a, int32_t b) {
    char text[64];
    std::snprintf(text, sizeof text, format, int(a), int(b));
    return text;
}

std::string formatted(const char* format, int32_t a) {
    char text[64];
    std::snprintf(text, sizeof text, format, int(a));
    return text;
}

void digitsOnly(ControlSet& c, tbxui::ControlId edit) {
    c.setEditFilter(edit, std::make_shared<tbxui::CharacterFilter>(
                              tbxui::CharacterRule{tbxui::kDecimalDigits}));
}

void tell(ibenchkit::ILoomhall* host, const std::string& text) {
    if (host != nullptr) {
        int32_t answer = 0;
        host->ShowMessageBox(text.c_str(), &answer, kMessageExclamation);
    }
}

} // namespace

randdlg::randdlg(int32_t min_, int32_t max_, int16_t unit_, int32_t seed_,
                 ibenchkit::ILoomhall* host)
    : max(max_), min(min_), seed(seed_), unit(unit_), host_(host) {
    AddStrings(kStrings);
    setTitle("Random IFG Setup");
    ControlSet& c = controls();
    c.add(IDC_RAND_MIN, ControlKind::Edit);
    c.add(IDC_RAND_MAX, ControlKind::Edit);
    c.add(IDC_RAND_UNIT, ControlKind::ComboList);
    c.add(IDC_RAND_SEED_LABEL, ControlKind::Static, "Random IFG seed :").visible = false;
    c.add(IDC_RAND_SEED, ControlKind::Edit).visible = false;
    c.add(IDC_RAND_NOTE, ControlKind::Static,
          " Note: Burst size of 1 is not applicable to random IFG testing. ");
    for (const tbxui::ControlId edit : {IDC_RAND_MIN, IDC_RAND_MAX, IDC_RAND_SEED}) {
        digitsOnly(c, edit);
    }
    AddOkCancelButtons(*this, "&OK");
    using namespace tbxui;
    c.setLayout(
        WindowLayout{column({grid({field("Minimum random IFG :", IDC_RAND_MIN),
                                   field("Maximum random IFG :", IDC_RAND_MAX),
                                   field("Random IFG Unit :", IDC_RAND_UNIT),
                                   fieldOfStatic(IDC_RAND_SEED_LABEL, IDC_RAND_SEED)}),
                             control(IDC_RAND_NOTE).wrapped(), buttonRow({IDOK, IDCANCEL})}),
                     DialogUnits{186, 110}});
}

void randdlg::onInit() {
    setTitle(caption.empty() ? kDefaultCaption : caption);
    ControlSet& c = controls();
    c.clearItems(IDC_RAND_UNIT);
    c.addItem(IDC_RAND_UNIT, formatted("%d (Ethernet Bit Time)", kEthernetBitTime));
    c.addItem(IDC_RAND_UNIT, formatted("%d (POS Flags)", kPosFlags));
    c.setSelection(IDC_RAND_UNIT, unit == kPosFlags ? 1 : 0);
    exchange(false);
}

void randdlg::doExchange(tbxui::DataExchange& dx) {
    dx.int32(IDC_RAND_MAX, max, 1, kMaxField);
    dx.int32(IDC_RAND_MIN, min, 1, kMaxField);
    dx.int32(IDC_RAND_SEED, seed, 0, kMaxField);
}

bool randdlg::onOK() {
    const int32_t chosen = controls().selection(IDC_RAND_UNIT);
    if (chosen == 1) {
        unit = kPosFlags;
    } else if (chosen == 0) {
        unit = kEthernetBitTime;
    }
    if (!exchange(true)) {
        return false;
    }
    if (max >= min) {
        return true;
    }
    tell(host_, LoadString(kRandRangeMessage));
    return false;
}

randtype::randtype(ibenchkit::ILoomhall* host, uint32_t min, uint32_t max)
    : minText(std::to_string(min)), maxText(std::to_string(max)), host_(host) {
    setTitle(kCaption);
    ControlSet& c = controls();
    c.add(IDC_RANDTYPE_MIN, ControlKind::Edit);
    c.add(IDC_RANDTYPE_MAX, ControlKind::Edit);
    digitsOnly(c, IDC_RANDTYPE_MIN);
    digitsOnly(c, IDC_RANDTYPE_MAX);
    std::array<std::string*, 4> texts = {&ethernetRange, &posRange, &wanRange, &atmRange};
    std::vector<tbxui::LayoutNode> lines;
    for (size_t i = 0; i < kRecommended.size(); ++i) {
        const RecommendedRange& r = kRecommended[i];
        *texts[i] = formatted("%d -- %d", r.min, r.max);
        c.add(r.id, ControlKind::Static, *texts[i]);
        lines.push_back(tbxui::field(r.label, r.id));
    }
    AddOkCancelButtons(*this, "&OK");
    using namespace tbxui;
    c.setLayout(WindowLayout{column({grid({field("Minimum frame size :", IDC_RANDTYPE_MIN),
                                           field("Maximum frame size :", IDC_RANDTYPE_MAX)}),
                                     group("Recommended size range ", grid(std::move(lines))),
                                     buttonRow({IDOK, IDCANCEL})}),
                             DialogUnits{170, 150}});
}

void randtype::doExchange(tbxui::DataExchange& dx) {
    dx.text(IDC_RANDTYPE_MIN, minText);
    dx.text(IDC_RANDTYPE_MAX, maxText);
}

bool randtype::onOK() {
    exchange(true);
    if (minText.empty() || maxText.empty()) {
        tell(host_, kBothNeeded);
        return false;
    }
    if (std::strtoul(minText.c_str(), nullptr, 10) < std::strtoul(maxText.c_str(), nullptr, 10)) {
        return true;
    }
    tell(host_, kNotLess);
    return false;
}

} // namespace wickmere
