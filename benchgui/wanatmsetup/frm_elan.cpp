#include "benchgui/wanatmsetup/frm_elan.h"

#include "benchgui/core/conversion_helpers.h"
#include "benchgui/core/elan_sections.h"
#include "benchgui/core/sig_file.h"
#include "benchgui/mainwin/input_filters.h"

#include "tbx/settings/profile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <span>

namespace benchgui {

using tbxui::ControlEvent;
using tbxui::ControlId;
using tbxui::ControlKind;
using tbxui::ControlSet;
using tbxui::Notify;
namespace profile = tbx::settings::profile;

namespace {

constexpr size_t kMacDigits = 12;
constexpr const char* kTypes[] = {"Ethernet"};
constexpr const char* kMtus[] = {"Unexpected", "1516", "4544", "9234", "18190"};
constexpr const char* kRetries[] = {"0", "1", "2"};
constexpr const char* kMethods[] = {"Normal", "LECS Direct", "LES Direct"};
constexpr int32_t kMethodNormal = 0;

// Lists whose entries stand for a value of their own.
struct ValueEntry {
    const char* text;
    uint16_t value;
};
constexpr ValueEntry kTimeouts[] = {{"10", 10}, {"120", 120}, {"300", 300}};
constexpr ValueEntry kResponses[] = {{"1", 1}, {"30", 30}};

// Sections of the configuration file that are no ELAN's.
constexpr const char* kOtherSections[] = {"Setup", "121", "12Many"};
constexpr const char* kLegacyPortPrefixes[] = {"P ", "Port "};
constexpr size_t kPortSectionDigits = 9;

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
           });
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

bool isPortSection(std::string_view name) {
    if (name.size() == kPortSectionDigits && allDigits(name)) {
        return true;
    }
    for (const std::string_view prefix : kLegacyPortPrefixes) {
        if (name.size() > prefix.size() && equalNoCase(name.substr(0, prefix.size()), prefix) &&
            allDigits(name.substr(prefix.size()))) {
            return true;
        }
    }
    return false;
}

void fill(ControlSet& c, ControlId id, std::span<const char* const> texts) {
    for (const char* t : texts) {
        c.addItem(id, t);
    }
}

void fill(ControlSet& c, ControlId id, std::span<const ValueEntry> entries) {
    for (const ValueEntry& e : entries) {
        c.addItem(id, e.text);
    }
}

int32_t entryOf(std::span<const ValueEntry> entries, uint16_t value) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].value == value) {
            return int32_t(i);
        }
    }
    return 0; // the first entry stands for every other value
}

std::string hexText(std::span<const uint8_t> bytes) {
    std::string out;
    for (const uint8_t b : bytes) {
        out += ByteToHex2(b);
    }
    return out;
}

std::span<uint8_t> addressBytes(ATMAddress& a) {
    return {reinterpret_cast<uint8_t*>(&a), sizeof a};
}

// A list position into a byte field; no selection leaves the field.
void storePosition(int32_t position, uint8_t& field) {
    if (position >= 0) {
        field = uint8_t(position);
    }
}

} // namespace

bool IsValidElanName(std::string_view name) {
    if (name.empty() || name.size() > kElanNameLength) {
        return false;
    }
    for (const char ch : name) {
        if (ch == ']' || ch == '=' || ch == ',' || ch == ';' || std::iscntrl(uint8_t(ch))) {
            return false;
        }
    }
    for (const std::string_view other : kOtherSections) {
        if (equalNoCase(name, other)) {
            return false;
        }
    }
    return !isPortSection(name);
}

FrmElan::FrmElan(PortSetup& portSetup, ConfigFile& config, const MessagePrompt& prompt,
                 std::function<PortInfoList()> ports)
    : portSetup_(portSetup), config_(config), prompt_(prompt), ports_(std::move(ports)) {
    setCaption(kElanCaption);
    setBorder(tbxui::FormBorder::Fixed);
    declareControls();
    installHandlers();
}

