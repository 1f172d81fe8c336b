#include "host/chassis/connection_dialog.h"

#include "tbx/settings/profile.h"
#include "ui/core/address_text.h"
#include "ui/core/application.h"
#include "ui/core/prompt.h"
#include "ui/core/ui_types.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

using tbxui::ControlKind;
using tbxui::Notify;

constexpr const char* kComPrefix = "COM-";
constexpr size_t kComPrefixLength = 4;
constexpr int32_t kComPortCount = 256;
constexpr size_t kSerialNameMax = 12;
constexpr size_t kIpNameMax = 24;
constexpr size_t kTcpPortDigits = 5;
constexpr const char* kDuplicateText = "Error: Cannot add duplicate connection!";
constexpr const char* kIpv4OnlyNote = "Only IPV4 chassis are supported from this computer.";
constexpr std::array<const char*, 19> kBaudRates{
    "75",   "110",  "134",   "150",   "300",   "600",   "1200",   "1800",   "2400", "4800",
    "7200", "9600", "14400", "19200", "38400", "57600", "115200", "128000", ""};

// Column widths of the list when opened, and what sizing to contents allows per character.
constexpr std::array<int32_t, 4> kColumnWidths{50, 100, 100, 100};
constexpr int32_t kCharWidth = 7;
constexpr int32_t kColumnMargin = 12;
constexpr int32_t kSizedColumns = 3;
// Wide enough for the list to show its four columns with an IPv6 address.
constexpr tbxui::DialogUnits kConnectionDialogSize{345, 150};

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

void Warn(const std::string& text) {
    tbxui::prompts().messageBox(text, {}, tbxui::MB_ICONEXCLAMATION);
}

bool Ipv6Offered() {
    const tbxui::PlatformFacts& facts = tbxui::platformFacts();
    return tbxui::versionAtLeast(facts.systemMajor, facts.systemMinor, 5, 1);
}

} // namespace

int32_t FindDuplicate(const tbxui::ReportList& list, const std::string& address,
                      const std::string& name, const std::string& tcpPort, bool serial,
                      int32_t skipRow) {
    const std::string wanted = serial ? kComPrefix + address : address;
    for (int32_t row = 0; row < list.itemCount(); ++row) {
        if (row == skipRow) {
            continue;
        }
        if (EqualNoCase(list.text(row, kColumnAddress), wanted) &&
            (tcpPort.empty() || list.text(row, kColumnPort) == tcpPort)) {
            return row;
        }
        if (!name.empty() && list.text(row, kColumnName) == name) {
            return row;
        }
    }
    return -1;
}

// ---- Serial Connection

CSerialConnection::CSerialConnection(const tbxui::ReportList& list, int32_t editRow)
    : list_(list), editRow_(editRow) {
    setTitle("Serial Connection");
    tbxui::ControlSet& c = controls();
    c.add(IDC_COM_PORT, ControlKind::ComboList);
    c.add(IDC_BAUD_RATE, ControlKind::ComboList);
    c.add(IDC_CONNECTION_NAME, ControlKind::Edit).maxLength = kSerialNameMax;
    using namespace tbxui;
    c.setLayout(tbxui::WindowLayout{
        grid({field("&COM port number:", IDC_COM_PORT), field("&Baud rate:", IDC_BAUD_RATE),
              field("&Name", IDC_CONNECTION_NAME)}),
        std::nullopt});
}

void CSerialConnection::onInit() {
    tbxui::ControlSet& c = controls();
    for (int32_t n = 1; n <= kComPortCount; ++n) {
        c.addItem(IDC_COM_PORT, std::to_string(n));
    }
    for (const char* rate : kBaudRates) {
        c.addItem(IDC_BAUD_RATE, rate);
    }
    c.selectText(IDC_COM_PORT, port);
    c.selectText(IDC_BAUD_RATE, baud);
    c.setText(IDC_CONNECTION_NAME, name);
}

bool CSerialConnection::onOK() {
    const tbxui::ControlSet& c = controls();
    port =
        c.selection(IDC_COM_PORT) >= 0 ? c.itemText(IDC_COM_PORT, c.selection(IDC_COM_PORT)) : "";
    baud = c.selection(IDC_BAUD_RATE) >= 0 ? c.itemText(IDC_BAUD_RATE, c.selection(IDC_BAUD_RATE))
                                           : "";
    name = Trim(c.text(IDC_CONNECTION_NAME));
    if (FindDuplicate(list_, port, name, "", true, editRow_) >= 0) {
        Warn(kDuplicateText);
        return false;
    }
    return true;
}

// ---- IP Connection

