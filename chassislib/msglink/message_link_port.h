// The link to a TBX-50 chassis: a LinkPort whose connected socket belongs to a message
// controller, so that every request travels as binary messages. It keeps the controller's data
// records (controller, user, flash and one card record per slot), the error list of the last
// error reply, the port map that discovery builds and the identifier counter of its requests.
#pragma once

#include "link/link_port.h"
#include "msglink/controller.h"
#include "msglink/message_reply.h"
#include "msglink/message_request.h"
#include "msglink/tbx50_records.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qvtbx {

// One entry of the port map: the address callers use and the chassis port behind it.
struct PortMapEntry {
    int32_t user_hub;
    int32_t user_slot;
    int32_t user_port;
    int32_t native_hub;
    int32_t native_slot;
    int32_t native_port;
};
static_assert(sizeof(PortMapEntry) == 24);

class MessageLinkPort final : public LinkPort {
public:
    static constexpr int32_t kUserSlotsPerHub = 20;

    // Connects as a TCP link does, then hands the connected socket to a message controller
    // (kind 1, named "cm") with the log mask of section "CM IO Logging", key "CMType" of the
    // settings file, and starts it with the link's time-outs in whole seconds.
    MessageLinkPort(LinkSession& session, const char* host, int32_t tcp_port, int32_t family,
                    int32_t type, int32_t protocol,
                    ControllerClock& clock = SteadyControllerClock());
    ~MessageLinkPort() override;

    // --- Requests ------------------------------------------------------------------------
    // Builds the request and posts its pieces; in a blocking call each piece waits for its
    // reply, collected into the link's receive buffer.
    int32_t SendBinaryData(uint16_t code, uint8_t data_version, const uint8_t* data, int32_t length,
                           uint32_t start_offset, uint32_t total, uint8_t kind, int32_t hub,
                           int32_t slot, int32_t port);
    // Checks the collected reply and copies its payload; the payload length or a negative code.
    int32_t ReceiveBinaryData(uint16_t code, uint8_t data_version, uint8_t* buffer, int32_t size,
                              uint8_t kind, int32_t hub, int32_t slot, int32_t port,
                              int32_t* payload_length);
    // The typed exchange: encodes the request record by code, sends it, and decodes the reply
    // payload by code into the reply record.
    int32_t SendMessage(uint16_t code, const void* request, int32_t request_length, void* reply,
                        int32_t reply_size, uint8_t kind, int32_t hub, int32_t slot, int32_t port);
    // The exchange without record conversion: the payload up to reply_size; its length.
    int32_t ControllerFunction(uint16_t code, uint8_t kind, int32_t hub, int32_t slot, int32_t port,
                               const void* data, int32_t length, void* reply, int32_t reply_size);
    // The same with a data version (a card's sub-address in the low nibble of the version
    // byte), which the reply must carry too.
    int32_t ExchangeMessage(uint16_t code, uint8_t data_version, uint8_t kind, int32_t hub,
                            int32_t slot, int32_t port, const void* data, int32_t length,
                            void* reply, int32_t reply_size);
    // Raw data to the controller (kind 2) or a card (kind 1); a reply with data gives -14.
    int32_t SendControllerData(uint16_t code, const void* data, int32_t length,
                               uint32_t start_offset, uint32_t total);
    int32_t SendCardData(uint16_t code, const void* data, int32_t length, uint32_t start_offset,
                         uint32_t total, int32_t hub, int32_t slot, int32_t port) override;

