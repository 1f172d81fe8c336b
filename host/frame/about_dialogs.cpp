/*
 * Gathers link, port and snap-in data from the application and shows it in three dialogs.
 * AboutSourcesOf collects borrowed pointers into an AboutSources, which CAboutDlg keeps as its own
 * copy; the firmware and card dialogs it opens hold references to that copy. The constructors lay
 * out controls and columns, and onInit fills in the texts through the free formatting functions.
 * Port table rows stand in the order of the port array, which lets a double-clicked row select the
 * port for the card dialog.
 */
#include "host/frame/about_dialogs.h"

#include "host/base/version_texts.h"
#include "tbx/settings/profile.h"
#include "ui/core/ui_types.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

using tbxui::ControlKind;

constexpr const char* kGeneral = "GENERAL";
constexpr const char* kVersionKey = "Version";
// Size limit passed to the settings read for the version text.
constexpr size_t kSettingBuffer = 256;
// Formatted labels longer than this, terminator included, are cut by snprintf.
constexpr size_t kLabelBuffer = 64;

// Controllers of the larger family, whose minimum firmware is the snap-in's second.
constexpr std::array<int32_t, 4> kLargeFamily{4, 6, 7, 9};

constexpr int32_t kReservedMajor = 99;
constexpr int32_t kReservedMinor = 99;
constexpr int32_t kReservedBuild = 999;

// Port labels: the hub's position in its link and the ports per hub of each layout.
constexpr int32_t kHubsPerLink = 4;
constexpr int32_t kSlotsPerHubNarrow = 20;
constexpr int32_t kSlotsPerHubWide = 32;

struct PortTableColumn {
    const char* heading;
    int32_t width;
};
// The order must match PortColumn below, whose values are used as column numbers when the rows are
// filled.
constexpr std::array<PortTableColumn, 6> kPortColumns{{{"Port", 120},
                                                       {"Hub,Slot,Port", 90},
                                                       {"Model", 75},
                                                       {"Firmware", 90},
                                                       {"Required", 80},
                                                       {"Name", 150}}};
// kPortLabel is 0, the column that insertItem fills; the others are set one by one with setText.
enum PortColumn : int32_t {
    kPortLabel,
    kPortPlace,
    kPortModel,
    kPortFirmware,
    kPortRequired,
    kPortName
};

// CAboutFirmware::onInit addresses these columns by the literal numbers 1 to 3, so a reordering
// must be made there too.
constexpr std::array<const char*, 4> kFirmwareColumns{"Link", "Version", "Minimum Version",
                                                      "Serial Number"};
constexpr int32_t kFirmwareColumnWidth = 100;

// Indexed directly by the port type number: type 8 gives "GigaBit Ethernet". Inserting an entry in
// the middle would shift the names after it.
constexpr std::array<const char*, 12> kPortTypeNames{" ",
                                                     "10MB Ethernet",
                                                     "Unknown",
                                                     "100MB Ethernet",
                                                     "Token Ring",
                                                     "VG/Any LAN",
                                                     "Unknown",
                                                     "ATM",
                                                     "GigaBit Ethernet",
                                                     "ATM Signaling",
                                                     "WAN Frame Relay",
                                                     "Packet Over Sonet"};
constexpr int32_t kFastEthernetType = 3;
// A port of the fast type with exactly this model name is listed as 10MB Ethernet.
constexpr const char* kTenMegabitModel = "Kappa-420A";

// The position is the bit number in the property word: bit 0 is "Signal Rate 10MB", bit 28 "Has
// VFD Repeat Count". Entries must keep their places.
constexpr std::array<const char*, 29> kCapabilities{
    "Signal Rate 10MB",    "Signal Rate 100MB",  "Full Duplex",         "Half Duplex",
    "Connect MII",         "Connect TP",         "Connect BNC",         "Connect AUI",
    "Can Route",           "VFD Reset Count",    "Signal Rate 4MB",     "Signal Rate 16MB",
    "Can Collide",         "Signal Rate 25MB",   "Signal Rate 155MB",   "Built In Address",
    "Has Debug Monitor",   "Signal Rate 1000MB", "Connect Fiber",       "Can Capture",
    "ATM Signaling",       "Connect V35",        "Signal Rate 8MB",     "Signal Rate 622MB",
    "Signal Rate 45MB",    "Signal Rate 34MB",   "Signal Rate 1 544MB", "Signal Rate 2 48MB",
    "Has VFD Repeat Count"};

