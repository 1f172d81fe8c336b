#include "core/tracking_records.h"

namespace wickmere {

namespace {

constexpr int kHexBase = 16;
constexpr int kDecimalDigits = 10;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + kDecimalDigits;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + kDecimalDigits;
    }
    return 0;
}

// The character at `pos`, or none past the end.
char at(const std::string& text, size_t pos) { return pos < text.size() ? text[pos] : '\0'; }

bool isBinary(char c) { return c == '0' || c == '1'; }

bool validSize(int32_t size) {
    return size >= CTrafficFilter::kMinSize && size <= CTrafficFilter::kMaxSize;
}

} // namespace

void CTracker::Serialize(ArchiveCodec& codec) {
    if (codec.IsStoring()) {
        codec.WriteText(name);
        codec.Write(offset);
        codec.Write(mask);
    } else {
        name = codec.ReadText();
        offset = codec.Read<int32_t>();
        mask = codec.Read<int32_t>();
    }
}

void CTrafficFilter::Serialize(ArchiveCodec& codec) {
    if (codec.IsStoring()) {
        codec.Write(int32_t(include != 0 ? 1 : 0));
        codec.Write(offset);
        codec.Write(size);
        codec.WriteText(value);
        codec.WriteText(mask);
    } else {
        include = codec.Read<int32_t>() != 0 ? 1 : 0;
        offset = codec.Read<int32_t>();
        size = codec.Read<int32_t>();
        value = codec.ReadText();
        mask = codec.ReadText();
    }
}

bool CTrafficFilter::GetValueBytes(std::array<uint8_t, kMaxSize>& bytes) const {
    if (!validSize(size)) {
        return false;
    }
    bytes.fill(0);
    for (size_t i = 0; i < size_t(size); ++i) {
        bytes[i] = uint8_t(hexDigit(at(value, 2 * i)) * kHexBase + hexDigit(at(value, 2 * i + 1)));
    }
    return true;
}

bool CTrafficFilter::GetMaskBytes(std::array<uint8_t, kMaskBytes>& bytes) const {
    if (!validSize(size)) {
        return false;
    }
    bytes.fill(0);
    size_t pos = 0;
    for (size_t i = 0; i < size_t(size); ++i) {
        uint32_t group = 0;
        for (; pos < mask.size() && isBinary(mask[pos]); ++pos) {
            group = (group << 1 | uint32_t(mask[pos] - '0')) & 0xFFu;
        }
        bytes[i] = uint8_t(group);
        if (pos < mask.size()) {
            ++pos; // the separator
        }
    }
    return true;
}

} // namespace wickmere
