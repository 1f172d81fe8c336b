#include "tbx50_controller.h"

#include "cards/gigabit_card.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <string>

namespace chassis_sim {
namespace {

constexpr size_t kRecordSize = 256;
constexpr size_t kHeadSize = 34; // routing part with one destination, and the header
constexpr uint16_t kKeepAlive = 0x881E;
constexpr uint8_t kHost = 4, kCard = 1, kController = 2;
constexpr uint8_t kPropsGroup = 0x10;
constexpr size_t kSharingSize = 30;
constexpr int32_t kLastUser = 15; // user numbers run 1..15
constexpr uint16_t kCardSetIp = 0x6020, kCardGetIp = 0x6021;

// Card messages that the emulated cards take without modelling them further: a message with a
// record keeps it, and a message of the same code without one gets the kept record back.
constexpr uint16_t kKeptCardMessages[] = {
    // Settings of a LAN or gigabit port.
    0x0240, // capture set-up
    0x0250, // transmit configuration
    0x0251, // port configuration
    0x0255, // ARP and ping parameters
    0x0260, // trigger
    0x0261, // first variable field
    0x0262, // second variable field
    0x0263, // third variable field
    0x0264, // alternate transmit
    0x0280, // fill pattern
    0x0281, // alternate frame data
    0x0290, // third variable field's data
    0x0291, // VLAN tag list
    0x02A1, // MII write
    0x0813, // capture start
    0x0814, // capture stop
    // Streams, histograms and captures of the layer-3 engines.
    0x070A, // stream read-back
    0x0717, // IGMP join
    0x0718, // IGMP leave
    0x0784, // histogram start
    0x101F, // port reset of the second LAN family
    0x1050, // capture off
    0x1052, // capture stop
    0x10A0, // configuration commit
    // The card as a whole.
    0x0803, // slot reboot
    0x5015, // MII address and control word
    kCardSetIp, kCardGetIp,
    // PPP.
    0x7001, // configuration
    0x7003, // statistics
    0x7005, // status
    0x7006, // control
    0x7008, // parameters
    0x700C, // IPv6 configuration
};

// The port sends as the physical layer its module runs.
void FollowPhysicalLayer(TrafficSim& traffic, const PortAddress& port, bool wan_phy) {
    std::optional<PortSettings> settings = traffic.Settings(port);
    if (settings && settings->wan_phy != wan_phy) {
        settings->wan_phy = wan_phy;
        traffic.Update(port, *settings);
    }
}

// A 10-gigabit port's MAC configuration carries its deficit idle count in byte 12; the twelve
// bytes of the other cards' leave it as it is.
constexpr uint16_t kMacConfig = 0x0100;
constexpr size_t kDeficitIdleCountAt = 12;

void FollowDeficitIdleCount(TrafficSim& traffic, const PortAddress& port,
                            const std::vector<uint8_t>& body) {
    std::optional<PortSettings> settings = traffic.Settings(port);
    if (settings && body.size() > kDeficitIdleCountAt) {
        settings->deficit_idle_count = body[kDeficitIdleCountAt] != 0;
        traffic.Update(port, *settings);
    }
}

bool IsKeptCardMessage(uint16_t code) {
    return std::find(std::begin(kKeptCardMessages), std::end(kKeptCardMessages), code) !=
           std::end(kKeptCardMessages);
}

// Error codes the emulated controller reports.
constexpr uint16_t kErrorRefused = 0x0010;
// A processor card reads a stream back; a port's status word.
constexpr uint16_t kStreamReadBack = 0x1020;
constexpr uint16_t kPortStatus = 0x0620;
// A 10-gigabit module's physical layer is set and read; a PHY register is written.
constexpr uint16_t kPhySettings = 0x0254, kReadPhySettings = 0x0654;
constexpr uint16_t kWritePhyRegister = 0x02A1;
// A port starts its address-resolution requests (and sends its learning streams).
constexpr uint16_t kStartRequests = 0x0709;
constexpr uint16_t kExtendedCounters = 0x0613;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t Get32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, static_cast<uint16_t>(v >> 16));
    Put16(p + 2, static_cast<uint16_t>(v));
}

void Seal(Bytes& record) { Put16(record.data(), RecordCrc16(record.data() + 2, kRecordSize - 2)); }

