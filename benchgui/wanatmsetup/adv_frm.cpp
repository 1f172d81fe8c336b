#include "benchgui/wanatmsetup/adv_frm.h"

#include "benchgui/core/conversion_helpers.h"
#include "benchgui/core/elan_sections.h"
#include "benchgui/mainwin/input_filters.h"
#include "benchgui/wanatmsetup/wan_fields.h"

#include <cstring>
#include <span>

namespace benchgui {

using tbxui::ControlEvent;
using tbxui::ControlId;
using tbxui::ControlKind;
using tbxui::ControlSet;
using tbxui::Notify;

namespace {

constexpr const char* kTabCaptions[kAdvPageCount] = {"Line Params", "SSCOP", "UNI", "ILMI",
                                                     "ATM ARP"};

struct Entry {
    const char* text;
    uint8_t code;
};
using Entries = std::span<const Entry>;

constexpr Entry kOc3[] = {{"OC-3", 0}, {"STM-1", 1}};
constexpr Entry kOc12[] = {{"OC-12", 2}, {"STM-4", 3}};
constexpr Entry kAtm25[] = {{"ATM-25", 4}};
constexpr Entry kDs3[] = {{"DS3 Cell", 5}, {"DS3 PLCP", 6}};
constexpr Entry kE3[] = {{"E3 Cell", 7}, {"E3 PLCP", 8}};
constexpr Entry kE1[] = {{"E1 Cell", 11}, {"E1 PLCP", 12}};
constexpr Entry kDs1[] = {{"DS1 Cell", 9}, {"DS1 PLCP", 10}};
constexpr Entry kDs3Buildouts[] = {{"<=255 feet", 0}, {">255 feet", 1}};
constexpr Entry kDs1Buildouts[] = {{"<=133 feet", 2},       {">133, <=266 feet", 3},
                                   {">266, <=399 feet", 4}, {">399, <=533 feet", 5},
                                   {">533, <=655 feet", 6}, {"-7.5 dB", 7},
                                   {"-15.0 dB", 8},         {"-22.5 dB", 9}};
constexpr Entry kE1Codings[] = {{"AMI", 2}, {"HDB3", 3}};
constexpr Entry kDs1Codings[] = {{"AMI", 0}, {"B8ZS", 1}};
constexpr Entry kDs1Framings[] = {{"D4", 0}, {"ESF", 1}};
constexpr Entry kClocks[] = {{"Internal", 0}, {"Loop Timed", 1}};
constexpr Entry kLoopbacks[] = {{"Disabled", 0}, {"Local", 1}, {"Remote", 2}};
constexpr Entry kErroredFull[] = {
    {"Drop Errored Cells", 0}, {"Correct and Receive", 1}, {"Receive Errored Cells", 2}};
constexpr Entry kErroredTwo[] = {{"Drop Errored Cells", 0}, {"Receive Errored Cells", 2}};
constexpr uint8_t kAtm25Framing = 4;

enum class Clock : uint8_t { Enabled, Disabled, AsDesigned };

constexpr const char* kIdleTips[kIdleCellBytes] = {
    "1st byte of idle cell header", "2nd byte of idle cell header", "3rd byte of idle cell header",
    "4th byte of idle cell header"};
constexpr size_t kByteBox = 2;
constexpr char kIdleInitial[] = "00";

// The idle-cell boxes' keys: control keys and the digit row, A to F, the keypad's digits.
constexpr int32_t kFirstNonDigitKey = 58;
constexpr int32_t kKeyA = 65;
constexpr int32_t kKeyF = 70;
constexpr int32_t kKeypad0 = 96;
constexpr int32_t kKeypad9 = 105;
bool idleCellKey(int32_t vk) {
    return vk < kFirstNonDigitKey || (vk >= kKeyA && vk <= kKeyF) ||
           (vk >= kKeypad0 && vk <= kKeypad9);
}

void fill(ControlSet& c, ControlId id, Entries entries) {
    for (const Entry& e : entries) {
        c.addItem(id, e.text);
    }
}

// The list position that shows `code`; -1 when no entry does.
int32_t positionOf(Entries entries, uint8_t code) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].code == code) {
            return int32_t(i);
        }
    }
    return -1;
}

