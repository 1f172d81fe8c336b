// The About box of the host and the two dialogs it opens: the firmware of every chassis link
// ("About Firmware Versions") and the capabilities of one card port ("Card Properties"). All
// three only read the application's link and port lists and the snap-in's versions.
#pragma once

#include "host/app/loomhall_app.h"
#include "host/base/small_controls.h"
#include "ibenchkit/snapin_records.h"
#include "ibenchkit/vanta_snapin.h"
#include "ui/core/dialog.h"
#include "ui/core/report_list.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

enum AboutControl : tbxui::ControlId {
    IDC_ABOUT_OK = 1,
    IDC_WEB_LINK = 1000,
    IDC_EDITION_NAME = 1001,
    IDC_MAIL_LINK = 1002,
    IDC_CHASSIS_BUTTON = 1003,
    IDC_API_VERSION = 1008,
    IDC_FILE_CONFIGURATION = 1009,
    IDC_SERIAL_LABEL = 1019,
    IDC_PORT_TABLE = 1105,
    IDC_SNAPIN_VERSION = 1107,
    IDC_CHASSIS_VERSION = 1108,
    IDC_CHASSIS_SERIAL = 1109,
    IDC_LIBRARY_VERSION = 1111,
    IDC_RIGHTS_NOTICE = 1112,
    IDC_FIRMWARE_LIST = 1120,
    IDC_CARD_PROPERTIES = 1121,
};

// The maker's addresses the About box links to; the mail link stays hidden.
inline constexpr const char* kMakerWebPage = "https://rillway.example/";
inline constexpr const char* kProductManagerMail = "mailto:product.manager@rillway.example";

// What the dialogs read. The snap-in parts may be absent (no snap-in loaded).
struct AboutSources {
    const std::vector<std::unique_ptr<CLinkInfo>>* links = nullptr;
    const ibenchkit::VantaPortArray* ports = nullptr;
    bool connected = false;
    std::string libraryVersion;
    const ibenchkit::SNAPINPROPERTY* property = nullptr;
    ibenchkit::IVantaSnapIn* snapIn = nullptr;
    // The open profile's settings file; empty without one.
    std::string profileSettingsPath;
};

// What the application holds now: its links and ports, the library version, and the snap-in of
// the active document (else the first loaded) with the document's settings file.
AboutSources AboutSourcesOf(CLoomhallApp& app);

// The texts of a card's firmware: "N/A" for 0.0.0, "N/A(Reserved)" for 99.99.999.
std::string FormatCardFirmware(const ibenchkit::CardFirmwareVersion& firmware);
// The minimum controller firmware code for a controller's family.
std::string MinimumFirmwareCode(const ibenchkit::SNAPINPROPERTY* property, int32_t controller);
// The port table's label of a port record, before the snap-in sees it.
std::string PortLabel(const ibenchkit::VANTAPORT& port);
// The port table's name of a port type.
std::string PortTypeName(int32_t portType, const std::string& model);
// One line per capability bit set, or the unknown-properties line for a failed read.
std::string CardPropertyText(int32_t propertyWord);

class CAboutFirmware : public tbxui::Dialog {
public:
    explicit CAboutFirmware(const AboutSources& sources);
    tbxui::ReportList& List() { return list_; }
    std::vector<tbxui::SlotList> slotLists() override { return {{IDC_FIRMWARE_LIST, &list_}}; }

protected:
    void onInit() override;

private:
    const AboutSources& sources_;
    tbxui::ReportList list_;
};

class CAboutCard : public tbxui::Dialog {
public:
    CAboutCard(const AboutSources& sources, int32_t portIndex);

protected:
    void onInit() override;

private:
    const AboutSources& sources_;
    int32_t portIndex_;
};

class CAboutDlg : public tbxui::Dialog {
public:
    CAboutDlg(AboutSources sources, tbxui::IDialogRunner& runner, tbx::help::UrlLauncher& opener);
    tbxui::ReportList& List() { return list_; }
    std::vector<tbxui::SlotList> slotLists() override { return {{IDC_PORT_TABLE, &list_}}; }
    const AboutSources& Sources() const { return sources_; }
    const CHyperLink& WebLink() const { return *web_; }
    const CHyperLink& MailLink() const { return *mail_; }

protected:
    void onInit() override;

private:
    void FillControllerPart();
    void FillPortTable();
    void OnChassis();
    void OnPortDoubleClick(int32_t row);

    AboutSources sources_;
    tbxui::IDialogRunner& runner_;
    tbxui::ReportList list_;
    // Made once their controls exist.
    std::unique_ptr<CHyperLink> web_;
    std::unique_ptr<CHyperLink> mail_;
};

} // namespace host
