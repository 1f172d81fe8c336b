#include "msglink/tbx50_records.h"

#include "base/byte_order.h"
#include "catalogue/qvtbx_constants.h"

namespace qvtbx {
namespace {

// One field of a record: an integer of `wire_width` bytes on the wire and `host_width` bytes
// in the host record, repeated `count` times; or, with widths 0, `count` bytes copied as they
// are.
struct RecordField {
    int16_t wire;
    int16_t host;
    uint8_t wire_width;
    uint8_t host_width;
    int16_t count;
};

constexpr RecordField Int(int16_t wire, int16_t host, uint8_t wire_width, uint8_t host_width,
                          int16_t count = 1) {
    return {wire, host, wire_width, host_width, count};
}
constexpr RecordField Same(int16_t offset, uint8_t width, int16_t count = 1) {
    return {offset, offset, width, width, count};
}
constexpr RecordField Bytes(int16_t wire, int16_t host, int16_t count) {
    return {wire, host, 0, 0, count};
}

constexpr RecordField kFlashFields[] = {
    Same(0, 2),           Same(2, 2),         Same(4, 2),         Same(6, 1),
    Same(7, 1),           Same(8, 2),         Same(10, 1),        Same(11, 1),
    Same(12, 4),          Same(16, 4),        Bytes(20, 20, 4),   Bytes(24, 24, 6),
    Same(30, 2),          Same(32, 1),        Same(33, 1),        Int(34, 36, 1, 4),
    Bytes(38, 40, 60),    Int(98, 100, 2, 4), Bytes(102, 104, 8), Bytes(110, 112, 20),
    Bytes(130, 132, 126),
};

// The flash record as the link writes it: the two widened fields go back as 32-bit values.
constexpr RecordField kFlashWriteFields[] = {
    Same(0, 2),           Same(2, 2),         Same(4, 2),         Same(6, 1),
    Same(7, 1),           Same(8, 2),         Same(10, 1),        Same(11, 1),
    Same(12, 4),          Same(16, 4),        Bytes(20, 20, 4),   Bytes(24, 24, 6),
    Same(30, 2),          Same(32, 1),        Same(33, 1),        Int(34, 36, 4, 4),
    Bytes(38, 40, 60),    Int(98, 100, 4, 4), Bytes(102, 104, 8), Bytes(110, 112, 20),
    Bytes(130, 132, 126),
};

constexpr RecordField kControllerFields[] = {
    Same(0, 2),          Same(2, 2),          Same(4, 4),          Same(8, 2),
    Bytes(10, 10, 4),    Bytes(14, 14, 6),    Same(20, 2),         Int(22, 24, 4, 4),
    Int(26, 28, 2, 2),   Int(28, 30, 2, 2),   Int(30, 32, 1, 1),   Int(31, 33, 1, 1),
    Int(32, 34, 1, 1),   Int(33, 35, 1, 1),   Int(34, 36, 4, 4),   Bytes(38, 40, 8),
    Bytes(46, 48, 60),   Bytes(120, 124, 70), Int(192, 196, 2, 4), Int(196, 200, 1, 1),
    Int(197, 201, 1, 1), Int(198, 202, 1, 1), Int(199, 203, 1, 1), Bytes(200, 204, 32),
    Int(232, 236, 4, 4), Int(236, 240, 4, 4), Bytes(240, 244, 16),
};

constexpr RecordField kUserFields[] = {
    Same(0, 2),
    Same(2, 2),
    Same(4, 1),
    Same(5, 1),
    Same(6, 2),
    Same(8, 2),
    Bytes(10, 10, 64),
    Same(74, 2, 16),
    Int(106, 108, 4, 4, 16),
    Int(170, 172, 2, 2, 32),
    Int(234, 236, 4, 4),
    Bytes(238, 240, 18),
};

constexpr RecordField kCardFields[] = {
    Same(0, 2),          Same(2, 2),         Same(4, 4),   Same(8, 4),          Same(12, 4),
    Same(16, 1),         Same(17, 1),        Same(18, 2),  Same(20, 4),         Same(24, 2),
    Same(26, 2),         Bytes(28, 28, 4),   Same(32, 4),  Same(36, 1),         Same(37, 1),
    Same(38, 2),         Same(40, 1),        Same(41, 1),  Bytes(42, 42, 60),   Bytes(102, 102, 4),
    Bytes(106, 106, 12), Bytes(118, 118, 4), Same(122, 1), Bytes(123, 123, 69), Bytes(192, 192, 64),
};

uint32_t ReadWire(const uint8_t* wire, int32_t offset, int32_t width) {
    switch (width) {
    case 1:
        return wire[offset];
    case 2:
        return ReadU16BE(wire, offset);
    default:
        return ReadU32BE(wire, offset);
    }
}

void WriteWire(uint8_t* wire, int32_t offset, int32_t width, uint32_t value) {
    switch (width) {
    case 1:
        wire[offset] = static_cast<uint8_t>(value);
        break;
    case 2:
        WriteU16BE(wire, offset, static_cast<uint16_t>(value));
        break;
    default:
        WriteU32BE(wire, offset, value);
        break;
    }
}

uint32_t ReadHost(const uint8_t* record, int32_t offset, int32_t width) {
    switch (width) {
    case 1:
        return record[offset];
    case 2:
        return HostU16(record, offset);
    default:
        return HostU32(record, offset);
    }
}

void WriteHost(uint8_t* record, int32_t offset, int32_t width, uint32_t value) {
    switch (width) {
    case 1:
        record[offset] = static_cast<uint8_t>(value);
        break;
    case 2:
        SetHostU16(record, offset, static_cast<uint16_t>(value));
        break;
    default:
        SetHostU32(record, offset, value);
        break;
    }
}

std::span<const RecordField> FieldsOf(RecordKind kind) {
    switch (kind) {
    case RecordKind::Flash:
        return kFlashFields;
    case RecordKind::Controller:
        return kControllerFields;
    case RecordKind::User:
        return kUserFields;
    case RecordKind::Card:
        return kCardFields;
    }
    return {};
}

constexpr Tbx50CardRow kCardRows[] = {
    {0x1002, CM_Delta_340, CT_GIGABIT, 'G', "CM_Delta_340"},
    {0x1001, CM_Delta_300, CT_FASTX, 'F', "CM_Delta_300"},
    {0x200C, CM_Delta_310A, CT_FASTX, 'F', "CM_Delta_310A"},
    {0x200C, CM_Delta_310B, CT_FASTX, 'F', "CM_Delta_310B"},
    {0x2011, CM_Delta_360A, CT_GIGABIT, 'G', "CM_Delta_360A"},
    {0x200B, CM_Delta_370A, CT_GIGABIT, 'G', "CM_Delta_370A"},
    {0x2021, CM_Delta_190A, CT_FASTX, 'F', "CM_Delta_190A"},
    {0x2012, CM_Delta_390A, CT_GIGABIT, 'G', "CM_Delta_390A"},
    {0x200F, CM_Delta_400A, CT_GIGABIT, 'G', "CM_Delta_400A"},
    {0x2026, CM_Delta_230A, CT_GIGABIT, 'G', "CM_Delta_230A"},
    {0x2027, CM_Delta_240A, CT_GIGABIT, 'G', "CM_Delta_240A"},
    {0x2028, CM_Delta_250A, CT_GIGABIT, 'G', "CM_Delta_250A"},
    {0x2029, CM_Delta_260A, CT_GIGABIT, 'G', "CM_Delta_260A"},
    {0x202A, CM_Delta_200A, CT_FASTX, 'F', "CM_Delta_200A"},
    {0x202B, CM_Delta_270A, CT_GIGABIT, 'G', "CM_Delta_270A"},
    {0x5005, CM_Chi_890A, CT_POS, 'O', "CM_Chi_890A"},
    {0x5006, CM_Chi_900A, CT_POS, 'O', "CM_Chi_900A"},
    {0x5013, CM_Chi_910A, CT_POS, 'O', "CM_Chi_910A"},
    {0x5007, CM_Chi_890B, CT_POS, 'O', "CM_Chi_890B"},
    {0x500A, CM_Chi_920A, CT_POS, 'O', "CM_Chi_920A"},
    {0x5014, CM_Chi_870A, CT_POS, 'O', "CM_Chi_870A"},
    {0x5019, CM_Chi_840A, CT_POS, 'O', "CM_Chi_840A"},
    {0x501A, CM_Chi_850A, CT_POS, 'O', "CM_Chi_850A"},
    {0x2003, CM_Delta_350A, CT_GIGABIT, 'G', "CM_Delta_350A"},
    {0x2008, CM_Delta_350B, CT_GIGABIT, 'G', "CM_Delta_350B"},
    {0x2018, CM_Delta_290AS, CT_GIGABIT, 'G', "CM_Delta_290AS"},
    {0x2016, CM_Delta_290AL, CT_GIGABIT, 'G', "CM_Delta_290AL"},
    {0x2017, CM_Delta_290AE, CT_GIGABIT, 'G', "CM_Delta_290AE"},
    {0x2022, CM_Psi_930A, CT_GIGABIT, 'G', "CM_Psi_930A"},
    {0x2023, CM_Psi_940A, CT_GIGABIT, 'G', "CM_Psi_940A"},
    {0x1010, CM_Delta_140A, CT_FASTX, 'F', "CM_Delta_140A"},
    {0x600D, CM_Xi_970A, CT_FC, 'F', "CM_Xi_970A"},
    {0x600E, CM_Xi_980A, CT_FC, 'F', "CM_Xi_980A"},
    {0x301B, CM_Iota_540A, CT_ATM_SIGNALING, 'S', "CM_Iota_540A"},
    {0x301C, CM_Iota_550A, CT_ATM_SIGNALING, 'S', "CM_Iota_550A"},
    {0x301D, CM_Iota_560A, CT_ATM_SIGNALING, 'S', "CM_Iota_560A"},
    {0x301E, CM_Iota_570A, CT_ATM_SIGNALING, 'S', "CM_Iota_570A"},
    {0x5020, CM_Chi_880A, CT_POS, 'O', "CM_Chi_880A"},
    {0x501F, CM_Chi_860A, CT_POS, 'O', "CM_Chi_860A"},
    {0, CM_UNKNOWN, CT_UNKNOWN, 'N', "CM_UNKNOWN"},
    {0, CM_NOT_PRESENT, CT_NOT_PRESENT, 'N', "CM_NOT_PRESENT"},
};
static_assert(std::size(kCardRows) == 41);

} // namespace

bool RecordKindOfCode(uint16_t code, RecordKind& kind) {
    static constexpr RecordKind kKinds[] = {RecordKind::Flash, RecordKind::Controller,
                                            RecordKind::User, RecordKind::Card};
    if (code < tbx50::kReadFlashData || code > tbx50::kReadCardData) {
        return false;
    }
    kind = kKinds[code - tbx50::kReadFlashData];
    return true;
}

void RecordFromWire(RecordKind kind, const uint8_t* wire, uint8_t* host_record) {
    for (const RecordField& field : FieldsOf(kind)) {
        if (field.wire_width == 0) {
            std::memcpy(host_record + field.host, wire + field.wire,
                        static_cast<size_t>(field.count));
            continue;
        }
        for (int32_t i = 0; i < field.count; ++i) {
            WriteHost(host_record, field.host + i * field.host_width, field.host_width,
                      ReadWire(wire, field.wire + i * field.wire_width, field.wire_width));
        }
    }
}

void FlashRecordToWire(const uint8_t* host_record, uint8_t* wire) {
    for (const RecordField& field : kFlashWriteFields) {
        if (field.wire_width == 0) {
            std::memcpy(wire + field.wire, host_record + field.host,
                        static_cast<size_t>(field.count));
            continue;
        }
        for (int32_t i = 0; i < field.count; ++i) {
            WriteWire(wire, field.wire + i * field.wire_width, field.wire_width,
                      ReadHost(host_record, field.host + i * field.host_width, field.host_width));
        }
    }
}

CardVersionParts SplitCardVersion(uint32_t word) {
    const uint32_t value = word & 0x3FFFFFFF;
    return {word >> 30, value / 10000000, (value % 10000000) / 100000, (value % 100000) / 100,
            value % 100};
}

uint16_t CardHardwareVersion(uint32_t word) {
    const uint32_t value = word & 0x3FFFFFFF;
    const uint32_t build = (value % 100000) / 100;
    return static_cast<uint16_t>((value / 10000000 % 10) * 100 +
                                 ((value % 10000000) / 100000 % 100) +
                                 (build < 32 ? build : 32) * 1000);
}

std::span<const Tbx50CardRow> Tbx50CardRows() { return kCardRows; }

int32_t Tbx50ModelOfCardId(uint16_t card_id, uint32_t card_flags) {
    for (const Tbx50CardRow& row : kCardRows) {
        if (row.card_id != 0 && row.card_id == card_id) {
            if (row.model_code == CM_Delta_310A && (card_flags & kRevisionBFlag) != 0) {
                return CM_Delta_310B;
            }
            return row.model_code;
        }
    }
    return -13;
}

const Tbx50CardRow* FindTbx50Row(int32_t model_code) {
    for (const Tbx50CardRow& row : kCardRows) {
        if (row.model_code == model_code) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace qvtbx