constexpr tbxui::DialogUnits kAboutSize{420, 260};
constexpr tbxui::DialogUnits kFirmwareSize{300, 165};
constexpr tbxui::DialogUnits kCardSize{180, 160};

constexpr const char* kRightsNotice = "Copyright (C) Rillway developers. All rights reserved.";

// The same four codes take the wide layouts in PortLabel, so a new controller code of this family
// has to be entered in both places.
bool InLargeFamily(int32_t controller) {
    for (const int32_t code : kLargeFamily) {
        if (code == controller) {
            return true;
        }
    }
    return false;
}

// Reads at most `size` characters, so a fixed record field that is filled to its end without a
// terminator is not overrun.
std::string Bounded(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

} // namespace

// The result points into the application and its kit and owns neither, so both must outlive the
// dialogs that use it. Only the texts and the connected flag are copies.
AboutSources AboutSourcesOf(CLoomhallApp& app) {
    AboutSources sources;
    sources.links = &app.Links();
    sources.ports = &app.Ports();
    sources.connected = app.Connected();
    sources.libraryVersion = app.LibraryVersion();
    CBenchkit* kit = app.DocumentKit();
    // Without an active document the first loaded snap-in supplies the versions; with none loaded,
    // property and snapIn stay null and the settings path stays empty.
    if (kit == nullptr && !app.SnapIns().empty()) {
        kit = app.SnapIns().front().get();
    }
    if (kit != nullptr) {
        sources.property = &kit->Property();
        // A kit can have a property record but no snap-in, so the two pointers are tested
        // separately by their readers.
        sources.snapIn = kit->HasSnapIn() ? &kit->SnapIn() : nullptr;
        sources.profileSettingsPath = kit->SetupPath();
    }
    return sources;
}

std::string FormatCardFirmware(const ibenchkit::CardFirmwareVersion& firmware) {
    // The pre-release flag is not looked at here: 0.0.0 gives "N/A" even when it is set.
    if (firmware.nMajor == 0 && firmware.nMinor == 0 && firmware.nBuild == 0) {
        return "N/A";
    }
    if (firmware.nMajor == kReservedMajor && firmware.nMinor == kReservedMinor &&
        firmware.nBuild == kReservedBuild) {
        return "N/A(Reserved)";
    }
    std::array<char, kLabelBuffer> text{};
    // Minor is padded to two digits and build to three: 2, 5, 17 with the pre-release flag gives
    // "2.05.017 Beta ".
    std::snprintf(text.data(), text.size(), "%d.%02d.%03d %s", firmware.nMajor, firmware.nMinor,
                  firmware.nBuild, firmware.nPreRelease != 0 ? "Beta " : "");
    return text.data();
}

std::string MinimumFirmwareCode(const ibenchkit::SNAPINPROPERTY* property, int32_t controller) {
    if (property == nullptr) {
        return {};
    }
    // Controller 6 gets firmwareCodeB, controller 1 gets firmwareCodeA, and so does an unknown
    // controller. The code is returned raw; callers pass it through FormatFirmwareVersion.
    return InLargeFamily(controller) ? property->firmwareCodeB : property->firmwareCodeA;
}

// The controller code picks the numbering scheme. The record counts hubs, slots and ports from
// zero, while the label shows them from one.
std::string PortLabel(const ibenchkit::VANTAPORT& port) {
    const std::string link = Bounded(port.szLinkName, sizeof port.szLinkName);
    // Numbering restarts with each group of four hubs: hub 5 becomes position 1 in its link.
    const int32_t hub = port.nHub % kHubsPerLink;
    std::array<char, kLabelBuffer> text{};
    switch (port.nController) {
    case 1:
    case 3:
    case 5:
        // Narrow hubs number by slot alone: hub position 1, slot 3 gives 1 * 20 + 3 + 1 = 24 after
        // the link name.
        std::snprintf(text.data(), text.size(), "%s %d", link.c_str(),
                      hub * kSlotsPerHubNarrow + port.nSlot + 1);
        break;
    case 4:
    // Two neighbouring slots share a number and differ by letter: hub position 1, slot 5, port 0
    // gives 1 * 32 + 5 / 2 + 1 = 35, then B for the odd slot and 1 for the port, so "35B1".
    case 7:
        std::snprintf(text.data(), text.size(), "%s %d%c%d", link.c_str(),
                      hub * kSlotsPerHubWide + port.nSlot / 2 + 1, port.nSlot % 2 == 0 ? 'A' : 'B',
                      port.nPort + 1);
        break;
    case 6:
    case 9:
        // Here every slot has its own number: hub position 1, slot 5, port 2 gives 32 + 5 + 1 = 38
        // and port 3, so "38-3".
        std::snprintf(text.data(), text.size(), "%s %d-%d", link.c_str(),
                      hub * kSlotsPerHubWide + port.nSlot + 1, port.nPort + 1);
        break;
    default:
        // An unlisted controller has no known layout, so the label falls back to the port's index
        // counted from one, without the link name.
        std::snprintf(text.data(), text.size(), "Port %d", port.nPortIndex + 1);
        break;
    }
    return text.data();
}

