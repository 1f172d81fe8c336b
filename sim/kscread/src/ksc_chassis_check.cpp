// The ports rows against a chassis, asked through the chassis library.
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "ksc_check.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

namespace kscread {

namespace {

// Each connect line of the script owns a block of four hub numbers: the first has hubs 0 to 3, the
// second 4 to 7.
constexpr int kHubsPerConnection = 4;
constexpr std::string_view kNoCard = "No Card Present";
constexpr std::size_t kModelNameSize = 64;
constexpr int kSlotFree = 2;

// The port class and the speed words of the cards of some model codes.
struct CardSpeeds {
    std::initializer_list<int> models;
    std::string_view classWord;
    std::initializer_list<std::string_view> speeds;
};

const CardSpeeds kCardSpeeds[] = {
    {{40, 63, 68, 73, 120}, "eth", {"10", "100"}},
    {{42, 49, 69, 70, 71, 72, 74}, "eth", {"10", "100", "1000"}},
    {{32, 38, 47, 50}, "eth", {"1000"}},
    {{66, 67, 75, 76}, "eth", {"10G"}},
    {{130}, "eth", {"100"}},
    {{41, 48}, "pos", {"oc48"}},
    {{36, 57, 58}, "pos", {"oc3", "oc12"}},
    {{56, 65}, "pos", {"oc48", "oc192"}},
    {{59, 60, 61, 62}, "atm", {"oc3", "oc12"}},
};

// The result points into the static table, so it stays valid; a model that no row lists gives
// nullptr.
const CardSpeeds* FindCard(int model) {
    for (const auto& card : kCardSpeeds) {
        if (std::find(card.models.begin(), card.models.end(), model) != card.models.end())
            return &card;
    }
    return nullptr;
}

void CheckRow(CheckReport& report, const PortRow& row, int hubBase) {
    const std::string where = "line " + std::to_string(row.line) + ": " + row.name + " (" +
                              std::to_string(row.hub) + ":" + std::to_string(row.slot) + ":" +
                              std::to_string(row.port) + ")";
    // The library reads a slot's card when the slot is reserved; a free slot is given back.
    const int hub = row.hub - hubBase;
    // True only when this call took the slot. A slot that was not free is neither reserved nor,
    // further down, released, so somebody else's reservation stays as it was.
    const bool reserved =
        HTSlotOwnership(hub, row.slot) == kSlotFree && HTSlotReserve(hub, row.slot) >= 0;
    std::array<char, kModelNameSize> name{};
    const int model = HTGetCardModel(name.data(), hub, row.slot, row.port);
    name.back() = '\0';
    // The slot goes back before the checks below, since two of them return early and would
    // otherwise leave it reserved.
    if (reserved)
        HTSlotRelease(hub, row.slot);
    if (model <= 0 || std::string_view(name.data()) == kNoCard) {
        report.problems.push_back(where + " is no port of the chassis");
        return;
    }
    const CardSpeeds* card = FindCard(model);
    // The null test has to come first: a model without a table row is reported in the same way as
    // a card of another class.
    if (card == nullptr || card->classWord != row.classWord) {
        report.problems.push_back(where + " is a " + name.data() + ", no " + row.classWord +
                                  " port");
        return;
    }
    if (std::find(card->speeds.begin(), card->speeds.end(), row.speedWord) == card->speeds.end())
        report.problems.push_back(where + " does not run at " + row.speedWord);
}

} // namespace

// Adds to the report's problems and keeps going after a failed connect. The index k still counts a
// skipped connect, so the hub numbers of the later ones do not shift.
void CheckChassis(CheckReport& report, const std::string& host, int tcpPort) {
    for (std::size_t k = 0; k < report.connects.size(); ++k) {
        const std::string& address = report.connects[k];
        if (address != host) {
            std::string problem = "connect ";
            problem += address;
            problem += " is not the chassis ";
            problem += host;
            report.problems.push_back(std::move(problem));
            continue;
        }
        if (BKSocketLink(address.c_str(), tcpPort, 0) < 0) {
            report.problems.push_back("connect " + address + " does not link");
            continue;
        }
        BKSetPortMappingMode(1);
        // The library counts hubs from 0 within a link, the script across its connects. For the
        // second connect hubBase is 4, so a row at hub 5 is asked for as hub 1.
        const int hubBase = static_cast<int>(k) * kHubsPerConnection;
        for (const PortRow& row : report.ports) {
            if (row.hub >= hubBase && row.hub < hubBase + kHubsPerConnection)
                CheckRow(report, row, hubBase);
        }
        // Ends this link before the next round opens another.
        QVUnLink();
    }
}

} // namespace kscread