// The fields of a request that its reply needs.
struct Request {
    uint8_t destination_kind;
    uint16_t slot;
    uint16_t mask;
    uint16_t code;
    uint8_t version;
    uint8_t props;
    uint16_t id;
    uint32_t total;
    uint32_t offset;
    const uint8_t* data;
    size_t data_length;
};

Request Parse(const Bytes& message) {
    const size_t routing = 16 + 4 * size_t{message[10]};
    const uint8_t* header = message.data() + routing;
    return {message[4],
            Get16(message.data() + 12),
            Get16(message.data() + 14),
            Get16(header),
            header[2],
            header[3],
            Get16(header + 4),
            Get32(header + 6),
            Get32(header + 10),
            header + 14,
            message.size() - routing - 14};
}

Bytes Piece(const Request& request, uint8_t props, uint32_t total, uint32_t offset,
            const uint8_t* data, size_t length) {
    Bytes out(kHeadSize + length);
    std::memcpy(out.data(), "BIN ", 4);
    out[4] = kHost;
    // The controller answers a group message for all its destinations.
    out[5] = (request.props & kPropsGroup) != 0 ? kController : request.destination_kind;
    Put32(out.data() + 6, static_cast<uint32_t>(14 + length));
    out[10] = 1;
    out[11] = 1;
    Put16(out.data() + 16, request.slot);
    Put16(out.data() + 18, request.mask);
    Put16(out.data() + 20, request.code);
    out[22] = request.version;
    out[23] = props;
    Put16(out.data() + 24, request.id);
    Put32(out.data() + 26, total);
    Put32(out.data() + 30, offset);
    if (length > 0) {
        std::memcpy(out.data() + kHeadSize, data, length);
    }
    return out;
}

Bytes Reply(const Request& request, const Bytes& data, uint8_t props, int32_t piece_size) {
    if (data.empty() || piece_size <= 0 || data.size() <= static_cast<size_t>(piece_size)) {
        return Piece(request, props, static_cast<uint32_t>(data.size()), 0, data.data(),
                     data.size());
    }
    Bytes out;
    for (size_t at = 0; at < data.size(); at += static_cast<size_t>(piece_size)) {
        const size_t length = std::min(data.size() - at, static_cast<size_t>(piece_size));
        const Bytes piece = Piece(request, props, static_cast<uint32_t>(data.size()),
                                  static_cast<uint32_t>(at), data.data() + at, length);
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

Bytes ErrorList(const std::vector<uint16_t>& errors) {
    Bytes data(2 + 4 * errors.size());
    Put16(data.data(), static_cast<uint16_t>(errors.size()));
    for (size_t i = 0; i < errors.size(); ++i) {
        Put16(data.data() + 2 + 4 * i + 2, errors[i]);
    }
    return data;
}

} // namespace

uint16_t RecordCrc16(const uint8_t* bytes, size_t length) {
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc = static_cast<uint16_t>(crc ^ (bytes[i] << 8));
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x8005 : crc << 1);
        }
    }
    return crc;
}

Tbx50State::Tbx50State(const ChassisConfig& config) : config_(config), flash_(kRecordSize) {
    flash_[10] = 4; // slot rows
    flash_[11] = 8; // slot columns
    Put16(flash_.data() + 98, 300);
    std::memcpy(flash_.data() + 102, config.tbx50_password.data(),
                std::min<size_t>(8, config.tbx50_password.size()));
    for (const Tbx50CardConfig& card : config.tbx50_cards) {
        owners_[card.slot] = card.owner_mask;
    }
    processor_lan_cards_.PartnerConnectedPorts(config);
    stream_traffic_.SetMulticastFilter(
        [this](const PortAddress& receiver, uint32_t group, uint16_t vlan) {
            return igmp_.Receives(receiver, group, vlan);
        });
    card_processes_.SetPortCounter([&config](int32_t, int32_t slot) {
        for (const Tbx50CardConfig& card : config.tbx50_cards) {
            if (card.slot == slot) {
                return static_cast<uint32_t>(card.ports);
            }
        }
        return 2u;
    });
}

