// How the high-density ATM cards sort the work: the class of each iType and HT command code
// (the card's own, its processor's, or not taken), the controller message and the caller-record
// size of the card's own iTypes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace qvtbx {

enum AtmHdClass : int32_t {
    kAtmHdNotTaken = 0,
    kAtmHdProcessor = 4,
    kAtmHdOwn = 5,
};

// Class of an iType: only the first iType decides.
int32_t AtmHdITypeClass(int32_t iType);
// Class of an HT command code.
int32_t AtmHdHTCommandClass(int32_t code);
// The lists behind the two classes, in table order.
std::span<const int32_t> AtmHdOwnITypes();
std::span<const int32_t> AtmHdProcessorITypes();
std::span<const int32_t> AtmHdOwnHTCommands();
std::span<const int32_t> AtmHdProcessorHTCommands();

// The controller message of one of the card's own iTypes; none for an iType without one.
std::optional<uint16_t> AtmHdMessageCode(int32_t iType);
// The caller-record size of an iType (one element for the stream counters); 0 for every iType
// without a record of its own here, the processor's included.
int32_t AtmHdRecordSize(int32_t iType);

} // namespace qvtbx
