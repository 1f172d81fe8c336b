// How the card sheets of the card information dialog are filled: which ports each sheet counts
// and lists, the text of the firmware cell with its red or black mark, and the extra version
// columns read from the card.
#include "connkit/form_card_version.h"
#include "connkit/globals.h"
#include "connkit/qv10.h"

#include "tbx/ck/conversions.h"

#include <span>
#include <vector>

namespace connkit {
namespace {

namespace ck = tbx::ck;

constexpr int32_t kHubCol = 1;
constexpr int32_t kFirmwareCol = 5;
constexpr int32_t kFirstExtraCol = 6;
constexpr int32_t kVersionPort = 0;
constexpr tbxui::Rgb kRed{255, 0, 0};
constexpr tbxui::Rgb kBlack{0, 0, 0};
constexpr int32_t kTwentiethsPerPoint = 20;

constexpr const char* kMeasurantCounted[] = {
    "Theta-750",  "Theta-760",  "Kappa-430",  "Kappa-420",  "Delta-310A", "Delta-110A",
    "Delta-310B", "Delta-110B", "Delta-120A", "Delta-370A", "Delta-180A", "Delta-400A",
    "Delta-220A", "Delta-360A", "Delta-170A", "Delta-390A", "Delta-210A", "Xi-970A",
    "Xi-980A",    "Delta-190",  "Delta-130A", "Delta-410A", "Delta-280A", "Delta-230A",
    "Delta-240A", "Delta-250A", "Delta-260A", "Delta-200A", "Delta-270A"};
constexpr const char* kMeasurantExact[] = {"Kappa-430", "Theta-760", "Theta-750"};
constexpr const char* kMeasurantShown[] = {"270", "200",  "260",  "250", "240", "230", "420", "120",
                                           "130", "970A", "980A", "190", "210", "390", "170", "360",
                                           "220", "400",  "180",  "370", "310", "110"};
constexpr const char* kPOSCounted[] = {"Chi-820A", "Chi-830A", "Chi-880A", "Chi-860A", "Chi-870A",
                                       "Chi-800A", "Chi-800B", "Chi-810A", "Chi-840A", "Chi-850A"};
constexpr const char* kPOSShown[] = {"800B", "850A", "840A", "Chi-810A", "800A",
                                     "870",  "860",  "880",  "830",      "820"};
constexpr const char* kFastEthernetShown[] = {"300", "100"};

bool contains(const std::string& text, std::span<const char* const> parts) {
    for (const char* part : parts) {
        if (text.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool equalsAny(const std::string& text, std::span<const char* const> candidates) {
    for (const char* candidate : candidates) {
        if (text == candidate) {
            return true;
        }
    }
    return false;
}

// The version values of a card that the extra columns show, read afresh into a cleared
// record; nothing when the read fails.
using ExtraValues = std::optional<std::vector<int32_t>>;

template <size_t N>
ExtraValues structureValues(int32_t type, int32_t hub, int32_t slot,
                            std::initializer_list<size_t> shown) {
    std::array<int16_t, N> record{};
    if (qv().HTGetStructure(type, 0, 0, 0, record.data(), int32_t(sizeof record), hub, slot,
                            kVersionPort) < 0) {
        return std::nullopt;
    }
    std::vector<int32_t> values;
    for (const size_t i : shown) {
        values.push_back(record[i]);
    }
    return values;
}

constexpr size_t kGigVersionWords = 22; // 44 bytes
constexpr size_t kAtmInfoWords = 12;    // 24 bytes
constexpr size_t kFrVersionWords = 3;   // 6 bytes
// The library writes at most nine values for a token-ring card; the room behind them keeps a
// driver that writes more (twelve for ATM) inside the array.
constexpr size_t kHWVersionRoom = 16;

ExtraValues gigabitValues(int32_t hub, int32_t slot) {
    return structureValues<kGigVersionWords>(GIG_STRUC_IMAGE_VERSIONS, hub, slot, {1, 2, 4, 5, 7});
}
ExtraValues atmValues(int32_t hub, int32_t slot) {
    return structureValues<kAtmInfoWords>(ATM_CARD_INFO, hub, slot, {1, 2, 3, 4, 5});
}
ExtraValues frameRelayValues(int32_t hub, int32_t slot) {
    return structureValues<kFrVersionWords>(FR_CARD_VERSION_INFO, hub, slot, {1, 2});
}
ExtraValues tokenRingValues(int32_t hub, int32_t slot) {
    std::array<int32_t, kHWVersionRoom> versions{};
    if (qv().HTGetHWVersion(versions.data(), hub, slot, kVersionPort) < 0) {
        return std::nullopt;
    }
    return std::vector<int32_t>{versions[1], versions[2]};
}

// A numeric text in the pattern, other text as it stands.
std::string numberIn(const std::string& text, std::string_view pattern) {
    const std::optional<double> number = ck::parseNumber(text);
    return number ? ck::format(*number, pattern) : text;
}

} // namespace

std::string CardVersionText(IPort& port) {
    return "V" + numberIn(port.getMajorVer(), "#0") + "." + numberIn(port.getMinorVer(), "00") +
           (port.getReleaseVer() ? " Release build " : " Beta build ") +
           numberIn(port.getBuildNumStr(), "00");
}

std::string HundredthsText(int32_t value) { return "V " + ck::format(value / 100.0, "#0.00"); }

struct FormCardVersion::CardSheet {
    const char* selection;
    std::optional<int32_t> cardType;        // counted by card type, or
    std::span<const char* const> countList; // by each model text of this list
    bool (*shown)(IPort& port);
    ExtraValues (*extra)(int32_t hub, int32_t slot); // none on sheets without extra columns
    bool rowsAsShown;                                // the count ends as the rows shown
};

namespace {

bool isType(IPort& p, int32_t type) { return p.getCardType() == type; }

} // namespace

void FormCardVersion::fillCardSheets() {
    const CardSheet sheets[] = {
        {"GigaBit",
         CT_GIGABIT,
         {},
         [](IPort& p) { return isType(p, CT_GIGABIT); },
         gigabitValues,
         false},
        {"ATM",
         CT_ATM_SIGNALING,
         {},
         [](IPort& p) { return isType(p, CT_ATM_SIGNALING); },
         atmValues,
         false},
        {"Token",
         CT_TOKENRING,
         {},
         [](IPort& p) { return isType(p, CT_TOKENRING); },
         tokenRingValues,
         false},
        {"Measurant", std::nullopt, kMeasurantCounted,
         [](IPort& p) {
             const std::string model = p.getCardModel();
             return equalsAny(model, kMeasurantExact) || contains(model, kMeasurantShown);
         },
         nullptr, false},
        {"Frame Relay",
         CT_WAN_FRAME_RELAY,
         {},
         [](IPort& p) { return isType(p, CT_WAN_FRAME_RELAY); },
         frameRelayValues,
         false},
        {"Fast Ethernet",
         CT_FASTX,
         {},
         [](IPort& p) {
             return isType(p, CT_FASTX) && contains(p.getCardModel(), kFastEthernetShown);
         },
         nullptr,
         true},
        {"POS", std::nullopt, kPOSCounted,
         [](IPort& p) { return contains(p.getCardModel(), kPOSShown); }, nullptr, false},
    };
    for (const CardSheet& sheet : sheets) {
        try {
            fillCardSheet(sheet);
        } catch (const std::exception&) {
            // the fill ends here; the next one runs
        }
    }
}

int32_t FormCardVersion::CountPorts(std::optional<int32_t> cardType,
                                    std::optional<std::string> modelText) {
    int32_t n = 0;
    IPortList& list = portList();
    for (int32_t i = 1; i <= list.getCount(); ++i) {
        const com::Ref<IPort> port = list.Item(i);
        if (cardType) {
            const bool routingFastX = port->getCardType() == CT_FASTX &&
                                      (uint32_t(port->getCardProperty()) & CA_CAN_ROUTE) != 0;
            n += port->getCardType() == *cardType && !routingFastX ? 1 : 0;
        } else if (modelText) {
            n += port->getCardModel().find(*modelText) != std::string::npos ? 1 : 0;
        }
    }
    return n;
}

void FormCardVersion::fillCardSheet(const CardSheet& sheet) {
    if (!SelectSheetByName(sheet.selection)) {
        return;
    }
    int32_t count = 0;
    if (sheet.cardType) {
        count = CountPorts(sheet.cardType, std::nullopt);
    } else {
        for (const char* model : sheet.countList) {
            count += CountPorts(std::nullopt, std::string(model));
        }
    }
    setRows(count);
    if (count <= 0) {
        return;
    }
    int32_t r = 0;
    IPortList& list = portList();
    for (int32_t i = 1; i <= list.getCount(); ++i) {
        const com::Ref<IPort> port = list.Item(i);
        if (!sheet.shown(*port)) {
            continue;
        }
        r = ck::cInt(r + 1);
        book_.setActiveCell(r, kHubCol);
        book_.setRowHeading(r, std::to_string(port->getPortIndex()));
        const int32_t places[] = {port->getHubNum(), port->getSlotNum(), port->getPortNum()};
        for (int32_t k = 0; k < 3; ++k) {
            book_.setTextAt(r, kHubCol + k, std::to_string(places[k] + 1));
        }
        book_.setTextAt(r, kFirmwareCol - 1, port->getCardModel());
        if (port->getCardModel() == requiredModel_) {
            MarkCell(r, kFirmwareCol,
                     !FirmwareAtLeast(*port, ck::cInt(requiredMajor_), ck::cInt(requiredMinor_),
                                      ck::cInt(requiredBuild_)));
        }
        book_.setTextAt(r, kFirmwareCol, CardVersionText(*port));
        if (sheet.extra == nullptr) {
            continue;
        }
        // A card whose read fails keeps its extra cells empty.
        const ExtraValues values = sheet.extra(port->getHubNum(), port->getSlotNum());
        if (values) {
            for (size_t k = 0; k < values->size(); ++k) {
                book_.setTextAt(r, kFirstExtraCol + int32_t(k), HundredthsText((*values)[k]));
            }
        }
    }
    if (sheet.rowsAsShown) {
        setRows(r);
    }
}

void FormCardVersion::MarkCell(int32_t row, int32_t col, bool red) {
    book_.setSelection(row, col, row, col);
    int32_t twentieths = 0;
    tbxui::CellFont font = book_.font(twentieths);
    font.points = twentieths / kTwentiethsPerPoint; // read in twentieths, set in points
    font.colour = red ? kRed : kBlack;
    book_.setFont(font);
}

} // namespace connkit