void Tbx50State::SetFault(uint16_t code, ReplyFault fault, int32_t count) {
    std::lock_guard lock(mutex_);
    faults_.push_back({code, fault, count});
}

void Tbx50State::SetErrorReply(uint16_t code, std::vector<uint16_t> errors) {
    std::lock_guard lock(mutex_);
    error_replies_[code] = std::move(errors);
}

void Tbx50State::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
    error_replies_.clear();
}

void Tbx50State::SetReplyPieceSize(int32_t bytes) {
    std::lock_guard lock(mutex_);
    piece_size_ = bytes;
}

std::vector<Bytes> Tbx50State::Requests() const {
    std::lock_guard lock(mutex_);
    return {requests_.begin(), requests_.end()};
}

int32_t Tbx50State::KeepAlives() const {
    std::lock_guard lock(mutex_);
    return keep_alives_;
}

std::vector<std::pair<uint16_t, uint16_t>> Tbx50State::GroupMembers() const {
    std::lock_guard lock(mutex_);
    return group_;
}

uint16_t Tbx50State::OwnerMask(int32_t slot) const {
    std::lock_guard lock(mutex_);
    return owners_[slot];
}

void Tbx50State::SetSlotGrid(uint8_t rows, uint8_t columns) {
    std::lock_guard lock(mutex_);
    flash_[10] = rows;
    flash_[11] = columns;
}

int32_t Tbx50State::ControllerId() const {
    std::lock_guard lock(mutex_);
    return controller_id_;
}

void Tbx50State::SetWhoAmIAnswer(std::optional<uint16_t> user) {
    std::lock_guard lock(mutex_);
    who_am_i_answer_ = user;
}

void Tbx50State::SetOwnerMask(int32_t slot, uint16_t mask) {
    std::lock_guard lock(mutex_);
    owners_[slot] = mask;
}

void Tbx50State::HangUpOn(uint16_t code) {
    std::lock_guard lock(mutex_);
    hang_up_code_ = code;
}

Tbx50Session::Tbx50Session(Tbx50State& state, std::array<uint8_t, 4> address, uint16_t port)
    : state_(state) {
    std::lock_guard lock(state_.mutex_);
    user_ = 0;
    for (int32_t user = 1; user <= kLastUser && user_ == 0; ++user) {
        if ((state_.users_in_use_ & (1U << user)) == 0) {
            user_ = user;
        }
    }
    if (user_ != 0) {
        state_.users_in_use_ = static_cast<uint16_t>(state_.users_in_use_ | (1U << user_));
        state_.users_[user_] = {address, port};
    }
}

void Tbx50Session::End() {
    std::lock_guard lock(state_.mutex_);
    if (user_ == 0) {
        return;
    }
    const auto others = static_cast<uint16_t>(~(1U << user_));
    for (uint16_t& owner : state_.owners_) {
        owner &= others;
    }
    state_.super_users_ &= others;
    state_.users_in_use_ &= others;
    state_.users_[user_] = {};
    user_ = 0;
}

Bytes Tbx50Session::Receive(const uint8_t* data, size_t length) {
    input_.insert(input_.end(), data, data + length);
    Bytes out;
    for (;;) {
        if (input_.size() < 12) {
            break;
        }
        const size_t size = 16 + 4 * size_t{input_[10]} + Get32(input_.data() + 6);
        if (input_.size() < size) {
            break;
        }
        const Bytes message(input_.begin(), input_.begin() + static_cast<ptrdiff_t>(size));
        input_.erase(input_.begin(), input_.begin() + static_cast<ptrdiff_t>(size));
        const Bytes reply = Handle(message);
        out.insert(out.end(), reply.begin(), reply.end());
        if (hung_up_) {
            break;
        }
    }
    return out;
}

Bytes Tbx50Session::ReleaseHeld() {
    Bytes out;
    out.swap(held_);
    return out;
}

