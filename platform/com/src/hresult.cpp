#include "tbx/com/hresult.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace tbx::com {

namespace {

std::string describe(HRESULT hr, const Guid& iid) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08" PRIX32, static_cast<uint32_t>(hr));
    return "component call failed with " + std::string(code) + " on interface " + iid.toString();
}

} // namespace

ComError::ComError(HRESULT hr, const Guid& iid)
    : std::runtime_error(describe(hr, iid)), hr_(hr), iid_(iid) {}

} // namespace tbx::com
