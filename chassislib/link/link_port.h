// One open link from the library to one chassis controller over the text command protocol. The
// link table creates it, keeps it in a row until the link is closed, and every exported call
// reaches the controller through it. It owns its transport, its cards, its port set and current
// group, its command log, two 1,024,000-byte I/O buffers, its time-outs, the version texts read
// at log-in and, on a TCP link, a keep-alive thread.
#pragma once

#include "base/error_record.h"
#include "cards/card_table.h"
#include "link/link_session.h"
#include "link/port_group.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Argument record of the variable-field commands (api/port_exports.h).
struct HTVfdArgs;
struct HTLatencyTestArgs;

namespace qvtbx {

class SocketTransport;
class ClientSocketTransport;
class RS232;
class StructureDefaults;
class StreamEthernetCardDriver;

// Command classes of the text protocol: the prefix each sends and whether a reply is read.
enum CommandClass : int32_t {
    kClassChecked = 1,          // "AH ", reply read
    kClassUnchecked = 2,        // "AL ", reply read
    kClassCheckedNoReply = 3,   // "AH ", no reply
    kClassUncheckedNoReply = 4, // "AL ", no reply
    kClassTimedAM = 5,          // "AM " (timed commands only)
    kClassTimedAN = 6,          // "AN " (timed commands only)
};

// Text classes of the command log.
enum LogClass : int32_t { kLogReceived = 0, kLogSent = 1, kLogComment = 2, kLogVersion = 3 };

// The hardware version texts by which the chassis controllers name their chassis model.
inline constexpr char kTbx40ModelText[] = "TBX-40CC";
inline constexpr char kTbx50ModelText[] = "TBX-50CC";

inline constexpr int32_t kIoBufferSize = 1024000;
inline constexpr char kPrompt[] = ">>";
// What a controller in local operation answers to anything but "sr" and "st".
inline constexpr char kLocalBanner[] =
    "\r\nInvalid Command -- Only the following are supported:\r\n sr - change to remote "
    "operation\r\n st - self test\r\n\r\n";

inline constexpr char kLibraryTitle[] = "Tarnbox Programming Library";
inline constexpr char kLibraryVersion[] = "3.51-1";

// True on a keep-alive thread while it queries its controller under the API lock.
bool InKeepAliveQuery();

// Milliseconds to carry that many characters at the baud rate, ten bits a character.
int32_t TransferTimeMs(int32_t characters, int32_t baud);

class LinkPort {
public:
    static constexpr int32_t kKindSerial = 1, kKindTcp = 2;
    // Where the link stands with finding its cards (GetDiscoveryState).
    static constexpr int32_t kDiscoveryNone = 0, kDiscoveryDone = 2, kDiscoveryRunning = 3;

    // A TCP link of the session: creates the transport, which connects at once; reads the
    // settings and starts the keep-alive thread when the connection stands. The caller checks
    // GetTransportStatus.
    LinkPort(LinkSession& session, const char* host, int32_t tcp_port, int32_t family, int32_t type,
             int32_t protocol);
    // A serial link of the session on the 0-based COM port index at the baud rate; no
    // keep-alive thread. The caller checks GetTransportStatus.
    LinkPort(LinkSession& session, int32_t com_port, int32_t baud);
    virtual ~LinkPort();
    LinkPort(const LinkPort&) = delete;
    LinkPort& operator=(const LinkPort&) = delete;

    // --- Virtual operations that the TBX-50 link replaces -------------------------------
    virtual int32_t MapUserToNative(int32_t hub, int32_t slot, int32_t port, int32_t* native_hub,
                                    int32_t* native_slot, int32_t* native_port);
    // The status query of the keep-alive: 32000 on a TCP link, 0 when the controller is silent.
    virtual int32_t GetLinkStatus();
    virtual int32_t IdentifyController();
    // The LED words of the hub's slots, each cut to its low 10 bits.
    virtual int32_t GetHubLEDs(int32_t hub, int32_t* words);
    virtual int32_t LogComment(const char* text);
    virtual int32_t WriteLog(int32_t log_class, const char* text);
    // 1 when the link's user holds the controller's super-user right, else 0 (always on a text
    // link), or a negative code.
    virtual int32_t IsSuperUser() { return 0; }
    virtual int32_t CommitPortSettings(int32_t hub, int32_t slot, int32_t port);
    virtual int32_t GetMaxHubs() { return 4; }
    virtual int32_t GetMaxSlots() { return 20; }
    virtual int32_t GetMaxPorts() { return 4; }
    virtual int32_t GetNumHubs();
    virtual int32_t GetNumSlots(int32_t hub);
    virtual int32_t GetNumPorts(int32_t hub, int32_t slot);
    virtual int32_t GetPortCountOfType(int32_t hub, int32_t slot, int32_t model_code);
    virtual int32_t SetKeepAliveInterval(int32_t seconds);
    virtual int32_t ReadControllerInfo() { return 0; }
    virtual int32_t DiscoverCards();
    virtual int32_t GetSyncMode();
    virtual int32_t GetCardHWVersionRecord(int32_t* record, int32_t hub, int32_t slot);
    virtual int32_t SetReservationMode(int32_t mode);
    virtual int32_t LeaveRemoteMode();
    virtual int32_t LookupCardType(int32_t model_code);
    virtual char GetPortTypeLetterOfModel(int32_t model_code);
    virtual int16_t GetProtocolKind() { return 1; }

