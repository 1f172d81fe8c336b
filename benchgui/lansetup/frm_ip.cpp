#include "benchgui/lansetup/frm_ip.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace benchgui {

namespace {

using tbxui::ControlEvent;
using tbxui::ControlKind;
using tbxui::Notify;

constexpr int32_t kTtlMax = 255;
constexpr size_t kFieldCount = 5;

static_assert(offsetof(PortStructure, ucPrecedence) == offsetof(PortStructure, ucTimeToLive) + 1);
static_assert(offsetof(PortStructure, ucReliability) == offsetof(PortStructure, ucTimeToLive) + 4);

struct ComboRow {
    tbxui::ControlId label;
    const char* caption;
    tbxui::ControlId combo;
    std::initializer_list<const char*> entries;
};

const ComboRow kCombos[] = {
    {IDC_IP_LABELPRECEDENCE,
     "Precedence:",
     IDC_IP_COMBOPRECEDENCE,
     {"0 - Routine", "1 - Priority", "2 - Immediate", "3 - Flash", "4 - Flash Override",
      "5 - CRITIC/ECP", "6 - Internetwork Control", "7 - Network Control"}},
    {IDC_IP_LABELDELAY, "Delay:", IDC_IP_COMBODELAY, {"0 - Normal", "1 - Low"}},
    {IDC_IP_LABELTHROUGHPUT, "Throughput:", IDC_IP_COMBOTHROUGHPUT, {"0 - Normal", "1 - High"}},
    {IDC_IP_LABELRELIABILITY, "Reliability:", IDC_IP_COMBORELIABILITY, {"0 - Normal", "1 - High"}},
};

// A whole text read as a number, rounded halves to even; none when it is not one.
std::optional<double> wholeNumber(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    while (end != nullptr && *end == ' ') {
        ++end;
    }
    if (end == begin || end == nullptr || *end != '\0' || !std::isfinite(v)) {
        return std::nullopt;
    }
    return std::nearbyint(v);
}

} // namespace

FrmIP::FrmIP(PortSetup& portSetup, ConfigFile& config, std::function<PortInfoList()> ports)
    : portSetup_(portSetup), config_(config), ports_(std::move(ports)) {
    setCaption(kIPCaption);
    setBorder(tbxui::FormBorder::Fixed);
    tbxui::ControlSet& c = controls();
    c.add(IDC_IP_LABELTIMETOLIVE, ControlKind::Static, "Time To Live:");
    c.add(IDC_IP_TEXTTIMETOLIVE, ControlKind::Edit, "64");
    for (const ComboRow& row : kCombos) {
        c.add(row.label, ControlKind::Static, row.caption);
        c.add(row.combo, ControlKind::Combo);
        for (const char* entry : row.entries) {
            c.addItem(row.combo, entry);
        }
    }
    c.add(IDC_IP_COMMANDOK, ControlKind::Button, "&OK");
    c.add(IDC_IP_COMMANDCANCEL, ControlKind::Button, "&Cancel");
    c.setDefaultButton(IDC_IP_COMMANDOK);
    using namespace tbxui;
    c.setLayout(
        {column({grid({fieldOfStatic(IDC_IP_LABELTIMETOLIVE, IDC_IP_TEXTTIMETOLIVE)}),
                 group("Type Of Service",
                       grid({fieldOfStatic(IDC_IP_LABELPRECEDENCE, IDC_IP_COMBOPRECEDENCE),
                             fieldOfStatic(IDC_IP_LABELDELAY, IDC_IP_COMBODELAY),
                             fieldOfStatic(IDC_IP_LABELTHROUGHPUT, IDC_IP_COMBOTHROUGHPUT),
                             fieldOfStatic(IDC_IP_LABELRELIABILITY, IDC_IP_COMBORELIABILITY)})),
                 buttonRow({IDC_IP_COMMANDOK, IDC_IP_COMMANDCANCEL})}),
         std::nullopt});
    for (size_t i = 0; i < std::size(kCombos); ++i) {
        c.on(kCombos[i].combo, Notify::Click, [this, i](const ControlEvent&) {
            const int32_t chosen = controls().selection(kCombos[i].combo);
            uint8_t* f = fields();
            if (!loading_ && f != nullptr && chosen >= 0) {
                f[i + 1] = uint8_t(chosen);
            }
        });
    }
    c.on(IDC_IP_TEXTTIMETOLIVE, Notify::KillFocus,
         [this](const ControlEvent&) { storeTimeToLive(); });
    c.on(IDC_IP_COMMANDOK, Notify::Click, [this](const ControlEvent&) { CommandOK(); });
    c.on(IDC_IP_COMMANDCANCEL, Notify::Click, [this](const ControlEvent&) { CommandCancel(); });
}

uint8_t* FrmIP::fields() {
    PortStructure* rec = portSetup_.portRow(portSetup_.CurrentPortIndex);
    return rec == nullptr ? nullptr : &rec->ucTimeToLive;
}

void FrmIP::onLoad() {
    centreOnScreen();
    const PortInfoList ports = ports_ ? ports_() : PortInfoList{};
    const int32_t n = portSetup_.CurrentPortIndex;
    if (n >= 1 && n <= int32_t(ports.size())) {
        setCaption(std::string(kIPCaption) + "  -  " + GetPortLabel(ports[size_t(n - 1)]));
    }
    uint8_t* f = fields();
    if (f == nullptr) {
        return;
    }
    if (f[0] == 0) {
        f[0] = kDefaultTimeToLive;
    }
    std::memcpy(saved_.data(), f, kFieldCount);
    tbxui::ControlSet& c = controls();
    loading_ = true; // showing a stored value stores nothing
    c.setText(IDC_IP_TEXTTIMETOLIVE, std::to_string(f[0]));
    for (size_t i = 0; i < std::size(kCombos); ++i) {
        const int32_t count = c.itemCount(kCombos[i].combo);
        c.setSelection(kCombos[i].combo, f[i + 1] < count ? f[i + 1] : 0);
    }
    loading_ = false;
}

void FrmIP::storeTimeToLive() {
    uint8_t* f = fields();
    const std::optional<double> v = wholeNumber(controls().text(IDC_IP_TEXTTIMETOLIVE));
    if (f != nullptr && v && *v >= 0 && *v <= kTtlMax) {
        f[0] = uint8_t(*v);
    }
}

void FrmIP::markChanged() {
    const uint8_t* f = fields();
    if (f != nullptr && std::memcmp(f, saved_.data(), kFieldCount) != 0) {
        config_.ConfigModified = kTrue;
    }
}

void FrmIP::CommandOK() {
    storeTimeToLive(); // the box loses the focus to the button
    unload(tbxui::UnloadMode::Code);
}

void FrmIP::CommandCancel() {
    if (uint8_t* f = fields()) {
        std::memcpy(f, saved_.data(), kFieldCount);
    }
    unload(tbxui::UnloadMode::Code);
}

// The close box keeps the edits, as OK does.
void FrmIP::queryUnload(bool&, tbxui::UnloadMode) { markChanged(); }

} // namespace benchgui