Bytes Tbx50Session::Handle(const Bytes& message) {
    const Request request = Parse(message);
    {
        std::lock_guard lock(state_.mutex_);
        if (request.code == kKeepAlive) {
            ++state_.keep_alives_;
            return {};
        }
        if (state_.requests_.size() == Tbx50State::kKeptRequests) {
            state_.requests_.pop_front();
        }
        state_.requests_.push_back(message);
        if (state_.hang_up_code_ == request.code) {
            state_.hang_up_code_.reset();
            hung_up_ = true;
            return {};
        }
    }
    // A payload in several pieces: each piece but the last is acknowledged without data.
    Bytes& payload = partial_[request.id];
    if (payload.size() < request.total) {
        payload.resize(request.total);
    }
    if (request.offset + request.data_length <= payload.size() && request.data_length > 0) {
        std::memcpy(payload.data() + request.offset, request.data, request.data_length);
    }
    if (request.offset + request.data_length < request.total) {
        return ApplyFault(request.code, Piece(request, 0, 0, 0, nullptr, 0));
    }
    const Bytes data = std::move(payload);
    partial_.erase(request.id);

    std::vector<uint16_t> errors;
    int32_t piece_size = 0;
    {
        std::lock_guard lock(state_.mutex_);
        const auto configured = state_.error_replies_.find(request.code);
        if (configured != state_.error_replies_.end()) {
            errors = configured->second;
        }
        piece_size = state_.piece_size_;
    }
    bool error = false;
    Bytes answer;
    refusal_ = 0;
    if (errors.empty()) {
        answer = Answer(request.code, message, data, error);
    }
    if (!errors.empty() || error) {
        const std::vector<uint16_t> refused{refusal_ != 0 ? refusal_ : kErrorRefused};
        return ApplyFault(request.code,
                          Reply(request, ErrorList(errors.empty() ? refused : errors), 1, 0));
    }
    return ApplyFault(request.code, Reply(request, answer, 0, piece_size));
}

void Tbx50Session::PutRequestCounter(const PortAddress& port, uint16_t slot, uint16_t code,
                                     Bytes& answer) const {
    if (code == kExtendedCounters && TakesMessageCardStructures(state_.config_, slot)) {
        state_.layer3_dut_.PutRequestCounter(port, answer);
    }
}

namespace {

// A port's run, step, stop and counter clear.
enum : uint16_t {
    kClearCounters = 0x0210,
    kStop = 0x0810,
    kRun = 0x0811,
    kStep = 0x0812,
};

} // namespace

void Tbx50Session::PaceAtmHdPorts(const std::vector<Tbx50GroupMember>& members) {
    ForEachGroupPort(members, [this](const PortAddress& port) {
        if (port.hub == 0 && IsAtmHdSlot(state_.config_, port.slot)) {
            PaceAtmHdPort(port);
        }
    });
}

void Tbx50Session::PaceAtmHdPort(const PortAddress& port) {
    const AtmHdCardSim::PortView view = state_.atm_hd_cards_.View(port);
    chassis_sim::PaceAtmHdPort(*state_.traffic_, port, view.vcs,
                               state_.stream_traffic_.Streams(port), view.speed);
}

void Tbx50Session::FollowAtmHdRun(const PortAddress& port, uint16_t code) {
    TrafficSim* traffic = state_.traffic_;
    if (traffic == nullptr) {
        return;
    }
    switch (code) {
    case kRun:
        PaceAtmHdPort(port);
        traffic->Start(port);
        break;
    case kStep: // the message card takes the step itself
        PaceAtmHdPort(port);
        break;
    case kStop:
        traffic->Stop(port);
        break;
    case kClearCounters:
        traffic->Clear(port);
        break;
    default:
        break;
    }
}