    // --- Settings and state ------------------------------------------------------------
    int32_t GetLinkKind() const { return kind_; }
    const char* GetHostName() const { return host_name_.data(); }
    int32_t GetComPortIndex() const { return com_port_; }
    int32_t GetTransmitTimeout() const { return transmit_timeout_; }
    int32_t GetReceiveTimeout() const { return receive_timeout_; }
    void SetTransmitTimeout(int32_t milliseconds) { transmit_timeout_ = milliseconds; }
    void SetReceiveTimeout(int32_t milliseconds) { receive_timeout_ = milliseconds; }
    // 0 means no limit; sets both time-outs.
    int32_t SetTimeouts(int32_t milliseconds);
    int32_t ScaleTimeouts(int32_t baud);
    int32_t GetKeepAliveInterval();
    int32_t SetPortMappingMode(int32_t mode);
    int32_t GetPortMappingMode() const { return port_mapping_mode_; }
    int32_t SetCommandMode(int32_t mode);
    int32_t GetCommandCheckMode() const { return command_check_mode_; }
    void SetCommandCheckMode(int32_t mode) { command_check_mode_ = mode; }
    int32_t GetReservationMode() const { return reservation_mode_; }
    int32_t GetController() const { return controller_model_; }
    int32_t GetProductFamily() const { return product_family_; }
    int32_t GetSyncCapability() const { return sync_capability_; }
    int32_t GetMultiUserCapability() const { return multi_user_; }
    int32_t GetDiscoveryState() const { return discovery_state_; }
    int32_t CardsIdentified() const { return cards_identified_; }
    bool IsLoggedIn() const { return logged_in_ != 0; }
    bool IsRemote() const { return remote_ != 0; }
    int32_t GetLastError() const { return last_error_; }
    const char* GetHardwareVersion() const { return hardware_version_.data(); }
    const char* GetFirmwareVersion() const { return firmware_version_.data(); }
    const char* GetFlashVersion() const { return flash_version_.data(); }
    const char* GetSerialNumber() const { return serial_number_.data(); }
    // Characters 5 to 7 of an 8-character firmware text as a decimal number; 0 otherwise.
    int32_t GetFirmwareNumber() const;
    // 0 when logged in and remote, -4 in local operation, -2 when not logged in.
    int32_t RemoteState() const;
    // The readiness step before a command: RemoteState, and when the link is ready, what arrived
    // unread on a serial line is dropped so that the next reply read is the next command's own.
    int32_t CheckRemote();
    CardTable& Cards() { return card_table_; }
    // The session that made the link.
    LinkSession& Session() const { return session_; }
    PortGroup* PortSet() { return port_set_.get(); }
    PortGroup* CurrentGroup() { return current_group_.get(); }

    // --- Buffers -------------------------------------------------------------------------
    // which 1: the reply buffer, 0: the send buffer. Lends the embedded buffer when it is free
    // and large enough, else allocates length + 50 bytes; null when that fails.
    char* GetIoBuffer(int32_t length, int32_t which, int32_t* embedded);
    void ReleaseIoBuffer(char* buffer, int32_t which, int32_t embedded);
    static int32_t GetWorkBufferSize(int32_t n);
    const char* ReplyText() const { return reply_; }

    // --- Transport -----------------------------------------------------------------------
    int32_t GetTransportStatus() const;
    int32_t GetBaud() const;
    int32_t EnableBackgroundProcessing(int32_t on);
    int32_t ClearPendingOutput();
    int32_t PendingOutput();
    // Waits on the transport until its pending output has gone, at most the link's transmit
    // time-out (a line held off by flow control): 0, or the transport's time-out code.
    int32_t WaitForPendingOutput();
    // Serial link (link/serial_link.cpp): drops what arrived unread (-30 on other links, which
    // callers ignore); idle wait on the transport; XON/XOFF (-1 asks); a new line rate.
    int32_t ClearUnreadInput();
    void IdleWait(int32_t milliseconds);
    int32_t XonXoff(int32_t flag);
    int32_t SetLineRate(int32_t baud);
    // Characters moved by the transport's last operation.
    int32_t LastTransferCount() const;
    // Reads and drops characters, each read allowed quiet_ms, until one finds none (1) or the
    // limit passes while characters keep coming (0).
    int32_t WaitQuiet(int32_t quiet_ms, int32_t limit_ms);
    // The state the legacy single-port controller commands keep in the link.
    struct LegacyState {
        uint32_t loopback_bits = 0;
        uint32_t counter_a_mask = 0xFFFFFFFF;
        uint32_t counter_b_mask = 0xFFFFFFFF;
        uint32_t capture_errors = 0;
        std::array<int32_t, 6> capture_time{};
    };
    LegacyState& Legacy() { return legacy_; }
    int32_t GetCommandMode() const { return command_mode_; }
    // One character with the time-out, logged as input; the transport's time-out code.
    int32_t ReceiveChar(int32_t timeout_ms);
    char* MutableReply() { return reply_; }
    void ClearLastError() { last_error_ = 0; }
    void SetRemote(bool remote) { remote_ = remote ? 1 : 0; }