    // --- Overrides of the text link -------------------------------------------------------
    int32_t MapUserToNative(int32_t hub, int32_t slot, int32_t port, int32_t* native_hub,
                            int32_t* native_slot, int32_t* native_port) override;
    int32_t GetLinkStatus() override;
    int32_t IdentifyController() override;
    int32_t LogComment(const char* text) override;
    int32_t CommitPortSettings(int32_t hub, int32_t slot, int32_t port) override;
    int32_t GetMaxHubs() override { return 4; }
    int32_t GetMaxSlots() override { return kTbx50Slots; }
    int32_t GetMaxPorts() override { return 16; }
    int32_t GetNumHubs() override { return 1; }
    int32_t GetNumSlots(int32_t hub) override;
    int32_t GetNumPorts(int32_t hub, int32_t slot) override;
    int32_t GetPortCountOfType(int32_t hub, int32_t slot, int32_t model_code) override;
    int32_t SetKeepAliveInterval(int32_t seconds) override;
    int32_t ReadControllerInfo() override;
    int32_t DiscoverCards() override;
    int32_t GetSyncMode() override;
    int32_t GetCardHWVersionRecord(int32_t* record, int32_t hub, int32_t slot) override;
    int32_t LeaveRemoteMode() override;
    int32_t LookupCardType(int32_t model_code) override;
    char GetPortTypeLetterOfModel(int32_t model_code) override;
    int16_t GetProtocolKind() override { return 2; }
    int32_t SetIdleMax(uint32_t value) override;
    int32_t GetGPSDateTime(GpsTime* record) override;
    int32_t GetGPSStatus() override;
    int32_t SyncStart(int32_t action, int32_t gps_master_present, uint32_t timer_seconds) override;
    int32_t GPSSyncAction(int32_t action, const GpsTime* record) override;
    int32_t GetGPSTime(char* date, char* time) override;
    int32_t QueryControllerFlag() override;
    int32_t GetHubLEDs(int32_t hub, int32_t* words) override;
    int32_t GetLED(int32_t hub, int32_t slot, int32_t port) override;
    int32_t GroupGetLEDs(int32_t* words) override;
    int32_t SelectReceive(int32_t hub, int32_t slot, int32_t port) override;

