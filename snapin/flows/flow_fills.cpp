// The flows page's fill commands: one header field, or the frame length, of every selected flow
// copied down from the first, counted up or down from flow to flow, or drawn at random.
#include "core/flow_data.h"
#include "core/rand15.h"
#include "core/setup.h"
#include "flow_editor/traffic_page.h"
#include "flow_editor/traffic_rules.h"
#include "flows/flows_page.h"
#include "sheet/page_host.h"
#include "test_setup/rand_dialogs.h"
#include "test_setup/rand_generator.h"
#include "ui/core/prompt.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace wickmere {
namespace {

constexpr int32_t kByteValues = 256;
constexpr int32_t kByteMax = 255;
constexpr int32_t kPortMax = 65535;
constexpr int32_t kRandomDraws = 100;
constexpr int32_t kProtocolIcmp = 1;
constexpr int32_t kProtocolTcp = 6;
constexpr int32_t kProtocolUdp = 17;
constexpr int32_t kOverheadProtocol = 4;
constexpr size_t kMacBytes = 6;
constexpr size_t kIPv4Bytes = 4;
constexpr size_t kLastOctet = 3;
constexpr const char* kSequenceText =
    "%s: Frame size \"Seq\" will not be updated\nbecause its Tx port does not support \"%s\".";
constexpr const char* kShowAgain = "\n\nShow this message again?";

// The bytes one menu item counts: one byte, a pair (high, low) counted as one 16-bit number,
// or every byte on its own.
struct ByteChoice {
    int32_t first = 0;
    int32_t count = 1; // 1 or 2
    bool each = false;
};
constexpr ByteChoice Single(int32_t b) { return {b, 1, false}; }
constexpr ByteChoice Pair(int32_t high) { return {high, 2, false}; }
constexpr ByteChoice kEach{0, 0, true};

// The MAC pop-ups' items by offset (the random pop-ups take 0 to 5 and then the last).
constexpr std::array<ByteChoice, 12> kMacChoices = {Single(5), Single(4), Single(3), Single(2),
                                                    Single(1), Single(0), Pair(4),   Pair(3),
                                                    Pair(2),   Pair(1),   Pair(0),   kEach};
constexpr std::array<ByteChoice, 7> kMacRandomChoices = {Single(5), Single(4), Single(3), Single(2),
                                                         Single(1), Single(0), kEach};
constexpr std::array<ByteChoice, 8> kIPv4Choices = {Single(3), Single(2), Single(1), Single(0),
                                                    Pair(2),   Pair(1),   Pair(0),   kEach};
constexpr std::array<ByteChoice, 5> kIPv4RandomChoices = {Single(3), Single(2), Single(1),
                                                          Single(0), kEach};

bool Counts(const ByteChoice& choice, size_t byte) {
    return choice.each ||
           (byte >= size_t(choice.first) && byte < size_t(choice.first + choice.count));
}

// One step of the running bytes up (+1) or down (-1).
void Step(uint8_t* running, size_t length, const ByteChoice& choice, int32_t direction) {
    if (choice.each) {
        for (size_t b = 0; b < length; ++b) {
            running[b] = uint8_t(running[b] + direction);
        }
        return;
    }
    if (choice.count == 1) {
        running[choice.first] = uint8_t(running[choice.first] + direction);
        return;
    }
    uint8_t& high = running[choice.first];
    uint8_t& low = running[choice.first + 1];
    if (direction > 0) {
        if (low == kByteMax) {
            ++high;
        }
        ++low;
    } else {
        --low;
        if (low == kByteMax) {
            --high;
        }
    }
}

void WriteCounted(const uint8_t* running, uint8_t* target, size_t length,
                  const ByteChoice& choice) {
    for (size_t b = 0; b < length; ++b) {
        if (Counts(choice, b)) {
            target[b] = running[b];
        }
    }
}

bool IPv4Eligible(const CFlowData& flow) {
    return !flow.IsIPv6() && !flow.IsCustomFrame() && static_cast<bool>(flow.GetIPv4Header());
}

uint8_t RandomByte() { return uint8_t(wickmere::rand() & kByteMax); }

void SeedWithTime() { wickmere::srand(uint32_t(std::time(nullptr))); }

} // namespace

