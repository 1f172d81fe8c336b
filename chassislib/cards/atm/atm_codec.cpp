#include "cards/atm/atm_codec.h"

#include "base/byte_order.h"
#include "cards/atm/atm_tables.h"
#include "cards/wire_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structure_layouts.h"

#include <cstring>

namespace qvtbx {
namespace {

int32_t Half(const uint8_t* record, int32_t offset) { return RecordHalf(record, offset); }

// Copies segments from a record to a wire body (or the other way round).
void SegmentsToWire(std::span<const AtmSegment> segments, const uint8_t* record, uint8_t* wire) {
    for (const AtmSegment& s : segments) {
        for (int32_t k = 0; k < s.count; ++k) {
            const int32_t r = s.rec + k * s.width;
            const int32_t w = s.wire + k * s.width;
            if (s.width == 4) {
                WriteU32BE(wire, w, RecordWord(record, r));
            } else if (s.width == 2) {
                WriteU16BE(wire, w, RecordHalf(record, r));
            } else {
                wire[w] = record[r];
            }
        }
    }
}

void SegmentsFromWire(std::span<const AtmSegment> segments, uint8_t* record, const uint8_t* wire) {
    for (const AtmSegment& s : segments) {
        if (s.width == kAtmZeroBytes) {
            std::memset(record + s.rec, 0, static_cast<std::size_t>(s.count));
            continue;
        }
        if (s.width == kAtmHalfToWord) {
            SetRecordWord(record, s.rec, ReadU16BE(wire, s.wire));
            continue;
        }
        for (int32_t k = 0; k < s.count; ++k) {
            const int32_t r = s.rec + k * s.width;
            const int32_t w = s.wire + k * s.width;
            if (s.width == 4) {
                SetRecordWord(record, r, ReadU32BE(wire, w));
            } else if (s.width == 2) {
                SetRecordHalf(record, r, ReadU16BE(wire, w));
            } else {
                record[r] = wire[w];
            }
        }
    }
}

int32_t Resize(std::vector<uint8_t>& wire, int32_t length) {
    wire.assign(static_cast<std::size_t>(length), 0);
    return length;
}

int32_t EncodeRule(const AtmSetRow& row, const uint8_t* record, std::vector<uint8_t>& wire) {
    const RecordLayout* layout = LayoutOf(row.structure);
    if (layout == nullptr) {
        return Resize(wire, 0);
    }
    Resize(wire, row.body_length);
    FieldsToWire(*layout, record, wire.data(), 0, row.record_size, 0);
    return row.body_length;
}

// Call set-ups: the record's fields at their offsets, the four bearer-capability bytes moved
// from record 62 to 65 to wire 64 to 67.
int32_t EncodeCallSetup(const AtmSetRow& row, const uint8_t* record, std::vector<uint8_t>& wire) {
    EncodeRule(row, record, wire);
    std::memcpy(wire.data() + 64, record + 62, 4);
    wire[62] = 0;
    wire[63] = 0;
    return row.body_length;
}

int32_t EncodeFrameDef(const uint8_t* record, std::vector<uint8_t>& wire) {
    const int32_t data_length = Half(record, 4);
    // A data length beyond the record's 2048 data bytes would send bytes past the record.
    if (data_length > kAtmFrameDataMax) {
        return Resize(wire, 0);
    }
    Resize(wire, 12 + data_length);
    for (int32_t at = 0; at < 8; at += 2) {
        WriteU16BE(wire.data(), at, RecordHalf(record, at));
    }
    WriteU32BE(wire.data(), 8, RecordWord(record, 8));
    std::memcpy(wire.data() + 12, record + 12, static_cast<std::size_t>(data_length));
    return 12 + data_length;
}

int32_t EncodeGlobalTrigger(const AtmSetRow& row, const uint8_t* record,
                            std::vector<uint8_t>& wire) {
    Resize(wire, row.body_length);
    SegmentsToWire(row.segments, record, wire.data());
    wire[2] = record[0] == 2 ? 1 : 0;
    return row.body_length;
}

int32_t EncodeModifyArray(const uint8_t* record, std::vector<uint8_t>& wire) {
    const uint32_t id = RecordWord(record, 8);
    const uint32_t count = RecordWord(record, 12);
    if (count > kAtmModifyValuesMax || id >= std::size(kAtmModifyArrayWidths)) {
        return Resize(wire, 0);
    }
    const int32_t width = kAtmModifyArrayWidths[id];
    const int32_t length = 16 + width * static_cast<int32_t>(count);
    Resize(wire, length);
    WordsToWire(wire.data(), 0, record, 0, 3);
    WriteU32BE(wire.data(), 12, static_cast<uint32_t>(width));
    for (int32_t k = 0; k < static_cast<int32_t>(count); ++k) {
        const uint32_t value = RecordWord(record, 16 + 4 * k);
        const int32_t at = 16 + k * width;
        if (width == 1) {
            wire[static_cast<std::size_t>(at)] = static_cast<uint8_t>(value);
        } else if (width == 2) {
            WriteU16BE(wire.data(), at, static_cast<uint16_t>(value));
        } else {
            WriteU32BE(wire.data(), at, value);
        }
    }
    return length;
}

int32_t EncodeParamsModify(const uint8_t* record, std::vector<uint8_t>& wire) {
    const int32_t item = Half(record, 4);
    if (item >= static_cast<int32_t>(std::size(kAtmStreamParamWidths))) {
        return Resize(wire, 0);
    }
    const int32_t width = kAtmStreamParamWidths[item];
    const int32_t data = width * Half(record, 6);
    const int32_t length = 12 + (data <= kAtmStreamParamDataMax ? data : 0);
    Resize(wire, length);
    for (int32_t at = 0; at < 6; at += 2) {
        WriteU16BE(wire.data(), at, RecordHalf(record, at));
    }
    WriteU16BE(wire.data(), 6, static_cast<uint16_t>(width));
    std::memcpy(wire.data() + 12, record + 8, static_cast<std::size_t>(length - 12));
    return length;
}

int32_t EncodeParamsFill(const uint8_t* record, std::vector<uint8_t>& wire) {
    const int32_t width = AtmFillDeltaWidth(Half(record, 6));
    if (width == 0) {
        return Resize(wire, 0);
    }
    Resize(wire, 12 + width);
    for (int32_t at = 0; at < 8; at += 2) {
        WriteU16BE(wire.data(), at, RecordHalf(record, at));
    }
    std::memcpy(wire.data() + 12, record + 8, static_cast<std::size_t>(width));
    return 12 + width;
}

int32_t EncodeFrameCopy(const uint8_t* record, std::vector<uint8_t>& wire) {
    const int32_t mods = Half(record, 4);
    if (mods > kAtmFrameModsMax) {
        return Resize(wire, 0);
    }
    // Every entry's data length is checked first: one longer than its 12 data bytes would send
    // bytes of the next entry, so the copy goes nowhere.
    for (int32_t k = 0; k < mods; ++k) {
        if (record[6 + 20 * k + 4] > kAtmFrameModDataMax) {
            return Resize(wire, 0);
        }
    }
    const int32_t length = 8 + 20 * mods;
    Resize(wire, length);
    for (int32_t at = 0; at < 6; at += 2) {
        WriteU16BE(wire.data(), at, RecordHalf(record, at));
    }
    for (int32_t k = 0; k < mods; ++k) {
        const uint8_t* entry = record + 6 + 20 * k;
        uint8_t* out = wire.data() + 8 + 20 * k;
        WriteU16BE(out, 0, RecordHalf(entry, 0));
        WriteU16BE(out, 2, RecordHalf(entry, 2));
        out[4] = entry[4];
        std::memcpy(out + 8, entry + 8, entry[4]);
    }
    return length;
}

int32_t EncodeRequest(const AtmSetRow& row, const AtmRequest& request, std::vector<uint8_t>& wire) {
    const auto a2 = static_cast<uint32_t>(request.iType2);
    const auto a3 = static_cast<uint32_t>(request.iType3);
    Resize(wire, row.body_length);
    uint8_t* out = wire.data();
    switch (row.form) {
    case AtmBody::kA2A3:
        WriteU32BE(out, 0, a2);
        WriteU32BE(out, 4, a3);
        break;
    case AtmBody::kA2One:
        WriteU32BE(out, 0, a2);
        WriteU32BE(out, 4, 1);
        break;
    case AtmBody::kA2Byte:
        out[0] = static_cast<uint8_t>(a2);
        break;
    case AtmBody::kA2A3Halves:
        WriteU16BE(out, 0, static_cast<uint16_t>(a2));
        WriteU16BE(out, 2, static_cast<uint16_t>(a3));
        break;
    case AtmBody::kSearch:
        WriteU16BE(out, 0, static_cast<uint16_t>(a2));
        WriteU16BE(out, 2, static_cast<uint16_t>(a3));
        if (request.record != nullptr) {
            SegmentsToWire(row.segments, request.record, out);
        }
        break;
    case AtmBody::kVcdbList:
        WriteU32BE(out, 0, a2);
        out[4] = request.record != nullptr ? request.record[4] : 0;
        WriteU32BE(out, 8, a3);
        break;
    default: // kLogfileRead
        WriteU16BE(out, 6, static_cast<uint16_t>(a3));
        break;
    }
    return row.body_length;
}

int32_t EncodeFromRecord(const AtmSetRow& row, const uint8_t* record, std::vector<uint8_t>& wire) {
    switch (row.form) {
    case AtmBody::kRule:
        return EncodeRule(row, record, wire);
    case AtmBody::kCallSetup:
        return EncodeCallSetup(row, record, wire);
    case AtmBody::kFrameDef:
        return EncodeFrameDef(record, wire);
    case AtmBody::kGlobalTrigger:
        return EncodeGlobalTrigger(row, record, wire);
    case AtmBody::kModifyArray:
        return EncodeModifyArray(record, wire);
    case AtmBody::kParamsModify:
        return EncodeParamsModify(record, wire);
    case AtmBody::kParamsFill:
        return EncodeParamsFill(record, wire);
    case AtmBody::kFrameCopy:
        return EncodeFrameCopy(record, wire);
    default: // kSegments
        Resize(wire, row.body_length);
        SegmentsToWire(row.segments, record, wire.data());
        return row.body_length;
    }
}

bool FromArguments(AtmBody form) {
    return form == AtmBody::kA2A3 || form == AtmBody::kA2One || form == AtmBody::kA2Byte ||
           form == AtmBody::kA2A3Halves || form == AtmBody::kSearch || form == AtmBody::kVcdbList ||
           form == AtmBody::kLogfileRead;
}

int32_t DecodeEntries(const AtmEntryRow& row, uint8_t* record, int32_t capacity,
                      const uint8_t* reply, int32_t length) {
    if (length < row.header_wire) {
        return kAtmRejected;
    }
    int64_t count = 0;
    if (row.count_at < 0) {
        const int32_t rest = length - row.header_wire;
        if (rest % row.entry_wire != 0) {
            return kAtmRejected;
        }
        count = rest / row.entry_wire;
    } else {
        count =
            row.count_width == 4 ? ReadU32BE(reply, row.count_at) : ReadU16BE(reply, row.count_at);
        if (length != row.header_wire + count * row.entry_wire) {
            return kAtmRejected;
        }
    }
    // More entries than the record holds, or a caller's record too small for them, would write
    // past the record.
    const int64_t needed = row.header_rec + count * row.entry_rec;
    if (count > row.capacity || needed > capacity) {
        return kAtmRejected;
    }
    SegmentsFromWire(row.header, record, reply);
    for (int64_t k = 0; k < count; ++k) {
        SegmentsFromWire(row.entry, record + row.header_rec + k * row.entry_rec,
                         reply + row.header_wire + k * row.entry_wire);
    }
    return row.record_size;
}

int32_t DecodeSearch(uint8_t* record, int32_t capacity, const uint8_t* reply, int32_t length) {
    if (length < 8 || capacity < 18) {
        return kAtmRejected;
    }
    const int32_t count = ReadU16BE(reply, 2);
    const int32_t width = ReadU16BE(reply, 6);
    if (count > kAtmSearchValuesMax || 20 + 4 * count > capacity) {
        return kAtmRejected;
    }
    for (int32_t at = 0; at < 6; at += 2) {
        SetRecordHalf(record, at, ReadU16BE(reply, at));
    }
    SetRecordHalf(record, 16, static_cast<uint16_t>(width));
    if (length != 8 + count * width || (count > 0 && width != 1 && width != 2 && width != 4)) {
        return kAtmRejected;
    }
    for (int32_t k = 0; k < count; ++k) {
        const int32_t at = 8 + k * width;
        const uint32_t value = width == 1   ? reply[at]
                               : width == 2 ? ReadU16BE(reply, at)
                                            : ReadU32BE(reply, at);
        SetRecordWord(record, 20 + 4 * k, value);
    }
    return kAtmSearchRecordSize;
}

} // namespace

int32_t EncodeAtmBody(const AtmRequest& request, std::vector<uint8_t>& wire) {
    const AtmSetRow* row = FindAtmSetRow(request.iType);
    if (row == nullptr) {
        return Resize(wire, 0);
    }
    const bool size_ok = request.size == 0 || request.size == row->record_size;
    if (FromArguments(row->form)) {
        return size_ok || row->record_size == 0 ? EncodeRequest(*row, request, wire)
                                                : Resize(wire, 0);
    }
    if (!size_ok || request.record == nullptr) {
        return Resize(wire, 0);
    }
    return EncodeFromRecord(*row, request.record, wire);
}

int32_t DecodeAtmReply(int32_t iType, uint8_t* record, int32_t capacity, const uint8_t* reply,
                       int32_t length) {
    if (iType == ATM_STREAM_SEARCH_INFO) {
        return DecodeSearch(record, capacity, reply, length);
    }
    if (const AtmEntryRow* entries = FindAtmEntryRow(iType); entries != nullptr) {
        return DecodeEntries(*entries, record, capacity, reply, length);
    }
    const AtmReplyRow* row = FindAtmReplyRow(iType);
    if (row == nullptr) {
        return 0;
    }
    if (length != row->reply_length || capacity < row->record_size) {
        return kAtmRejected;
    }
    if (row->structure != nullptr) {
        if (const RecordLayout* layout = LayoutOf(row->structure); layout != nullptr) {
            FieldsFromWire(*layout, record, reply, 0, row->rule_end, 0);
            if (row->rule_tail != 0) {
                FieldsFromWire(*layout, record, reply, row->rule_tail, row->record_size, 0);
            }
        }
    }
    SegmentsFromWire(row->segments, record, reply);
    return row->record_size;
}

} // namespace qvtbx