Bytes Tbx50Session::AnswerCard(uint16_t slot, uint16_t mask, uint8_t version, uint16_t code,
                               const Bytes& data, bool& error) {
    const auto port = MessagePort(slot, mask);
    // Only processor cards are sent their process, file and daemon messages.
    if (port) {
        if (auto answer = state_.card_processes_.Answer(*port, code, data, refusal_)) {
            error = refusal_ != 0;
            return *answer;
        }
        if (auto answer = state_.card_software_.Answer(*port, code)) {
            return *answer;
        }
    }
    if (port) {
        if (auto answer = state_.igmp_.AnswerMessage(*port, code, data)) {
            return *answer;
        }
        if (auto answer = state_.dhcp_.Answer(*port, code, data, error)) {
            return *answer;
        }
        const auto streams = state_.stream_traffic_.StreamCount(*port);
        if (auto answer = state_.layer3_dut_.AnswerMessage(*port, code, data, streams)) {
            if (code == kStartRequests) {
                state_.layer3_dut_.LearnSources(*port, state_.stream_traffic_.Streams(*port));
            }
            return *answer;
        }
    }
    if (port) {
        auto answer = state_.stream_traffic_.Answer(*port, code, data, error);
        if (!error) {
            state_.processor_cards_.FollowStreamTable(*port, code, data);
        }
        if (answer) {
            PutRequestCounter(*port, slot, code, *answer);
            return *answer;
        }
    }
    if (port && IsLanSlot(state_.config_, slot)) {
        if (auto answer = state_.lan_cards_.Answer(*port, code, version, data, error)) {
            return *answer;
        }
    }
    if (port && IsAtmHdSlot(state_.config_, slot)) {
        if (auto answer = state_.atm_hd_lines_.Answer(*port, code)) {
            return *answer;
        }
        FollowAtmHdRun(*port, code);
        if (auto answer = state_.atm_hd_cards_.Answer(*port, code, data, error)) {
            return *answer;
        }
    }
    if (port && IsPosSlot(state_.config_, slot)) {
        if (auto answer = state_.pos_cards_.Answer(*port, code, data, error)) {
            return *answer;
        }
    }
    if (port && IsFibreSlot(state_.config_, slot)) {
        if (auto answer = state_.fibre_cards_.Answer(*port, code, data, error)) {
            return *answer;
        }
    }
    if (port && IsProcessorLanCard(state_.config_, slot)) {
        if (auto answer = state_.processor_lan_cards_.Answer(*port, code, data, error)) {
            if (code == kPortStatus && answer->size() >= 4) {
                const auto streams = state_.stream_traffic_.StreamCount(*port);
                const uint32_t bits = state_.layer3_dut_.StatusBits(*port, streams);
                (*answer)[1] |= static_cast<uint8_t>(bits >> 16);
            }
            if ((code == kPhySettings || code == kReadPhySettings) && state_.traffic_ != nullptr) {
                FollowPhysicalLayer(*state_.traffic_, *port,
                                    state_.processor_lan_cards_.RunsWanPhy(*port));
            }
            if (code == kMacConfig && !error && state_.traffic_ != nullptr) {
                FollowDeficitIdleCount(*state_.traffic_, *port, data);
            }
            if (code == kWritePhyRegister && !error) {
                state_.processor_cards_.FollowPhyWrite(*port, data);
            }
            return *answer;
        }
    }
    const bool gigabit = IsGigabitSlot(state_.config_, slot);
    if (gigabit) {
        if (auto answer =
                AnswerGigabitMessage(state_.config_, state_.traffic_, slot, mask, code, data)) {
            return *answer;
        }
    }
    if (port && !gigabit) {
        if (auto answer = state_.processor_cards_.Answer(*port, code, data, error)) {
            if (code == kStreamReadBack && data.size() >= 4) {
                state_.layer3_dut_.ResolveReport(*port, Get32(data.data()), *answer);
            }
            if (!error) {
                state_.stream_traffic_.TakeDefinitions(*port, code, data, [&](uint32_t stream) {
                    return StreamTrafficSim::ReportedStream{
                        state_.processor_cards_.StreamDefinition(*port, stream),
                        state_.processor_cards_.StreamExtensionHeaders(*port, stream)};
                });
            }
            return *answer;
        }
    }
    if (port && (!gigabit || TakesMessageCardStructures(state_.config_, slot))) {
        if (auto answer = state_.message_cards_.Answer(*port, code, data, error)) {
            PutRequestCounter(*port, slot, code, *answer);
            return *answer;
        }
    }
    if (port && state_.stream_traffic_.TakesQuietly(*port, code)) {
        return {};
    }
    // A simulated card keeps the last record each code carried and gives it back to a
    // request of that code without data; its IP entry is read with a code of its own. A code
    // that no card takes is counted as not understood.
    if (!IsKeptCardMessage(code) && state_.unknown_ != nullptr) {
        state_.unknown_->NoteMessage(code, "the card in slot " + std::to_string(slot));
    }
    std::lock_guard lock(state_.mutex_);
    const uint16_t kept = code == kCardGetIp ? kCardSetIp : code;
    auto& stored = state_.card_store_[{slot, mask, kept}];
    if (!data.empty()) {
        stored = data;
        return {};
    }
    return stored;
}