CIPConnection::CIPConnection(const tbxui::ReportList& list, int32_t editRow)
    : list_(list), editRow_(editRow) {
    setTitle("IP Connection");
    tbxui::ControlSet& c = controls();
    c.add(IDC_IP_ADDRESS, ControlKind::Edit);
    c.add(IDC_TCP_PORT, ControlKind::Edit).maxLength = kTcpPortDigits;
    c.add(IDC_CONNECTION_NAME, ControlKind::Edit).maxLength = kIpNameMax;
    c.add(IDC_IPV4, ControlKind::Radio, "IPV4");
    c.add(IDC_IPV6, ControlKind::Radio, "IPV6");
    c.addRadioGroup({IDC_IPV4, IDC_IPV6});
    c.add(IDC_IPV4_ONLY_NOTE, ControlKind::Static, kIpv4OnlyNote).visible = false;
    edit_ = std::make_unique<CIPEditControl>(c, IDC_IP_ADDRESS);
    using namespace tbxui;
    c.setLayout(tbxui::WindowLayout{
        column({grid({field("&IP address", IDC_IP_ADDRESS), field("TCP &port:", IDC_TCP_PORT),
                      field("&Name", IDC_CONNECTION_NAME)}),
                row({control(IDC_IPV4), control(IDC_IPV6), stretch()}),
                control(IDC_IPV4_ONLY_NOTE).wrapped()}),
        std::nullopt});
    c.on(IDC_IPV4, Notify::Click, [this](const tbxui::ControlEvent&) { ChooseIpv4(); });
    c.on(IDC_IPV6, Notify::Click, [this](const tbxui::ControlEvent&) { ChooseIpv6(); });
}

void CIPConnection::onInit() {
    tbxui::ControlSet& c = controls();
    if (!Ipv6Offered()) {
        ipv6 = 0;
        c.setVisible(IDC_IPV4, false);
        c.setVisible(IDC_IPV6, false);
        c.setVisible(IDC_IPV4_ONLY_NOTE, true);
    }
    // An undecided choice counts as IPv4, and shows so.
    const bool v6 = ipv6 == 1;
    c.setRadioIndex(IDC_IPV4, v6 ? 1 : 0);
    edit_->SetMode(v6);
    if (address.empty()) {
        address = v6 ? "0:0:0:0:0:0:0:0" : "0.0.0.0";
    }
    c.setText(IDC_IP_ADDRESS, address);
    c.setText(IDC_TCP_PORT, port);
    c.setText(IDC_CONNECTION_NAME, name);
}

void CIPConnection::ChooseIpv4() {
    ipv6 = 0;
    edit_->SetMode(false);
    std::string text = controls().text(IDC_IP_ADDRESS);
    const size_t colon = text.rfind(':');
    if (text.find('.') != std::string::npos && colon != std::string::npos &&
        colon + 1 < text.size()) {
        controls().setText(IDC_IP_ADDRESS, text.substr(colon + 1));
    }
}

void CIPConnection::ChooseIpv6() {
    ipv6 = 1;
    edit_->SetMode(true);
    const std::string text = controls().text(IDC_IP_ADDRESS);
    if (text.find(':') == std::string::npos) {
        controls().setText(IDC_IP_ADDRESS, "::" + text);
    }
}

bool CIPConnection::onOK() {
    const tbxui::ControlSet& c = controls();
    const std::string portText = c.text(IDC_TCP_PORT);
    const long portValue = std::strtol(portText.c_str(), nullptr, 10);
    if (portValue < kMinTcpPort || portValue > kMaxTcpPort) {
        Warn("Please enter a port value between 2048 and 32767.");
        return false;
    }
    const std::string text = c.text(IDC_IP_ADDRESS);
    const bool v6 = ipv6 == 1;
    if (text.empty()) {
        tbxui::prompts().messageBox("Invalid IP address");
        return false;
    }
    if (!v6 && !tbxui::IsValidIPv4Text(text)) {
        tbxui::prompts().messageBox("Invalid IPV4 address");
        return false;
    }
    if (v6 && !tbxui::IsValidIPv6Text(text)) {
        tbxui::prompts().messageBox("Invalid IPV6 address");
        return false;
    }
    const std::string trimmed = Trim(c.text(IDC_CONNECTION_NAME));
    if (trimmed.empty()) {
        tbxui::prompts().messageBox("Invalid connection name");
        return false;
    }
    if (FindDuplicate(list_, text, trimmed, portText, false, editRow_) >= 0) {
        Warn(kDuplicateText);
        return false;
    }
    address = text;
    port = portText;
    name = trimmed;
    return true;
}

// ---- Setup Tarnbox Connections