void FrmElan::declareControls() {
    ControlSet& c = controls();
    c.add(IDC_ELAN_COMBOELANNAME, ControlKind::Combo);
    c.add(IDC_ELAN_TEXTELANMACADDR, ControlKind::Edit);
    c.add(IDC_ELAN_COMBOELANTYPE, ControlKind::ComboList);
    fill(c, IDC_ELAN_COMBOELANTYPE, kTypes);
    c.add(IDC_ELAN_COMBOMTU, ControlKind::ComboList);
    fill(c, IDC_ELAN_COMBOMTU, kMtus);
    c.add(IDC_ELAN_COMBOCONTROLTIMEOUT, ControlKind::ComboList);
    fill(c, IDC_ELAN_COMBOCONTROLTIMEOUT, kTimeouts);
    c.add(IDC_ELAN_COMBOARPRETRY, ControlKind::ComboList);
    fill(c, IDC_ELAN_COMBOARPRETRY, kRetries);
    c.add(IDC_ELAN_COMBOARPRESPONSE, ControlKind::ComboList);
    fill(c, IDC_ELAN_COMBOARPRESPONSE, kResponses);
    c.add(IDC_ELAN_COMBOELANINITMETHOD, ControlKind::ComboList);
    fill(c, IDC_ELAN_COMBOELANINITMETHOD, kMethods);
    c.add(IDC_ELAN_LABELADDR, ControlKind::Static, "LECS/LES Address:");
    c.add(IDC_ELAN_TEXTADDRESS, ControlKind::Edit);
    c.add(IDC_ELAN_COMMAND4, ControlKind::Button, "&OK").name = "Command4";
    c.add(IDC_ELAN_COMMAND5, ControlKind::Button, "&Cancel").name = "Command5";
    c.add(IDC_ELAN_COMMANDAPPLY, ControlKind::Button, "&Apply").name = "CommandApply";
    c.add(IDC_ELAN_COMMANDDELNAME, ControlKind::Button, "&Delete").name = "CommandDelName";
    c.setCancelButton(IDC_ELAN_COMMAND5);
    using namespace tbxui;
    c.setLayout(
        {column({group("Parameters",
                       column({grid({field("ELAN Name:", IDC_ELAN_COMBOELANNAME),
                                     field("MAC Address:", IDC_ELAN_TEXTELANMACADDR),
                                     field("ELAN Type:", IDC_ELAN_COMBOELANTYPE),
                                     field("ELAN MTU (byte):", IDC_ELAN_COMBOMTU),
                                     field("Control Timeout (sec):", IDC_ELAN_COMBOCONTROLTIMEOUT),
                                     field("ARP Retry Count:", IDC_ELAN_COMBOARPRETRY),
                                     field("Expected ARP Responze Time (sec):",
                                           IDC_ELAN_COMBOARPRESPONSE)}),
                               group("ELAN Initialization Method",
                                     grid({field("Init Method:", IDC_ELAN_COMBOELANINITMETHOD),
                                           fieldOfStatic(IDC_ELAN_LABELADDR,
                                                         IDC_ELAN_TEXTADDRESS)}))})),
                 buttonRow({IDC_ELAN_COMMAND4, IDC_ELAN_COMMAND5, IDC_ELAN_COMMANDAPPLY,
                            IDC_ELAN_COMMANDDELNAME})}),
         std::nullopt});
}

void FrmElan::installHandlers() {
    ControlSet& c = controls();
    const auto on = [&c](ControlId id, Notify what, std::function<void()> act) {
        c.on(id, what, [act = std::move(act)](const ControlEvent&) { act(); });
    };
    on(IDC_ELAN_COMMAND4, Notify::Click, [this] { CommandOK(); });
    on(IDC_ELAN_COMMAND5, Notify::Click, [this] { CommandCancel(); });
    on(IDC_ELAN_COMMANDAPPLY, Notify::Click, [this] { Apply(); });
    on(IDC_ELAN_COMMANDDELNAME, Notify::Click, [this] { DeleteName(); });
    on(IDC_ELAN_COMBOELANNAME, Notify::Click, [this] { nameChosen(); });
    on(IDC_ELAN_COMBOELANINITMETHOD, Notify::Click, [this] { methodChosen(); });
    const struct {
        ControlId id;
        size_t digits;
    } hexBoxes[] = {{IDC_ELAN_TEXTELANMACADDR, kMacDigits},
                    {IDC_ELAN_TEXTADDRESS, kAtmAddressDigits}};
    for (const auto& box : hexBoxes) {
        on(box.id, Notify::SetFocus, [&c, id = box.id] { SelectAllText(c, id); });
        on(box.id, Notify::KillFocus, [this, box] { padBox(box.id, box.digits); });
        c.setKeyFilter(box.id, [this, &c](ControlId id, const tbxui::KeyPress& key) {
            if (FilterHexKey(key.vk, key.shift ? 1 : 0, c, id)) {
                config_.ConfigModified = kTrue;
            }
            return true; // a refused key locked the box
        });
    }
}