    // --- Text protocol -------------------------------------------------------------------
    int32_t SendText(const char* text, int32_t length, int32_t timeout_ms, const char* second);
    int32_t ReceiveText(char* buffer, int32_t size, int32_t timeout_ms, const char* terminator);
    int32_t SendLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int32_t SendLineTimed(int32_t send_timeout, int32_t reply_timeout, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    int32_t SendCommand(int32_t command_class, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    int32_t SendCommandTimed(int32_t command_class, int32_t send_timeout, int32_t reply_timeout,
                             const char* format, ...) __attribute__((format(printf, 5, 6)));
    // Sends the text as it stands; with a terminator reads the reply into the link's own
    // 1023-character buffer.
    virtual int32_t SendString(const char* text, const char* terminator);
    // Sends the text as it stands; with a terminator reads the reply into the caller's buffer
    // and returns the number of characters received.
    int32_t SendAndReceive(const char* text, char* buffer, int32_t size, const char* terminator);
    virtual int32_t SetIdleMax(uint32_t value);
    // --- Layer-3 services (link/layer3_link_services.cpp) --------------------------------
    void SetLastError(int32_t code) { last_error_ = code; }
    // Polls the port's enhanced status (or the group cells' status words) up to six times
    // 500 ms apart for bit 0x2000: 0, -34 when it never comes, or the code of a failed read.
    int32_t WaitForPortReady(int32_t hub, int32_t slot, int32_t port);
    int32_t WaitForGroupReady();
    // BK_WAIT_FOR_EVENT and BK_RESOLVE_ARPS, carried out by the link itself.
    int32_t WaitForEvent(void* record, int32_t hub, int32_t slot, int32_t port);
    int32_t ResolveArps(void* record, int32_t hub, int32_t slot, int32_t port);
    // --- End of layer-3 services ----------------------------------------------------------
    // The first 8-character value of a reply, read in base 16 or 10; 0 when there is none.
    static uint32_t ParseReplyNumber(const char* text, int32_t base);
    // "%X %X %X" of a port address.
    static std::string FormatHubSlotPort(int32_t hub, int32_t slot, int32_t port);

    // --- Log-in and log-out --------------------------------------------------------------
    int32_t Connect(const char* version_reply, int32_t no_login, int32_t single_try);
    int32_t SetProductFamily();
    int32_t Disconnect();
    void ForgetLogin();

    // --- Command log ---------------------------------------------------------------------
    int32_t SetCommandLog(int32_t flags, const char* file_name);
    int32_t GetCommandLogFlags() const { return log_flags_; }
    const char* GetCommandLogFile() const { return log_file_.data(); }
    int32_t LogLibraryVersion();
    int32_t SetCommandWindow(int32_t window, int32_t message);
    int32_t IsLogClassEnabled(int32_t log_class) const;

    // --- Cards and settings --------------------------------------------------------------
    // The structure defaults reader of the link, bound to "toolvane.dft" when it was created.
    StructureDefaults& Defaults() { return *defaults_; }
    // Makes the file the link's structure defaults file: 0, -5 for a null name, -36 when it is
    // found neither as given nor in the system directory.
    int32_t SetDefaultsFile(const char* file_name);
    int32_t CreatePortGroups();
    // The steps of card discovery.
    int32_t IdentifyReservedSlots();
    // Has every card commit the settings it holds back, port by port; the first negative code.
    int32_t CommitPendingSettings();
    int32_t GetHWVersion(uint8_t* record, int32_t hub, int32_t slot, int32_t port);
    // The card's version words from "VER": 1 word for card types 1 and 3 (ports whose property
    // word has bit 0x100), 3 for type 4; the count, or -17, -13, -7 or the command's code.
    int32_t GetCardVersion(uint32_t* words, int32_t hub, int32_t slot, int32_t port);
    // Writes a 108-byte host stream definition as the 104-byte big-endian wire record of the
    // stream protocol selector (0 to 4); 104, or 0 with nothing written for another record
    // length or selector. Reads no state of the link.
    static int32_t EncodeStructure(uint8_t* destination, const void* record, int32_t record_length,
                                   uint32_t selector);

    // --- Keep-alive ----------------------------------------------------------------------
    int32_t StopKeepAlive();

    // --- Port groups, slot reservation and structure transfer -----------------------------
    // Each group operation first checks the link is logged in and remote (-2, -4).
    int32_t ClearGroup();
    int32_t SetGroupByCardType(int32_t count, const int32_t* flags);
    int32_t StartSetGroup();
    int32_t EndSetGroup();
    // 0; -17 not in the port set, -13 a passive port, -18 refused by the cell rule.
    int32_t AddToGroup(int32_t hub, int32_t slot, int32_t port);
    int32_t RemoveFromGroup(int32_t hub, int32_t slot, int32_t port);
    int32_t RemovePortIdFromGroup(int32_t number);
    int32_t IsPortIdInGroup(int32_t number);
    int32_t IsPortInGroup(int32_t hub, int32_t slot, int32_t port);
    int32_t GetGroupCount();
    // Clears the group committed flag: the controller's copy of the group is out of date.
    void MarkGroupChanged() { group_committed_ = 0; }
    int32_t IsGroupCommitted() const { return group_committed_; }
    // Raised only while a group structure call drives the first member's card.
    int32_t IsGroupCall() const { return group_call_; }

    // Slot services of a multi-user controller.
    virtual int32_t ReserveSlot(int32_t hub, int32_t slot);
    virtual int32_t ReleaseSlot(int32_t hub, int32_t slot);
    virtual int32_t GetSlotOwnership(int32_t hub, int32_t slot);
    // Card, slot and port information of a shared chassis (link/slot_services.cpp).
    // The text link has no slot reboot (-30) and no sharing or user information (-1001).
    virtual int32_t RebootSlot(int32_t hub, int32_t slot);
    virtual int32_t GetSlotSharingInfo(void* info, int32_t hub, int32_t slot, int32_t port);
    virtual int32_t GetSlotUserInfo(int32_t hub, int32_t slot, void* info);
    // IP forwarding of the controller to a card (record: IPv4 address, netmask, gateway); the
    // text link has none (-1001).
    virtual int32_t IPForwardLink(const uint8_t* record, int32_t hub, int32_t slot);
    virtual int32_t IPForwardUnLink(int32_t hub, int32_t slot);
    // The reverse of MapUserToNative; the text link's numbers are the caller's.
    virtual int32_t MapNativeToUser(int32_t hub, int32_t slot, int32_t port, int32_t* user_hub,
                                    int32_t* user_slot, int32_t* user_port);
    // True when the link's port numbers are the caller's, false when the link maps them.
    virtual bool UsesNativeNumbering() const { return true; }
    // Display name of the port's card model into the buffer (25 bytes); the model code.
    virtual int32_t GetCardModel(char* name, int32_t hub, int32_t slot, int32_t port);
    // CM_ constant name of the port's card model (at most 39 characters): 0, or -13.
    virtual int32_t GetCardModelName(int32_t hub, int32_t slot, int32_t port, char* name);
    // Port lookups of the port information table: -11 before discovery is done, -1 while the
    // cards are not identified.
    int32_t PortType(int32_t hub, int32_t slot, int32_t port);
    // 0 with the letter; -17 when it is N.
    int32_t PortTypeChar(char* letter, int32_t hub, int32_t slot, int32_t port);
    // Property word 0 into *word; answers the port type.
    int32_t PortProperty(uint32_t* word, int32_t hub, int32_t slot, int32_t port);
    // Property words from index 0, at most count and at most the words kept per port
    // (GetProtocolKind); answers how many were written.
    int32_t PortProperties(uint32_t* words, int32_t count, int32_t hub, int32_t slot, int32_t port);
    // 1 when the attribute's bit is set: 1 to 32 name bits 0 to 31 of word 0, 33 to 64 bits 0
    // to 31 of word 1; every other number names no bit and answers 0.
    int32_t PortAttribute(int32_t attribute, int32_t hub, int32_t slot, int32_t port);
    // The port type letter of every hub 0-3, slot 0-19, port 0-3 at hub*80 + slot*4 + port.
    virtual int32_t GetHubSlotPorts(char* letters);
    // The card's version records (-5 without a card).
    virtual int32_t GetCardFWVersionRecord(int32_t* record, int32_t hub, int32_t slot,
                                           int32_t unused);
    int32_t GetCardStandardFWVersionRecord(uint8_t* record, int32_t hub, int32_t slot);

    // Typed structures routed to the card of hub and slot; each call remembers its hub, slot
    // and port as the link's current ones (-1 each before the first).
    const std::array<int32_t, 3>& CurrentPortAddress() const { return current_port_; }
    void RememberCurrentPort(int32_t hub, int32_t slot, int32_t port) {
        current_port_ = {hub, slot, port};
    }
    int32_t SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                         int32_t size, int32_t hub, int32_t slot, int32_t port);
    virtual int32_t GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                 void* data, int32_t size, int32_t hub, int32_t slot, int32_t port);
    int32_t SetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                       int32_t hub, int32_t slot, int32_t port);
    int32_t GetStructureSize(int32_t hub, int32_t slot, int32_t port, int32_t iType1,
                             int32_t iType2, int32_t iType3, int32_t iType4);
    virtual int32_t DefaultStructure(int32_t iType, void* data, int32_t size, int32_t hub,
                                     int32_t slot, int32_t port);
    virtual int32_t GroupSetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                      int32_t iType4, void* data, int32_t size);
    virtual int32_t GroupSetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                    void* data);

    // Text structure transfer ("EDL" downloads, "EUL" uploads).
    // log_data, when given, holds `length` bytes that the command log shows in place of the
    // data (a copy whose secrets are masked).
    int32_t DownloadStructure(int32_t hub, int32_t slot, int32_t port, int32_t code, int32_t mode,
                              const void* data, int32_t length, const void* log_data = nullptr);
    int32_t SendStructureData(int32_t code, int32_t mode, const void* data, int32_t length,
                              int32_t hub, int32_t slot, int32_t port);
    int32_t DownloadWords(int32_t hub, int32_t slot, int32_t port, int32_t code, int32_t mode,
                          const uint32_t* values, int32_t count);
    int32_t UploadStructure(int32_t hub, int32_t slot, int32_t port, int32_t iType, int32_t arg1,
                            int32_t arg2, int32_t arg3, void* record, int32_t size);
    // Bytes decoded into the destination (of `capacity` bytes), 0 on any fault.
    static int32_t DecodeHexRecord(const char* text, uint8_t* destination, int32_t capacity,
                                   int32_t expected_length);
    static int32_t MapITypeToTextCode(int32_t iType, int32_t arg1, int32_t arg2, int32_t arg3);
    static int32_t MultiLayerTextCode(int32_t iType);

    // --- Per-port text commands (link/port_commands.cpp, link/port_gaps.cpp) ------------------
    // Each addresses the native hub, slot and port of the link; 0 or a negative result code.
    // The card type of the port for the per-port commands (0 when there is no such port).
    int32_t PortCardType(int32_t hub, int32_t slot, int32_t port);
    // 1 when the card of the port carries out the HT per-port commands itself, 0 when the text
    // commands serve it; -11 before discovery, -2 or -4 when the controller is not usable.
    int32_t UsesStructurePath(int32_t hub, int32_t slot, int32_t port);
    // Hands one HT per-port command to the card: the card's answer, -17 without a card, -25
    // for a card that failed to initialise.
    int32_t DispatchToCard(int32_t hub, int32_t slot, int32_t port, int32_t code, void* first,
                           void* second, void* third);
    int32_t ClearPort(int32_t hub, int32_t slot, int32_t port);
    int32_t GetCounters(uint32_t* record, int32_t hub, int32_t slot, int32_t port);
    int32_t GetEnhancedCounters(uint32_t* record, int32_t hub, int32_t slot, int32_t port);
    virtual int32_t GetEnhancedStatus(uint32_t* word, int32_t hub, int32_t slot, int32_t port);
    int32_t SetRandomData(int32_t flag, int32_t hub, int32_t slot, int32_t port);
    int32_t FillPattern(int32_t size, const int32_t* pattern, int32_t hub, int32_t slot,
                        int32_t port);
    int32_t ModifyFillPattern(int32_t offset, int32_t count, const int32_t* values, int32_t hub,
                              int32_t slot, int32_t port);
    int32_t Gap(int32_t gap, int32_t hub, int32_t slot, int32_t port);
    int32_t GapAndScale(int32_t gap, int32_t unit, int32_t hub, int32_t slot, int32_t port);
    int32_t GapScaleAndMode(int32_t gap, int32_t unit, int32_t mode, int32_t hub, int32_t slot,
                            int32_t port);
    int32_t BurstGap(int32_t gap, int32_t hub, int32_t slot, int32_t port);
    int32_t BurstGapAndScale(int32_t gap, int32_t unit, int32_t hub, int32_t slot, int32_t port);
    int32_t TransmitMode(int32_t mode, int32_t hub, int32_t slot, int32_t port);
    int32_t Burst(int32_t count, int32_t hub, int32_t slot, int32_t port);
    int32_t BurstCount(int32_t count, int32_t hub, int32_t slot, int32_t port);
    int32_t MultiBurstCount(int32_t count, int32_t hub, int32_t slot, int32_t port);
    int32_t Align(int32_t bits, int32_t hub, int32_t slot, int32_t port);
    int32_t CRC(int32_t mode, int32_t hub, int32_t slot, int32_t port);
    int32_t Dribble(int32_t bits, int32_t hub, int32_t slot, int32_t port);
    int32_t Symbol(int32_t flag, int32_t hub, int32_t slot, int32_t port);
    int32_t CollisionBackoffAggr(int32_t value, int32_t hub, int32_t slot, int32_t port);
    int32_t DataLength(int32_t length, int32_t hub, int32_t slot, int32_t port);
    virtual int32_t Run(int32_t action, int32_t hub, int32_t slot, int32_t port);
    int32_t SetSeparateHubCommandsMode(int32_t mode);
    int32_t GetSeparateHubCommandsMode() const { return separate_hub_commands_; }
    // mode 0 full, 1 half duplex.
    int32_t DuplexMode(int32_t mode, int32_t hub, int32_t slot, int32_t port);
    int32_t SetSpeed(int32_t speed, int32_t hub, int32_t slot, int32_t port);
    // The port's MII address and control word; the card keeps both.
    virtual int32_t FindMIIAddress(int32_t* address, uint16_t* control, int32_t hub, int32_t slot,
                                   int32_t port);
    virtual int32_t WriteMII(int32_t address, int32_t reg, int32_t value, int32_t hub, int32_t slot,
                             int32_t port);
    virtual int32_t ReadMII(int32_t address, int32_t reg, uint16_t* value, int32_t hub,
                            int32_t slot, int32_t port);
    // Port speed and readiness (link/port_speed.cpp). The record is an ETHLink.
    int32_t ConfigurePortSpeed(void* record, int32_t hub, int32_t slot, int32_t port);
    int32_t ValidatePortSpeedConfig(void* record, int32_t report, int32_t hub, int32_t slot,
                                    int32_t port);
    int32_t GetPortSpeedConfig(int32_t* speed, int32_t* duplex, int32_t hub, int32_t slot,
                               int32_t port);
    // Record: offset, duration, count, mode (the text path uses count and mode).
    int32_t Collision(const uint32_t* record, int32_t hub, int32_t slot, int32_t port);
    // mode 0 transmit off, 1 transmit, 2 transmit and receive (passive ports: hub commands).
    virtual int32_t SelectTransmit(int32_t mode, int32_t hub, int32_t slot, int32_t port);
    // Legacy port number 1 to 2048: hub (n-1)/40, slot ((n-1)/2) mod 20, port (n-1) mod 2.
    virtual int32_t SelectTransmitPort(int32_t number, int32_t mode);
    // Six address bytes into six words: 1, 0 when the reply has fewer fields, -7.
    int32_t GetBuiltInAddress(int32_t* record, int32_t hub, int32_t slot, int32_t port);
    // Word hub * 20 + slot of 80 words: the card model of each hub 0-3 and slot 0-19.
    virtual int32_t GetCardModels(int32_t* models);
    // kind 1 resets everything, 2 keeps the MII control word and the token-ring line.
    int32_t ResetPort(int32_t kind, int32_t hub, int32_t slot, int32_t port);
    // The 44-byte layer-3 address record ("MDL ... 0 0 2"); sets bit 0 of its control word
    // when the general IP response word is set.
    int32_t Layer3SetAddress(uint8_t* record, int32_t hub, int32_t slot, int32_t port);
    // Reads the port's 44-byte layer-3 address record from its card (iType 0x1700).
    int32_t Layer3GetAddress(uint8_t* record, int32_t hub, int32_t slot, int32_t port);
    // The link's selected receive port (-1 each when none).
    void SetReceivePort(int32_t hub, int32_t slot, int32_t port) {
        receive_port_ = {hub, slot, port};
    }

    // --- Triggers, latency, variable fields, token ring and VG (link/port_triggers.cpp) ------
    // Latency record: range, offset, twelve pattern words (last byte first), latency read back.
    int32_t Latency(int32_t mode, int32_t* record, int32_t hub, int32_t slot, int32_t port);
    // Test record: hub, transmitting slot, 20 receive flags, offset, range, 12 pattern bytes;
    // twenty results, one per slot.
    int32_t LatencyTest(const ::HTLatencyTestArgs* record, int32_t* results, int32_t arm);
    // Trigger record: offset, range (0..6 bytes), six pattern words (last byte first).
    int32_t Trigger(int32_t trigger, int32_t mode, const int32_t* record, int32_t hub, int32_t slot,
                    int32_t port);
    // Record: word 0, word 1 (0..48), six pattern words, six mask words (last byte first).
    int32_t TriggerAndMask(int32_t count, const int32_t* flags, const int32_t* record, int32_t hub,
                           int32_t slot, int32_t port);
    // Variable field 1 to 3.
    int32_t VFD(int32_t number, const ::HTVfdArgs* record, int32_t hub, int32_t slot, int32_t port);
    int32_t SetTokenRingProperty(const int32_t* record, int32_t hub, int32_t slot, int32_t port);
    int32_t SetTokenRingAdvancedControl(const int32_t* record, int32_t hub, int32_t slot,
                                        int32_t port);
    int32_t SetTokenRingErrors(int32_t count, int32_t flags, int32_t hub, int32_t slot,
                               int32_t port);
    int32_t SetTokenRingLLC(const int32_t* record, int32_t hub, int32_t slot, int32_t port);
    int32_t SetTokenRingMAC(const int32_t* record, int32_t hub, int32_t slot, int32_t port);
    int32_t SetTokenRingSrcRouteAddr(int32_t flag, const int32_t* route, int32_t hub, int32_t slot,
                                     int32_t port);
    int32_t SetVGProperty(const int32_t* record, int32_t hub, int32_t slot, int32_t port);
    // Keeps the trigger state word of the port, or of every member of the group for slot -1.
    int32_t MarkTriggerState(int32_t trigger, int32_t mode, int32_t hub, int32_t slot,
                             int32_t port);
    // 1 when the port's card keeps variable-field buffers of its own (10/100 cards that report
    // their own frame overhead).
    int32_t UsesCardVfdBuffer(int32_t hub, int32_t slot, int32_t port);
    // Downloads the third variable field's bytes: "V3LEN", "V3OFF", "V3BUF" and the records.
    int32_t SendVfd3Buffer(int32_t hub, int32_t slot, int32_t port, const ::HTVfdArgs* record);
    // The bytes as hexadecimal data records from load address 0, then the end record; sent
    // after a "V3B", "V3BUF" or "DFA" command.
    int32_t SendHexRecords(const uint8_t* bytes, int32_t count);

    // --- Group text commands (link/group_commands.cpp) ---------------------------------------
    // Sends the current group's definition ("GCO") when it changed since it was last sent.
    virtual int32_t CommitGroup();
    virtual int32_t SetGroupBehavior(int32_t behavior);
    int32_t GroupBurst(int32_t count);
    int32_t GroupTransmitMode(int32_t mode);
    int32_t GroupBurstCount(int32_t count);
    int32_t GroupMultiBurstCount(int32_t count);
    int32_t GroupGapScaleAndMode(int32_t gap, int32_t unit, int32_t mode);
    int32_t GroupAlign(int32_t bits);
    int32_t GroupCRC(int32_t mode);
    int32_t GroupDribble(int32_t bits);
    int32_t GroupSymbol(int32_t flag);
    int32_t GroupCollision(const uint32_t* record);
    int32_t GroupCollisionBackoffAggr(int32_t value);
    int32_t GroupTrigger(int32_t trigger, int32_t mode, const int32_t* record);
    int32_t GroupTriggerAndMask(int32_t count, const int32_t* flags, const int32_t* record);
    int32_t GroupSetTokenRingSrcRouteAddr(int32_t flag, const int32_t* route);
    int32_t GroupSetTokenRingAdvancedControl(const int32_t* record);
    int32_t GroupSetTokenRingProperty(const int32_t* record);
    int32_t GroupSetTokenRingErrors(int32_t count, int32_t flags);
    int32_t GroupSetTokenRingLLC(const int32_t* record);
    int32_t GroupSetTokenRingMAC(const int32_t* record);
    int32_t GroupSetVGProperty(const int32_t* record);
    int32_t GroupSetRandomData(int32_t flag);
    int32_t GroupGap(int32_t gap);
    int32_t GroupGapAndScale(int32_t gap, int32_t unit);
    int32_t GroupBurstGap(int32_t gap);
    int32_t GroupBurstGapAndScale(int32_t gap, int32_t unit);
    int32_t GroupDuplexMode(int32_t mode);
    int32_t GroupSetSpeed(int32_t speed);
    int32_t GroupClearPort();
    int32_t GroupDataLength(int32_t length);
    int32_t GroupFillPattern(int32_t size, const int32_t* pattern);
    int32_t GroupModifyFillPattern(int32_t offset, int32_t count, const int32_t* values);
    int32_t GroupVFD(int32_t number, const ::HTVfdArgs* record);
    int32_t GroupWriteMII(int32_t address, int32_t reg, int32_t value);
    int32_t GroupScheduleMode(int32_t mode);
    int32_t GroupSelectTransmit(int32_t mode);
    int32_t GroupResetPort(int32_t kind);
    // The caller's array position advances by one record (72 or 272 bytes) per member.
    int32_t GroupGetCounters(uint8_t** position);
    int32_t GroupGetEnhancedCounters(uint8_t** position);
    // action 0 stop, 1 step, 2 start.
    virtual int32_t GroupRun(int32_t action);
    virtual int32_t GroupRunFixedTime(uint32_t seconds);
    // The hub's group: "GSART", "GSEP", "GSOP".
    virtual int32_t GroupStart(int32_t hub);
    virtual int32_t GroupStep(int32_t hub);
    virtual int32_t GroupStop(int32_t hub);
    int32_t SetHubGroup(int32_t hub, const char* slots);