CConnection::CConnection(tbx::settings::AppProfile& profile, std::string settingsPath,
                         tbxui::IDialogRunner& runner)
    : profile_(profile), settingsPath_(std::move(settingsPath)), runner_(runner) {
    setTitle("Setup Tarnbox Connections");
    Describe();
    Wire();
}

void CConnection::Describe() {
    tbxui::ControlSet& c = controls();
    c.add(IDC_ADD_SERIAL, ControlKind::Button, "Add &Serial...");
    c.add(IDC_ADD_IP, ControlKind::Button, "Add &IP...");
    c.add(IDC_DELETE, ControlKind::Button, "D&elete...");
    c.add(IDC_MODIFY, ControlKind::Button, "&Modify...");
    c.add(IDC_MOVE_UP, ControlKind::Button, "Move &Up");
    c.add(IDC_MOVE_DOWN, ControlKind::Button, "Move &Down");
    c.add(IDC_CONNECTION_OK, ControlKind::Button, "OK");
    c.add(IDC_CONNECTION_CANCEL, ControlKind::Button, "Cancel");
    c.setDefaultButton(IDC_CONNECTION_OK);
    c.setCancelButton(IDC_CONNECTION_CANCEL);
    setButtons({IDC_CONNECTION_OK, IDC_CONNECTION_CANCEL});
    using namespace tbxui;
    c.setLayout(tbxui::WindowLayout{
        row({slot(IDC_CONNECTION_LIST).stretched(1),
             column({control(IDC_ADD_SERIAL), control(IDC_ADD_IP), control(IDC_DELETE),
                     control(IDC_MODIFY), control(IDC_MOVE_UP), control(IDC_MOVE_DOWN), stretch(),
                     control(IDC_CONNECTION_OK), control(IDC_CONNECTION_CANCEL)})}),
        kConnectionDialogSize});
    list_.options().checkBoxes = true;
    list_.options().fullRowSelect = true;
    const std::array<const char*, 4> headings{"IPV4/IPV6", "COM Port/IP", "Baud Rate/TCP Port",
                                              "Name"};
    for (size_t i = 0; i < headings.size(); ++i) {
        list_.addColumn(headings[i], kColumnWidths[i]);
    }
}

void CConnection::Wire() {
    tbxui::ControlSet& c = controls();
    const auto on = [&c](tbxui::ControlId id, std::function<void()> fn) {
        c.on(id, Notify::Click, [fn = std::move(fn)](const tbxui::ControlEvent&) { fn(); });
    };
    on(IDC_ADD_SERIAL, [this] { OnAddSerial(); });
    on(IDC_ADD_IP, [this] { OnAddIP(); });
    on(IDC_DELETE, [this] { OnDelete(); });
    on(IDC_MODIFY, [this] { OnModify(); });
    on(IDC_MOVE_UP, [this] { Move(-1); });
    on(IDC_MOVE_DOWN, [this] { Move(1); });
    list_.onDoubleClick = [this](int32_t) { OnModify(); };
}

void CConnection::LoadConnections() { connections_ = host::LoadConnections(profile_); }

void CConnection::SaveConnections() { host::SaveConnections(profile_, connections_); }

void CConnection::onInit() {
    LoadConnections();
    FillList();
}

void CConnection::FillList() {
    list_.clear();
    for (const ChassisConnectionStruct& entry : connections_) {
        AppendRow(entry);
    }
    FitColumns();
}

void CConnection::AppendRow(const ChassisConnectionStruct& entry) {
    const int32_t row = list_.insertItem(entry.Serial != 0      ? "Com"
                                         : entry.IPV6_Addr != 0 ? "IPV6"
                                                                : "IPV4");
    list_.setText(row, kColumnAddress,
                  entry.Serial != 0 ? kComPrefix + entry.ComOrIP : entry.ComOrIP);
    list_.setText(row, kColumnPort, entry.BaudOrPort);
    list_.setText(row, kColumnName, entry.ConName);
    list_.setChecked(row, entry.Check != 0);
}

void CConnection::FitColumns() {
    for (int32_t col = 0; col < kSizedColumns; ++col) {
        size_t widest = list_.column(col).heading.size();
        for (int32_t row = 0; row < list_.itemCount(); ++row) {
            widest = std::max(widest, list_.text(row, col).size());
        }
        list_.setColumnWidth(col, int32_t(widest) * kCharWidth + kColumnMargin);
    }
}

int32_t CConnection::FirstSelected() const {
    const std::vector<int32_t> selected = list_.selectedItems();
    return selected.empty() ? -1 : selected.front();
}

