// The byte codec every set-up record archives itself through: little-endian numbers, the class
// library's counted texts and collection counts, and object lists in the persistent object
// form (class records and references numbered together with the objects from 1). It works on
// the host's archive's raw read and write; reading past the end throws ArchiveError.
#pragma once

#include "ibenchkit/archive.h"

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace wickmere {

class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ArchiveCodec;

// A record that archives itself as an element of an object list. A class names itself and
// its schema through `kClassName` and `kSchema`.
class Persistent {
public:
    virtual ~Persistent() = default;
    virtual void Serialize(ArchiveCodec& codec) = 0;
};

// Tags of the persistent object form.
inline constexpr uint16_t kNullTag = 0x0000;
inline constexpr uint16_t kNewClassTag = 0xFFFF;
inline constexpr uint16_t kClassTag = 0x8000;
inline constexpr uint16_t kBigObjectTag = 0x7FFF;
inline constexpr uint32_t kBigClassTag = 0x80000000;
// Counted texts and collection counts.
inline constexpr uint8_t kShortTextLimit = 0xFF;
inline constexpr uint16_t kWordTextLimit = 0xFFFE;
inline constexpr uint16_t kWordCountLimit = 0xFFFF;

class ArchiveCodec {
public:
    // The newest set-up version, which every writer writes.
    static constexpr int32_t kNewestVersion = 560005;

    // `version`: the set-up version of the archive being loaded (the readers' gates).
    explicit ArchiveCodec(ibenchkit::CArchive& archive, int32_t version = kNewestVersion)
        : archive_(archive), version_(version) {}

    bool IsStoring() const { return archive_.IsStoring(); }
    int32_t Version() const { return version_; }
    // The file of this pass, and the number (from 0) of the next sealed password field in it:
    // a field stored at the place it was loaded from can keep the bytes it was loaded with.
    const std::string& Path() const { return archive_.Path(); }
    uint32_t NextSealedField() { return sealedFields_++; }

    void WriteBytes(const void* data, size_t size) { archive_.Write(data, size); }
    // A stored count before its elements: throws ArchiveError when it is above `limit` or
    // when the elements, `elementBytes` at least each, would not fit the bytes left.
    uint32_t CheckCount(uint64_t count, uint64_t limit, uint64_t elementBytes) const {
        if (count > limit || count * elementBytes > archive_.Remaining()) {
            throw ArchiveError("The set-up archive holds a count it cannot hold.");
        }
        return uint32_t(count);
    }
    // Throws ArchiveError when fewer bytes remain.
    void ReadBytes(void* data, size_t size);

    template <class T>
    requires std::is_arithmetic_v<T>
    void Write(T value) {
        using U = std::conditional_t<
            sizeof(T) == 8, uint64_t,
            std::conditional_t<sizeof(T) == 4, uint32_t,
                               std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;
        U bits = std::bit_cast<U>(value);
        uint8_t bytes[sizeof(T)];
        for (uint8_t& b : bytes) {
            b = uint8_t(bits & 0xFF);
            bits = U(bits >> 4 >> 4);
        }
        WriteBytes(bytes, sizeof bytes);
    }
    template <class T>
    requires std::is_arithmetic_v<T> T Read() {
        using U = std::conditional_t<
            sizeof(T) == 8, uint64_t,
            std::conditional_t<sizeof(T) == 4, uint32_t,
                               std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;
        uint8_t bytes[sizeof(T)];
        ReadBytes(bytes, sizeof bytes);
        U bits = 0;
        for (size_t i = sizeof(T); i-- > 0;) {
            bits = U(U(bits << 4 << 4) | bytes[i]);
        }
        return std::bit_cast<T>(bits);
    }

    // The counted string: a length byte below 255; else 0xFF and a 16-bit length below 0xFFFE;
    // else 0xFF, 0xFFFF and a 32-bit length; then the characters.
    void WriteText(std::string_view text);
    std::string ReadText();
    // A collection's element count: a 16-bit word below 0xFFFF, else 0xFFFF and 32 bits.
    void WriteCount(uint32_t count);
    uint32_t ReadCount();

    // An object list of one element class: the count, then each element as a class record
    // (first time) or a class reference, followed by the element's own Serialize.
    template <class T> void WriteObjectList(const std::vector<T*>& list) {
        WriteCount(uint32_t(list.size()));
        for (T* element : list) {
            WriteClassTag(T::kClassName, T::kSchema);
            element->Serialize(*this);
        }
    }
    // Every element must be of class T with T's schema: anything else (another class, a null
    // element or a reference to an object read earlier) throws ArchiveError, and so does a
    // count whose elements, `minElementBytes` at least each, the bytes left cannot hold.
    template <class T>
    std::vector<std::unique_ptr<T>> ReadObjectList(uint64_t minElementBytes = 0) {
        const uint32_t count = CheckCount(ReadCount(), UINT32_MAX, minElementBytes);
        std::vector<std::unique_ptr<T>> list;
        for (uint32_t i = 0; i < count; ++i) {
            ReadClassTag(T::kClassName, T::kSchema);
            auto element = std::make_unique<T>();
            element->Serialize(*this);
            list.push_back(std::move(element));
        }
        return list;
    }

private:
    void WriteClassTag(std::string_view className, uint16_t schema);
    void ReadClassTag(std::string_view className, uint16_t schema);
    // The next number of the class and object map (classes and objects together, from 1).
    uint32_t NextMapIndex() { return ++mapCount_; }

    ibenchkit::CArchive& archive_;
    int32_t version_;
    uint32_t mapCount_ = 0;
    uint32_t sealedFields_ = 0;
    std::map<std::string, uint32_t, std::less<>> classIndex_; // class name → its number
};

} // namespace wickmere
