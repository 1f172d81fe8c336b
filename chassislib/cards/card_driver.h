// The base of every card driver: one object per hub and slot of a link, made by the link's card
// table when a card is found or its slot reserved. It keeps what every card has (model, type,
// status, flag word, version record, per-port tables) and defines the virtual operations
// through which the link and the exported functions drive a card, in slot order. The base
// answers the typed-structure operations with refusals: a model whose family driver is not
// built gets them, never a pretend success.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qvtbx {

class LinkPort;

// Per-port speed classes.
inline constexpr int16_t kSpeed4Mhz = 1, kSpeed10Mhz = 2, kSpeed16Mhz = 4, kSpeed100Mhz = 8;

// Codes under which the HT per-port exports reach a card's HandleHTCommand.
enum HTCommandCode : int32_t {
    kHtAlign = 81,
    kHtBurstCount = 82,
    kHtBurstGap = 83,
    kHtBurstGapAndScale = 84,
    kHgClear = 85,
    kHtClearPort = 86,
    kHtCollision = 87,
    kHtCollisionBackoffAggressiveness = 88,
    kHtCrc = 89,
    kHtDataLength = 90,
    kHtDribble = 91,
    kHtDuplexMode = 92,
    kHtSetSpeed = 93,
    kHtFillPattern = 94,
    kHtModifyFillPattern = 95,
    kHtFindMiiAddress = 96,
    kHtGap = 97,
    kHtGapAndScale = 98,
    kHtGetCounters = 101,
    kHtGetEnhancedCounters = 102,
    kHtLatency = 112,
    kHtMultiBurstCount = 113,
    kHtReadMii = 125,
    kHtLayer3SetAddress = 134,
    kHtLayer3GetAddress = 135,
    kHtSetTokenRingProperty = 136,
    kHtSetTokenRingErrors = 137,
    kHtSetTokenRingLlc = 138,
    kHtSetTokenRingMac = 139,
    kHtSetTokenRingSrcRouteAddr = 140,
    kHtSetTokenRingAdvancedControl = 141,
    kHtSetVgProperty = 142,
    kHtSymbol = 143,
    kHtTransmitMode = 144,
    kHtTrigger = 145,
    kHtVfd = 147,
    kHtWriteMii = 148,
    kHtBurst = 215,
    kHtEcho = 216,
    kHgSetLed = 219,
    kHtResetPort = 227,
    kHtScheduleMode = 230,
};

// Version record of a card as the link fills it: a format word and four version numbers.
using CardVersionRecord = std::array<int32_t, 5>;