// The code of the selected entry; no selection leaves the field.
void storeCode(Entries entries, int32_t position, uint8_t& field) {
    if (position >= 0 && position < int32_t(entries.size())) {
        field = entries[size_t(position)].code;
    }
}

std::string hexText(std::span<const uint8_t> bytes) {
    std::string out;
    for (const uint8_t b : bytes) {
        out += ByteToHex2(b);
    }
    return out;
}

} // namespace

// The line lists a card family offers; an empty list hides its frame.
struct AdvFrm::Family {
    const char* models[2];
    Entries framing;
    Entries buildout;
    Entries coding;
    Entries lineFraming;
    Clock clock;
    Entries errored;
    bool firstFramingAlways; // opens on the first framing whatever the record holds
};

namespace {

const AdvFrm::Family kFamilies[] = {
    {{"Zeta-520", "Zeta520"}, kOc3, {}, {}, {}, Clock::Enabled, kErroredFull, false},
    {{"Zeta-530", nullptr}, kOc12, {}, {}, {}, Clock::Enabled, kErroredFull, false},
    {{"Zeta-490", "Zeta490"}, kAtm25, {}, {}, {}, Clock::Disabled, kErroredTwo, true},
    {{"Zeta-510", nullptr}, kDs3, kDs3Buildouts, {}, {}, Clock::Enabled, kErroredFull, false},
    {{"Zeta-500", nullptr}, kE3, {}, {}, {}, Clock::Enabled, kErroredFull, false},
    {{"Zeta-480", nullptr}, kE1, {}, kE1Codings, {}, Clock::Enabled, kErroredFull, false},
    {{"Zeta-470", nullptr},
     kDs1,
     kDs1Buildouts,
     kDs1Codings,
     kDs1Framings,
     Clock::Enabled,
     kErroredFull,
     false},
};
const AdvFrm::Family kOtherFamily = {{nullptr, nullptr}, kOc3,         {},  {}, {},
                                     Clock::AsDesigned,  kErroredFull, true};

} // namespace

AdvFrm::AdvFrm(PortSetup& portSetup, ConfigFile& config, const MessagePrompt& prompt,
               std::function<PortInfoList()> ports)
    : portSetup_(portSetup), config_(config), prompt_(prompt), ports_(std::move(ports)) {
    setCaption(kAdvCaption);
    setBorder(tbxui::FormBorder::Fixed);
    ControlSet& c = controls();
    c.add(IDC_ADV_SSTAB1, ControlKind::Tab);
    for (const char* caption : kTabCaptions) {
        c.addItem(IDC_ADV_SSTAB1, caption);
    }
    c.add(IDC_ADV_COMMAND1, ControlKind::Button, "OK").name = "Command1";
    c.setToolTip(IDC_ADV_COMMAND1, "Validate the change and close window");
    c.add(IDC_ADV_COMMAND2, ControlKind::Button, "Cancel").name = "Command2";
    c.setToolTip(IDC_ADV_COMMAND2, "Discard the change and close window");
    c.setCancelButton(IDC_ADV_COMMAND2);
    using namespace tbxui;
    c.setLayout({row({group("DUT Configuration",
                            column({control(IDC_ADV_SSTAB1), slot(IDC_ADV_PAGES).stretched(1)})),
                      column({control(IDC_ADV_COMMAND1), control(IDC_ADV_COMMAND2), stretch()})}),
                 std::nullopt});
    c.on(IDC_ADV_COMMAND1, Notify::Click, [this](const ControlEvent&) { Command1(); });
    c.on(IDC_ADV_COMMAND2, Notify::Click, [this](const ControlEvent&) { Command2(); });
    declareLinePage();
    declareSscopPage();
    declareUniPage();
    declareIlmiPage();
    declareArpPage();
    installLineHandlers();
    installSignallingHandlers();
}

