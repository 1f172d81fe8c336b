// Address conversions of the application object beyond those it hands on unchanged.
#include "connkit/utility.h"

namespace connkit {

void Utility::AssignIPAddress(IPArray& ipout, const std::optional<std::string>& ipstr,
                              const std::optional<IPArray>& ipin) {
    // An empty text copies the given array, when there is one; a failure part way keeps what
    // was assigned before it.
    try {
        FillIPArray(ipout, ipstr.value_or(""), ipin);
    } catch (const std::exception&) {
    }
}

bool Utility::ByteArrayToString(std::vector<uint8_t>& ByteArray, std::string& ReturnString,
                                bool& TreatLastNullAsStringTerminator) {
    size_t length = ByteArray.size();
    if (TreatLastNullAsStringTerminator && length > 0 && ByteArray.back() == 0) {
        --length;
    }
    ReturnString.assign(ByteArray.begin(), ByteArray.begin() + static_cast<ptrdiff_t>(length));
    return true;
}

bool Utility::StringToByteArray(std::string& TheString, std::vector<uint8_t>& ByteArray,
                                bool& IncludeNullChar) {
    ByteArray.assign(TheString.begin(), TheString.end());
    if (IncludeNullChar) {
        ByteArray.push_back(0);
    }
    return true;
}

} // namespace connkit
