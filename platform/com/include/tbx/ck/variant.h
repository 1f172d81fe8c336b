// A value of the forms run time: empty, missing (an omitted optional argument), Boolean,
// 16- or 32-bit integer, double, text, object reference or byte array.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tbx/com/unknown.h"

namespace tbx::ck {

enum class VarType : uint16_t {
    Empty = 0,
    Int16 = 2,
    Int32 = 3,
    Double = 5,
    String = 8,
    Object = 9,
    Missing = 10,
    Boolean = 11,
    ByteArray = 0x2011,
};

using ObjectRef = com::Ref<com::IUnknownLike>;
using Bytes = std::vector<uint8_t>;

class Variant {
public:
    Variant() = default;
    Variant(bool b) : v_(b) {}
    Variant(int16_t i) : v_(i) {}
    Variant(int32_t i) : v_(i) {}
    Variant(double d) : v_(d) {}
    Variant(std::string s) : v_(std::move(s)) {}
    Variant(std::string_view s) : v_(std::string(s)) {}
    Variant(const char* s) : v_(std::string(s)) {}
    Variant(ObjectRef object) : v_(std::move(object)) {}
    Variant(Bytes bytes) : v_(std::move(bytes)) {}
    static Variant missing();

    VarType type() const;
    bool isEmpty() const { return type() == VarType::Empty; }
    bool isMissing() const { return type() == VarType::Missing; }
    bool isNumeric() const; // Boolean, integer or double
    bool isText() const { return type() == VarType::String; }

    // Conversions with the run time's rules: numbers round half to even and raise Error 6
    // when out of range; a text converts when it reads wholly as a number (or, to Boolean, as
    // True/False); Empty is 0, "" or False; anything else raises Error 13.
    bool toBool() const;
    int16_t toInt16() const;
    int32_t toInt32() const;
    uint8_t toByte() const;
    double toDouble() const;
    std::string toString() const; // Boolean as "True"/"False"
    const Bytes& bytes() const;   // Error 13 unless a byte array
    ObjectRef object() const;     // Error 13 unless an object reference

    // Same kind and value; numbers (Booleans as -1 and 0) compare by value whatever their
    // width; objects by identity.
    friend bool operator==(const Variant& a, const Variant& b);

private:
    struct MissingTag {
        friend bool operator==(MissingTag, MissingTag) { return true; }
    };
    std::variant<std::monostate, MissingTag, bool, int16_t, int32_t, double, std::string, ObjectRef,
                 Bytes>
        v_;
};

} // namespace tbx::ck