int32_t AdvFrm::pageOf(ControlId id) { return int32_t(id / kAdvPageIdStep) - 1; }

ControlSet& AdvFrm::set(ControlId id) {
    const int32_t p = pageOf(id);
    return p < 0 ? controls() : pages_.at(size_t(p));
}

SCConfigureDUT AdvFrm::record() const {
    SCConfigureDUT r;
    std::memcpy(&r, portSetup_.WorkAtmConfig.data(), sizeof r);
    return r;
}

void AdvFrm::putRecord(const SCConfigureDUT& r) {
    std::memcpy(portSetup_.WorkAtmConfig.data(), &r, sizeof r);
}

void AdvFrm::select(ControlId id, int32_t index) {
    if (!set(id).setSelection(id, index)) {
        set(id).setSelection(id, -1); // a code outside the list: no entry shows it
    }
}

void AdvFrm::declareLinePage() {
    ControlSet& c = page(kPageLineParams);
    for (const ControlId list : {IDC_ADV_COMBOFRAMING, IDC_ADV_COMBOLOOPBACK, IDC_ADV_COMBOBUILDOUT,
                                 IDC_ADV_COMBOLINEFRAMING, IDC_ADV_COMBOCLOCK,
                                 IDC_ADV_COMBOERROREDCELL, IDC_ADV_COMBOLINEENCODING}) {
        c.add(list, ControlKind::ComboList);
    }
    c.add(IDC_ADV_CHECKCELLSCRAMBLING, ControlKind::Check, "Cell Scrambling");
    c.setToolTip(IDC_ADV_CHECKCELLSCRAMBLING, "Enable/disable cell scrambling");
    c.add(IDC_ADV_CHECKHECCOSET, ControlKind::Check, "HEC Coset");
    c.setToolTip(IDC_ADV_CHECKHECCOSET, "Enable/disable HEC coset");
    c.add(IDC_ADV_LABELIDLECELL, ControlKind::Static, "Idle Cell Header:");
    std::vector<tbxui::LayoutNode> idle{tbxui::control(IDC_ADV_LABELIDLECELL)};
    for (int32_t i = 0; i < kIdleCellBytes; ++i) {
        const ControlId box = ControlId(IDC_ADV_TEXTIDLECELL + i);
        c.add(box, ControlKind::Edit, kIdleInitial);
        c.setMaxLength(box, kByteBox);
        c.setToolTip(box, kIdleTips[i]);
        idle.push_back(tbxui::control(box));
    }
    idle.push_back(tbxui::stretch());
    using namespace tbxui;
    // A frame whose list the family does not offer hides with it.
    const auto frame = [](const char* title, ControlId list) {
        LayoutNode g = group(title, column({control(list)}));
        g.control = list;
        return g;
    };
    c.setLayout({column({row({column({frame("Framing", IDC_ADV_COMBOFRAMING),
                                      frame("Loopback", IDC_ADV_COMBOLOOPBACK),
                                      frame("Buildout", IDC_ADV_COMBOBUILDOUT),
                                      frame("Line Framing", IDC_ADV_COMBOLINEFRAMING), stretch()}),
                              column({frame("Tx Clock Source", IDC_ADV_COMBOCLOCK),
                                      frame("Errored Cell Handling", IDC_ADV_COMBOERROREDCELL),
                                      frame("Line Coding", IDC_ADV_COMBOLINEENCODING),
                                      control(IDC_ADV_CHECKCELLSCRAMBLING),
                                      control(IDC_ADV_CHECKHECCOSET), stretch()})}),
                         row(std::move(idle)), stretch()}),
                 std::nullopt});
}

