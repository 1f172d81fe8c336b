#include "util/chassis_checks.h"

#include "util/bench_error.h"
#include "util/bench_state.h"

#include "api/info_exports.h"
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <array>
#include <cstring>
#include <functional>
#include <string_view>

namespace benchlib {
namespace {

constexpr char kSourceUnit[] = "chassis_checks";
constexpr char kLinkFailedText[] = "Could not connect to the Tarnbox device.\n";
constexpr int32_t kLinkFailed = -102;
constexpr int32_t kSlotNotOwned = -200;
constexpr int32_t kCardNotSupported = -201;
constexpr char kNotAvailable[] = "(Not Available)";

// Card models that the classic tests cannot drive: names containing one of these, and these
// whole names.
constexpr std::string_view kUnsupportedParts[] = {"610", "620", "630", "290", "POS", "EFB"};
constexpr std::string_view kUnsupportedModels[] = {"Iota-550A", "Iota-570A", "Psi-930A",
                                                   "Psi-940A"};

// Room for the texts the chassis library copies out.
constexpr size_t kTextBuffer = 256;

bool PortSupported(const PortStructure& port) {
    return BenchCardSupported(port.iHub, port.iSlot, port.iPort);
}

std::string TextOf(const std::array<char, kTextBuffer>& buffer) {
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

} // namespace

int32_t BenchLinkChassis(int32_t linkPort) {
    if (QVGetLinkStatus() > 0) {
        HTSendCommand(1);
        return 1;
    }
    if (QVLink(linkPort) > 0) {
        HTSendCommand(0);
        return 1;
    }
    const int32_t answer =
        BenchReportError(__LINE__, kSourceUnit, kLinkFailedCode, kLinkFailedText, kMessageQuestion);
    return answer == kAnswerAborted ? kAnswerAborted : kLinkFailed;
}

int32_t BenchCheckPortPairs(const PortPairStruct* pairs, int32_t pairCount) {
    for (int32_t i = 0; i < pairCount; ++i) {
        for (const PortStructure* port : {&pairs[i].TxPort, &pairs[i].RxPort}) {
            if (HTSlotOwnership(port->iHub, port->iSlot) != SLOT_RESERVED_BY_USER) {
                return kSlotNotOwned;
            }
        }
    }
    return pairCount > 0 ? pairCount : 0;
}

int32_t BenchCheckCardModels(const PortPairStruct* pairs, int32_t pairCount) {
    for (int32_t i = 0; i < pairCount; ++i) {
        if (!PortSupported(pairs[i].TxPort) || !PortSupported(pairs[i].RxPort)) {
            return kCardNotSupported;
        }
    }
    return 1;
}

bool BenchCardSupported(int32_t hub, int32_t slot, int32_t port) {
    std::array<char, kTextBuffer> model{};
    if (HTGetCardModel(model.data(), hub, slot, port) < 1) {
        return true;
    }
    const std::string name = TextOf(model);
    for (const std::string_view part : kUnsupportedParts) {
        if (name.find(part) != std::string::npos) {
            return false;
        }
    }
    for (const std::string_view whole : kUnsupportedModels) {
        if (name == whole) {
            return false;
        }
    }
    return true;
}

namespace {

// Runs a chassis call until it succeeds or its failure report is answered otherwise than
// Retry; false when the reading must end (an Abort answer).
bool ReadWithRetry(BenchChassisInfo& info, int32_t line, const char* callText,
                   const std::function<int32_t()>& call, int32_t* result = nullptr) {
    for (;;) {
        const int32_t r = call();
        if (result != nullptr) {
            *result = r;
        }
        if (r >= 0) {
            return true;
        }
        const int32_t answer = BenchReportError(line, kSourceUnit, r, callText, kMessageQuestion);
        if (answer == kAnswerRetry) {
            continue;
        }
        if (answer == kAnswerAbort) { // given by the message callback
            info.Failed = 1;
            BenchRunStatus = kAnswerAborted;
            return false;
        }
        return answer != kAnswerAborted;
    }
}

} // namespace

void BenchChassisInfo::Read() {
    if (Failed != 0) {
        return;
    }
    int32_t status = 0;
    bool reading = ReadWithRetry(
        *this, __LINE__, "QVGetLinkStatus()", [] { return QVGetLinkStatus(); }, &status);
    if (reading && status > 0) {
        std::array<char, kTextBuffer> description{};
        std::array<char, kTextBuffer> version{};
        int32_t result = 0;
        reading = ReadWithRetry(
            *this, __LINE__, "QVGetLibVersion(szSoftwareDescription, szSoftwareVersion)",
            [&] { return QVGetLibVersion(description.data(), version.data()); }, &result);
        if (result >= 0) {
            LibraryDescription = TextOf(description);
            LibraryVersion = TextOf(version);
        }
        std::array<char, kTextBuffer> serial{};
        reading = reading && ReadWithRetry(
                                 *this, __LINE__, "QVGetSerialNumber(szSerialNumber)",
                                 [&] { return QVGetSerialNumber(serial.data()); }, &result);
        if (reading && result >= 0) {
            SerialNumber = TextOf(serial).substr(0, kSerialKept);
        }
        std::array<char, kTextBuffer> firmware{};
        reading = reading && ReadWithRetry(
                                 *this, __LINE__, "QVGetFirmwareVersion(szFirmwareVersion)",
                                 [&] { return QVGetFirmwareVersion(firmware.data()); }, &result);
        if (reading && result >= 0) {
            FirmwareVersion = TextOf(firmware);
        }
    }
    for (std::string* text : {&LibraryVersion, &LibraryDescription, &SerialNumber}) {
        if (text->empty()) {
            *text = kNotAvailable;
        }
    }
}

} // namespace benchlib