void Tbx50Session::RunGroup(Tbx50GroupRun run) {
    std::vector<Tbx50GroupMember> members;
    {
        std::lock_guard lock(state_.mutex_);
        members = state_.group_;
        run.reset_latency = !state_.inhibit_latency_reset_;
    }
    if (state_.traffic_ != nullptr) {
        if (run.action != Tbx50GroupAction::kStop) {
            PaceAtmHdPorts(members);
        }
        RunTbx50Group(members, run, *state_.traffic_, state_.stream_traffic_);
    }
}

void Tbx50Session::RunDueGroupAction() {
    static const std::map<std::string, Tbx50GroupAction> kTimed = {
        {"START", Tbx50GroupAction::kStart},
        {"STEP", Tbx50GroupAction::kStep},
        {"STOP", Tbx50GroupAction::kStop}};
    if (const std::optional<ControllerServices::DueAction> due = state_.services_.TakeDueAction()) {
        Tbx50GroupRun run;
        run.action = kTimed.at(due->action);
        run.at = due->at;
        RunGroup(run);
    }
}

Bytes Tbx50Session::Answer(uint16_t code, const Bytes& message, const Bytes& data, bool& error) {
    RunDueGroupAction();
    const Request request = Parse(message);
    if (request.destination_kind == kCard) {
        if ((request.props & kPropsGroup) == 0) {
            return AnswerCard(request.slot, request.mask,
                              static_cast<uint8_t>(request.version & 0x0F), code, data, error);
        }
        // A group message: every port of every destination takes it; the first answers.
        std::optional<Bytes> first;
        for (size_t i = 0; i < message[10]; ++i) {
            const uint16_t slot = Get16(message.data() + 12 + 4 * i);
            const uint16_t mask = Get16(message.data() + 14 + 4 * i);
            for (int32_t port = 0; port < 16; ++port) {
                if ((mask >> port & 1) != 0) {
                    Bytes answer =
                        AnswerCard(slot, static_cast<uint16_t>(1U << port),
                                   static_cast<uint8_t>(request.version & 0x0F), code, data, error);
                    if (!first) {
                        first = std::move(answer);
                    }
                }
            }
        }
        return first.value_or(Bytes{});
    }
    switch (code) {
    case 0x860D: {
        std::lock_guard lock(state_.mutex_);
        state_.group_.clear();
        return {};
    }
    case 0x8601: {
        // A count, then a slot and a port mask per entry; an empty list is refused.
        const size_t count = data.size() >= 2 ? Get16(data.data()) : 0;
        if (count == 0 || data.size() != 2 + 4 * count) {
            error = true;
            return {};
        }
        std::lock_guard lock(state_.mutex_);
        state_.group_.clear();
        for (size_t i = 0; i < count; ++i) {
            state_.group_.emplace_back(Get16(data.data() + 2 + 4 * i),
                                       Get16(data.data() + 4 + 4 * i));
        }
        return {};
    }
    case 0x8604:
    case 0x8605:
    case 0x8606:
    case 0x8607:
    case 0x8608:
    case 0x860E: {
        // The group's ports start, stop or step; a fixed-time run starts them and ends their
        // transmission the given seconds on, on the emulator's clock. The controller is the
        // in/out master of its chassis set: its synchronised start and stop (0x8607, 0x8608)
        // run its own group as it gives the trigger to the slaves.
        constexpr int64_t kSecondNs = 1000000000;
        Tbx50GroupRun run;
        run.action = code == 0x8605 || code == 0x8608 ? Tbx50GroupAction::kStop
                     : code == 0x8606                 ? Tbx50GroupAction::kStep
                                                      : Tbx50GroupAction::kStart;
        const uint32_t seconds = data.size() == 4 ? Get32(data.data()) : 0;
        if (code == 0x860E && seconds == 0) {
            error = true;
            return {};
        }
        if (code == 0x860E && state_.traffic_ != nullptr) {
            run.end = state_.traffic_->Clock().NowNs() + int64_t{seconds} * kSecondNs;
        }
        RunGroup(run);
        return {};
    }
    case 0x8828:
    case 0x882A: {
        // The group behaviour: set inhibits the latency counter reset of the group's starts.
        error = data.size() != 2;
        std::lock_guard lock(state_.mutex_);
        if (!error) {
            state_.inhibit_latency_reset_ = code == 0x8828;
        }
        return {};
    }
    case 0x8004:
        return FlashRecord();
    case 0x8005:
        return ControllerRecord();
    case 0x8006:
        return UserRecord();
    case 0x8007:
        if (data.size() < 2) {
            error = true;
            return {};
        }
        return CardRecord(Get16(data.data()));
    case 0x8204: {
        // The host sends the first word as it stands in its record; the controller computes
        // the check word itself when it hands the record out.
        if (data.size() != kRecordSize) {
            error = true;
            return {};
        }
        // The controller keeps the idle value (32-bit at 98 as written) in its 16-bit field
        // and the byte at 34 from the low byte of its 32-bit form.
        std::lock_guard lock(state_.mutex_);
        state_.flash_ = data;
        const uint32_t idle = Get32(data.data() + 98);
        const uint32_t byte34 = Get32(data.data() + 34);
        Put32(state_.flash_.data() + 98, 0);
        Put16(state_.flash_.data() + 98, static_cast<uint16_t>(idle));
        Put32(state_.flash_.data() + 34, 0);
        state_.flash_[34] = static_cast<uint8_t>(byte34);
        return {};
    }
    case 0x8813:
    case 0x8815: {
        if (data.size() < 2 || data[1] >= 32 ||
            (code == 0x8813 && state_.config_.RefusesReservation(0, data[1]))) {
            error = true;
            return {};
        }
        std::lock_guard lock(state_.mutex_);
        uint16_t& owner = state_.owners_[data[1]];
        const auto mine = static_cast<uint16_t>(1U << user_);
        if (code == 0x8813 ? owner != 0 : owner != mine) {
            error = true;
            return {};
        }
        owner = code == 0x8813 ? mine : 0;
        return {};
    }
    case 0x8827:
        if (data.size() < 2 || data[1] >= 32) {
            error = true;
            return {};
        }
        return SharingRecord(data[1]);
    case 0x881D: {
        Bytes who(8);
        std::lock_guard lock(state_.mutex_);
        Put16(who.data() + 6, state_.who_am_i_answer_.value_or(static_cast<uint16_t>(user_)));
        return who;
    }
    case 0x8205: { // the controller id of this connection's list position
        error = data.size() != 1;
        std::lock_guard lock(state_.mutex_);
        if (!error) {
            state_.controller_id_ = data[0];
        }
        return {};
    }
    case 0x8801: {
        std::lock_guard lock(state_.mutex_);
        error = data.size() != 8 || std::memcmp(data.data(), state_.flash_.data() + 102, 8) != 0;
        if (!error) {
            state_.super_users_ = static_cast<uint16_t>(1U << user_);
        }
        return {};
    }
    case 0x8802: {
        std::lock_guard lock(state_.mutex_);
        state_.super_users_ = static_cast<uint16_t>(state_.super_users_ & ~(1U << user_));
        return {};
    }
    case 0x860A: {
        const std::string text(data.begin(), data.end());
        state_.services_.NoteGpsText(text);
        std::string reply = text == "MODE" ? "\r\nMASTER" : "\r\n";
        if (text == "DATE" || text == "TIME") {
            const int64_t now = state_.services_.UtcSeconds();
            reply = (text == "DATE" ? GpsDateText(now) : GpsTimeText(now)) + "\r\n";
        } else if (text == "STATUS") {
            reply = "GPS_OK";
        }
        return Bytes(reply.begin(), reply.end());
    }
    case 0x8816:
    case 0x8817:
    case 0x8803:
    case 0x881B:
    case 0x881C:
        return {};
    default:
        if (std::optional<Bytes> answer = state_.services_.Answer(code, data, error)) {
            return *answer;
        }
        if (state_.unknown_ != nullptr) {
            state_.unknown_->NoteMessage(code, "the controller");
        }
        error = true;
        return {};
    }
}