    // --- Port groups and runs (msglink/message_link_groups.cpp) ----------------------------
    // Sends the current group to the controller once after each change: the group is cleared
    // (0x860D), then its members are listed slot by slot (0x8601).
    int32_t CommitGroup() override;
    // 0 clears (0x882A), 1 sets (0x8828) the group behaviour.
    int32_t SetGroupBehavior(int32_t behavior) override;
    // action 0 stop, 1 step, 2 start the current group, or in synchronised mode (3) the
    // armed slaves.
    int32_t GroupRun(int32_t action) override;
    int32_t GroupRunFixedTime(uint32_t seconds) override;
    // Hub groups are a text-link notion: -5.
    int32_t GroupStart(int32_t hub) override;
    int32_t GroupStep(int32_t hub) override;
    int32_t GroupStop(int32_t hub) override;
    // One message to every port of the current group, built by the card of its first member
    // once every slot of the group has a usable card.
    int32_t GroupSetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                              void* data, int32_t size) override;
    int32_t GroupSetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                            void* data) override;
    // Starts (2), steps (1) or stops (0) one port through its card.
    int32_t Run(int32_t action, int32_t hub, int32_t slot, int32_t port) override;
    // The destinations of a group message: one per slot with members (hub, slot order), with
    // the mask of its member ports.
    std::vector<MessageAddress> GroupAddresses();

    // --- Ports as callers number them, and port reads (msglink/message_link_ports.cpp) ---
    // The version (0x9014) and hardware information (0x99A5) structures come from the card
    // record; every other iType from the card.
    int32_t GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                         int32_t size, int32_t hub, int32_t slot, int32_t port) override;
    int32_t GetEnhancedStatus(uint32_t* word, int32_t hub, int32_t slot, int32_t port) override;
    // The MII registers as the card's typed structures (ETHMII).
    int32_t FindMIIAddress(int32_t* address, uint16_t* control, int32_t hub, int32_t slot,
                           int32_t port) override;
    int32_t WriteMII(int32_t address, int32_t reg, int32_t value, int32_t hub, int32_t slot,
                     int32_t port) override;
    int32_t ReadMII(int32_t address, int32_t reg, uint16_t* value, int32_t hub, int32_t slot,
                    int32_t port) override;
    // Transmit selection is a text-link notion: -1001.
    int32_t SelectTransmit(int32_t mode, int32_t hub, int32_t slot, int32_t port) override;
    int32_t SelectTransmitPort(int32_t number, int32_t mode) override;
    // The version the card reported, else the version word of its card record.
    int32_t GetCardFWVersionRecord(int32_t* record, int32_t hub, int32_t slot,
                                   int32_t unused) override;
    // A controller of binary messages takes no raw text: 0, nothing is sent.
    int32_t SendString(const char* text, const char* terminator) override;
    // The model code behind user port 0 of every user hub 0-3 and slot 0-19.
    int32_t GetCardModels(int32_t* models) override;
    // The port type letter behind every user hub 0-3, slot 0-19, port 0-3.
    int32_t GetHubSlotPorts(char* letters) override;

    // --- Services of the TBX-50 controller ------------------------------------------------
    int32_t MapNativeToUser(int32_t hub, int32_t slot, int32_t port, int32_t* user_hub,
                            int32_t* user_slot, int32_t* user_port) override;
    bool UsesNativeNumbering() const override { return false; }
    // 2 free, 1 this user's, 0 another user's; or a negative code.
    int32_t GetSlotOwnership(int32_t hub, int32_t slot) override;
    int32_t ReserveSlot(int32_t hub, int32_t slot) override;
    int32_t ReleaseSlot(int32_t hub, int32_t slot) override;
    int32_t RebootSlot(int32_t hub, int32_t slot) override;
    // The slot's sharing entries (at most 4, 4 bytes each) into info; their count.
    int32_t GetSlotSharingInfo(void* info, int32_t hub, int32_t slot, int32_t port) override;
    // The owner of the slot: its IPv4 address, port and host name (SlotUserInfo); 0.
    int32_t GetSlotUserInfo(int32_t hub, int32_t slot, void* info) override;
    // Copies a data record (0x8004..0x8006: 260 bytes, 0x8007: the slot's 256 bytes).
    int32_t GetLibData(uint16_t type, void* buffer, int32_t size, int32_t slot);
    int32_t GetFlashData(void* buffer) const;
    int32_t GetSuperUserPassword(void* buffer) const;
    int32_t WriteFlashData(const uint8_t* host_record);
    int32_t LoginSuperUser(const uint8_t* password);
    int32_t LogoutSuperUser();
    int32_t EnableLogin();
    int32_t DisableLogin();
    // 8-byte reply: 32-bit value, 16-bit value, 16-bit user number.
    int32_t WhoAmI(void* buffer);
    // On a lost link (-26, -27, -28) the caller removes the link that served the request.
    int32_t RebootChassis();
    int32_t GetAllLastErrors(void* buffer) override;
    int32_t GetLastErrorEntry(void* buffer) override;
    // 1 when this user is the super-user, else 0; or a negative code.
    int32_t RefreshControllerInfo();
    int32_t IsSuperUser() override { return RefreshControllerInfo(); }
    int32_t GetControllerTypeWord() const;
    // The card model code of the slot's card (0 when the card table has none) and its model
    // name (at most 39 characters).
    int32_t GetCardModel(char* model_name, int32_t hub, int32_t slot, int32_t port) override;
    int32_t GetCardModelName(int32_t hub, int32_t slot, int32_t port, char* name) override;
    // The structures answered from the card record (0x9014, 0x99A5); -13 for any other iType.
    int32_t GetCardRecordStructure(int32_t itype, int32_t hub, int32_t slot, void* record,
                                   int32_t size) const;

    // --- Non-blocking calls and error reports (msglink/message_link_errors.cpp) ----------
    // Takes one reply of a message that went without waiting out of the receive queue. 0 when
    // none is there (it can no longer come: the controller was flushed), 1 for a reply without
    // error, 2 for a failed or error reply: the message then carries its error code, the link's
    // error list the reply's errors, and the error callback has been told.
    static constexpr int32_t kNoReply = 0;
    static constexpr int32_t kCleanReply = 1;
    static constexpr int32_t kErrorReply = 2;
    int32_t TakeOutstandingReply(OutstandingMessage& message, const ErrorRecord& record);
    // Collects the pending replies, then moves up to 100 queued records into the report; their
    // count.
    int32_t ReportError(void* report) override;
    // Describes the oldest queued record and leaves it queued: 1, or 0 when there is none.
    int32_t ReportFirstError(void* entry) override;

    // --- NTP, network configuration, IP forwarding and debug console -------------------
    // (msglink/controller_services.cpp)
    // An NTP request without a reply record: sub-command and value.
    int32_t NtpSet(uint16_t sub_command, uint32_t value);
    int32_t NtpGetClientMode(int32_t* mode);
    int32_t NtpGetFom(uint32_t* figures);
    int32_t NtpGetPeerList(void* list);
    // The client status (peer null) or a peer's status text: its line count, or with records the
    // number of 200-byte name and value records filled (at most count).
    int32_t NtpStatus(const uint8_t* peer, void* records, int32_t count);
    int32_t NtpEnterMode();
    int32_t NtpExitMode();
    int32_t SaveControllerConfiguration();
    // 0x880D netmask, 0x880E gateway: the 4 address bytes.
    int32_t SetControllerAddress(uint16_t code, const uint8_t* address);
    // Gives a card port the address of a dotted text (-2 unless it has three dots).
    int32_t IPForwardLinkByAddress(const char* address, int32_t hub, int32_t slot, int32_t port);
    // Forwards the controller's IP traffic for the caller's address, netmask and gateway (12
    // bytes) to the slot's card.
    int32_t IPForwardLink(const uint8_t* record, int32_t hub, int32_t slot) override;
    int32_t IPForwardUnLink(int32_t hub, int32_t slot) override;
    // Sends the text to the card's debug console and prints its replies to standard output.
    int32_t DebugConsole(const char* text, int32_t hub, int32_t slot, int32_t port);

    // --- State ---------------------------------------------------------------------------
    Controller* MessageController() const { return controller_.get(); }
    bool ControllerDataKnown() const { return controller_data_known_; }
    bool MapBuilt() const { return map_built_; }
    const std::vector<PortMapEntry>& PortMap() const { return port_map_; }
    const uint8_t* ControllerRecord() const { return controller_record_.data(); }
    const uint8_t* UserRecord() const { return user_record_.data(); }
    const uint8_t* FlashRecord() const { return flash_record_.data(); }
    // The slot's card record, or null.
    const uint8_t* CardRecordOf(int32_t slot) const;
    const ErrorList& Errors() const { return errors_; }
    uint16_t CurrentMessageId() const { return message_id_; }

    // --- The non-blocking bracket of a command (the link's and the cards') ---------------
    // Before a command: collects the replies still outstanding when the command must wait.
    static void CollectWhenMustWait(LinkSession& session);
    // False when the current call's command goes without waiting for its reply.
    static bool AwaitsReply(LinkSession& session);
    // -42 when an error from earlier non-blocking commands is pending, else the result.
    static int32_t PendingErrorOr(LinkSession& session, int32_t result);

