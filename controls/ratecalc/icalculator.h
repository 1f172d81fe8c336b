// The calculator component's interface and identities.
#pragma once

#include "tbx/com/unknown.h"

#include <cstdint>

namespace ratecalc {

using tbx::com::Guid;
using tbx::com::HRESULT;

class ICalculator : public tbx::com::IUnknownLike {
public:
    static constexpr Guid iid = Guid::literal("{3C5A27A8-F75A-457F-B2A6-2DFD1E9D6C6F}");
    // Shows the calculator window, on top and active, when bActive is non-zero; always S_OK.
    virtual HRESULT ActiveWindow(int32_t bActive) = 0;

protected:
    ~ICalculator() = default;
};

inline constexpr Guid CLSID_Calculator = Guid::literal("{F5D347EB-39EB-482F-9016-686159EA0AF8}");
inline constexpr Guid LIBID_RATECALCLib = Guid::literal("{11FBDF1D-6ED4-49AD-8BAD-74121CB68BBF}");
inline constexpr const char* kCalculatorProgId = "ratecalc.Calculator.1";
inline constexpr const char* kCalculatorVersionIndependentProgId = "ratecalc.Calculator";

} // namespace ratecalc