Bytes Tbx50Session::CardRecord(int32_t slot) const {
    Bytes record(kRecordSize);
    const Tbx50CardConfig* card = state_.config_.FindTbx50Card(slot);
    if (card == nullptr) {
        return {};
    }
    Put32(record.data() + 4, card->version);
    Put32(record.data() + 8, card->flags);
    Put32(record.data() + 12, card->properties);
    record[17] = static_cast<uint8_t>(card->ports);
    Put16(record.data() + 18, 0x0102);
    Put16(record.data() + 24, state_.config_.tbx50_max_message);
    Put16(record.data() + 30, card->card_id);
    Put32(record.data() + 32, 0x00003039);
    const std::string type = card->type + ", emulated card";
    std::memcpy(record.data() + 42, type.data(), std::min<size_t>(59, type.size()));
    record[122] = 'A';
    Seal(record);
    return record;
}

Bytes Tbx50Session::ControllerRecord() const {
    Bytes record(kRecordSize);
    static constexpr uint8_t kMac[] = {0x00, 0x10, 0x20, 0x30, 0x40, 0x50};
    std::memcpy(record.data() + 14, kMac, sizeof kMac);
    Put16(record.data() + 26, state_.config_.tbx50_max_message);
    record[33] = state_.config_.tbx50_kind;
    uint32_t mask = 0;
    for (const Tbx50CardConfig& card : state_.config_.tbx50_cards) {
        record[200 + record[199]] = static_cast<uint8_t>(card.slot);
        ++record[199];
        mask |= 1U << card.slot;
    }
    Put32(record.data() + 232, mask);
    Seal(record);
    return record;
}

