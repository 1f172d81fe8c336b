// The wire bodies and reply decodings of the channelised WAN line cards' structures. The PPP
// rows and the frame-relay replies go through the card's own slots, so the driver handles them.
#pragma once

#include "cards/wan/wn_itypes.h"

#include <cstdint>
#include <vector>

namespace qvtbx {

struct WnRequest {
    uint8_t* record; // the caller's record, or null; count fields of 0 are written back as 1
    int32_t size;    // the caller's record size (0 on the command path)
    int32_t iType;
    int32_t iType2;
    int32_t iType3;
    int32_t port;
};

// The card's family maximum, sent in the IGMP configuration.
inline constexpr uint16_t kWnFamilyMaximum = 2048;

// Writes the body of a non-PPP row into wire: 0, -38 for a size the row does not take, -5 for
// a missing record or a count out of range.
int32_t EncodeWnBody(const WnITypeRow& row, const WnRequest& request, std::vector<uint8_t>& wire);

// Decodes a line card reply into a record area of `capacity` bytes: the wire bytes decoded or the
// row's fixed result; -38 with the record untouched for a length the iType does not allow.
int32_t DecodeWnReply(const WnITypeRow& row, uint8_t* record, int32_t capacity, const uint8_t* wire,
                      int32_t length);

} // namespace qvtbx
