// The binary message protocol of a TBX-50 controller, as one session sees it: request messages
// come in as bytes, and the controller answers each with its reply pieces. It serves the data
// records (flash, controller, user, card) with their CRC-16, who-am-I, slot reservation and
// release with owner masks shared by all sessions, messages to its simulated cards, and
// keep-alives. Tests can make it answer a code with an error list, and delay (hold), drop,
// corrupt or reorder its replies.
#pragma once

#include "card_processes.h"
#include "card_software.h"
#include "cards/atm_hd/atm_hd_card.h"
#include "cards/atm_hd/atm_hd_line.h"
#include "cards/atm_hd/atm_hd_vc_traffic.h"
#include "cards/fibre/fibre_card.h"
#include "cards/lan/lan_card.h"
#include "cards/message_card.h"
#include "cards/pos/pos_card.h"
#include "cards/processor/processor_card.h"
#include "cards/processor_lan/processor_lan_card.h"
#include "chassis_config.h"
#include "dhcp_server.h"
#include "igmp_memberships.h"
#include "layer3_dut.h"
#include "stream_traffic.h"
#include "sync_services.h"
#include "tbx50_group_runs.h"
#include "traffic.h"
#include "unknown_commands.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace chassis_sim {

using Bytes = std::vector<uint8_t>;

// CRC-16 of the data records: polynomial 0x8005, initial value 0, no reflection.
uint16_t RecordCrc16(const uint8_t* bytes, size_t length);

enum class ReplyFault {
    Hold,    // kept back until ReleaseHeld
    Drop,    // never sent
    Corrupt, // the record's check word (or the first data byte) inverted
    Reorder, // sent after the next reply
};

// What every TBX-50 session of one emulator shares: slot owners, the flash record, the fault
// plan and the replies held back.
class Tbx50State {
public:
    explicit Tbx50State(const ChassisConfig& config);

    // The next `count` replies to `code` (0: to any code except keep-alives) get the fault.
    void SetFault(uint16_t code, ReplyFault fault, int32_t count = 1);
    // Requests with that code are answered with an error list of these codes.
    void SetErrorReply(uint16_t code, std::vector<uint16_t> errors);
    void ClearFaults();
    // Replies wider than this many data bytes go in several pieces (0: one piece).
    void SetReplyPieceSize(int32_t bytes);
    // The request messages received, in order: the last kKeptRequests of them.
    std::vector<Bytes> Requests() const;
    static constexpr size_t kKeptRequests = 10000;
    int32_t KeepAlives() const;
    // The controller id the last 0x8205 message handed over; -1 before any.
    int32_t ControllerId() const;
    // The user number that who-am-I (0x881D) answers from now on; nothing: each session's own.
    // 0 is no valid user session.
    void SetWhoAmIAnswer(std::optional<uint16_t> user);
    uint16_t OwnerMask(int32_t slot) const;
    // The slot grid the flash record reports (4 rows of 8 unless set).
    void SetSlotGrid(uint8_t rows, uint8_t columns);
    // The port group the controller was last given: slot and port mask of each entry.
    std::vector<std::pair<uint16_t, uint16_t>> GroupMembers() const;
    // The message and gigabit cards answer from the traffic of the emulator they belong to.
    void AttachTraffic(TrafficSim& traffic) {
        message_cards_.AttachTraffic(traffic);
        lan_cards_.AttachTraffic(traffic);
        processor_cards_.AttachTraffic(traffic);
        stream_traffic_.AttachTraffic(traffic);
        traffic_ = &traffic;
        services_.AttachTraffic(traffic);
        layer3_dut_.AttachTraffic(traffic);
        igmp_.AttachTraffic(traffic);
        card_processes_.SetChassisClock([&traffic] { return traffic.Clock().NowNs(); });
    }
    MessageCardSim& MessageCards() { return message_cards_; }
    // The processors of the cards: their processes, files and daemons.
    CardProcessSim& CardProcesses() { return card_processes_; }
    // The software installed on the processor cards.
    CardSoftwareSim& CardSoftware() { return card_software_; }
    LanCardSim& LanCards() { return lan_cards_; }
    ProcessorCardSim& ProcessorCards() { return processor_cards_; }
    PosCardSim& PosCards() { return pos_cards_; }
    ProcessorLanCardSim& ProcessorLanCards() { return processor_lan_cards_; }
    FibreCardSim& FibreCards() { return fibre_cards_; }
    AtmHdCardSim& AtmHdCards() { return atm_hd_cards_; }
    // The SONET/SDH lines of the high-density ATM ports.
    AtmHdLineSim& AtmHdLines() { return atm_hd_lines_; }
    ControllerServices& Services() { return services_; }
    // The stream tables and per-stream traffic of the stream cards' ports.
    StreamTrafficSim& StreamTraffic() { return stream_traffic_; }
    // The layer-3 device under test that answers the ports' address-resolution requests.
    Layer3DutSim& Layer3Dut() { return layer3_dut_; }
    // The device's IGMP memberships of the ports.
    IgmpMembershipsSim& Igmp() { return igmp_; }
    // The DHCP servers of the devices under test.
    DhcpServerSim& Dhcp() { return dhcp_; }
    void SetOwnerMask(int32_t slot, uint16_t mask);
    // The next request with this code is not answered and its connection closes, as the
    // connection of a controller that reboots does.
    void HangUpOn(uint16_t code);
    // Where the message codes no session has an answer for are counted (null: nowhere).
    void SetUnknownCommandLog(UnknownCommandLog* log) { unknown_ = log; }

private:
    friend class Tbx50Session;
    struct Fault {
        uint16_t code;
        ReplyFault fault;
        int32_t count;
    };

