#include "frame_contents.h"

#include <algorithm>

namespace chassis_sim {
namespace {

constexpr size_t kSourceOffset = 6;
constexpr uint8_t kGroupBit = 0x01;
constexpr uint32_t kBitsPerByte = 8;

} // namespace

bool FrameContents::HasTable() const {
    return vfd3_on && vfd3_range != 0 && vfd3_table.size() >= vfd3_range;
}

bool FrameContents::FromStreams() const {
    return !HasTable() && fill.size() < kSourceOffset + sizeof(MacAddress) &&
           !stream_addresses.empty();
}

size_t FrameContents::Patterns() const {
    if (HasTable()) {
        return vfd3_table.size() / vfd3_range;
    }
    return FromStreams() ? stream_addresses.size() : 1;
}

const CountingField* FrameContents::CountingAt(size_t index) const {
    // The second field lies over the first where both cover a byte.
    const auto field = std::find_if(counting.rbegin(), counting.rend(),
                                    [index](const CountingField& f) { return f.Covers(index); });
    return field != counting.rend() ? &*field : nullptr;
}

bool FrameContents::InTable(size_t index) const {
    const size_t begin = vfd3_offset_bits / kBitsPerByte;
    return HasTable() && index >= begin && index < begin + vfd3_range;
}

uint8_t FrameContents::Byte(uint64_t frame, size_t index) const {
    if (const CountingField* field = CountingAt(index)) {
        return field->Byte(frame, index);
    }
    if (InTable(index)) {
        const size_t entry = static_cast<size_t>(frame % Patterns());
        return vfd3_table[entry * vfd3_range + (index - vfd3_offset_bits / kBitsPerByte)];
    }
    return index < fill.size() ? fill[index] : uint8_t{0};
}

uint64_t FrameContents::ByteHolds(uint64_t frame, size_t index) const {
    if (const CountingField* field = CountingAt(index)) {
        return field->ByteHolds(frame, index);
    }
    return InTable(index) && Patterns() > 1 ? 1 : CountingField::kForEver;
}

MacAddress FrameContents::Destination(uint64_t frame) const {
    if (FromStreams()) {
        return stream_addresses[frame % stream_addresses.size()][0];
    }
    MacAddress address{};
    for (size_t i = 0; i < address.size(); ++i) {
        address[i] = Byte(frame, i);
    }
    return address;
}

MacAddress FrameContents::Source(uint64_t frame) const {
    if (FromStreams()) {
        return stream_addresses[frame % stream_addresses.size()][1];
    }
    MacAddress address{};
    for (size_t i = 0; i < address.size(); ++i) {
        address[i] = Byte(frame, kSourceOffset + i);
    }
    return address;
}

bool IsGroupAddress(const MacAddress& address) { return (address[0] & kGroupBit) != 0; }

} // namespace chassis_sim
