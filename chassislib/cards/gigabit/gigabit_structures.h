// The typed structures of the gigabit card family: one table row per iType (caller size, the
// length the reply decoder checks on a text link, text structure code and transfer kind, and
// controller message code), and the card bodies of the structures: the encoder of what goes to
// a card and the decoder of what a card answers. Both serve the text transfer (where the body
// travels as structure records) and the binary message (where it is the message body).
#pragma once

#include <cstdint>
#include <vector>

struct BKTrigger;

namespace qvtbx::gig {

inline constexpr int32_t kNoCode = -1;
// The first iType of the VFD3 pieces 2 to 8 is this plus 1.
inline constexpr int32_t kVfd3PieceBase = 0x9071;
inline constexpr int32_t kVfd3PieceSize = 2048;
inline constexpr int32_t kVfd3Pieces = 8;
inline constexpr int32_t kVfd3Capacity = 16384;
inline constexpr int32_t kPatternCapacity = 2044;
inline constexpr int32_t kCaptureSetupBytes = 9;
inline constexpr int32_t kCaptureFrames = 96;
// The encoder's answer to a capture set-up of the wrong length.
inline constexpr int32_t kBadCaptureSetup = -38;

struct StructureRow {
    int32_t iType;
    int32_t size;      // caller's structure length (per frame, tag or record where noted)
    int32_t check;     // length the decoder requires in its length argument on a text link
    int16_t text_code; // structure code of the text transfer; kNoCode: none
    int8_t kind;       // text transfer kind (0 download, 1 upload, 2 answered download)
    uint16_t message;  // controller message code; 0: none
};

// The row of an iType, or null when the family does not know it.
const StructureRow* FindStructure(int32_t iType);
// Every row, for tests and the emulator.
const StructureRow* StructureRows(int32_t* count);

// Caller size of an iType (0 when unknown or when it takes no data).
int32_t StructureSize(int32_t iType);
// Length the text-path decoder requires (0: none required).
int32_t TextCheckLength(int32_t iType);
// Text code, or the iType itself when the family gives none.
int32_t TextCode(int32_t iType);
// Transfer kind 0..2, or kNoCode.
int32_t TextKind(int32_t iType);
// Message code, or 0 when the iType has none.
uint16_t MessageCode(int32_t iType);

// Gap conversion to the card's unit: 0 becomes min_acceptable, below min_allowable becomes
// min_allowable, then divided by unit.
struct GapRule {
    uint32_t min_acceptable = 96;
    uint32_t min_allowable = 64;
    uint32_t unit = 32;
    uint32_t ToCard(uint32_t gap) const;
};

// What the encoder needs of the card besides the caller's record.
struct EncodeContext {
    const uint8_t* capture_setup = nullptr;     // the port's nine capture set-up bytes
    const BKTrigger* trigger_offsets = nullptr; // set when the trigger offsets come from it
    GapRule gaps;
};

// Writes the body of the iType into body (its size is the body length). An unmet length
// condition gives an empty body. Always answers 0: what has no case has an empty body.
int32_t EncodeStructure(int32_t iType, int32_t i2, int32_t i3, const void* data, int32_t length,
                        const EncodeContext& context, std::vector<uint8_t>& body);

// BKTrigger's combination code (ucTriggerCombo) to the card's trigger mode.
uint8_t MapTriggerCombination(uint32_t combo);

// The nine capture set-up bytes of a 68-byte BKCaptureSetup record.
void ConvertCaptureSetup(const void* record, uint8_t* setup);
// Keeps the five status bits the family reports.
inline uint32_t MapCaptureStatus(uint32_t raw) { return raw & 0x1Fu; }

// A card reply to decode into the caller's record.
struct DecodeInput {
    int32_t iType = 0;
    const uint8_t* reply = nullptr;
    int32_t reply_length = 0;    // reply bytes available
    void* record = nullptr;      // the caller's record
    int32_t capacity = 0;        // bytes of the caller's record the decoder may write
    int32_t length_argument = 0; // the announced count (text) or the caller's length (message)
    int32_t check = 0;           // what the length argument must be (0: not checked)
    int32_t timestamp_scale = 100;
};

// Fills the record from the reply; the result the caller of a structure read receives, 0 when
// the iType has no case or a length does not fit (then nothing is written).
int32_t DecodeReply(const DecodeInput& input);

} // namespace qvtbx::gig