std::string PortTypeName(int32_t portType, const std::string& model) {
    // The model test must come before the table lookup, which would name this card "100MB
    // Ethernet".
    if (portType == kFastEthernetType && model == kTenMegabitModel) {
        return kPortTypeNames[1];
    }
    // The range check guards the array index: -1 and 12 both end here, while 11 is the last type
    // with a name.
    if (portType < 0 || portType >= int32_t(kPortTypeNames.size())) {
        return "Unknown";
    }
    return kPortTypeNames[size_t(portType)];
}

std::string CardPropertyText(int32_t propertyWord) {
    // The connect pass keeps a failed read's negative result in place of the bits.
    if (propertyWord < 0) {
        return "  Properties unknown (error " + std::to_string(propertyWord) + ")\r\n";
    }
    std::string text;
    // The sign was ruled out above, so the conversion keeps the value and the shifts work on an
    // unsigned word.
    const auto bits = uint32_t(propertyWord);
    // The loop stops at the table's end, so higher bits are ignored. A word of 5 has bits 0 and 2
    // set and lists "Signal Rate 10MB" and "Full Duplex"; a word of 0 gives an empty text.
    for (size_t bit = 0; bit < kCapabilities.size(); ++bit) {
        if ((bits >> bit) & 1u) {
            text += std::string("  ") + kCapabilities[bit] + "\r\n";
        }
    }
    return text;
}

// ---- About Firmware Versions

CAboutFirmware::CAboutFirmware(const AboutSources& sources) : sources_(sources) {
    setTitle("About Firmware Versions");
    tbxui::ControlSet& c = controls();
    c.add(IDC_ABOUT_OK, ControlKind::Button, "OK");
    c.setDefaultButton(IDC_ABOUT_OK);
    // The one button is both default and cancel button, since this dialog has nothing to discard.
    c.setCancelButton(IDC_ABOUT_OK);
    setButtons({.ok = IDC_ABOUT_OK});
    using namespace tbxui;
    c.setLayout(
        WindowLayout{column({group("Multiple controllers", slot(IDC_FIRMWARE_LIST).stretched(1)),
                             buttonRow({IDC_ABOUT_OK})}),
                     kFirmwareSize});
    list_.options().gridLines = true;
    list_.options().fullRowSelect = true;
    for (const char* heading : kFirmwareColumns) {
        list_.addColumn(heading, kFirmwareColumnWidth);
    }
}

void CAboutFirmware::onInit() {
    // Clearing first keeps a second initialisation from doubling the rows.
    list_.clear();
    if (sources_.links == nullptr) {
        return;
    }
    for (const std::unique_ptr<CLinkInfo>& link : *sources_.links) {
        const int32_t row = list_.insertItem(link->m_strLinkLabel);
        list_.setText(row, 1, FormatFirmwareVersion(link->m_strFirmwareVersion));
        // The minimum depends on the link's own controller, so links in one table can show
        // different minimums. Without a property record an empty code is formatted.
        list_.setText(
            row, 2,
            FormatFirmwareVersion(MinimumFirmwareCode(sources_.property, link->m_nController)));
        list_.setText(row, 3, link->m_strSerialNumber);
    }
}

// ---- Card Properties

CAboutCard::CAboutCard(const AboutSources& sources, int32_t portIndex)
    : sources_(sources), portIndex_(portIndex) {
    setTitle("Card Properties");
    tbxui::ControlSet& c = controls();
    tbxui::ControlState& text = c.add(IDC_CARD_PROPERTIES, ControlKind::Edit);
    // Several lines are needed because CardPropertyText ends every capability with a line break.
    text.multiLine = true;
    text.readOnly = true;
    c.add(IDC_ABOUT_OK, ControlKind::Button, "OK");
    c.setDefaultButton(IDC_ABOUT_OK);
    c.setCancelButton(IDC_ABOUT_OK);
    setButtons({.ok = IDC_ABOUT_OK});
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({control(IDC_CARD_PROPERTIES).stretched(1), buttonRow({IDC_ABOUT_OK})}), kCardSize});
}