void CConnection::OnAddSerial() {
    CSerialConnection dialog(list_, -1);
    if (runner_.runModal(dialog) != tbxui::IDOK) {
        return;
    }
    ChassisConnectionStruct entry{dialog.port, dialog.baud, dialog.name, 1, 1, 0};
    AppendRow(entry);
    FitColumns();
}

void CConnection::OnAddIP() {
    CIPConnection dialog(list_, -1);
    if (runner_.runModal(dialog) != tbxui::IDOK) {
        return;
    }
    ChassisConnectionStruct entry{dialog.address,          dialog.port, dialog.name, 0, 1,
                                  dialog.ipv6 == 1 ? 1 : 0};
    AppendRow(entry);
    FitColumns();
}

void CConnection::OnDelete() {
    const int32_t row = FirstSelected();
    if (row < 0) {
        return;
    }
    if (tbxui::prompts().messageBox("Delete selected connection?", {},
                                    tbxui::MB_YESNO | tbxui::MB_ICONQUESTION) == tbxui::IDYES) {
        list_.removeItem(row);
        FitColumns();
    }
}

void CConnection::OnModify() {
    const int32_t row = FirstSelected();
    if (row < 0) {
        return;
    }
    const std::string address = list_.text(row, kColumnAddress);
    if (address.find(kComPrefix) != std::string::npos) {
        CSerialConnection dialog(list_, row);
        dialog.baud = list_.text(row, kColumnPort);
        dialog.port = address.size() > kComPrefixLength ? address.substr(kComPrefixLength) : "";
        dialog.name = list_.text(row, kColumnName);
        if (runner_.runModal(dialog) != tbxui::IDOK) {
            return;
        }
        list_.setText(row, kColumnKind, "Com");
        list_.setText(row, kColumnAddress, kComPrefix + dialog.port);
        list_.setText(row, kColumnPort, dialog.baud);
        list_.setText(row, kColumnName, dialog.name);
    } else {
        CIPConnection dialog(list_, row);
        dialog.ipv6 = list_.text(row, kColumnKind) != "IPV4" ? 1 : 0;
        dialog.address = address;
        dialog.port = list_.text(row, kColumnPort);
        dialog.name = list_.text(row, kColumnName);
        if (runner_.runModal(dialog) != tbxui::IDOK) {
            return;
        }
        list_.setText(row, kColumnKind, dialog.ipv6 == 1 ? "IPV6" : "IPV4");
        list_.setText(row, kColumnAddress, dialog.address);
        list_.setText(row, kColumnPort, dialog.port);
        list_.setText(row, kColumnName, dialog.name);
    }
    list_.setChecked(row, true);
    FitColumns();
}

void CConnection::Move(int32_t step) {
    const int32_t row = FirstSelected();
    const int32_t target = row + step;
    if (row < 0 || target < 0 || target >= list_.itemCount()) {
        return;
    }
    const tbxui::ReportItem item = list_.item(row);
    list_.removeItem(row);
    const int32_t placed = list_.insertItem(item.texts.empty() ? "" : item.texts[0], 0, target);
    for (int32_t col = 1; col < int32_t(item.texts.size()); ++col) {
        list_.setText(placed, col, item.texts[size_t(col)]);
    }
    list_.setChecked(placed, item.checked);
    list_.setSelected(placed, true);
    list_.ensureVisible(placed);
    FitColumns();
}

bool CConnection::onOK() {
    int32_t checked = 0;
    for (int32_t row = 0; row < list_.itemCount(); ++row) {
        checked += list_.item(row).checked ? 1 : 0;
    }
    const int32_t limit = tbx::settings::profile::getInt(settingsPath_, "GENERAL", "QVMAXCOM",
                                                         kDefaultMaxConnections);
    if (checked > limit) {
        char text[96];
        std::snprintf(text, sizeof text, "Error: Only %d system connections allowed!", limit);
        Warn(text);
        return false;
    }
    connections_.clear();
    for (int32_t row = 0; row < list_.itemCount(); ++row) {
        ChassisConnectionStruct entry;
        const std::string address = list_.text(row, kColumnAddress);
        entry.IPV6_Addr = list_.text(row, kColumnKind).rfind("IPV6", 0) == 0 ? 1 : 0;
        entry.Serial = address.find(kComPrefix) != std::string::npos ? 1 : 0;
        entry.ComOrIP = entry.Serial != 0
                            ? address.substr(std::min(address.size(), kComPrefixLength))
                            : address;
        entry.BaudOrPort = list_.text(row, kColumnPort);
        entry.ConName = list_.text(row, kColumnName);
        entry.Check = list_.item(row).checked ? 1 : 0;
        connections_.push_back(std::move(entry));
    }
    SaveConnections();
    return true;
}

} // namespace host