Bytes Tbx50Session::UserRecord() const {
    Bytes record(kRecordSize);
    std::lock_guard lock(state_.mutex_);
    Put16(record.data() + 8, state_.super_users_);
    for (int32_t user = 0; user < 16; ++user) {
        const auto& [address, port] = state_.users_[user];
        std::memcpy(record.data() + 10 + 4 * user, address.data(), address.size());
        Put16(record.data() + 74 + 2 * user, port);
    }
    for (int32_t slot = 0; slot < 32; ++slot) {
        Put16(record.data() + 170 + 2 * slot, state_.owners_[slot]);
    }
    Seal(record);
    return record;
}

Bytes Tbx50Session::SharingRecord(int32_t slot) const {
    // The slot, the number of users holding it, and each one's IPv4 address.
    Bytes record(kSharingSize);
    record[0] = static_cast<uint8_t>(slot);
    std::lock_guard lock(state_.mutex_);
    for (int32_t user = 1; user < 16; ++user) {
        const size_t at = 2 + 4 * size_t{record[1]};
        if ((state_.owners_[slot] & (1U << user)) != 0 && at + 4 <= kSharingSize) {
            std::memcpy(record.data() + at, state_.users_[user].address.data(), 4);
            ++record[1];
        }
    }
    return record;
}

Bytes Tbx50Session::FlashRecord() const {
    std::lock_guard lock(state_.mutex_);
    Bytes record = state_.flash_;
    Seal(record);
    return record;
}

Bytes Tbx50Session::ApplyFault(uint16_t code, Bytes reply) {
    std::optional<ReplyFault> fault;
    {
        std::lock_guard lock(state_.mutex_);
        for (auto& planned : state_.faults_) {
            if ((planned.code == code || planned.code == 0) && planned.count > 0) {
                --planned.count;
                fault = planned.fault;
                break;
            }
        }
    }
    Bytes out;
    out.swap(reordered_);
    if (!fault) {
        reply.insert(reply.end(), out.begin(), out.end());
        return reply;
    }
    switch (*fault) {
    case ReplyFault::Hold:
        held_.insert(held_.end(), reply.begin(), reply.end());
        break;
    case ReplyFault::Drop:
        break;
    case ReplyFault::Corrupt:
        if (reply.size() > kHeadSize) {
            reply[kHeadSize] ^= 0xFF;
        } else {
            reply[22] ^= 0x0F; // the version byte: the reply no longer matches its request
        }
        out.insert(out.begin(), reply.begin(), reply.end());
        break;
    case ReplyFault::Reorder:
        reordered_ = std::move(reply);
        break;
    }
    return out;
}

} // namespace chassis_sim