void CAboutCard::onInit() {
    const ibenchkit::VantaPortArray* ports = sources_.ports;
    // The port list is read when the dialog opens, so the index is checked against its size at
    // that moment. An index out of range leaves the text box empty.
    if (ports == nullptr || portIndex_ < 0 || portIndex_ >= int32_t(ports->size())) {
        return;
    }
    controls().setText(IDC_CARD_PROPERTIES,
                       CardPropertyText((*ports)[size_t(portIndex_)]->ulProperty));
}

// ---- About Rillway

CAboutDlg::CAboutDlg(AboutSources sources, tbxui::IDialogRunner& runner,
                     tbx::help::UrlLauncher& opener)
    : sources_(std::move(sources)), runner_(runner) {
    setTitle("About Rillway");
    tbxui::ControlSet& c = controls();
    c.add(IDC_EDITION_NAME, ControlKind::Static);
    c.add(IDC_SNAPIN_VERSION, ControlKind::Static);
    c.add(IDC_FILE_CONFIGURATION, ControlKind::Static);
    c.add(IDC_CHASSIS_VERSION, ControlKind::Static);
    c.add(IDC_SERIAL_LABEL, ControlKind::Static, "Chassis serial #:");
    c.add(IDC_CHASSIS_SERIAL, ControlKind::Static);
    c.add(IDC_CHASSIS_BUTTON, ControlKind::Button, "Chassis...");
    c.add(IDC_LIBRARY_VERSION, ControlKind::Static);
    c.add(IDC_API_VERSION, ControlKind::Static);
    c.add(IDC_RIGHTS_NOTICE, ControlKind::Static, kRightsNotice);
    c.add(IDC_WEB_LINK, ControlKind::Static, kMakerWebPage).hyperlink = true;
    tbxui::ControlState& mail =
        c.add(IDC_MAIL_LINK, ControlKind::Static, "Mail feedback to Product Manager");
    mail.hyperlink = true;
    mail.visible = false;
    // Both link objects work on controls by id, so the two statics are added before them; their
    // addresses are set later in onInit.
    web_ = std::make_unique<CHyperLink>(c, IDC_WEB_LINK, opener);
    mail_ = std::make_unique<CHyperLink>(c, IDC_MAIL_LINK, opener);
    c.add(IDC_ABOUT_OK, ControlKind::Button, "OK");
    c.setDefaultButton(IDC_ABOUT_OK);
    c.setCancelButton(IDC_ABOUT_OK);
    setButtons({.ok = IDC_ABOUT_OK});
    // The handler captures this, so it must not be called after the dialog is gone.
    c.on(IDC_CHASSIS_BUTTON, tbxui::Notify::Click,
         [this](const tbxui::ControlEvent&) { OnChassis(); });
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column(
            {row({column({control(IDC_EDITION_NAME), control(IDC_SNAPIN_VERSION),
                          control(IDC_RIGHTS_NOTICE), control(IDC_WEB_LINK),
                          control(IDC_MAIL_LINK)}),
                  stretch(),
                  grid({field("File configuration:", IDC_FILE_CONFIGURATION),
                        field("Chassis version:", IDC_CHASSIS_VERSION),
                        fieldOfStatic(IDC_SERIAL_LABEL, IDC_CHASSIS_SERIAL),
                        field("Library:", IDC_LIBRARY_VERSION), field("API: ", IDC_API_VERSION)}),
                  column({control(IDC_CHASSIS_BUTTON), stretch()})}),
             slot(IDC_PORT_TABLE).stretched(1), buttonRow({IDC_ABOUT_OK})}),
        kAboutSize});
    list_.options().gridLines = true;
    list_.options().fullRowSelect = true;
    for (const PortTableColumn& column : kPortColumns) {
        list_.addColumn(column.heading, column.width);
    }
    // The table passes on the row number alone; OnPortDoubleClick turns it into a port.
    list_.onDoubleClick = [this](int32_t row) { OnPortDoubleClick(row); };
}