void AdvFrm::declareArpPage() {
    ControlSet& c = page(kPageAtmArp);
    c.add(IDC_ADV_TEXTADDRESS, ControlKind::Edit);
    c.add(IDC_ADV_TEXTARPGAP, ControlKind::Edit, "5000");
    c.add(IDC_ADV_TEXTCALLGAP, ControlKind::Edit, "5000");
    c.add(IDC_ADV_TEXTARPRETRIES, ControlKind::Edit, "3");
    using namespace tbxui;
    c.setLayout(
        {column({grid({field("ARP Server ATM Address:", IDC_ADV_TEXTADDRESS).at(0, 0, 1, -1),
                       field("Inter ARP Gap (ms):", IDC_ADV_TEXTARPGAP).at(1, 0),
                       field("Inter Call Gap (ms):", IDC_ADV_TEXTCALLGAP).at(2, 0),
                       field("ARP Retries:", IDC_ADV_TEXTARPRETRIES).at(3, 0)}),
                 stretch()}),
         std::nullopt});
}

void AdvFrm::installLineHandlers() {
    ControlSet& line = page(kPageLineParams);
    for (int32_t i = 0; i < kIdleCellBytes; ++i) {
        const ControlId box = ControlId(IDC_ADV_TEXTIDLECELL + i);
        line.on(box, Notify::SetFocus,
                [&line, box](const ControlEvent&) { SelectAllText(line, box); });
        line.setKeyFilter(box, [&line](ControlId id, const tbxui::KeyPress& key) {
            const bool ok = idleCellKey(key.vk);
            line.setLocked(id, !ok); // a refused key is ignored with a beep
            return ok;
        });
        if (i + 1 < kIdleCellBytes) {
            line.on(box, Notify::Change,
                    [this, box](const ControlEvent&) { AdvanceAfterTwo(box, box + 1); });
        }
    }
    ControlSet& arp = page(kPageAtmArp);
    arp.on(IDC_ADV_TEXTADDRESS, Notify::SetFocus,
           [&arp](const ControlEvent&) { SelectAllText(arp, IDC_ADV_TEXTADDRESS); });
    arp.setKeyFilter(IDC_ADV_TEXTADDRESS, [this, &arp](ControlId id, const tbxui::KeyPress& key) {
        if (FilterHexKey(key.vk, key.shift ? 1 : 0, arp, id)) {
            config_.ConfigModified = kTrue;
        }
        return true; // a refused key locked the box
    });
    arp.on(IDC_ADV_TEXTADDRESS, Notify::KillFocus, [&arp](const ControlEvent&) {
        const std::string& t = arp.text(IDC_ADV_TEXTADDRESS);
        if (t.size() < kAtmAddressDigits) {
            arp.setText(IDC_ADV_TEXTADDRESS, std::string(kAtmAddressDigits - t.size(), '0') + t);
        }
    });
    for (const ControlId box : {IDC_ADV_TEXTARPGAP, IDC_ADV_TEXTCALLGAP, IDC_ADV_TEXTARPRETRIES}) {
        arp.setKeyFilter(box, [&arp](ControlId id, const tbxui::KeyPress& key) {
            FilterDigitKey(key.vk, key.shift ? 1 : 0, arp, id);
            return true;
        });
    }
}

void AdvFrm::AdvanceAfterTwo(ControlId box, ControlId next) {
    ControlSet& c = set(box);
    if (c.text(box).size() == kByteBox && !c.isLocked(box)) {
        c.setFocus(next);
    }
}

// Load.

void AdvFrm::onLoad() {
    portSetup_.DialogAccepted = kFalse;
    centreOnScreen();
    const PortInfoList ports = ports_ ? ports_() : PortInfoList{};
    const int32_t n = portSetup_.CurrentPortIndex;
    std::string model;
    if (n >= 1 && n <= int32_t(ports.size())) {
        const PortInfo& port = ports[size_t(n - 1)];
        model = port.cardModel;
        setCaption(std::string(kAdvCaption) + "  -  " + GetPortLabel(port) + "  ( " + model + " )");
    }
    family_ = &kOtherFamily;
    for (const Family& f : kFamilies) {
        for (const char* m : f.models) {
            if (m != nullptr && model.find(m) != std::string::npos && family_ == &kOtherFamily) {
                family_ = &f;
            }
        }
    }
    FillLineLists();
    LoadAtmConfig(record());
    controls().setSelection(IDC_ADV_SSTAB1, kPageLineParams);
}