    const ChassisConfig& config_;
    TrafficSim* traffic_ = nullptr;
    UnknownCommandLog* unknown_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<Fault> faults_;
    std::map<uint16_t, std::vector<uint16_t>> error_replies_;
    // A long-running emulator keeps only the latest requests; their memory is reused.
    std::deque<Bytes> requests_;
    int32_t keep_alives_ = 0;
    int32_t piece_size_ = 0;
    // The user numbers of the live sessions, one bit each. A chassis file's slot owners are
    // users by number: the first session is user 1, and owns what the file gives user 1.
    uint16_t users_in_use_ = 0;
    int32_t controller_id_ = -1;
    std::optional<uint16_t> who_am_i_answer_;
    uint16_t owners_[32] = {};
    uint16_t super_users_ = 0; // a bit per user logged in as the super-user
    // Where each user (1..15) connects from: IPv4 address and TCP port.
    struct UserAddress {
        std::array<uint8_t, 4> address;
        uint16_t port;
    };
    UserAddress users_[16] = {};
    std::optional<uint16_t> hang_up_code_;
    std::vector<std::pair<uint16_t, uint16_t>> group_;
    // The group behaviour: its starts leave the ports' latency counters alone.
    bool inhibit_latency_reset_ = false;
    // What the simulated cards keep: the last record of each slot, port mask and code.
    std::map<std::tuple<uint16_t, uint16_t, uint16_t>, Bytes> card_store_;
    Bytes flash_; // wire form without its check word
    ControllerServices services_;
    MessageCardSim message_cards_;
    CardProcessSim card_processes_;
    CardSoftwareSim card_software_;
    LanCardSim lan_cards_{config_};
    ProcessorCardSim processor_cards_{config_};
    PosCardSim pos_cards_;
    ProcessorLanCardSim processor_lan_cards_;
    FibreCardSim fibre_cards_;
    AtmHdCardSim atm_hd_cards_;
    AtmHdLineSim atm_hd_lines_;
    StreamTrafficSim stream_traffic_{config_};
    Layer3DutSim layer3_dut_;
    IgmpMembershipsSim igmp_;
    DhcpServerSim dhcp_{config_};
};

class Tbx50Session {
public:
    // A session of a user connected from the IPv4 address and TCP port: the lowest user number
    // not taken, or 0 (no valid user session) when all fifteen are.
    explicit Tbx50Session(Tbx50State& state, std::array<uint8_t, 4> address = {},
                          uint16_t port = 0);
    // The connection has closed: the controller forgets the user, its slot reservations and its
    // super-user right, and the user number is free for the next connection.
    void End();

    // Takes received bytes; returns the bytes to send back now.
    Bytes Receive(const uint8_t* data, size_t length);
    // The replies held back by Hold faults, in order; the hold ends.
    Bytes ReleaseHeld();
    int32_t User() const { return user_; }
    // True once a request has asked this connection to close (HangUpOn).
    bool HungUp() const { return hung_up_; }

private:
    Bytes Handle(const Bytes& request);
    Bytes Answer(uint16_t code, const Bytes& request, const Bytes& data, bool& error);
    // Carries out the group run armed for the GPS clock when its time has come, at its own
    // instant, before the controller answers the next message.
    void RunDueGroupAction();
    // Runs the controller's port group as it stands.
    void RunGroup(Tbx50GroupRun run);
    // What the card of a slot answers for the ports of the mask.
    // A card message to the ports of a slot's mask, with the request's data version.
    Bytes AnswerCard(uint16_t slot, uint16_t mask, uint8_t version, uint16_t code,
                     const Bytes& data, bool& error);
    // The extended counters of the cards that take the message cards' structures carry the
    // address-resolution requests their port sent.
    void PutRequestCounter(const PortAddress& port, uint16_t slot, uint16_t code,
                           Bytes& answer) const;
    // A high-density ATM port's run, stop and counter clear are its traffic's; its runs send
    // what its VCs send (PaceAtmHdPorts).
    void FollowAtmHdRun(const PortAddress& port, uint16_t code);
    void PaceAtmHdPorts(const std::vector<Tbx50GroupMember>& members);
    void PaceAtmHdPort(const PortAddress& port);
    Bytes CardRecord(int32_t slot) const;
    Bytes ControllerRecord() const;
    Bytes UserRecord() const;
    Bytes FlashRecord() const;
    Bytes SharingRecord(int32_t slot) const;
    Bytes ApplyFault(uint16_t code, Bytes reply);

    Tbx50State& state_;
    int32_t user_;
    Bytes input_;
    std::map<uint16_t, Bytes> partial_; // payloads of requests still arriving, by identifier
    Bytes held_;
    Bytes reordered_;
    bool hung_up_ = false;
    // The card's own error code of the request being answered when the card refuses it (0: the
    // controller's refusal).
    uint16_t refusal_ = 0;
};

} // namespace chassis_sim