void CAboutDlg::onInit() {
    web_->SetURL(kMakerWebPage);
    mail_->SetURL(kProductManagerMail);
    tbxui::ControlSet& c = controls();
    const ibenchkit::SNAPINPROPERTY* property = sources_.property;
    // This value serves twice: shown directly when no settings file is open, and as the default
    // when the file has no version entry.
    const std::string profileVersion = property != nullptr ? property->profileVersion : "";
    c.setText(IDC_EDITION_NAME, property != nullptr ? property->editionName : "");
    c.setText(IDC_FILE_CONFIGURATION,
              sources_.profileSettingsPath.empty()
                  ? profileVersion
                  : tbx::settings::profile::getString(sources_.profileSettingsPath, kGeneral,
                                                      kVersionKey, profileVersion, kSettingBuffer));
    // The version is stored as decimal text and parsed before formatting; text without leading
    // digits counts as 0.
    c.setText(IDC_SNAPIN_VERSION,
              property != nullptr ? FormatProfileVersion(int32_t(
                                        std::strtol(property->snapInVersion.c_str(), nullptr, 10)))
                                  : "");
    FillControllerPart();
    c.setText(IDC_LIBRARY_VERSION, sources_.libraryVersion);
    c.setText(IDC_API_VERSION, property != nullptr ? property->engineVersion : "");
    FillPortTable();
}

// Shows the single chassis inline, or the button to the firmware dialog when there are several.
// With no link the inline fields stay visible but blank, and the button is hidden.
void CAboutDlg::FillControllerPart() {
    tbxui::ControlSet& c = controls();
    const size_t links = sources_.links != nullptr ? sources_.links->size() : 0;
    const bool several = links > 1;
    for (const tbxui::ControlId id : {IDC_CHASSIS_VERSION, IDC_SERIAL_LABEL, IDC_CHASSIS_SERIAL}) {
        c.setVisible(id, !several);
    }
    c.setVisible(IDC_CHASSIS_BUTTON, several);
    // The texts are also emptied for several links, so the hidden fields keep nothing from an
    // earlier fill. Past this point front() is valid, since exactly one link exists.
    if (links != 1) {
        c.setText(IDC_CHASSIS_VERSION, "");
        c.setText(IDC_CHASSIS_SERIAL, "");
        return;
    }
    const CLinkInfo& link = *sources_.links->front();
    // Gives the current version marked "(Cur)" followed by the minimum for this controller marked
    // "(Min)".
    c.setText(IDC_CHASSIS_VERSION, FormatFirmwareVersion(link.m_strFirmwareVersion) + " (Cur) " +
                                       FormatFirmwareVersion(MinimumFirmwareCode(
                                           sources_.property, link.m_nController)) +
                                       " (Min)");
    c.setText(IDC_CHASSIS_SERIAL, link.m_strSerialNumber);
}

void CAboutDlg::FillPortTable() {
    list_.clear();
    // The port array is listed only while connected; otherwise the table stays empty, even if the
    // array still has records.
    if (!sources_.connected || sources_.ports == nullptr) {
        return;
    }
    for (const ibenchkit::VANTAPORT* port : *sources_.ports) {
        std::string label = PortLabel(*port);
        // The label is passed by address so the snap-in can change it, which has to happen before
        // the row is inserted.
        if (sources_.snapIn != nullptr) {
            sources_.snapIn->VerifyPortName(&label);
        }
        const std::string model = Bounded(port->szModelName, sizeof port->szModelName);
        const int32_t row = list_.insertItem(label);
        // The place column shows the raw zero-based numbers, unlike the label: hub 5, slot 3, port
        // 0 reads "5, 3, 0".
        list_.setText(row, kPortPlace,
                      std::to_string(port->nHub) + ", " + std::to_string(port->nSlot) + ", " +
                          std::to_string(port->nPort));
        list_.setText(row, kPortModel, model);
        list_.setText(row, kPortFirmware, FormatCardFirmware(port->CurFirmware));
        list_.setText(row, kPortRequired, FormatCardFirmware(port->ReqFirmware));
        // The "Name" column holds the port type's name; the model is needed as well for the 10MB
        // exception.
        list_.setText(row, kPortName, PortTypeName(port->nPortType, model));
    }
}

void CAboutDlg::OnChassis() {
    // The dialog keeps a reference to sources_, which is valid because this object outlives the
    // local dialog.
    CAboutFirmware dialog(sources_);
    runner_.runModal(dialog);
}

void CAboutDlg::OnPortDoubleClick(int32_t row) {
    // A double click below the last row reaches here as no row.
    if (row < 0 || row >= list_.itemCount()) {
        return;
    }
    // The row doubles as the index into the port array. That holds as long as FillPortTable adds
    // one row for every port in array order; skipping or sorting rows would open the wrong card.
    CAboutCard dialog(sources_, row);
    runner_.runModal(dialog);
}

} // namespace host
