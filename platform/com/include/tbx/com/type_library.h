// Type-library descriptions as data: the names, identities, member ids and signatures a
// module publishes. Nothing reads them back to dispatch calls; registration records the
// library's identity, and callers and tests look members up by name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "tbx/com/guid.h"

namespace tbx::com {

// The member id of a collection's enumerator.
inline constexpr int32_t DISPID_NEWENUM = -4;

enum class ParamFlags : uint8_t { In = 1, Out = 2, Retval = 4, Optional = 8 };

constexpr ParamFlags operator|(ParamFlags a, ParamFlags b) {
    return static_cast<ParamFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool hasFlag(ParamFlags set, ParamFlags flag) {
    return (static_cast<uint8_t>(set) & static_cast<uint8_t>(flag)) != 0;
}

struct ParamDescription {
    std::string_view name;
    std::string_view type; // as declared, e.g. "long*", "BSTR*", "VARIANT*"
    ParamFlags flags = ParamFlags::In;
};

enum class MemberKind : uint8_t { Method, PropertyGet, PropertyPut };

struct MethodDescription {
    std::string_view name;
    int32_t memberId = 0;
    MemberKind kind = MemberKind::Method;
    std::string_view helpString;
    std::span<const ParamDescription> params;
};

enum class InterfaceKind : uint8_t { Custom, Dual, Dispatch };

struct InterfaceDescription {
    std::string_view name;
    Guid iid;
    std::string_view helpString;
    InterfaceKind kind = InterfaceKind::Custom;
    std::span<const MethodDescription> methods; // in slot order after the inherited ones

    const MethodDescription* findMethod(std::string_view methodName,
                                        MemberKind kind = MemberKind::Method) const;
};

struct CoclassDescription {
    std::string_view name;
    Guid clsid;
    std::string_view helpString;
    std::span<const Guid> interfaces; // the first is the default interface
};

struct TypeLibDescription {
    std::string_view name;
    Guid libid;
    uint16_t majorVersion = 1;
    uint16_t minorVersion = 0;
    uint32_t locale = 0;
    std::string_view helpString;
    std::span<const InterfaceDescription> interfaces;
    std::span<const CoclassDescription> coclasses;

    const InterfaceDescription* findInterface(std::string_view interfaceName) const;
    const InterfaceDescription* findInterface(const Guid& iid) const;
    const CoclassDescription* findCoclass(std::string_view coclassName) const;
    // The member id of a method or property, looked up by interface and member name.
    std::optional<int32_t> memberId(std::string_view interfaceName, std::string_view memberName,
                                    MemberKind kind = MemberKind::Method) const;
};

} // namespace tbx::com