private:
    // Discovery finished, a present non-passive port (slot -1 addresses a group cell and skips
    // the port tests), the controller in remote operation.
    int32_t CheckPortCommand(int32_t hub, int32_t slot, int32_t port);
    // The counter record of a WAN port from its port or link information structure; 0 with
    // nothing read while the port information table knows no model for the slot.
    int32_t GetWanCounters(uint32_t* record, int32_t hub, int32_t slot, int32_t port);
    std::string PortAddressText(int32_t hub, int32_t slot, int32_t port);
    int32_t CheckedClass() const;
    // "WORD address value" (checked class) after the value's range and the port checks.
    int32_t SendPortValue(const char* word, int32_t value, int32_t low, int32_t high, int32_t hub,
                          int32_t slot, int32_t port);
    // The gap and burst-gap commands; unit 0 takes the gap in bit times.
    int32_t SendGap(int32_t gap, int32_t unit, int32_t hub, int32_t slot, int32_t port);
    int32_t SendBurstGap(int32_t gap, int32_t unit, int32_t hub, int32_t slot, int32_t port);
    // Converts a gap in bit times or nanoseconds to what the controller takes for this port.
    int32_t ConvertGap(int64_t ns, bool bit_times, bool burst_gap, int32_t hub, int32_t slot,
                       int32_t port, uint32_t* converted);
    // The token-ring readiness wait: -22 when bit 0x10000 of the status word stays clear.
    int32_t WaitTokenRingReady(int32_t hub, int32_t slot, int32_t port);
    // The card at hub and slot: -17 without one, -25 when it failed to initialise.
    int32_t UsableCard(int32_t hub, int32_t slot, CardDriver** card);
    int32_t SendHexRecords(const int32_t* values, int32_t count, int32_t first_address,
                           bool wait_each, bool end_record);
    int32_t SendGroupRunCommand(int32_t action, const std::array<bool, 4>& counted,
                                int32_t counted_hubs, int32_t last_hub);
    int32_t HubGroupCommand(const char* word, int32_t hub);
    int32_t GroupCounterRead(uint8_t** position, bool enhanced);
    // Walks of the current group: each cell with members; each member of each cell (from the
    // cell's first member slot, refusing passive cells even when empty, or from slot 0); each
    // member in hub, slot, port order over the link's present ports.
    template <typename Visit> int32_t CellWalk(bool refuse_passive, Visit visit);
    template <typename Visit> int32_t MemberWalk(bool from_first, Visit visit);
    template <typename Visit> int32_t PortWalk(Visit visit);
    // A per-port setting as an export would send it: through the card when it takes the HT
    // commands itself, else the text operation with the value.
    int32_t PortEntry(int32_t code, void* first, int32_t hub, int32_t slot, int32_t port,
                      int32_t (LinkPort::*text)(int32_t, int32_t, int32_t, int32_t), int32_t value);
    int32_t TokenRingEntry(int32_t code, int32_t* record, int32_t hub, int32_t slot, int32_t port);
    // The steps of a port reset by card family.
    int32_t ResetMiiControl(int32_t kind, uint16_t full_word, int32_t hub, int32_t slot,
                            int32_t port);
    int32_t ResetStreamCard(int32_t kind, int32_t model, int32_t hub, int32_t slot, int32_t port);
    int32_t ResetTokenRing(int32_t kind, int32_t hub, int32_t slot, int32_t port);
    int32_t ResetReceivePort(int32_t hub, int32_t slot, int32_t port);
    void ResetTransmitDefaults(int32_t data_length, int32_t hub, int32_t slot, int32_t port);
    // The card that keeps the port's third variable field (a 10/100 stream card whose port
    // reports its own frame overhead), or none: 0, -17 or -25.
    int32_t CardKeepingVfd(int32_t hub, int32_t slot, int32_t port,
                           StreamEthernetCardDriver** keeper);
    // The checks of the token-ring and VG setters: record, discovery, identified cards, the
    // values, the port type letter of one port, the controller in remote operation.
    int32_t CheckLineCommand(const void* record, bool values_good, char letter, int32_t hub,
                             int32_t slot, int32_t port);
    int32_t separate_hub_commands_ = 0;
    std::array<int32_t, 3> receive_port_{-1, -1, -1};
    std::array<int32_t, 3> current_port_{-1, -1, -1};
    // What the command log shows for the next text sent in place of that text (empty: the
    // text itself).
    std::string log_substitute_;
    // --- End of per-port text commands -----------------------------------------------------------

