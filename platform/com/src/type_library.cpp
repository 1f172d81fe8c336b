#include "tbx/com/type_library.h"

#include <algorithm>

namespace tbx::com {

namespace {

template <class Range, class Pred> auto findIn(const Range& range, Pred pred) {
    const auto it = std::find_if(range.begin(), range.end(), pred);
    return it == range.end() ? nullptr : &*it;
}

} // namespace

const MethodDescription* InterfaceDescription::findMethod(std::string_view methodName,
                                                          MemberKind memberKind) const {
    return findIn(methods, [&](const MethodDescription& m) {
        return m.name == methodName && m.kind == memberKind;
    });
}

const InterfaceDescription*
TypeLibDescription::findInterface(std::string_view interfaceName) const {
    return findIn(interfaces,
                  [&](const InterfaceDescription& i) { return i.name == interfaceName; });
}

const InterfaceDescription* TypeLibDescription::findInterface(const Guid& iid) const {
    return findIn(interfaces, [&](const InterfaceDescription& i) { return i.iid == iid; });
}

const CoclassDescription* TypeLibDescription::findCoclass(std::string_view coclassName) const {
    return findIn(coclasses, [&](const CoclassDescription& c) { return c.name == coclassName; });
}

std::optional<int32_t> TypeLibDescription::memberId(std::string_view interfaceName,
                                                    std::string_view memberName,
                                                    MemberKind kind) const {
    const InterfaceDescription* iface = findInterface(interfaceName);
    const MethodDescription* method = iface ? iface->findMethod(memberName, kind) : nullptr;
    if (method == nullptr) {
        return std::nullopt;
    }
    return method->memberId;
}

} // namespace tbx::com