private:
    // Enters a reply piece of a blocking command in the call's error record: a failed request
    // marks its message with -28 (the result), else the message takes the piece's error code.
    int32_t RecordReplyPiece(const ControllerMessage& piece);
    int32_t PostMessage(const std::vector<uint8_t>& piece);
    int32_t CollectReply();
    int32_t PieceSize(uint8_t kind, int32_t slot) const;
    // Encodes the request by code into out; -5 for a missing record.
    int32_t EncodeRequest(uint16_t code, const void* request, int32_t length,
                          std::vector<uint8_t>& out) const;
    int32_t DecodeReply(uint16_t code, const uint8_t* payload, int32_t length, void* reply,
                        int32_t reply_size);
    int32_t Exchange(uint16_t code, const void* request = nullptr, int32_t request_length = 0,
                     void* reply = nullptr, int32_t reply_size = 0) {
        return SendMessage(code, request, request_length, reply, reply_size, kRouteController, 0, 0,
                           0);
    }
    int32_t SendRaw(uint16_t code, uint8_t kind, const void* data, int32_t length,
                    uint32_t start_offset, uint32_t total, int32_t hub, int32_t slot, int32_t port);
    bool SlotPresent(int32_t hub, int32_t slot) const;
    int32_t UserNumber();
    // The slot's ownership when this user may change it (1 or 2); -17 for another user's slot
    // or an absent one.
    int32_t OwnershipForChange(int32_t hub, int32_t slot);
    int32_t EnterCard(int32_t slot);
    int32_t BuildPortMap();
    void LogMessage(int32_t log_class, const uint8_t* bytes, int32_t length);

    std::unique_ptr<Controller> controller_;
    HostRecord controller_record_{};
    HostRecord user_record_{};
    HostRecord flash_record_{};
    bool flash_record_read_ = false;
    std::array<std::unique_ptr<CardDataRecord>, kTbx50Slots> card_records_;
    bool controller_data_known_ = false;
    ErrorList errors_{};
    uint16_t message_id_ = 0;
    std::optional<std::string> pending_comment_;
    std::vector<PortMapEntry> port_map_;
    bool map_built_ = false;
    int32_t last_request_length_ = 0;
    ReplyBuffer reply_buffer_;
    bool debug_console_fresh_ = true;
    // Sends a GPS text (0x860A) and copies the reply text, cut at its first CR, into `text`.
    int32_t GpsText(const char* request, char* text, int32_t size);
    // The port's enhanced status word (0x0620 to the card).
    int32_t PortStatusWord(int32_t hub, int32_t slot, int32_t port, uint32_t* word);
};

} // namespace qvtbx