void AdvFrm::FillLineLists() {
    ControlSet& c = page(kPageLineParams);
    const Family& f = *family_;
    for (const ControlId list :
         {IDC_ADV_COMBOFRAMING, IDC_ADV_COMBOCLOCK, IDC_ADV_COMBOLOOPBACK, IDC_ADV_COMBOERROREDCELL,
          IDC_ADV_COMBOBUILDOUT, IDC_ADV_COMBOLINEENCODING, IDC_ADV_COMBOLINEFRAMING}) {
        c.clearItems(list);
    }
    fill(c, IDC_ADV_COMBOFRAMING, f.framing);
    fill(c, IDC_ADV_COMBOCLOCK, kClocks);
    fill(c, IDC_ADV_COMBOLOOPBACK, kLoopbacks);
    fill(c, IDC_ADV_COMBOERROREDCELL, f.errored);
    const struct {
        ControlId list;
        Entries entries;
    } optional[] = {{IDC_ADV_COMBOBUILDOUT, f.buildout},
                    {IDC_ADV_COMBOLINEENCODING, f.coding},
                    {IDC_ADV_COMBOLINEFRAMING, f.lineFraming}};
    for (const auto& o : optional) {
        fill(c, o.list, o.entries);
        c.setVisible(o.list, !o.entries.empty());
    }
    if (f.clock != Clock::AsDesigned) {
        c.setEnabled(IDC_ADV_COMBOCLOCK, f.clock == Clock::Enabled);
    }
}

void AdvFrm::LoadAtmConfig(const SCConfigureDUT& r) {
    loadLine(r);
    loadSignalling(r);
    loadArp(r);
}

void AdvFrm::loadLine(const SCConfigureDUT& r) {
    const Family& f = *family_;
    const ATMDS1E1LineParams& l = r.Line;
    select(IDC_ADV_COMBOFRAMING, f.firstFramingAlways ? 0 : positionOf(f.framing, l.ucFramingMode));
    select(IDC_ADV_COMBOBUILDOUT, positionOf(f.buildout, l.ucLineBuildout));
    select(IDC_ADV_COMBOLINEENCODING, positionOf(f.coding, l.ucLineCoding));
    select(IDC_ADV_COMBOLINEFRAMING, positionOf(f.lineFraming, l.ucLineFraming));
    select(IDC_ADV_COMBOCLOCK, positionOf(kClocks, l.ucTxClockSource));
    select(IDC_ADV_COMBOLOOPBACK, positionOf(kLoopbacks, l.ucLoopbackEnable));
    if (f.errored.size() == std::size(kErroredTwo)) {
        select(IDC_ADV_COMBOERROREDCELL, l.ucRxErroredCells == kErroredTwo[1].code ? 1 : 0);
    } else {
        select(IDC_ADV_COMBOERROREDCELL, positionOf(f.errored, l.ucRxErroredCells));
    }
    ControlSet& c = page(kPageLineParams);
    const bool checks = l.ucFramingMode != kAtm25Framing;
    c.setEnabled(IDC_ADV_CHECKCELLSCRAMBLING, checks);
    c.setEnabled(IDC_ADV_CHECKHECCOSET, checks);
    c.setCheck(IDC_ADV_CHECKCELLSCRAMBLING, l.ucCellScrambling != 0 ? 1 : 0);
    c.setCheck(IDC_ADV_CHECKHECCOSET, l.ucHecCoset != 0 ? 1 : 0);
    for (int32_t i = 0; i < kIdleCellBytes; ++i) {
        c.setText(ControlId(IDC_ADV_TEXTIDLECELL + i), ByteToHex2(l.ucIdleCellHeader[i]));
    }
}

