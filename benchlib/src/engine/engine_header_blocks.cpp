// The blocks at the head of the data and HTML reports: the device, software and chassis, and in
// the HTML report the comment, length, pair count and direction; and the speed labels of ports.
#include "engine/bench_engine.h"

#include "host/bench_hooks.h"
#include "util/bench_utilities.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <string_view>

namespace benchlib {
namespace {

constexpr char kTableOpen[] =
    "<TABLE BORDER=1 CELLPADDING=1 CELLSPACING=1 WIDTH=%d%% ALIGN=CENTER>\r\n";
constexpr int32_t kTableWidth = 100;
constexpr size_t kCommentShown = 250;
constexpr size_t kFirmwareBuffer = 64;

struct ModelSpeed {
    std::string_view part;
    const char* text;
};
constexpr ModelSpeed kAtmSpeeds[] = {{"Zeta-520", "155M"}, {"Zeta-530", "622M"},
                                     {"Zeta-510", "45M"},  {"Zeta-500", "34M"},
                                     {"Zeta-480", "20M"},  {"Zeta-470", "15M"}};
constexpr ModelSpeed kWanSpeeds[] = {{"Lambda-590", "1.544M"}, {"Lambda-600", "2.048M"}};
constexpr std::string_view kGigabitParts[] = {"180", "170", "200"};
constexpr std::string_view kTriSpeedModels[] = {"Delta-230A", "Delta-240A", "Delta-250A",
                                                "Delta-260A", "Delta-270A"};
constexpr char kEmpty[] = "";

const char* BySpeed(const ModelSpeed* begin, const ModelSpeed* end, std::string_view model) {
    for (const ModelSpeed* row = begin; row != end; ++row) {
        if (model.find(row->part) != std::string_view::npos) {
            return row->text;
        }
    }
    return kEmpty;
}

std::string DateText() {
    std::tm now = LocalNow();
    std::array<char, 32> date{};
    asctime_r(&now, date.data());
    return date.data();
}

std::string FirmwareText() {
    std::array<char, kFirmwareBuffer> firmware{};
    QVGetFirmwareVersion(firmware.data());
    return BenchFirmwareText(firmware.data());
}

} // namespace

void BenchTestEngine::BenchWriteHeaderBlock(BenchTextFile& f) {
    f.Write("\r\n");
    f.Printf("Vendor Name: %s\r\n", Settings->VendorName.c_str());
    f.Printf("Product Name: %s\r\n", Settings->ProductName.c_str());
    f.Printf("Software Version: %s\r\n", Settings->SoftwareVersion.c_str());
    f.Printf("Test Configuration: %s\r\n", Settings->TestConfiguration.c_str());
    f.Write("Protocol:\r\n");
    f.Printf("Date Tested: %s\r\n", DateText().c_str());
    f.Printf("Library Version: %s\r\n", ChassisInfo.LibraryVersion.c_str());
    f.Printf("Firmware Version: %s\r\n", FirmwareText().c_str());
    f.Printf("Serial Number: %s\r\n", ChassisInfo.SerialNumber.c_str());
    f.Write("\r\n\r\n");
}

void BenchTestEngine::BenchWriteHtmlInfoTable(BenchTextFile& f) {
    f.Write("\r\n");
    f.Printf(kTableOpen, kTableWidth);
    f.Printf("<TR><TH>Vendor Name:</TH><TD>%s</TD></TR>\r\n", Settings->VendorName.c_str());
    f.Printf("<TR><TH>Product Name:</TH><TD>%s</TD></TR>\r\n", Settings->ProductName.c_str());
    f.Printf("<TR><TH>Software Version:</TH><TD>%s</TD></TR>\r\n",
             Settings->SoftwareVersion.c_str());
    f.Printf("<TR><TH>Test Configuration:</TH><TD>%s</TD></TR>\r\n",
             Settings->TestConfiguration.c_str());
    f.Printf("<TR><TH>Date Tested:</TH><TD>%s</TD></TR>\r\n", DateText().c_str());
    f.Printf("<TR><TH>Library Version:</TH><TD>%s</TD></TR>\r\n",
             ChassisInfo.LibraryVersion.c_str());
    f.Printf("<TR><TH>Firmware Version:</TH><TD>%s</TD></TR>\r\n", FirmwareText().c_str());
    f.Printf("<TR><TH>Serial Number:</TH><TD>%s</TD></TR>\r\n", ChassisInfo.SerialNumber.c_str());
    f.Write("<BR>");
}

void BenchTestEngine::BenchWriteHtmlHeaderBlock(BenchTextFile& f) {
    f.Printf(kTableOpen, kTableWidth);
    f.Printf("<TR ALIGN=CENTER><TH>Test Comment:</TH><TD>%s</TD></TR>\r\n",
             Settings->TestComment.substr(0, kCommentShown).c_str());
    f.Write("</TABLE><BR>\r\n");
    BenchWriteHtmlInfoTable(f);
    f.Printf(kTableOpen, kTableWidth);
    f.Printf("<TR ALIGN=CENTER><TH>Test duration (seconds):</TH><TD>%d</TD><TH>Number of "
             "pairs:</TH><TD>%d</TD>\r\n",
             iWindowSeconds, static_cast<int>(PairCount));
    f.Write(Settings->Bidirection != 0 ? "<TH>Mode:</TH><TD>Bi-directional</TD></TR>\r\n"
                                       : "<TH>Mode:</TH><TD>Uni-directional</TD></TR>\r\n");
    f.Write("</TABLE><BR>\r\n");
}

const char* BenchTestEngine::BenchPortSpeedText(const BenchPort& port) {
    const int32_t type = port.uiPortType;
    const bool low = port.iSpeedLevel == 0;
    switch (type) {
    case CT_FASTX:
        return low ? "10M" : "100M";
    case CT_TOKENRING:
        return low ? "4M" : "16M";
    case CT_L3:
        return kEmpty;
    case CT_ATM:
        return "155M";
    case CT_GIGABIT:
    case CT_ATM_SIGNALING:
    case CT_WAN_FRAME_RELAY:
    case CT_POS:
        break;
    default:
        return "10M";
    }
    if (bAbort != 0) {
        return nullptr;
    }
    std::array<char, kFirmwareBuffer> text{};
    BENCH_ENGINE_CALL_AS(call_text::kCardModel,
                         HTGetCardModel(text.data(), port.iHub, port.iSlot, port.iPort));
    if (Stopped()) {
        return nullptr;
    }
    const std::string_view model = text.data();
    switch (type) {
    case CT_GIGABIT: {
        if (model.find("Omega-460B") != std::string_view::npos) {
            return low ? "100M" : "1GB";
        }
        bool variable = std::find(std::begin(kTriSpeedModels), std::end(kTriSpeedModels), model) !=
                        std::end(kTriSpeedModels);
        for (const std::string_view part : kGigabitParts) {
            variable = variable || model.find(part) != std::string_view::npos;
        }
        if (!variable) {
            return "1GB";
        }
        return port.iSpeedLevel == 1 ? "100M" : port.iSpeedLevel == 2 ? "1GB" : "10M";
    }
    case CT_ATM_SIGNALING:
        return BySpeed(std::begin(kAtmSpeeds), std::end(kAtmSpeeds), model);
    case CT_WAN_FRAME_RELAY:
        return BySpeed(std::begin(kWanSpeeds), std::end(kWanSpeeds), model);
    default:
        return kEmpty;
    }
}

} // namespace benchlib
