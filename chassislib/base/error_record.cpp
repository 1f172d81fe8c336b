#include "base/error_record.h"

#include "base/result_codes.h"

#include <algorithm>
#include <cstring>

namespace qvtbx {

bool ErrorRecord::HasError() const {
    return std::any_of(messages.begin(), messages.end(),
                       [](const OutstandingMessage& m) { return m.error_code != 0; });
}

int32_t ErrorRecord::FirstError(uint16_t* source) const {
    for (const OutstandingMessage& message : messages) {
        if (message.error_code != 0) {
            if (source != nullptr) {
                *source = message.error_source;
            }
            return message.error_code;
        }
    }
    return 0;
}

void ErrorRecordDeleter::operator()(ErrorRecord* record) const { delete record; }

int32_t GetErrorName(int32_t code, char* text) {
    if (text == nullptr) {
        return 0;
    }
    if (code == rc::kCommandResponse) {
        std::strcpy(text, "COMMAND_RESPONSE_ERROR");
    } else if (code == rc::kSocketTimeout) {
        std::strcpy(text, "SOCKET_TIMEOUT");
    }
    return 0;
}

} // namespace qvtbx