public:
    // --- Error reports (link/link_errors.cpp) -----------------------------------------------
    // The caller's error callback: an error code and its text; the low 16 bits of its answer.
    using ErrorCallback = int32_t (*)(int32_t code, const char* text);
    void SetErrorCallback(ErrorCallback callback) { error_callback_ = callback; }
    ErrorCallback GetErrorCallback() const { return error_callback_; }
    // Level 3 passes the code and its port-speed text to the callback (0 without one) and answers
    // the low 16 bits of its answer; any other level is answered unchanged.
    int32_t ReportToCallback(int16_t level, int32_t code);
    // The callback with a text of the caller's; 0 without a callback.
    int32_t CallErrorCallback(int32_t code, const char* text);
    // The error record of the typed-structure call in progress, or null.
    ErrorRecord* OpenErrorRecord() const { return open_error_record_.get(); }
    void SetOpenErrorRecord(ErrorRecordPtr record) { open_error_record_ = std::move(record); }
    ErrorRecordPtr TakeOpenErrorRecord() { return std::move(open_error_record_); }
    // Error reports of the controller; a text link has none (-30).
    virtual int32_t ReportError(void* report);
    virtual int32_t ReportFirstError(void* entry);
    virtual int32_t GetLastErrorEntry(void* entry);
    virtual int32_t GetAllLastErrors(void* list);

    // --- GPS time and synchronised start (link/link_gps.cpp) ----------------------------
    // GPS time record: seconds, minutes, hours, day, month, year, then three fields left 0.
    using GpsTime = std::array<int32_t, 9>;
    virtual int32_t GetGPSDateTime(GpsTime* record);
    virtual int32_t GetGPSStatus();
    // Arms an in/out slave: action 0 stop, 2 start; a timer other than 0 sets a timed start.
    virtual int32_t SyncStart(int32_t action, int32_t gps_master_present, uint32_t timer_seconds);
    // Action 0 stop, 1 step, 2 start at the record's time.
    virtual int32_t GPSSyncAction(int32_t action, const GpsTime* record);
    // The GPS date and time texts (20 bytes each).
    virtual int32_t GetGPSTime(char* date, char* time);
    int32_t SetGPSDelay(int32_t seconds);
    int32_t GetGPSDelay() const { return gps_delay_; }
    int32_t SetGPSActionTime(const char* date, const char* time);
    // The caller's buffers hold at least 11 and 9 characters.
    int32_t SetGPSActionTimeWithDelay(char* date, char* time, int32_t delay_seconds);
    int32_t ArmGPSActionTime(int32_t flag);
    int32_t IsGPSActionTimeArmed() const { return gps_armed_; }
    int32_t GetGPSActionTime(GpsTime* record) const;
    static int32_t ParseGPSTime(const char* date, const char* time, GpsTime* record);
    static int32_t FormatGPSTime(const GpsTime* record, char* date, char* time);
    // 1 GPS_OK, 2 GPS_NOT_READY, 3 GPS_NOT_CONNECTED, 0 anything else; -14 for a null text.
    static int32_t ParseGPSStatus(const char* text);
    // A reply of "GPS DATE" (which 0: month, day, year) or "GPS TIME" (which 1: hours, minutes,
    // seconds) into the record: 0; -37 for "GPS_NOT_READY"; -7 when not three numbers.
    static int32_t ReadGPSReply(const char* reply, int32_t which, GpsTime* record);
    // The same reply as text: its first line, at most 19 characters, into a 20-byte text; 0 or -7.
    static int32_t CopyGPSReply(const char* reply, int32_t which, char* text);
    // 1 while the controller still holds a timed action it has not carried out; a text link
    // cannot ask its controller and answers 0.
    virtual int32_t QueryControllerFlag() { return 0; }
    // Lets the calling thread's window messages be handled for the time (on the link clock); a
    // call made while one is running returns at once, and a wait abort requested meanwhile
    // (RequestWaitAbort) ends it early.
    int32_t PumpMessages(int32_t milliseconds);
    bool IsInMessagePump() const { return in_message_pump_.load(); }
    // "F5.F6F7.0F3F4" of the firmware text F0..F7; -1 without one.
    int32_t GetControllerFWVersionText(char* text) const;

    // --- Hub LEDs, hub clear, receive port and echo (link/link_hub.cpp) -------------------
    int32_t ClearHub(int32_t hub);
    int32_t GroupClear();
    // Legacy port index 1..2048 (two ports a slot, twenty slots a hub); colour 0..3 (c r g b).
    int32_t SetLED(int32_t index, int32_t colour);
    int32_t GroupSetLED(int32_t colour);
    // The slot's LED word of the port's hub.
    virtual int32_t GetLED(int32_t hub, int32_t slot, int32_t port);
    // One LED word for every member of the current group, hub by hub, port by port, slot by slot.
    virtual int32_t GroupGetLEDs(int32_t* words);
    // Selects the port whose received traffic the hub passes on; -1 in any place deselects.
    virtual int32_t SelectReceive(int32_t hub, int32_t slot, int32_t port);
    int32_t Echo(int32_t on, int32_t hub, int32_t slot, int32_t port);
    int32_t GroupEcho(int32_t on);
    // Legacy port number 1..2048 as for SetLED; 0 ends the receive selection.
    int32_t SelectReceivePort(int32_t number);
    // The n-th port of the link in hub, slot, port order (every port up to it active or
    // passive); 0 ends the receive selection. The group is not looked at.
    int32_t GroupSelectReceivePort(int32_t number);
    // Raw data for the card of a port; a text link has no transport for it (-30).
    virtual int32_t SendCardData(uint16_t code, const void* data, int32_t length,
                                 uint32_t start_offset, uint32_t total, int32_t hub, int32_t slot,
                                 int32_t port);
    // The card data send for the first member of the current group, with the group addressing
    // flag raised: -17 for an empty group or no card there, -25 for an unusable card.
    int32_t GroupSendCardData(uint16_t code, const void* data, int32_t length,
                              uint32_t start_offset, uint32_t total);

