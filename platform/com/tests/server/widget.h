// Interfaces and identities of the test server library.
#pragma once

#include <cstdint>

#include "tbx/com/unknown.h"

namespace widget {

using tbx::com::Guid;
using tbx::com::HRESULT;

class IWidget : public tbx::com::IUnknownLike {
public:
    static constexpr Guid iid = Guid::literal("{6A1C0E11-3B7D-4F2A-9C55-0D1E2F304151}");
    virtual HRESULT add(int32_t a, int32_t b, int32_t* sum) = 0;

protected:
    // Protected and not virtual: code holding an interface pointer cannot delete the object
    // through it, only release its reference.
    ~IWidget() = default;
};

class ICounter : public tbx::com::IUnknownLike {
public:
    static constexpr Guid iid = Guid::literal("{6A1C0E12-3B7D-4F2A-9C55-0D1E2F304151}");
    // Each call changes the object's state, so two results tell whether two pointers reach the
    // same object.
    virtual HRESULT next(int32_t* value) = 0;

protected:
    ~ICounter() = default;
};

// An interface the widget does not implement.
class IAbsent : public tbx::com::IUnknownLike {
public:
    static constexpr Guid iid = Guid::literal("{6A1C0E13-3B7D-4F2A-9C55-0D1E2F304151}");

protected:
    ~IAbsent() = default;
};

// The class and its type library have separate identities; registration files them under CLSID and
// TypeLib.
inline constexpr Guid CLSID_Widget = Guid::literal("{6A1C0E20-3B7D-4F2A-9C55-0D1E2F304151}");
inline constexpr Guid LIBID_Widget = Guid::literal("{6A1C0E30-3B7D-4F2A-9C55-0D1E2F304151}");
inline constexpr const char* kProgId = "TbxComTest.Widget.1";
// The name without a version; its CurVer key leads to kProgId.
inline constexpr const char* kVersionIndependentProgId = "TbxComTest.Widget";

} // namespace widget
