// What the library checks and reads of the chassis before a test: the link, the ownership of
// the pairs' slots, the card models of their ports, and the chassis information that the
// report headers print.
#pragma once

#include "benchkit.h"

#include <cstdint>
#include <string>

namespace benchlib {

// 1 when a chassis link exists afterwards (command checking on for a link found, off for a
// new one); -102 when linking failed, -100 when the failure report was answered with Abort or
// errors are suppressed.
int32_t BenchLinkChassis(int32_t linkPort);

// The number of pairs (0 for a count of 0 or less), or -200 at the first pair whose
// transmitting or receiving slot the caller does not own.
int32_t BenchCheckPortPairs(const PortPairStruct* pairs, int32_t pairCount);

// 1 when every port of every pair is on a supported card, else -201 at the first one that is
// not.
int32_t BenchCheckCardModels(const PortPairStruct* pairs, int32_t pairCount);
bool BenchCardSupported(int32_t hub, int32_t slot, int32_t port);

// The chassis information of a test object's report headers.
struct BenchChassisInfo {
    static constexpr size_t kSerialKept = 8;

    std::string LibraryVersion = "(Not Available)";
    std::string LibraryDescription = "(Not Available)";
    std::string SerialNumber = "(Not Available)";
    std::string FirmwareVersion = "(Not Available)";
    int32_t Failed = 0;
    int32_t Spare = 0;

    // Fills the record from the chassis (nothing happens once Failed is set); every text it
    // could not fill keeps "(Not Available)".
    void Read();
};

} // namespace benchlib