void CFlow::Fill(FillField field, FillMode mode, int32_t positions) {
    switch (field) {
    case FillField::FrameLength:
        if (mode == FillMode::Random) {
            OnRandomFrameLength();
        } else {
            FillFrameLength(mode);
        }
        return;
    case FillField::SourceMac:
    case FillField::DestinationMac:
        if (mode == FillMode::Random) {
            RandomBytes(true, field == FillField::SourceMac, positions);
        } else {
            FillMac(field == FillField::SourceMac, mode, positions);
        }
        return;
    case FillField::SourceIPv4:
    case FillField::DestinationIPv4:
        if (mode == FillMode::Random) {
            RandomBytes(false, field == FillField::SourceIPv4, positions);
        } else {
            FillIPv4(field == FillField::SourceIPv4, mode, positions);
        }
        return;
    case FillField::Tos:
    case FillField::Ttl:
        FillByte(field == FillField::Ttl, mode);
        return;
    case FillField::TcpSource:
    case FillField::TcpDestination:
        FillPort(true, field == FillField::TcpSource, mode);
        return;
    case FillField::UdpSource:
    case FillField::UdpDestination:
        FillPort(false, field == FillField::UdpSource, mode);
        return;
    }
}

void CFlow::FillMac(bool source, FillMode mode, int32_t positions) {
    const std::vector<int32_t> selected = Selected();
    if (selected.empty()) {
        return;
    }
    const CFlowData* first = FlowAt(selected.front());
    if (first == nullptr || !first->GetMacHeader()) {
        Message(kNoMac);
        return;
    }
    Progress(kBulkProgress);
    const ByteChoice choice =
        mode == FillMode::CopyDown ? kEach : kMacChoices.at(size_t(positions));
    const MacView reference = first->GetMacHeader();
    std::array<uint8_t, kMacBytes> running{};
    std::copy_n(source ? reference.source : reference.destination, kMacBytes, running.begin());
    bool wrote = false;
    for (size_t k = 1; k < selected.size(); ++k) {
        const CFlowData* flow = FlowAt(selected[k]);
        const MacView mac = flow != nullptr ? flow->GetMacHeader() : MacView{};
        if (!mac) {
            continue;
        }
        if (mode != FillMode::CopyDown) {
            Step(running.data(), kMacBytes, choice, mode == FillMode::Increment ? 1 : -1);
        }
        WriteCounted(running.data(), source ? mac.source : mac.destination, kMacBytes, choice);
        wrote = true;
    }
    if (wrote || mode != FillMode::CopyDown) {
        Modified();
    }
    EndProgress();
}

void CFlow::FillIPv4(bool source, FillMode mode, int32_t positions) {
    const std::vector<int32_t> selected = Selected();
    Progress(kBulkProgress);
    const ByteChoice choice =
        mode == FillMode::CopyDown ? kEach : kIPv4Choices.at(size_t(positions));
    std::array<uint8_t, kIPv4Bytes> running{};
    bool haveReference = false;
    for (const int32_t item : selected) {
        const CFlowData* flow = FlowAt(item);
        if (flow == nullptr || !IPv4Eligible(*flow)) {
            continue;
        }
        uint8_t* address =
            source ? flow->GetIPv4Header().source : flow->GetIPv4Header().destination;
        if (!haveReference) {
            std::copy_n(address, kIPv4Bytes, running.begin());
            haveReference = true;
            continue;
        }
        if (mode != FillMode::CopyDown) {
            const int32_t direction = mode == FillMode::Increment ? 1 : -1;
            do {
                Step(running.data(), kIPv4Bytes, choice, direction);
            } while (Counts(choice, kLastOctet) &&
                     (running[kLastOctet] == 0 || running[kLastOctet] == kByteMax));
        }
        WriteCounted(running.data(), address, kIPv4Bytes, choice);
    }
    Modified();
    EndProgress();
}

void CFlow::RandomBytes(bool mac, bool source, int32_t positions) {
    const ByteChoice choice =
        mac ? kMacRandomChoices.at(size_t(positions)) : kIPv4RandomChoices.at(size_t(positions));
    const std::vector<int32_t> selected = Selected();
    if (!choice.each && selected.size() > size_t(kByteValues)) {
        tbxui::prompts().messageBox(kDuplicateRandom);
    }
    Progress(kBulkProgress);
    SeedWithTime();
    RandGenerator bytes(0, kByteMax, false, 1, 0);
    const size_t length = mac ? kMacBytes : kIPv4Bytes;
    for (const int32_t item : selected) {
        const CFlowData* flow = FlowAt(item);
        if (flow == nullptr) {
            continue;
        }
        uint8_t* target = nullptr;
        if (mac) {
            const MacView view = flow->GetMacHeader();
            target = view ? (source ? view.source : view.destination) : nullptr;
        } else if (IPv4Eligible(*flow)) {
            target = source ? flow->GetIPv4Header().source : flow->GetIPv4Header().destination;
        }
        if (target == nullptr) {
            continue;
        }
        if (choice.each) {
            for (size_t b = 0; b < length; ++b) {
                target[b] = RandomByte();
            }
        } else {
            target[choice.first] = uint8_t(bytes.Next());
        }
    }
    Modified();
    EndProgress();
}

