// The stream definitions a processor card keeps for each port: definitions arrive as heads with
// numbered blocks (define one, modify, define many), extensions add a label stack or an ATM
// binding to the frame headers or IPv6 extension headers to a stream, and a stream is reported
// back in its 648-byte form.
#pragma once

#include "custom_header_fields.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace chassis_sim {

class ProcessorStreams {
public:
    using Bytes = std::vector<uint8_t>;
    static constexpr size_t kReportSize = 648;

    // The reply to a stream message of the port (key), or none for another code. `error` is set
    // for a body the card cannot take.
    std::optional<Bytes> Answer(int32_t port, uint16_t code, const Bytes& body, bool& error);

    // The stream's reported definition; empty when the stream was never defined.
    Bytes Reported(int32_t port, uint32_t stream) const;
    // The IPv6 extension headers the stream's extension messages gave it since its definition,
    // in the order they came.
    std::vector<StreamExtensionHeader> ExtensionHeaders(int32_t port, uint32_t stream) const;

    // The port's definitions follow its stream table: all go when it is cleared, and an array
    // change writes its field (addresses, frame length, active flag) into those it names.
    void Clear(int32_t port);
    void SetField(int32_t port, uint32_t stream, uint32_t field, uint32_t value);

    // The streams a definition message (define one, modify, define many) names, in order: for
    // define many, the stream it copies and then its copies; for a label stack extension, the
    // streams it labels or gives IPv6 extension headers.
    static std::vector<uint32_t> NamedStreams(uint16_t code, const Bytes& body);

private:
    using Key = std::pair<int32_t, uint32_t>;
    // Takes the definitions of a body from `at` on; false for one that does not parse.
    bool TakeDefinitions(int32_t port, const Bytes& body, size_t at);
    bool TakeExtension(int32_t port, const Bytes& body);
    bool TakeExtensionHeaders(int32_t port, const Bytes& body);
    // Define many: the stream it defines, copied into the streams that follow it.
    bool TakeCopies(int32_t port, const Bytes& body);

    std::map<Key, Bytes> streams_;
    std::map<Key, std::vector<StreamExtensionHeader>> extension_headers_;
};

} // namespace chassis_sim