std::string FrmElan::sigFile() const { return profile::resolve(config_.SigFilePath).string(); }

void FrmElan::onLoad() {
    centreOnScreen();
    portSetup_.DialogAccepted = kFalse;
    const PortInfoList ports = ports_ ? ports_() : PortInfoList{};
    const int32_t n = portSetup_.CurrentPortIndex;
    if (n >= 1 && n <= int32_t(ports.size())) {
        const PortInfo& port = ports[size_t(n - 1)];
        setCaption(std::string(kElanCaption) + "  -  " + GetPortLabel(port) + "  ( " +
                   port.cardModel + " )");
    }
    display_ = portSetup_.WorkElanRegister;
    ControlSet& c = controls();
    c.clearItems(IDC_ELAN_COMBOELANNAME);
    c.setText(IDC_ELAN_COMBOELANNAME, "");
    for (const std::string& name : ConfigElanNames(config_)) {
        c.addItem(IDC_ELAN_COMBOELANNAME, name);
    }
    // The port's own name, exactly; its selection loads that ELAN.
    const std::string own = FixedBytesToText(portSetup_.WorkElanRegister.ucC5Name);
    for (int32_t i = 0; i < c.itemCount(IDC_ELAN_COMBOELANNAME); ++i) {
        if (c.itemText(IDC_ELAN_COMBOELANNAME, i) == own) {
            c.setSelection(IDC_ELAN_COMBOELANNAME, i);
            break;
        }
    }
    ShowElanRecord();
}

void FrmElan::nameChosen() {
    ControlSet& c = controls();
    const int32_t i = c.selection(IDC_ELAN_COMBOELANNAME);
    const PortStructure* row = portRow();
    if (i < 0 || row == nullptr) {
        return;
    }
    TextToFixedBytes(display_.ucC5Name, c.itemText(IDC_ELAN_COMBOELANNAME, i));
    const profile::Document doc(sigFile(), kMaxSigFileBytes);
    ReadElanSettings(doc, display_, "Port " + std::to_string(portSetup_.CurrentPortIndex), *row,
                     false);
    ShowElanRecord();
}

void FrmElan::ShowElanRecord() {
    ControlSet& c = controls();
    // A stored code without an entry leaves its list without a selection.
    const auto select = [&c](ControlId list, int32_t index) {
        if (!c.setSelection(list, index)) {
            c.setSelection(list, -1);
        }
    };
    select(IDC_ELAN_COMBOELANTYPE, display_.ucC2Type);
    select(IDC_ELAN_COMBOMTU, display_.ucC3Mtu);
    if (const PortStructure* row = portRow()) {
        c.setText(IDC_ELAN_TEXTELANMACADDR, hexText(row->MACSourceAddr));
    }
    c.setText(IDC_ELAN_TEXTADDRESS, hexText(addressBytes(display_.ManualAtmAddr)));
    c.setSelection(IDC_ELAN_COMBOCONTROLTIMEOUT, entryOf(kTimeouts, display_.uiC7ControlTimeout));
    c.setSelection(IDC_ELAN_COMBOARPRETRY, display_.uiC13ArpRetryCount);
    c.setSelection(IDC_ELAN_COMBOARPRESPONSE, entryOf(kResponses, display_.uiC20ArpResponseTime));
    c.setSelection(IDC_ELAN_COMBOELANINITMETHOD, display_.ucInitMethod);
    methodChosen(); // also when the list showed the method already
}

void FrmElan::methodChosen() {
    ControlSet& c = controls();
    const bool direct = c.selection(IDC_ELAN_COMBOELANINITMETHOD) > kMethodNormal;
    c.setEnabled(IDC_ELAN_LABELADDR, direct);
    c.setEnabled(IDC_ELAN_TEXTADDRESS, direct);
}

void FrmElan::padBox(ControlId box, size_t digits) {
    const std::string& text = controls().text(box);
    if (text.size() < digits) {
        controls().setText(box, std::string(digits - text.size(), '0') + text);
    }
}