class CardDriver {
public:
    CardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);
    // Slot 0.
    virtual ~CardDriver() = default;
    CardDriver(const CardDriver&) = delete;
    CardDriver& operator=(const CardDriver&) = delete;

    // --- Virtual operations in slot order ------------------------------------------------
    virtual int32_t Initialize() { return 0; }                                   // 1
    virtual int32_t Setup() { return 0; }                                        // 2
    virtual void SetCardContext(const uint8_t* record) { inventory_ = record; }  // 3
    virtual int32_t ReadCardInfo();                                              // 4
    virtual int32_t GetVersionInfo(int32_t* record) const;                       // 5
    virtual int32_t GetVersionRecord(uint8_t* record) const;                     // 6
    virtual int32_t SetBoxTag(int32_t /*tag*/, int32_t /*port*/) { return 0; }   // 7
    virtual int32_t SetPortProperty(int32_t port, uint32_t value);               // 8
    virtual int32_t GetPortSpeed(int32_t port) const;                            // 9
    virtual void SetCardFlags(uint32_t value) { flags_ = value; }                // 10
    virtual int32_t SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, // 11
                                 int32_t iType4, void* data, int32_t size, int32_t port);
    virtual int32_t GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, // 12
                                 int32_t iType4, void* record, int32_t size, int32_t port);
    virtual int32_t SetCommand(int32_t iType1, int32_t iType2, int32_t iType3, // 13
                               int32_t iType4, void* data, int32_t port);
    virtual int32_t GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3, // 14
                                     int32_t iType4);
    virtual int32_t Run(int32_t mode, int32_t port);                    // 15
    virtual int32_t DecodeStructure(int32_t reply_length, void* record, // 16
                                    const uint8_t* reply, int32_t record_size, int32_t iType1,
                                    int32_t iType2, int32_t iType3, int32_t iType4);
    virtual int32_t EncodeStructure(int32_t* body_length, uint8_t* body, // 17
                                    const void* data, int32_t data_size, int32_t iType1,
                                    int32_t iType2, int32_t iType3, int32_t iType4);
    virtual int32_t MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3, // 18
                                      int32_t iType4, uint16_t* message_code);
    // 19 to 22: the PPP structures answer only while the PPP flag is set.
    virtual int32_t GetPppStructureSize(int32_t iType);
    virtual int32_t GetPppStructureKind(int32_t iType);
    // The wire length written to the body (at least kPppWireBufferSize bytes), or a negative
    // code.
    virtual int32_t EncodePppStructure(uint8_t* body, const void* data, int32_t data_size,
                                       int32_t iType, int32_t iType2, int32_t iType3,
                                       int32_t iType4);
    // Decodes into at most record_size bytes of the record.
    virtual int32_t DecodePppStructure(int32_t reply_length, void* record, const uint8_t* reply,
                                       int32_t record_size, int32_t iType);
    // 23 to 31: frame length and gap limits of the card family for the port.
    virtual int32_t GetMinAcceptableLength(int32_t port);
    virtual int32_t GetMaxAcceptableLength(int32_t port);
    virtual int32_t GetMinAllowableLength(int32_t port);
    virtual int32_t GetMaxAllowableLength(int32_t port);
    virtual int32_t GetMinAcceptableGap(int32_t port);
    virtual int32_t GetMaxAcceptableGap(int32_t port);
    virtual int32_t GetMinAllowableGap(int32_t port);
    virtual int32_t GetMaxAllowableGap(int32_t port);
    virtual int32_t GetMinGapIncrement(int32_t port);
    virtual int32_t GetDefaultInterFrameGap() { return 0; }                                  // 32
    virtual int32_t GetDefaultMinRandomLength() { return 0; }                                // 33
    virtual int32_t GetDefaultMaxRandomLength() { return 0; }                                // 34
    virtual int32_t GetDefaultMinRandomGap() { return 0; }                                   // 35
    virtual int32_t GetDefaultMaxRandomGap() { return 0; }                                   // 36
    virtual uint32_t GapToCardUnits(uint32_t gap) { return gap; }                            // 37
    virtual uint32_t GapFromCardUnits(uint32_t value) { return value; }                      // 38
    virtual int32_t GetTimestampScale() { return 100; }                                      // 39
    virtual uint16_t GetPortTransmitMessage() { return 0x0250; }                             // 40
    virtual int32_t CheckIndexLimit(uint32_t index);                                         // 41
    virtual int32_t GetRecordExtension(int32_t /*iType*/) { return 0; }                      // 42
    virtual uint16_t GetIgmpTableSize() { return 0; }                                        // 43
    virtual int32_t RemapMessage(uint16_t* /*code*/, uint8_t* /*sub_address*/) { return 0; } // 44
    virtual int32_t ResetPortOptions(int32_t /*port*/) { return 0; }                         // 45
    virtual void SetTimestampScale(int32_t /*factor*/) {}                                    // 46
    virtual uint32_t GetIndexLimit() { return 0; }                                           // 47
    virtual int32_t CommitPortSettings(int32_t /*port*/) { return 0; }                       // 48
    virtual int32_t UsesStructurePath(int32_t /*port*/) { return 0; }                        // 49
    virtual int32_t HandleHTCommand(int32_t /*port*/, int32_t /*code*/, void* /*first*/,     // 50
                                    void* /*second*/, void* /*third*/) {
        return 0;
    }
    virtual int32_t SetSpeed(int32_t /*port*/, int32_t /*speed*/) { return 0; }     // 51
    virtual int32_t SetDuplexMode(int32_t /*port*/, int32_t /*mode*/) { return 0; } // 52
    virtual int32_t ResetProtocolParameters(int32_t /*port*/) { return 0; }         // 53
    virtual int32_t GetHWVersion(uint8_t* record);                                  // 54
    // The structure code of a text transfer for the gigabit and WAN families; the base has
    // none (-13), so an upload for it never matches.
    virtual int32_t MapITypeToTextCode(int32_t /*iType*/, int32_t /*arg1*/, int32_t /*arg2*/,
                                       int32_t /*arg3*/) {
        return -13;
    }

    // --- Binary-message path -------------------------------------------------------------
    // Sends one typed structure to the port as a controller message: maps the iType to its
    // message code (slot 18), encodes the data (slot 17), lets the card listed at this hub and
    // slot remap the code (slot 44), sends, waits for the reply and, with a reply record,
    // decodes the reply into it (slot 16), whose answer is then the result. -13 unless the
    // link speaks the binary protocol (product family 3 or 4), -5 for a port outside the card,
    // -14 without buffers; else the first negative answer of the chain, or the last answer.
    int32_t SendStructureMessage(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                 const void* data, int32_t data_size, void* reply,
                                 int32_t reply_size, int32_t port);
    // The port's enhanced status word (message 0x0620): the receive's answer, -13 on a link
    // that does not speak the binary protocol.
    int32_t GetEnhancedStatus(uint32_t* word, int32_t port);

    // Bits the card sends before and after each frame of the port, in two pairs: the first for
    // the POS and 10/100 families, the second for the gigabit and later LAN families. The base
    // answers the Ethernet preamble (64) and the 32 bits after the frame.
    virtual int32_t GetOverheadBefore(int32_t /*port*/) { return 64; }
    virtual int32_t GetOverheadAfter(int32_t /*port*/) { return 32; }
    virtual int32_t GetLineOverheadBefore(int32_t /*port*/) { return 64; }
    virtual int32_t GetLineOverheadAfter(int32_t /*port*/) { return 32; }

    // --- Shared helpers --------------------------------------------------------------------
    // 0 define, 1 define 128-byte, 2 modify, 3 modify 128-byte, 4 define several, 6 modify an
    // array, 7 anything else.
    static int32_t GetStreamOperationKind(int32_t iType);
    static int32_t IsEmptyStreamDefinition(int32_t iType, const void* data, int32_t size);

    // --- Fields ----------------------------------------------------------------------------
    int32_t GetStatus() const { return status_; }
    int32_t GetModelCode() const { return model_code_; }
    void SetModelCode(int32_t model_code) { model_code_ = model_code; }
    int32_t GetCardType() const { return card_type_; }
    int32_t GetHub() const { return hub_; }
    int32_t GetSlot() const { return slot_; }
    int32_t GetPortCount() const { return port_count_; }
    uint32_t GetCardFlags() const { return flags_; }
    LinkPort* GetLink() const { return link_; }
    void SetLink(LinkPort* link) { link_ = link; }
    const uint8_t* GetCardContext() const { return inventory_; }
    void SetPppEnabled(int32_t flag) { ppp_enabled_ = flag != 0 ? 1 : 0; }
    int32_t IsPppEnabled() const { return ppp_enabled_; }

    // Per-port accessors: -5 (N for the letter) for a port outside the card; setters answer 1.
    char GetPortTypeChar(int32_t port) const;
    int64_t GetPortProperty(int32_t port) const;
    int32_t SetPortSpeed(int32_t port, int16_t speed);
    int32_t SetPortHalfDuplex(int32_t port, int16_t flag);
    int16_t GetPortHalfDuplex(int32_t port) const;
    int32_t SetTriggerState(int32_t port, uint32_t word);
    int64_t GetTriggerState(int32_t port) const;
    // Records a receive trigger's new control in the port's trigger state word: off clears the
    // trigger's own bit (1 for trigger 1, 2 for trigger 2), control 1 sets bit 1, control 2 bit
    // 2, dependent (3) both and on (4) the trigger's own; other controls change nothing.
    void MarkTriggerWord(int32_t port, int32_t trigger, int32_t control);
    int16_t GetTokenRingFlags(int32_t port) const;
    int16_t GetTokenRingLowByte(int32_t port) const;
    int32_t SetLatencyMode(int32_t port, int16_t mode);
    int16_t GetLatencyMode(int32_t port) const;
    // The port's MII (PHY) address and control word as the link's MII commands last found or
    // wrote them: 0 with the value; -7 for a card that failed to initialise, -5 for a port
    // outside the card. Keeping the control word also sets the port's speed class (8 with bit
    // 0x2000, else 2) and half-duplex flag (bit 0x0100 clear).
    int32_t GetMiiAddress(int32_t port, int32_t* address) const;
    int32_t GetMiiControl(int32_t port, uint16_t* control) const;
    int32_t SetMiiAddress(int32_t port, int32_t address);
    int32_t SetMiiControl(int32_t port, uint16_t control);