void AdvFrm::loadArp(const SCConfigureDUT& r) {
    const ATMClassicalIP& a = r.ClassicalIP;
    setText(IDC_ADV_TEXTADDRESS, hexText(a.ucArpServerAtmAddr));
    setText(IDC_ADV_TEXTARPGAP, NumberText(int32_t(a.ulInterArpGap)));
    setText(IDC_ADV_TEXTCALLGAP, NumberText(int32_t(a.ulInterCallGap)));
    setText(IDC_ADV_TEXTARPRETRIES, NumberText(int16_t(a.uiArpRetries)));
}

// "OK".

void AdvFrm::Command1() {
    if (!ValidateSscop()) {
        return;
    }
    portSetup_.DialogAccepted = kTrue;
    const auto before = portSetup_.WorkAtmConfig;
    SaveAtmConfig();
    if (portSetup_.WorkAtmConfig != before) {
        config_.ConfigModified = kTrue;
    }
    unload(tbxui::UnloadMode::Code);
}

void AdvFrm::Command2() { unload(tbxui::UnloadMode::Code); }

void AdvFrm::SaveAtmConfig() {
    if (!ValidateSscop()) {
        return;
    }
    SCConfigureDUT r = record();
    storeLine(r);
    storeSignalling(r);
    storeArp(r);
    putRecord(r);
}

void AdvFrm::storeLine(SCConfigureDUT& r) {
    const Family& f = *family_;
    ATMDS1E1LineParams& l = r.Line;
    storeCode(f.framing, selected(IDC_ADV_COMBOFRAMING), l.ucFramingMode);
    storeCode(f.buildout, selected(IDC_ADV_COMBOBUILDOUT), l.ucLineBuildout);
    storeCode(f.coding, selected(IDC_ADV_COMBOLINEENCODING), l.ucLineCoding);
    storeCode(f.lineFraming, selected(IDC_ADV_COMBOLINEFRAMING), l.ucLineFraming);
    storeCode(kClocks, selected(IDC_ADV_COMBOCLOCK), l.ucTxClockSource);
    storeCode(kLoopbacks, selected(IDC_ADV_COMBOLOOPBACK), l.ucLoopbackEnable);
    storeCode(f.errored, selected(IDC_ADV_COMBOERROREDCELL), l.ucRxErroredCells);
    ControlSet& c = page(kPageLineParams);
    const struct {
        ControlId check;
        uint8_t& field;
    } checks[] = {{IDC_ADV_CHECKCELLSCRAMBLING, l.ucCellScrambling},
                  {IDC_ADV_CHECKHECCOSET, l.ucHecCoset}};
    for (const auto& k : checks) {
        if (c.isEnabled(k.check)) {
            k.field = c.check(k.check) != 0 ? 1 : 0;
        }
    }
    for (int32_t i = 0; i < kIdleCellBytes; ++i) {
        const ControlId box = ControlId(IDC_ADV_TEXTIDLECELL + i);
        if (c.isEnabled(box)) {
            ReadHexBytes(c.text(box), std::span<uint8_t>(&l.ucIdleCellHeader[i], 1));
        }
    }
}

void AdvFrm::storeArp(SCConfigureDUT& r) {
    ATMClassicalIP& a = r.ClassicalIP;
    ReadHexBytes(text(IDC_ADV_TEXTADDRESS), a.ucArpServerAtmAddr);
    Store32(text(IDC_ADV_TEXTARPGAP), a.ulInterArpGap);
    Store32(text(IDC_ADV_TEXTCALLGAP), a.ulInterCallGap);
    Store16(text(IDC_ADV_TEXTARPRETRIES), a.uiArpRetries);
}

} // namespace benchgui
