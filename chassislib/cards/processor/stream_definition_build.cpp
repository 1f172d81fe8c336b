// Building a definition: the head and the blocks of each kind of source record.
#include "base/result_codes.h"
#include "cards/processor/stream_definition.h"
#include "cards/processor/stream_definition_kinds.h"
#include "cards/processor/stream_extensions.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/l3_structs.h"
#include "catalogue/structs/stream_structs.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace qvtbx {

using namespace stream_definition;

namespace {

// Kinds that have no definition.
constexpr int32_t kKindsWithout[] = {9, 26, 27, 28};
// Models that keep no 128-stream flag.
constexpr int32_t kModelsWithoutStream128Flag[] = {CM_Delta_110, CM_Iota_540A, CM_Iota_550A,
                                                   CM_Iota_560A, CM_Iota_570A, CM_Delta_110B};
// Models whose firmware version decides the compact blocks.
constexpr int32_t kModelsByVersion[] = {CM_Chi_830A, CM_Chi_820A};

struct VariableFieldType {
    uint8_t type;
    uint16_t block_code;
    uint32_t subnet_bit; // word-4 bit, and word-2 bit with ucSubnetAware
};

constexpr VariableFieldType kVariableFieldTypes[] = {
    {1, kBlockVariableField1, kOptionSubnetAware1},
    {2, kBlockVariableField2, kOptionSubnetAware2},
    {4, kBlockVariableField4, 0},
    {5, kBlockVariableField5, 0},
};

constexpr uint8_t kVariableFieldModeNoRange = 4;
constexpr int32_t kIpOptionsMinLength = 3;
constexpr uint32_t kIpOptionsWordFlag = 0x01000000;

template <typename T> bool Contains(const T& table, int32_t value) {
    return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

template <typename R> R RecordCopy(const uint8_t* record) {
    R r;
    std::memcpy(&r, record, sizeof r);
    return r;
}

} // namespace

int32_t NeedsStream128Flag(int32_t model_code) {
    return Contains(kModelsWithoutStream128Flag, model_code) ? 0 : 1;
}

int32_t CompactStreamBlocksFor(int32_t model_code, const CardVersionRecord& version) {
    if (!Contains(kModelsByVersion, model_code)) {
        return 1;
    }
    const auto major = static_cast<uint16_t>(version[1]);
    const auto minor = static_cast<uint16_t>(version[2]);
    const auto build = static_cast<uint16_t>(version[3]);
    const bool compact = major >= 2 || (major == 1 && (minor >= 3 || (minor == 2 && build >= 8)));
    return compact ? 1 : 0;
}

int32_t StreamDefinitions::UsesCompactStreamBlocks() {
    const int32_t model_code = host_.CardModelCode();
    if (!Contains(kModelsByVersion, model_code)) {
        return 1;
    }
    CardVersionRecord version{};
    if (host_.CardVersion(&version) < 0) {
        return 0;
    }
    return CompactStreamBlocksFor(model_code, version);
}

int32_t StreamDefinitions::BuildStreamDefinition(int32_t stream, int32_t kind, const void* record,
                                                 int32_t record_length, StreamDefinitionHead* head,
                                                 uint8_t* body, int32_t room,
                                                 int32_t* body_length) {
    if (kind < 0 || kind > kKindIcmpIpv6Vlan || Contains(kKindsWithout, kind)) {
        return rc::kUnsupported;
    }
    if (head == nullptr || body_length == nullptr || record == nullptr) {
        return rc::kBadArgument;
    }
    *head = {};
    *body_length = 0;
    head->words[kHeadStream] = static_cast<uint32_t>(stream);
    const auto* source = static_cast<const uint8_t*>(record);
    switch (kind) {
    case kKindExtension:
        if (record_length < static_cast<int32_t>(sizeof(L3StreamExtension))) {
            return rc::kLengthMismatch;
        }
        return BuildExtension(stream, source, *head, body, room, body_length);
    case kKindVariableField:
    case kKindVariableFieldAll:
        if (record_length < static_cast<int32_t>(sizeof(BKVFD))) {
            return rc::kLengthMismatch;
        }
        return BuildVariableField(kind, source, *head, body, room, body_length);
    case kKindLabelList:
        if (record_length < static_cast<int32_t>(sizeof(BKMPLSList))) {
            return rc::kLengthMismatch;
        }
        return BuildLabelList(stream, source);
    case kKindIpOptions:
        if (record_length < static_cast<int32_t>(sizeof(BKIPOption))) {
            return rc::kLengthMismatch;
        }
        return BuildIpOptions(stream, source);
    case kKindRewrite:
        if (record_length < kDefinitionRecordSize) {
            return rc::kLengthMismatch;
        }
        return BuildRewrite(source, *head, body, room, body_length);
    default:
        return BuildClassic(kind, source, record_length, *head, body, room, body_length);
    }
}

int32_t StreamDefinitions::WriteBody(const uint16_t* codes, int32_t count,
                                     const StreamBlockValues* blocks, int32_t header_kind,
                                     const uint8_t* record, int32_t record_length, uint8_t* body,
                                     int32_t room, int32_t* body_length) {
    int32_t at = 2 * count;
    if (body == nullptr || room < at) {
        return rc::kNoMemory;
    }
    for (int32_t i = 0; i < count; ++i) {
        WriteU16BE(body, 2 * i, codes[i]);
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t length = 0;
        const int32_t written =
            codes[i] == kBlockFrameHeaders
                ? EncodeFrameHeaders(header_kind, record, record_length, body + at, room - at,
                                     &length)
                : EncodeStreamBlock(codes[i], blocks[i], body + at, room - at, &length);
        if (written < 0) {
            return written;
        }
        at += length;
    }
    *body_length = at;
    return 0;
}

int32_t StreamDefinitions::BuildClassic(int32_t kind, const uint8_t* record, int32_t record_length,
                                        StreamDefinitionHead& head, uint8_t* body, int32_t room,
                                        int32_t* body_length) {
    const KindLayout* layout = FindKindLayout(kind);
    if (layout == nullptr) {
        return rc::kUnsupported;
    }
    if (record_length < layout->record_size) {
        return rc::kLengthMismatch;
    }
    const StreamHeadValues values = layout->read_head(record);
    const bool ip_header =
        std::any_of(layout->codes, layout->codes + layout->code_count,
                    [](uint16_t code) { return code == kHeaderIpv4 || code == kHeaderIpv6; });
    head.words[kHeadControl] = kControlFullDefinition | (values.active ? kControlActive : 0);
    head.words[kHeadOptions] = (values.tag_field ? kOptionSignature : 0) |
                               (values.random_length ? kOptionRandomLength : 0) |
                               (values.random_data ? kOptionRandomData : 0) |
                               (ip_header ? kOptionIpHeader : 0);
    head.words[kHeadControlMask] = kFullMask;
    head.words[kHeadOptionMask] = kFullMask;
    encapsulation_ = values.protocol_type;

    StreamBlockValues blocks[4] = {};
    const bool fibre_channel = kind == kKindFibreChannel || kind == kKindFibreChannel128;
    if (fibre_channel) {
        const uint16_t codes[] = {kBlockStream, kBlockVariableField1, kBlockVariableField2,
                                  kBlockFrameHeaders};
        blocks[0].long_block.values[1] = values.frame_length;
        head.words[kHeadBlockCount] = 4;
        return WriteBody(codes, 4, blocks, kind, record, record_length, body, room, body_length);
    }
    const bool compact = UsesCompactStreamBlocks() != 0;
    const uint16_t codes[] = {compact ? uint16_t{kBlockStreamCompact} : uint16_t{kBlockStream},
                              kBlockFrameHeaders};
    if (compact) {
        blocks[0].compact.frame_length = values.frame_length;
    } else {
        blocks[0].long_block.values[1] = values.frame_length;
    }
    head.words[kHeadBlockCount] = 2;
    return WriteBody(codes, 2, blocks, kind, record, record_length, body, room, body_length);
}

int32_t StreamDefinitions::BuildExtension(int32_t stream, const uint8_t* record,
                                          StreamDefinitionHead& head, uint8_t* body, int32_t room,
                                          int32_t* body_length) {
    const auto extension = RecordCopy<L3StreamExtension>(record);
    head.words[kHeadControlMask] =
        kControlNoCustomStreamId | kControlIpChecksumError | kControlDataIntegrityError;
    head.words[kHeadOptionMask] =
        kOptionCrcError | kOptionRandomBackground | kOptionDataCheck | kOptionIpTotalLengthError;
    head.words[kHeadControl] =
        (extension.ucEnableCustomStreamID == 0 ? kControlNoCustomStreamId : 0) |
        (extension.ucIPHeaderChecksumError != 0 ? kControlIpChecksumError : 0) |
        (extension.ucDataIntegrityErrorEnable != 0 ? kControlDataIntegrityError : 0);
    head.words[kHeadOptions] =
        (extension.ucCRCErrorEnable != 0 ? kOptionCrcError : 0) |
        (extension.ucRandomBGEnable != 0 ? kOptionRandomBackground : 0) |
        (extension.ucDataCheckEnable != 0 ? kOptionDataCheck : 0) |
        (extension.ucIPTotalLengthError != 0 ? kOptionIpTotalLengthError : 0);
    head.words[kHeadBlockCount] = 1;

    StreamBlockValues block = {};
    uint16_t code = kBlockExtensionCompact;
    if (UsesCompactStreamBlocks() != 0) {
        CompactExtensionBlock& values = block.extension;
        values.values[0] = extension.ulFrameRate;
        values.values[1] = extension.ulTxMode;
        values.values[2] = extension.ulBurstCount;
        values.values[3] = extension.ulMBurstCount;
        values.values[4] = extension.ulBurstGap;
        values.halves[1] = extension.uiInitialSeqNumber;
        values.word = extension.ulCustomStreamID;
        values.bytes[0] = static_cast<uint8_t>(extension.ulBGPatternIndex);
        values.bytes[1] = extension.ucOAMHeaderPacketType;
    } else {
        // The long block carries what the card reports of the stream's current definition.
        StreamDefinitionRecord current{};
        const int32_t read =
            host_.ReadStream(kV2StreamInfoIType, stream, &current, kDefinitionRecordSize);
        if (read < 0) {
            return read;
        }
        code = kBlockStream;
        block.long_block.values[1] = current.frame_length;
        block.long_block.word = current.block_word;
        block.long_block.bytes[0] = current.block_byte;
        block.long_block.bytes[1] = current.block_tail[0];
    }
    return WriteBody(&code, 1, &block, kKindNone, nullptr, 0, body, room, body_length);
}

int32_t StreamDefinitions::BuildVariableField(int32_t kind, const uint8_t* record,
                                              StreamDefinitionHead& head, uint8_t* body,
                                              int32_t room, int32_t* body_length) {
    const auto field = RecordCopy<BKVFD>(record);
    const VariableFieldType* type = std::find_if(
        std::begin(kVariableFieldTypes), std::end(kVariableFieldTypes),
        [&field](const VariableFieldType& entry) { return entry.type == field.ucType; });
    if (type == std::end(kVariableFieldTypes)) {
        return rc::kBadArgument;
    }
    head.words[kHeadOptionMask] = kOptionCarryChaining | type->subnet_bit;
    head.words[kHeadOptions] = (field.ucEnableCarryChaining != 0 ? kOptionCarryChaining : 0) |
                               (field.ucSubnetAware != 0 ? type->subnet_bit : 0);
    head.words[kHeadBlockCount] = 1;

    StreamBlockValues block = {};
    VariableFieldBlock& values = block.variable_field;
    const bool no_range = field.ucMode == kVariableFieldModeNoRange;
    values.offset = static_cast<uint16_t>(field.uiOffset / 8);
    values.range = no_range ? 0 : field.uiRange;
    values.cycle_count = field.ulCycleCount;
    values.block_count = field.uiBlockCount;
    values.step_value = field.ucStepValue;
    values.step_shift = field.ucStepShift;
    values.subnet_mask_length = field.ucSubnetMaskLength;
    values.mode = no_range ? 0 : field.ucMode;
    const size_t pattern = kind == kKindVariableField
                               ? std::min<size_t>(field.uiRange, sizeof values.pattern)
                               : sizeof values.pattern;
    std::memcpy(values.pattern + sizeof values.pattern - pattern, field.ucPattern, pattern);
    std::memcpy(values.tail, field.ucReserved, sizeof values.tail);
    return WriteBody(&type->block_code, 1, &block, kKindNone, nullptr, 0, body, room, body_length);
}

int32_t StreamDefinitions::BuildLabelList(int32_t stream, const uint8_t* record) {
    std::memcpy(&pending_labels_, record, sizeof pending_labels_);
    label_source_ = LabelSource::kList;
    uint8_t current[sizeof(StreamTarnbox128)] = {};
    int32_t result = host_.ReadStream(kStream128InfoIType, stream, current, sizeof current);
    if (result >= 0) {
        result = host_.RewriteWithLabelList(stream, current, sizeof current);
    }
    label_source_ = LabelSource::kNone;
    return result;
}

int32_t StreamDefinitions::BuildIpOptions(int32_t stream, const uint8_t* record) {
    const auto option = RecordCopy<BKIPOption>(record);
    // A data length beyond the record's option data would have the header read past it.
    if (option.uiLength < kIpOptionsMinLength || option.uiDataLength > sizeof option.ucData) {
        return rc::kBadArgument;
    }
    ip_options_.pending = true;
    ip_options_.length_words = static_cast<uint16_t>((option.uiDataLength + 4 + 3) / 4);
    ip_options_.option_word = kIpOptionsWordFlag | (uint32_t{option.ucCode} << 16) |
                              (uint32_t{option.uiLength} << 8) | option.uiPointer;
    std::memset(ip_options_.data, 0, sizeof ip_options_.data);
    std::memcpy(ip_options_.data, option.ucData, option.uiDataLength);

    StreamDefinitionRecord current{};
    int32_t result = host_.SendStreamMessage(kReadBackIType, stream, nullptr, 0, &current,
                                             kDefinitionRecordSize);
    if (result >= 0) {
        result = host_.SendStreamMessage(kRewriteIType, stream, &current, kDefinitionRecordSize,
                                         nullptr, 0);
    }
    ip_options_ = {};
    return result;
}

int32_t StreamDefinitions::BuildRewrite(const uint8_t* record, StreamDefinitionHead& head,
                                        uint8_t* body, int32_t room, int32_t* body_length) {
    const auto definition = RecordCopy<StreamDefinitionRecord>(record);
    for (int32_t word = kHeadControl; word <= kHeadOptionMask; ++word) {
        head.words[word] = definition.head[word];
    }
    head.words[kHeadBlockCount] = 1;
    int32_t kind = kKindNone;
    encapsulation_ = static_cast<uint8_t>(GetStreamKindOfHeaders(definition, &kind));
    // The header count and codes of the definition make a header description.
    const bool labelled =
        definition.header_count >= 2 && definition.header_count <= kMaxHeaders &&
        HasLabelStackCode(reinterpret_cast<const uint8_t*>(&definition.header_count)) != 0;
    if (labelled) {
        // The definition's own label header goes out again, unless a label list is being
        // written, whose labels take its place.
        std::memset(scratch_label_, 0, sizeof scratch_label_);
        if (label_source_ != LabelSource::kList) {
            label_source_ = LabelSource::kKept;
        }
    }
    // The classic record of the definition, as large as the largest one it converts to.
    uint8_t classic[sizeof(StreamFC)] = {};
    int32_t result =
        ConvertDefinitionToStream(kStreamInfoIType, classic, sizeof classic, definition);
    if (result >= 0) {
        const uint16_t code = kBlockFrameHeaders;
        result =
            WriteBody(&code, 1, nullptr, kind, classic, sizeof classic, body, room, body_length);
    }
    label_source_ = LabelSource::kNone;
    return result;
}

} // namespace qvtbx
