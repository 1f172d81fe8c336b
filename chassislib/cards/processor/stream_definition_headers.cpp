// Block 6 of a definition: the frame headers of a classic stream record, with the label list,
// IP options and ATM header that the pending state adds.
#include "cards/processor/stream_definition.h"
#include "cards/processor/stream_definition_kinds.h"
#include "cards/processor/stream_extensions.h"

#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <cstring>

namespace qvtbx {

using namespace stream_definition;

namespace {

inline constexpr int32_t kMaxLabelEntries = 30;

void WriteIpOptionsHeader(uint16_t length_words, uint32_t option_word, const uint8_t* data,
                          uint8_t* destination) {
    IpOptionsHeader header{};
    Put(header.length_words, length_words);
    Put(header.option_word, option_word);
    std::memcpy(header.data, data, sizeof header.data);
    std::memcpy(destination, &header, sizeof header);
}

} // namespace

void EncodeLabelListHeader(const BKMPLSList& list, uint8_t* destination) {
    LabelListHeader header{};
    Put(header.count, list.uiNumLabels);
    if (list.uiNumLabels <= kMaxLabelEntries) {
        for (int32_t i = 0; i < list.uiNumLabels; ++i) {
            const MPLSItem& item = list.Labels[i];
            Put(header.entries[i], (item.ulLabel << 12) | ((item.ucExperimentalUse & 7u) << 9) |
                                       ((item.ucBottomStack & 1u) << 8) | item.ucTimeToLive);
        }
    }
    std::memcpy(destination, &header, sizeof header);
}

void StreamDefinitions::WriteLabelHeader(uint8_t* destination) const {
    if (label_source_ == LabelSource::kList) {
        EncodeLabelListHeader(pending_labels_, destination);
    } else {
        std::memcpy(destination, scratch_label_, sizeof scratch_label_);
    }
}

int32_t StreamDefinitions::EncodeFrameHeaders(int32_t kind, const void* record,
                                              int32_t record_length, uint8_t* destination,
                                              int32_t room, int32_t* length) {
    const KindLayout* layout = FindKindLayout(kind);
    if (layout == nullptr || record == nullptr) {
        return rc::kBadArgument;
    }
    if (record_length < layout->record_size) {
        return rc::kLengthMismatch;
    }
    const int32_t card_type = host_.CardType();
    uint16_t codes[kProtocolCodeRoom] = {};
    int32_t count = layout->code_count;
    std::copy_n(layout->codes, count, codes);
    if (card_type == CT_POS && layout->ppp_on_pos) {
        codes[0] = kHeaderPpp;
    }
    if (label_source_ != LabelSource::kNone && kind != kKindRaw) {
        InsertProtocolCode(codes, &count, kHeaderLabelList);
    }
    if (ip_options_.pending) {
        InsertProtocolCode(codes, &count, kHeaderIpOptions);
    }
    if (card_type == CT_ATM_SIGNALING) {
        const int32_t placed =
            AdjustProtocolCodes(kind, codes, &count, encapsulation_, encapsulation_check_ != 0);
        if (placed < 0) {
            return placed;
        }
    }
    int32_t at = 4 + 2 * count;
    if (destination == nullptr || room < at) {
        return rc::kNoMemory;
    }
    WriteU32BE(destination, 0, static_cast<uint32_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        WriteU16BE(destination, 4 + 2 * i, codes[i]);
    }
    const auto* source = static_cast<const uint8_t*>(record);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t size = HeaderSize(codes[i]);
        if (room - at < size) {
            return rc::kNoMemory;
        }
        uint8_t* header = destination + at;
        std::memset(header, 0, static_cast<size_t>(size));
        if (codes[i] == kHeaderLabelList) {
            WriteLabelHeader(header);
        } else if (codes[i] == kHeaderIpOptions) {
            WriteIpOptionsHeader(ip_options_.length_words, ip_options_.option_word,
                                 ip_options_.data, header);
        } else if (codes[i] != kHeaderPpp && codes[i] != kHeaderAtm &&
                   !layout->fill_header(codes[i], source, header)) {
            return rc::kBadArgument;
        }
        at += size;
    }
    *length = at;
    return 0;
}

} // namespace qvtbx
