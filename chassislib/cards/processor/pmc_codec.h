// The codec of the processor-module structures (the BK_PMC_ iTypes: device, flash, VPN and disk
// information and self-tests): which controller message carries each, how large its caller
// record is, and how the record becomes a big-endian request body and a reply body fills it.
// Stateless; the card-processor driver holds one.
#pragma once

#include <cstdint>

namespace qvtbx {

class PmcMessageCodec {
public:
    // 0 with the message code; -1001 for an iType of another family.
    int32_t MapPmcStructureToMessage(int32_t iType, int32_t* message_code) const;
    // The caller record's size; 0 for an iType of another family.
    int32_t GetPmcStructureSize(int32_t iType) const;
    // 0 with the body and its length; -38 when the record size is not the iType's, -5 for a
    // null record or body, -1001 (length 0) for an iType of another family.
    int32_t EncodePmcStructure(int32_t* length, uint8_t* body, const void* record,
                               int32_t record_size, int32_t iType) const;
    // The number of record bytes filled; -5 when the record size is not the iType's or the record
    // is null, -14 without a reply body, -7 when the reply is shorter than its fields,
    // -1001 for an iType of another family.
    int32_t DecodePmcStructure(void* record, const uint8_t* body, int32_t body_length,
                               int32_t record_size, int32_t iType) const;
};

} // namespace qvtbx
