// The codec of the differentiated-services structures (the BK_DIFF_SERV iTypes: configuration and
// counters): which controller message carries each, how large its caller record is, and how a
// record becomes a big-endian request body and a reply body fills a record. Stateless; the
// processor LAN card driver holds one.
#pragma once

#include <cstdint>

namespace qvtbx {

class DiffServMessageCodec {
public:
    // 0 with the message code; -1001 for an iType of another family.
    int32_t MapStructureToMessage(int32_t iType, int32_t* message_code) const;
    // The caller record's size; 0 for an iType of another family.
    int32_t GetSharedStructureSize(int32_t iType) const;
    // The body's length (0 for the iTypes whose request has no body); -5 for a null record or
    // body; -1001 (length 0) for an iType of another family.
    int32_t EncodeSharedStructure(int32_t* length, uint8_t* body, const void* record,
                                  int32_t iType) const;
    // The number of record bytes filled (0 for the iTypes whose reply carries nothing); -5 when
    // the reply length is not the record size of the iType or the record or body is null; -1001
    // for an iType of another family.
    int32_t DecodeSharedStructure(void* record, const uint8_t* body, int32_t body_length,
                                  int32_t iType) const;
};

} // namespace qvtbx