bool FrmElan::IsNewElanName(const std::string& name) const {
    const profile::Document doc(sigFile(), kMaxSigFileBytes);
    const std::vector<std::string> names = ReadAllElanNames(doc);
    return std::find(names.begin(), names.end(), name) == names.end();
}

void FrmElan::Apply() {
    portSetup_.DialogAccepted = kTrue;
    ControlSet& c = controls();
    const std::string name = c.text(IDC_ELAN_COMBOELANNAME);
    if (name.empty()) {
        prompt_.message(kElanNameEmpty, kMbCritical);
        return;
    }
    if (!IsValidElanName(name)) {
        prompt_.message(kElanNameNotValid, kMbCritical);
        return;
    }
    ATMELANRegister& w = portSetup_.WorkElanRegister;
    TextToFixedBytes(w.ucC5Name, name);
    storePosition(c.selection(IDC_ELAN_COMBOELANTYPE), w.ucC2Type);
    storePosition(c.selection(IDC_ELAN_COMBOMTU), w.ucC3Mtu);
    ReadHexBytes(c.text(IDC_ELAN_TEXTELANMACADDR), w.ucC6MacAddr);
    if (PortStructure* row = portRow()) {
        std::memcpy(row->MACSourceAddr, w.ucC6MacAddr, sizeof row->MACSourceAddr);
    }
    ReadHexBytes(c.text(IDC_ELAN_TEXTADDRESS), addressBytes(w.ManualAtmAddr));
    const int32_t timeout = c.selection(IDC_ELAN_COMBOCONTROLTIMEOUT);
    w.uiC7ControlTimeout = timeout >= 0 ? kTimeouts[timeout].value : kTimeouts[0].value;
    if (const int32_t retry = c.selection(IDC_ELAN_COMBOARPRETRY); retry >= 0) {
        w.uiC13ArpRetryCount = uint16_t(retry);
    }
    const int32_t response = c.selection(IDC_ELAN_COMBOARPRESPONSE);
    w.uiC20ArpResponseTime = response > 0 ? kResponses[response].value : kResponses[0].value;
    storePosition(c.selection(IDC_ELAN_COMBOELANINITMETHOD), w.ucInitMethod);
    config_.ConfigModified = kTrue;
    const bool isNew = IsNewElanName(name);
    if (isNew) {
        c.addItem(IDC_ELAN_COMBOELANNAME, name);
    }
    profile::Document doc(sigFile(), kMaxSigFileBytes);
    if (!WriteElanSettings(doc, w, name, isNew) || !doc.save()) {
        prompt_.message("Unable to write " + sigFile(), kMbCritical);
    }
}

void FrmElan::DeleteName() {
    ControlSet& c = controls();
    const std::string name = c.text(IDC_ELAN_COMBOELANNAME);
    if (name.empty()) {
        return;
    }
    if (!IsValidElanName(name)) {
        prompt_.message(kElanNameNotValid, kMbCritical);
        return;
    }
    profile::Document doc(sigFile(), kMaxSigFileBytes);
    std::vector<std::string> names = ReadAllElanNames(doc);
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        prompt_.message("The ELAN " + name + " does not exist!", kMbCritical);
        return;
    }
    std::erase(names, name);
    if (!doc.clearSection(name) || !WriteElanNames(doc, names) || !doc.save()) {
        prompt_.message("Unable to write " + sigFile(), kMbCritical);
        return;
    }
    for (int32_t i = c.itemCount(IDC_ELAN_COMBOELANNAME) - 1; i >= 0; --i) {
        if (c.itemText(IDC_ELAN_COMBOELANNAME, i) == name) {
            c.removeItem(IDC_ELAN_COMBOELANNAME, i);
            break;
        }
    }
    c.setSelection(IDC_ELAN_COMBOELANNAME, -1);
    c.setText(IDC_ELAN_COMBOELANNAME, "");
    if (c.itemCount(IDC_ELAN_COMBOELANNAME) > 0) {
        c.setSelection(IDC_ELAN_COMBOELANNAME, 0);
    }
}

void FrmElan::CommandOK() {
    Apply();
    unload(tbxui::UnloadMode::Code);
}

void FrmElan::CommandCancel() { unload(tbxui::UnloadMode::Code); }

} // namespace benchgui
