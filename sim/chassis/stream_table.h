// The stream table of one emulated port: the streams its typed stream structures and stream
// definitions describe, numbered from 1, never more than the card holds. Each stream keeps what
// its traffic needs (active flag, frame length, rate, custom stream id), its protocol headers and
// IPv4 addresses, and the values of the other per-stream fields an array modification set.
#pragma once

#include "custom_header_fields.h"
#include "stream_fields.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace chassis_sim {

// Protocol header kinds of a stream, outermost first.
enum HeaderKind : uint16_t {
    kHeaderAtm = 42, // the cell header of a stream on an ATM card's VC, the processor's own code
    kHeaderEthernet = 1,
    kHeaderVlan = 2,
    kHeaderIpv4 = 3,
    kHeaderIpv6 = 5,
    kHeaderTcp = 6,
    kHeaderUdp = 7,
    kHeaderIcmp = 9,
    kHeaderMpls = 10,
    kHeaderPpp = 19,
};

// Field codes of a stream-array modification that the traffic or the read-back use; the others
// are kept as given.
enum StreamField : uint32_t {
    kFieldDestinationMac = 0, // the low four bytes of the address
    kFieldSourceMac = 1,
    kFieldDestinationIp = 4,
    kFieldSourceIp = 5,
    kFieldNetmask = 6,
    kFieldGateway = 7,
    kFieldSourcePort = 8,
    kFieldDestinationPort = 9,
    kFieldFrameLength = 10,
    kFieldActive = 28,
};

struct StreamEntry {
    bool active = false;
    uint8_t protocol = 0;         // the classic stream record's protocol code (13, 14: RTP voice)
    uint8_t rtp_payload_type = 0; // of an RTP stream: its codec
    uint32_t length = 64;         // frame length without the CRC
    uint32_t rate = 0;            // frames a second its extension asks for; 0: none
    bool custom_id_enabled = false;
    uint32_t custom_id = 0;
    uint32_t destination_ip = 0; // IPv4 addresses, the first byte in the high bits
    uint32_t source_ip = 0;
    uint32_t netmask = 0;
    uint32_t gateway = 0;
    std::vector<uint16_t> headers;     // HeaderKind values
    std::map<uint32_t, uint32_t> kept; // other array fields by code
    StreamFrameFields frame;           // MACs, ports, VLAN tag and labels
    StreamExtensionFields extension;   // burst layout and checks of the typed extension
    std::array<VariableField, 2> variable_fields{};       // a processor's variable fields 1 and 2
    StreamCustomHeader custom_header;                     // the raw header of a custom-frame stream
    std::vector<StreamExtensionHeader> extension_headers; // IPv6 extension headers, frame order
};

// What each copy of a stream adds to the one before it.
struct StreamSteps {
    uint32_t length = 0;
    uint32_t destination_ip = 0;
    uint32_t source_ip = 0;
    uint32_t netmask = 0;
    uint32_t gateway = 0;
    uint32_t custom_id = 0;
    uint32_t rate = 0;
    StreamFrameFields frame; // MAC and port steps
};

// The most streams a port of the card model holds: 999 on the 10/100 multi-layer and Delta-110
// cards, 8000 on the Delta-160 and the later POS cards, 8191 on the high-density ATM cards, 2047
// on the dual-media gigabit cards and 511 on the rest.
uint32_t StreamLimitOfModel(int32_t model);

// The frames each stream of a port sends of `frames`: the active streams share them by their
// rates (equally when one has none), each taking the floor of its share, and what is left goes
// one frame each to the first active streams; inactive streams send none.
std::vector<uint64_t> ShareFrames(const std::vector<StreamEntry>& streams, uint64_t frames);

// A stream-array modification as the card receives it: five big-endian words (first stream,
// stream count, field code, value count, repeat), then the values; none when the body does not
// hold its values or gives none or more than 8192.
struct ArrayChange {
    uint32_t first = 0;
    uint32_t count = 0;
    uint32_t field = 0;
    std::vector<uint32_t> values;
};
std::optional<ArrayChange> ParseArrayChange(const std::vector<uint8_t>& body);

class StreamTable {
public:
    explicit StreamTable(uint32_t limit = 511) : limit_(limit) {}

    uint32_t Count() const { return static_cast<uint32_t>(streams_.size()); }
    uint32_t Limit() const { return limit_; }
    const std::vector<StreamEntry>& Streams() const { return streams_; }
    void Clear() { streams_.clear(); }

    // Defines stream `index` (1-based): an existing one is replaced, the next one added; false
    // beyond that or beyond the limit.
    bool Define(uint32_t index, const StreamEntry& stream);
    // The defined stream `index`, or null.
    StreamEntry* Find(uint32_t index);
    // Copies stream `first` into the `copies` streams that follow it, copy k with k times each
    // step added to its frame length, IPv4 addresses, custom stream id, MACs and ports (each
    // within its width); false, and nothing changes, when `first` is not defined or the copies
    // would pass the limit.
    bool Copy(uint32_t first, uint32_t copies, const StreamSteps& steps = {});
    // Writes field `field` of `count` streams from `first` on, stream k taking value k of the
    // values (repeated from the first when fewer are given); false, and nothing changes, for a
    // range that does not lie within the defined streams or without values.
    // The copies' extensions from stream `first`'s: copy k (1 to `copies`) takes its rate and
    // custom id plus k times the steps (its burst layout as it is), its custom id enabled when
    // the stream's or the step's is; false, and nothing changes, when the copies are not all
    // defined.
    bool CopyExtension(uint32_t first, uint32_t copies, const StreamSteps& steps,
                       bool enable_custom_id);
    bool SetField(uint32_t first, uint32_t count, uint32_t field,
                  const std::vector<uint32_t>& values);

private:
    uint32_t limit_;
    std::vector<StreamEntry> streams_;
};

} // namespace chassis_sim