void CFlow::FillByte(bool ttl, FillMode mode) {
    const std::vector<int32_t> selected = Selected();
    Progress(kBulkProgress);
    if (mode == FillMode::Random) {
        SeedWithTime();
    }
    const auto refused = [ttl](uint8_t value) { return ttl && value <= 1; };
    uint8_t running = 0;
    bool haveReference = false;
    for (const int32_t item : selected) {
        const CFlowData* flow = FlowAt(item);
        if (flow == nullptr || !IPv4Eligible(*flow)) {
            continue;
        }
        const Ipv4View ip = flow->GetIPv4Header();
        uint8_t* field = ttl ? ip.timeToLive : ip.typeOfService;
        if (!haveReference) {
            running = *field;
            haveReference = true;
            continue;
        }
        if (mode == FillMode::CopyDown) {
            // A reference TTL of 0 or 1 leaves nothing that may be written.
            if (refused(running)) {
                break;
            }
        } else {
            do {
                running = mode == FillMode::Increment   ? uint8_t(running + 1)
                          : mode == FillMode::Decrement ? uint8_t(running - 1)
                                                        : RandomByte();
            } while (refused(running));
        }
        *field = running;
    }
    Modified();
    EndProgress();
}

void CFlow::FillPort(bool tcp, bool source, FillMode mode) {
    const std::vector<int32_t> selected = Selected();
    if (selected.empty()) {
        return;
    }
    const auto portsOf = [tcp](const CFlowData* flow) {
        return flow == nullptr ? PortsView{} : tcp ? flow->GetTcpHeader() : flow->GetUdpHeader();
    };
    if (mode != FillMode::Random && !portsOf(FlowAt(selected.front()))) {
        Message(tcp ? kNoTcp : kNoUdp);
        return;
    }
    Progress(kBulkProgress);
    if (mode == FillMode::Random) {
        SeedWithTime();
    }
    int64_t running = 0;
    bool haveReference = false;
    bool wrote = false;
    for (const int32_t item : selected) {
        const PortsView ports = portsOf(FlowAt(item));
        if (!ports) {
            continue;
        }
        uint16_t* port = source ? ports.source : ports.destination;
        if (!haveReference) {
            running = *port;
            haveReference = true;
            continue;
        }
        switch (mode) {
        case FillMode::Increment:
            ++running;
            break;
        case FillMode::Decrement:
            --running;
            break;
        case FillMode::Random:
            running = wickmere::rand() & kPortMax;
            break;
        case FillMode::CopyDown:
            break;
        }
        if (running == 0) {
            running = kPortMax;
        } else if (uint32_t(running) > uint32_t(kPortMax)) {
            running = 1;
        }
        *port = uint16_t(running);
        wrote = true;
    }
    if (wrote) {
        Modified();
    }
    EndProgress();
}

// ---- Frame length ----

namespace {

int32_t CrcOf(const CFlowData& flow) {
    const CPortData* tx = flow.GetTxPortData();
    const int32_t txClass = tx != nullptr ? tx->GetPortClass() : flow_editor::kNoTxClass;
    const int32_t posCrc = tx != nullptr ? int32_t(tx->engine.medium.pos.crcSize) : 0;
    return flow_editor::LineCrcSize(txClass, posCrc,
                                    flow.crcLength >= 0 ? std::optional<int32_t>(flow.crcLength)
                                                        : std::nullopt);
}

// r = random mod max, drawn again as mod (max + 1) while below min; min when every draw was.
uint32_t RandomLength(uint32_t min, uint32_t max) {
    uint32_t r = uint32_t(wickmere::rand()) % max;
    for (int32_t draw = 1; r < min && draw < kRandomDraws; ++draw) {
        r = uint32_t(wickmere::rand()) % (max + 1);
    }
    return r < min ? min : r;
}

void MoveImixUse(CFlowData& flow, ImixStep* step) {
    if (flow.imixStep != nullptr) {
        auto& counts = flow.imixStep->useCounts;
        if (auto it = counts.find(flow.txPort); it != counts.end() && --it->second <= 0) {
            counts.erase(it);
        }
    }
    if (step != nullptr) {
        ++step->useCounts[flow.txPort];
    }
    flow.imixStep = step;
}

} // namespace

