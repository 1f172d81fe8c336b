// The frame builder: test frames described by a layer-2 encapsulation, a length, an upper
// protocol and a payload pattern, kept in a process-wide table under frame numbers. Header fields
// change by field code; the Internet checksums (RFC 1071) of the IPv4, UDP, TCP, ICMP and IPX
// headers follow every change. The finished bytes go to a port through HTFrame.
#pragma once

#include "api/frame_exports.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct ATMFrameDefinition;

namespace qvtbx {

// Fills count bytes by a payload pattern of 0 to 12 or 14 (random bytes, the generator seeded
// with the current time); pattern 13 and unknown patterns leave the bytes as they are.
void FillPayloadPattern(int32_t pattern, uint8_t* bytes, int32_t count);

// The Internet checksum (RFC 1071) of a sum of 16-bit big-endian words.
uint16_t FoldChecksum(uint64_t sum);
// Adds the bytes as 16-bit big-endian words; an odd count is padded with one zero byte.
uint64_t SumWords(const uint8_t* bytes, int32_t count, uint64_t sum = 0);

class Frame {
public:
    static constexpr int32_t kMaxLayer2 = 22, kMaxUpper = 40;

    explicit Frame(const FrameSpec& frame_def);

    int32_t Encapsulation() const { return frame_def_.iEncapsulation; }
    int32_t Protocol() const { return frame_def_.iProtocol; }
    int32_t Layer2Size() const;
    int32_t UpperSize() const;
    // The bytes that go to a port: at least layer-2 header + type word + upper header.
    int32_t FrameSize() const;
    // Frame length - layer-2 header - upper header - 2 (the type word); may be below 0.
    int32_t PayloadSize() const;
    const std::vector<uint8_t>& Payload() const { return payload_; }
    uint16_t TypeWord() const { return type_word_; }
    const uint8_t* Layer2() const { return layer2_.data(); }
    const uint8_t* Upper() const { return upper_.data(); }

    void SetPayload(const uint8_t* bytes, int32_t count);
    // -5 when the code, its byte count, the encapsulation or the protocol does not fit.
    int32_t SetField(int32_t code, const uint8_t* bytes, int32_t count);
    // Lays the frame out as it goes to a port, FrameSize() bytes.
    std::vector<uint8_t> Build() const;

private:
    int32_t SetLayer2Field(int32_t code, const uint8_t* bytes, int32_t count);
    int32_t SetUpperField(int32_t code, const uint8_t* bytes, int32_t count);
    // The payload bytes that go out: the stored payload cut to the payload size (the zero
    // bytes that may follow add nothing to a checksum).
    int32_t SentPayloadCount() const;
    void UpdateIpv4Checksum();
    void UpdateUpperChecksum();

    FrameSpec frame_def_;
    std::array<uint8_t, kMaxLayer2> layer2_{};
    uint16_t type_word_ = 0;
    std::array<uint8_t, kMaxUpper> upper_{};
    std::vector<uint8_t> payload_;
};

// Frames by number. Numbers start at 0 and grow by one with each frame; a deleted number is never
// given out again. No lock: one thread uses the builder at a time.
class FrameTable {
public:
    // The new frame number; -5 for an encapsulation, protocol or pattern without a meaning, a
    // negative length, or a frame that cannot get its memory.
    int32_t CreateFrame(const FrameSpec& frame_def);
    int32_t SetPayload(int32_t frame, int32_t count, const uint8_t* bytes);
    int32_t DeleteFrame(int32_t frame);
    int32_t ModifyFrame(int32_t frame, int32_t code, const uint8_t* bytes, int32_t count);
    const Frame* Find(int32_t frame) const;

    static FrameTable& Process();

private:
    Frame* FindMutable(int32_t frame);

    std::map<int32_t, std::unique_ptr<Frame>> frames_;
    int32_t last_number_ = -1;
};

// The ATM frame definition that loads the bytes into a stream of an ATM signalling port: stream
// index, frame and data length, fill pattern 0, flags 0, then the bytes. 0, or -5 when the
// bytes do not fit the definition's data area (never written past it).
int32_t MakeAtmFrameDefinition(const std::vector<uint8_t>& bytes, int32_t stream_index,
                               ATMFrameDefinition* record);
// The fill pattern of the other ports: each byte as one 32-bit value.
std::vector<int32_t> MakeFillPattern(const std::vector<uint8_t>& bytes);

} // namespace qvtbx