protected:
    // For a link that speaks its own protocol on the connected socket: hands the socket over,
    // so that its new owner alone closes it; -1 when there is none.
    int32_t TakeSocketHandle();
    void SetControllerModel(int32_t model) { controller_model_ = model; }
    // The controller has the current group's definition (cleared again when the group changes).
    void MarkGroupCommitted() { group_committed_ = 1; }
    // Raised while a structure or command goes to every port of the current group.
    void SetGroupCall(int32_t flag) { group_call_ = flag; }
    // Card discovery has identified the cards: the port lookups answer from now on.
    void MarkCardsIdentified() { cards_identified_ = 1; }
    // The synchronisation class that the link's role setting fixes, or -1 when the controller
    // is to be asked.
    int32_t SyncModeFromSetting() const;

private:
    void InitSettings(int32_t status_port);
    void ApplySettingsFile();
    void KeepAliveLoop();
    bool KeepAliveHalted();
    // Waits one keep-alive interval; false when the thread must end.
    bool WaitKeepAliveInterval();
    int32_t VSendCommandTimed(const char* prefix, int32_t send_timeout, int32_t reply_timeout,
                              const char* format, va_list args);
    // The result of a command's reply read: the local banner, and the reply of a "MODE" line
    // cut by a character of 0x80 or above (its rest is read, with the time-out, up to the prompt).
    int32_t FinishReply(int32_t code, const char* format, int32_t reply_timeout);
    // Reads the rest of a reply that such a character cut, after what the buffer holds: 0 once
    // the prompt came, else the read's code.
    int32_t ReadRestOfCutReply(char* buffer, int32_t size, int32_t reply_timeout);
    int32_t RunLogin(const char* version_reply, int32_t single_try);
    // One serial log-in attempt: the wake-up script, then "ver" (link/serial_link.cpp).
    int32_t SerialWakeUp();
    // The next rate of the log-in's cycle; false when it is back at the first.
    bool StepLoginRate(int32_t first_baud);
    bool ReadVersionTexts(const char* reply);
    int32_t IdentifyCards();
    // Sends a text as it stands and reads its reply up to the prompt into the reply buffer.
    int32_t ExchangeRaw(const char* text);
    int32_t ReadHubLEDs(int32_t hub, uint32_t* words, int32_t count);
    int32_t EnterCard(const char* hardware_id, uint32_t property, uint32_t status, int32_t hub,
                      int32_t slot);
    int32_t RecordPortIdentity(const char* hardware_id, uint32_t property, uint32_t status,
                               int32_t hub, int32_t slot);
    void RetagByCapability(int32_t hub, int32_t slot);
    // Reads the "CARD %X %X %X 0 ..." line of a slot: 0 with its property word and text.
    int32_t QueryCard(int32_t hub, int32_t slot, uint32_t* property, std::string* hardware_id);
    // The status word of one slot from its "LES" reply; 0 when it cannot be read.
    uint32_t ReadSlotStatus(int32_t hub, int32_t slot);
    // Takes the ports of a released slot out of the current group and the port set.
    void DropSlotPorts(int32_t hub, int32_t slot);
    int32_t ParseWhoReply(const char* text, const std::vector<uint32_t>& status_words);
    int32_t WriteLogPrefix(int32_t log_class, std::FILE* file);
    void MirrorToWindow(const char* text);
    void DeliverDeferredMirror();

    std::unique_ptr<ClientSocketTransport> socket_;
    std::unique_ptr<RS232> serial_;
    LegacyState legacy_;
    std::unique_ptr<StructureDefaults> defaults_;
    int32_t kind_ = 0;
    std::array<char, 20> host_name_{};
    int32_t com_port_ = -1;
    int32_t command_mode_ = 0;
    char* reply_ = nullptr;
    char* send_ = nullptr;
    // The embedded I/O buffers, zero from the allocator: pages the link never uses are never
    // written.
    struct FreeStorage {
        void operator()(char* storage) const { std::free(storage); }
    };
    using IoStorage = std::unique_ptr<char[], FreeStorage>;
    static IoStorage MakeZeroedIoStorage();
    IoStorage reply_storage_;
    IoStorage send_storage_;
    int32_t command_check_mode_ = 1;
    int32_t discovery_state_ = kDiscoveryNone;
    int32_t requested_send_length_ = 0;
    int32_t requested_reply_length_ = 0;
    int32_t send_buffer_busy_ = 0;
    int32_t reply_buffer_busy_ = 0;

    std::thread keep_alive_thread_;
    bool keep_alive_started_ = false;
    bool halt_ = true;
    std::mutex halt_lock_;
    std::condition_variable halt_signal_;
    std::mutex interval_lock_;
    int32_t keep_alive_interval_ = 0;
    std::atomic<bool> on_keep_alive_{false};

    std::unique_ptr<PortGroup> port_set_;
    std::unique_ptr<PortGroup> current_group_;
    int32_t log_window_ = 0;
    int32_t log_window_message_ = 0;
    std::mutex log_lock_;
    int32_t log_flags_ = 0;
    std::array<char, 260> log_file_{};
    std::vector<std::string> deferred_mirror_;
    std::array<char, 1024> string_reply_{};

    int32_t last_error_ = 0;
    int32_t logged_in_ = 0;
    int32_t status_port_ = 0;
    std::array<char, 9> hardware_version_{};
    std::array<char, 9> firmware_version_{};
    std::array<char, 9> flash_version_{};
    std::array<char, 9> serial_number_{};
    int32_t transmit_timeout_ = 0;
    int32_t receive_timeout_ = 0;
    int32_t base_transmit_timeout_ = 0;
    int32_t base_receive_timeout_ = 0;
    int32_t remote_ = 0;
    int32_t sync_capability_ = 0;
    int32_t l3_no_data_copy_ = 0;
    int32_t gps_mode_override_ = 0;
    int32_t controller_model_ = 0;
    int32_t product_family_ = 0;
    int32_t port_mapping_mode_ = 0;
    LinkSession& session_;
    CardTable card_table_;
    int32_t multi_user_ = 0;
    int32_t reservation_mode_ = 1;
    int32_t cards_identified_ = 0;
    int32_t group_committed_ = 0;
    int32_t group_call_ = 0;
    ErrorCallback error_callback_ = nullptr;
    ErrorRecordPtr open_error_record_;
    int32_t gps_delay_ = 0;
    std::array<char, 20> gps_date_{};
    std::array<char, 20> gps_time_{};
    int32_t gps_armed_ = 0;
    std::atomic<bool> in_message_pump_{false};
};

} // namespace qvtbx