protected:
    bool IsPort(int32_t port) const { return port >= 0 && port < port_count_; }
    // While `SendStructureMessage` encodes: the room of the lent transmit buffer the body goes
    // into (the whole embedded buffer, not only the length asked for); 0 otherwise.
    int32_t SendBufferRoom() const { return send_buffer_room_; }
    // For families whose construction finds the card failed (-25) or sound (0).
    void SetStatus(int32_t status) { status_ = status; }
    // For families with a fixed port count: keeps the per-port tables of that many ports when
    // the base made them (the first port's values stand for new ones).
    void SetFixedPortCount(int32_t count);

    struct PortState {
        char letter = 'N';
        uint32_t property = 0;
        int16_t speed = -1;
        int16_t half_duplex = -1;
        int16_t token_ring_flags = -1;
        int16_t token_ring_status = -1;
        int16_t latency_mode = -1;
        uint32_t trigger_state = 0;
        uint32_t port_status = 0;
        uint16_t mii_address = 0xFFFF; // none found yet
        uint16_t mii_control = 0;
    };
    std::vector<PortState> ports_;

private:
    // 1, or -5 for a port outside the card.
    template <typename Field>
    int32_t SetPortField(int32_t port, Field PortState::*field, Field value);
    // The port's value, or -5 for a port outside the card.
    template <typename Answer, typename Field>
    Answer GetPortField(int32_t port, Field PortState::*field) const;

    int32_t card_type_ = 0;
    int32_t model_code_;
    int32_t status_ = 0;
    uint32_t flags_ = 0;
    int32_t ppp_enabled_ = 0;
    const uint8_t* inventory_ = nullptr;
    CardVersionRecord version_{};
    int32_t port_count_ = 0;
    int32_t send_buffer_room_ = 0;
    int32_t hub_;
    int32_t slot_;
    LinkPort* link_;
};

// (priority AND 7) << 13 | (CFI AND 1) << 12 | (VLAN id AND 0xFFF).
uint16_t PackVlanTag(uint32_t priority, uint32_t cfi, uint32_t vlan_id);
// Takes (a, b) when either is above 0, else the defaults.
void SelectTransferLengths(int32_t a, int32_t b, int32_t default_a, int32_t default_b,
                           uint16_t* out_a, uint16_t* out_b);

} // namespace qvtbx
