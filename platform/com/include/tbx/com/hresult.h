// Result codes of component calls and the exception that carries a failed one.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "tbx/com/guid.h"

namespace tbx::com {

// A 32-bit result: bit 31 set means failure; every other value, S_FALSE included, is success.
using HRESULT = int32_t;

constexpr HRESULT hresult(uint32_t bits) { return static_cast<HRESULT>(bits); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_UNEXPECTED = hresult(0x8000FFFFu);
inline constexpr HRESULT E_NOTIMPL = hresult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = hresult(0x80004002u);
inline constexpr HRESULT E_POINTER = hresult(0x80004003u);
inline constexpr HRESULT E_FAIL = hresult(0x80004005u);
inline constexpr HRESULT E_ACCESSDENIED = hresult(0x80070005u);
inline constexpr HRESULT E_OUTOFMEMORY = hresult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = hresult(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = hresult(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hresult(0x80040111u);
inline constexpr HRESULT REGDB_E_WRITEREGDB = hresult(0x80040151u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = hresult(0x80040154u);
inline constexpr HRESULT CO_E_CLASSSTRING = hresult(0x800401F3u);
inline constexpr HRESULT CO_E_DLLNOTFOUND = hresult(0x800401F8u);
inline constexpr HRESULT CO_E_ERRORINDLL = hresult(0x800401F9u);

constexpr bool succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool failed(HRESULT hr) { return hr < 0; }

// A failed call through an interface: the result and the identity of the interface called.
class ComError : public std::runtime_error {
public:
    ComError(HRESULT hr, const Guid& iid);
    HRESULT hr() const { return hr_; }
    const Guid& iid() const { return iid_; }

private:
    HRESULT hr_;
    Guid iid_;
};

// Throws ComError when `hr` is a failure; success codes (S_FALSE included) pass.
inline void check(HRESULT hr, const Guid& iid) {
    if (failed(hr)) {
        throw ComError(hr, iid);
    }
}

} // namespace tbx::com