int32_t CFlow::MinFrameLength(const CFlowData& flow) const {
    if (flow.GetTxPortData() == nullptr) {
        return 0;
    }
    if (flow.IsCustomFrame()) {
        const FlowCustomPart* custom = flow.GetCustomFrameRecord();
        const size_t number = custom != nullptr ? custom->headerIndex : 0;
        return custom != nullptr && number < setup_.Tables().customFrames.size()
                   ? int32_t(setup_.Tables().customFrames[number]->length)
                   : 0;
    }
    const int32_t protocol = flow.GetIpProtocol();
    const bool known =
        protocol == kProtocolIcmp || protocol == kProtocolTcp || protocol == kProtocolUdp;
    return flow.GetFrameOverhead(known ? protocol : kOverheadProtocol) - CrcOf(flow);
}

int32_t CFlow::MaxFrameLength(const CFlowData& flow) const {
    const CPortData* tx = flow.GetTxPortData();
    const int32_t crc = CrcOf(flow);
    if (tx == nullptr) {
        return flow_editor::kNoPortMaxFrameLength - crc;
    }
    return flow_editor::MaxFrameLengthFor(tx->GetPortClass(), tx->CardModel(), flow.UsesVlan(),
                                          setup_.Parameters().test.allowJumboFrame != 0) -
           crc;
}

void CFlow::OnRandomFrameLength() {
    randomMinLength = kRandomMinLength;
    randomMaxLength = kRandomMaxLength;
    randtype dialog(context_.host.Loomhall(), uint32_t(randomMinLength), uint32_t(randomMaxLength));
    if (Dialogs() == nullptr || Dialogs()->runModal(dialog) != tbxui::IDOK) {
        return;
    }
    randomMinLength = std::atoi(dialog.minText.c_str());
    randomMaxLength = std::atoi(dialog.maxText.c_str());
    FillFrameLength(FillMode::Random);
}

void CFlow::FillFrameLength(FillMode mode) {
    const std::vector<int32_t> selected = Selected();
    Progress(kBulkProgress);
    if (mode == FillMode::Random) {
        SeedWithTime();
    }
    const bool tabling = setup_.Parameters().test.frameLenTabeling == 1;
    flow_editor::CTraffic* traffic = TrafficPage();
    bool askSequence = true;
    uint32_t running = 0;
    int32_t row = 0;
    uint8_t imixFlag = 0;
    ImixStep* imixStep = nullptr;
    bool haveReference = false;
    for (const int32_t item : selected) {
        CFlowData* flow = FlowAt(item);
        FlowFlowRecord* record = flow != nullptr ? flow->GetFlowRecord() : nullptr;
        if (record == nullptr) {
            continue;
        }
        int32_t min = MinFrameLength(*flow);
        int32_t max = MaxFrameLength(*flow);
        if (mode == FillMode::Random) {
            const int32_t crc = CrcOf(*flow);
            if (randomMinLength > crc) {
                min = std::max(min, randomMinLength - crc);
            }
            max = std::min(max, randomMaxLength - crc);
        }
        // Bounds that leave no length keep the flow's own length.
        const bool noLength = max <= 0 || max < min;
        if (!haveReference) {
            running = uint32_t(uint16_t(record->frameLength));
            row = flow->frameTableRow;
            imixFlag = flow->imixFlag;
            imixStep = flow->imixStep;
            haveReference = true;
            if (mode != FillMode::Random) {
                continue;
            }
            if (noLength) {
                continue;
            }
            running = RandomLength(uint32_t(min), uint32_t(max));
        } else if (!noLength) {
            switch (mode) {
            case FillMode::Increment:
                running = (running + 1) % uint32_t(max);
                break;
            case FillMode::Decrement:
                running = (running - 1) % uint32_t(max);
                break;
            case FillMode::Random:
                running = RandomLength(uint32_t(min), uint32_t(max));
                break;
            case FillMode::CopyDown:
                break;
            }
        } else {
            continue;
        }
        if (!tabling) {
            record->frameLength = int16_t(std::clamp(int64_t(running), int64_t(min), int64_t(max)));
        } else if (traffic == nullptr || traffic->CanUseSequence(row, *flow) != 0) {
            flow->frameTableRow = row;
            record->automationGroupIndex = row;
        } else if (askSequence) {
            char text[512];
            const std::string sequence = "Seq " + std::to_string(row + 1);
            std::snprintf(text, sizeof text, kSequenceText, flow->name.c_str(), sequence.c_str());
            askSequence = Message(std::string(text) + kShowAgain,
                                  tbxui::MB_YESNO | tbxui::MB_ICONEXCLAMATION) != tbxui::IDNO;
        }
        if (item != selected.front()) {
            flow->imixFlag = imixFlag;
            MoveImixUse(*flow, imixStep);
        }
    }
    Modified();
    EndProgress();
}

} // namespace wickmere
