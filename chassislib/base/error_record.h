// The error record: what one typed-structure call sent to a TBX-50 controller, kept so that its
// replies can be checked later, and the names of the two link errors that have one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qvtbx {

// One message a typed-structure call sent to a TBX-50 controller, with the replies it waits for.
struct OutstandingMessage {
    uint16_t message_id = 0;
    int32_t error_code = 0; // 0 while no error is known
    uint16_t message_code = 0;
    uint16_t error_source = 0; // 2 when the controller itself reported the error
    uint16_t replies_expected = 0;
    uint16_t replies_received = 0;
};

inline constexpr int32_t kErrorDescriptionSize = 256;
inline constexpr int32_t kErrorLinkNameSize = 20;
inline constexpr char kNoDescription[] = "DESCRIPTION_NOT_AVAILABLE";

// What one typed-structure call leaves for later error reporting.
struct ErrorRecord {
    std::vector<OutstandingMessage> messages;
    int16_t hub = 0;
    int16_t slot = 0;
    int16_t port = 0;
    char description[kErrorDescriptionSize] = {};
    char link_name[kErrorLinkNameSize] = {};
    int32_t went_non_blocking = 0;

    bool HasError() const;
    // The first non-zero error code of the record's messages, and its source (0 when none).
    int32_t FirstError(uint16_t* source) const;
};

struct ErrorRecordDeleter {
    void operator()(ErrorRecord* record) const;
};
using ErrorRecordPtr = std::unique_ptr<ErrorRecord, ErrorRecordDeleter>;

// Copies the name of -27 and -28 into the text; leaves it for other codes. Always 0.
int32_t GetErrorName(int32_t code, char* text);

} // namespace qvtbx
