#include "connkit/form_layer3_setup.h"

#include "connkit/ui_services.h"

#include "tbx/ck/conversions.h"
#include "ui/core/prompt.h"

#include <cctype>

namespace connkit {
namespace {

using namespace tbxui;

constexpr ControlId kIPLabels[FormLayer3Setup::kIPBoxes] = {
    IDC_L3_LABELIP, IDC_L3_LABELNETMASK, IDC_L3_LABELGATEWAY, IDC_L3_LABELPINGTARGET};
constexpr ControlId kIPSlots[FormLayer3Setup::kIPBoxes] = {IDC_L3_IPBOX, IDC_L3_NETMASKBOX,
                                                           IDC_L3_GATEWAYBOX, IDC_L3_PINGTARGETBOX};
constexpr const char* kIPCaptions[FormLayer3Setup::kIPBoxes] = {
    "IP Address:", "Netmask:", "Gateway:", "Ping Target:"};
constexpr ControlId kPeriodLabels[FormLayer3Setup::kPeriodBoxes] = {
    IDC_L3_LABELPINGFREQ, IDC_L3_LABELSNMPFREQ, IDC_L3_LABELRIPFREQ};
constexpr ControlId kPeriodSlots[FormLayer3Setup::kPeriodBoxes] = {IDC_L3_PINGFREQ, IDC_L3_SNMPFREQ,
                                                                   IDC_L3_RIPFREQ};
constexpr ControlId kPeriodUnits[FormLayer3Setup::kPeriodBoxes] = {
    IDC_L3_UNITPINGFREQ, IDC_L3_UNITSNMPFREQ, IDC_L3_UNITRIPFREQ};
constexpr const char* kPeriodCaptions[FormLayer3Setup::kPeriodBoxes] = {
    "Ping Frequency:", "SNMP Frequency:", "RIP Frequency:"};
constexpr char kPeriodUnit[] = "(1/10th seconds)";

constexpr size_t kMACGroups = 6;
constexpr size_t kMACGroupStride = 3; // two digits and a blank
constexpr int32_t kByteMax = 255;
constexpr size_t kLongestByteText = 3;

bool allDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

} // namespace

FormLayer3Setup::FormLayer3Setup() {
    setCaption("Layer 3 Setup");
    setBorder(FormBorder::Sizable);
    ControlSet& c = controls();
    c.add(IDC_L3_LABELMAC, ControlKind::Static, "MAC Address:");
    for (int i = 0; i < kIPBoxes; ++i) {
        c.add(kIPLabels[i], ControlKind::Static, kIPCaptions[i]);
    }
    for (int i = 0; i < kPeriodBoxes; ++i) {
        c.add(kPeriodLabels[i], ControlKind::Static, kPeriodCaptions[i]);
        c.add(kPeriodUnits[i], ControlKind::Static, kPeriodUnit);
    }
    c.add(IDC_L3_COMMANDOK, ControlKind::Button, "OK").name = "CommandOK";
    c.add(IDC_L3_COMMANDCANCEL, ControlKind::Button, "Cancel").name = "CommandCancel";
    c.setDefaultButton(IDC_L3_COMMANDOK);
    c.setCancelButton(IDC_L3_COMMANDCANCEL);

    std::vector<LayoutNode> cells;
    int32_t r = 0;
    cells.push_back(control(IDC_L3_LABELMAC).at(r, 0));
    cells.push_back(slot(IDC_L3_MACBOX).at(r++, 1));
    for (int i = 0; i < kIPBoxes; ++i) {
        cells.push_back(control(kIPLabels[i]).at(r, 0));
        cells.push_back(slot(kIPSlots[i]).at(r++, 1));
    }
    for (int i = 0; i < kPeriodBoxes; ++i) {
        cells.push_back(control(kPeriodLabels[i]).at(r, 0));
        cells.push_back(slot(kPeriodSlots[i]).at(r, 1));
        cells.push_back(control(kPeriodUnits[i]).at(r++, 2));
    }
    c.setLayout({column({grid(std::move(cells)), stretch(),
                         buttonRow({IDC_L3_COMMANDOK, IDC_L3_COMMANDCANCEL})}),
                 std::nullopt});

    c.on(IDC_L3_COMMANDOK, Notify::Click, [this](const ControlEvent&) { ok(); });
    c.on(IDC_L3_COMMANDCANCEL, Notify::Click,
         [this](const ControlEvent&) { unload(UnloadMode::Code); });

    macBox_.initProperties();
    for (bkcontrols::IPEditorBox& box : ipBoxes_) {
        box.initProperties();
    }
    for (bkcontrols::NumberEditorBox& box : periodBoxes_) {
        box.initProperties();
        box.setMaxNumber(kPeriodMax);
    }
}

void FormLayer3Setup::onLoad() {
    controls().setEnabled(IDC_L3_COMMANDOK, editMode_);
    if (!EditedLayer3()) {
        SetEditedLayer3(com::makeObject<Layer3>());
    }
    const com::Ref<ILayer3> l3 = EditedLayer3();
    macBox_.setText(MACArrayToText(l3->getszMACAddress()));
    const IPArray addresses[kIPBoxes] = {l3->getIP(), l3->getNetmask(), l3->getGateway(),
                                         l3->getPingTargetAddress()};
    for (int i = 0; i < kIPBoxes; ++i) {
        ipBoxes_[i].setText(IPArrayToText(addresses[i]));
    }
    const int32_t periods[kPeriodBoxes] = {l3->getiPingTime(), l3->getiSNMPTime(),
                                           l3->getiRIPTime()};
    for (int i = 0; i < kPeriodBoxes; ++i) {
        periodBoxes_[i].setText(std::to_string(periods[i]));
    }
}

std::optional<MACArray> FormLayer3Setup::parseMAC(const std::string& text) {
    if (text.size() != kMACGroups * kMACGroupStride - 1) {
        return std::nullopt;
    }
    for (size_t i = 0; i < kMACGroups; ++i) {
        const size_t at = i * kMACGroupStride;
        if (!std::isxdigit(static_cast<unsigned char>(text[at])) ||
            !std::isxdigit(static_cast<unsigned char>(text[at + 1])) ||
            (i + 1 < kMACGroups && text[at + 2] != ' ')) {
            return std::nullopt;
        }
    }
    return TextToMACArray(text);
}

std::optional<IPArray> FormLayer3Setup::parseIP(const std::string& text) {
    IPArray ip{};
    size_t start = 0;
    for (size_t i = 0; i < ip.size(); ++i) {
        const size_t dot = i + 1 < ip.size() ? text.find('.', start) : text.size();
        if (dot == std::string::npos) {
            return std::nullopt;
        }
        const std::string_view field = std::string_view(text).substr(start, dot - start);
        if (!allDigits(field) || field.size() > kLongestByteText) {
            return std::nullopt;
        }
        const int32_t value = std::stoi(std::string(field));
        if (value > kByteMax) {
            return std::nullopt;
        }
        ip[i] = static_cast<uint8_t>(value);
        start = dot + 1;
    }
    return ip;
}

bool FormLayer3Setup::refuse(ControlId label, const std::string& reason) {
    prompts().messageBox(controls().text(label) + " " + reason, "Error", MB_OK | MB_ICONSTOP);
    return false;
}

void FormLayer3Setup::ok() {
    // Every box is read and checked before anything is stored.
    const std::optional<MACArray> mac = parseMAC(macBox_.text());
    if (!mac) {
        refuse(IDC_L3_LABELMAC, kInvalidMAC);
        return;
    }
    IPArray addresses[kIPBoxes];
    for (int i = 0; i < kIPBoxes; ++i) {
        const std::optional<IPArray> ip = parseIP(ipBoxes_[i].text());
        if (!ip) {
            refuse(kIPLabels[i], kInvalidIPMessage);
            return;
        }
        addresses[i] = *ip;
    }
    int32_t periods[kPeriodBoxes];
    for (int i = 0; i < kPeriodBoxes; ++i) {
        periods[i] = tbx::ck::cLng(tbx::ck::val(periodBoxes_[i].text()));
    }
    const com::Ref<ILayer3> l3 = EditedLayer3();
    l3->putszMACAddress(*mac);
    l3->putIP(addresses[0]);
    l3->putNetmask(addresses[1]);
    l3->putGateway(addresses[2]);
    l3->putPingTargetAddress(addresses[3]);
    l3->putiPingTime(periods[0]);
    l3->putiSNMPTime(periods[1]);
    l3->putiRIPTime(periods[2]);
    unload(UnloadMode::Code);
}

FormLayer3Setup& formLayer3Setup() {
    static FormLayer3Setup form;
    return form;
}

} // namespace connkit
