#include "tbx/ck/variant.h"

#include <array>

#include "tbx/ck/conversions.h"
#include "tbx/ck/error.h"

namespace tbx::ck {

namespace {

// VarType of each alternative, in the order of the std::variant.
constexpr std::array<VarType, 9> typeOfIndex{VarType::Empty,  VarType::Missing, VarType::Boolean,
                                             VarType::Int16,  VarType::Int32,   VarType::Double,
                                             VarType::String, VarType::Object,  VarType::ByteArray};

} // namespace

Variant Variant::missing() {
    Variant v;
    v.v_ = MissingTag{};
    return v;
}

VarType Variant::type() const { return typeOfIndex[v_.index()]; }

bool Variant::isNumeric() const {
    const VarType t = type();
    return t == VarType::Boolean || t == VarType::Int16 || t == VarType::Int32 ||
           t == VarType::Double;
}

double Variant::toDouble() const {
    switch (type()) {
    case VarType::Empty:
        return 0;
    case VarType::Boolean:
        return std::get<bool>(v_) ? -1 : 0;
    case VarType::Int16:
        return std::get<int16_t>(v_);
    case VarType::Int32:
        return std::get<int32_t>(v_);
    case VarType::Double:
        return std::get<double>(v_);
    case VarType::String:
        if (const auto number = parseNumber(std::get<std::string>(v_))) {
            return *number;
        }
        break;
    default:
        break;
    }
    raise(TypeMismatch);
}

int16_t Variant::toInt16() const { return cInt(toDouble()); }
int32_t Variant::toInt32() const { return cLng(toDouble()); }
uint8_t Variant::toByte() const { return cByte(toDouble()); }

bool Variant::toBool() const {
    if (type() == VarType::String) {
        return cBool(std::get<std::string>(v_));
    }
    return toDouble() != 0;
}

std::string Variant::toString() const {
    switch (type()) {
    case VarType::Empty:
        return {};
    case VarType::Boolean:
        return std::get<bool>(v_) ? "True" : "False";
    case VarType::Int16:
        return std::to_string(std::get<int16_t>(v_));
    case VarType::Int32:
        return std::to_string(std::get<int32_t>(v_));
    case VarType::Double:
        return doubleText(std::get<double>(v_));
    case VarType::String:
        return std::get<std::string>(v_);
    default:
        raise(TypeMismatch);
    }
}

const Bytes& Variant::bytes() const {
    if (const auto* b = std::get_if<Bytes>(&v_)) {
        return *b;
    }
    raise(TypeMismatch);
}

ObjectRef Variant::object() const {
    if (const auto* o = std::get_if<ObjectRef>(&v_)) {
        return *o;
    }
    raise(TypeMismatch);
}

bool operator==(const Variant& a, const Variant& b) {
    if (a.isNumeric() && b.isNumeric()) {
        return a.toDouble() == b.toDouble();
    }
    return a.v_ == b.v_;
}

} // namespace tbx::ck
