#include "core/flow_utils.h"

#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "api/service_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace RillwayApi {
namespace {

// Stream id layout.
inline constexpr uint32_t kStreamIndexMask = 0xFFFF;
inline constexpr uint32_t kSlotsPerHubTerm = 20;
inline constexpr uint32_t kPortTerm = 32;
inline constexpr uint32_t kHubGroupTerm = 256;
inline constexpr uint32_t kHubsPerGroup = 4;
inline constexpr uint32_t kHubDivisor = 0x140000;
inline constexpr int32_t kStreamIdNoPortCards[] = {23, 24, 34, 43, 44};

// A port's network entry (as the port record carries it): gateway, mask, 4 bytes, network.
inline constexpr size_t kEntryMaskOffset = 4;
inline constexpr size_t kEntryNetworkOffset = kEntryMaskOffset + 8;
inline constexpr int kIPv6Bytes = 16;
inline constexpr int kMaxVariableStepOffset = 5;
inline constexpr int kVariableStepBytes = 3;
inline constexpr int kVariableFieldBytes = 6;
inline constexpr uint32_t kNanosecondsPerSecond = 1000000000u;
inline constexpr uint32_t kSecondMs = 1000;
inline constexpr uint32_t kCountdownRounding = 1500;
inline constexpr int32_t kKeepAliveControllers[] = {3, 5};
inline constexpr int32_t kHighestSyncMode = 4;

inline constexpr char kNotAvailableText[] = "N/A";

// The link count as the engine reads it, and the text its failure report names.
int32_t TotalLinks() {
    return ChassisCall("usTotalLinks = QVGetTotalLinks()", [] { return QVGetTotalLinks(); });
}

std::string PadColumn(std::string text) {
    if (text.size() < static_cast<size_t>(kReportColumnWidth)) {
        text.resize(kReportColumnWidth, ' ');
    }
    return text;
}

void CopyColumn(char* buffer, const std::string& column) {
    std::memcpy(buffer, column.c_str(), column.size() + 1);
}

} // namespace

uint16_t ReadBigEndian16(const uint8_t* bytes) {
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

void WriteBigEndian16(uint8_t* bytes, uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value >> 8);
    bytes[1] = static_cast<uint8_t>(value);
}

uint32_t ReadBigEndian32(const uint8_t* bytes) {
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}

void WriteBigEndian32(uint8_t* bytes, uint32_t value) {
    WriteBigEndian16(bytes, static_cast<uint16_t>(value >> 16));
    WriteBigEndian16(bytes + 2, static_cast<uint16_t>(value));
}

uint32_t ReadBigEndian32At2(const uint8_t* bytes) { return ReadBigEndian32(bytes + 2); }

uint64_t ReadBigEndian48(const uint8_t* bytes) {
    return (static_cast<uint64_t>(ReadBigEndian16(bytes)) << 32) | ReadBigEndian32(bytes + 2);
}

void WriteBigEndian48(uint8_t* bytes, uint64_t value) {
    WriteBigEndian16(bytes, static_cast<uint16_t>(value >> 32));
    WriteBigEndian32(bytes + 2, static_cast<uint32_t>(value));
}

uint8_t ReadByte(const uint8_t* bytes) { return bytes[0]; }

void WriteByte(uint8_t* bytes, uint8_t value) { bytes[0] = value; }

void WriteVariableStep(uint8_t* field, int32_t value) {
    if (value < 0) {
        RaiseFlowError("Variable step must be equal or greater than zero", kSeverityError,
                       kErrorOutOfRange, true);
        return;
    }
    const int offset = static_cast<int>(static_cast<uint32_t>(value) >> 24);
    const uint32_t step = static_cast<uint32_t>(value) & 0xFFFFFF;
    for (int j = 0; j < kVariableStepBytes; ++j) {
        const int position = kMaxVariableStepOffset - offset - j;
        if (position >= 0 && position < kVariableFieldBytes) {
            field[position] = static_cast<uint8_t>(step >> (8 * j));
        }
    }
}

bool IsZeroIPv4(const uint8_t* bytes) {
    return bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
}

size_t CopyBytesFrom(uint8_t* dst, const uint8_t* src, uint32_t offset, size_t count) {
    std::memcpy(dst, src + (offset % 256), count);
    return count;
}

bool AddressInNetwork(const uint8_t* ip, const uint8_t* mask, const uint8_t* network) {
    for (int i = 0; i < 4; ++i) {
        if ((ip[i] & mask[i]) != (network[i] & mask[i])) {
            return false;
        }
    }
    return true;
}

const uint8_t* FindNetworkForAddress(const std::vector<const uint8_t*>& list, const uint8_t* ip) {
    for (const uint8_t* entry : list) {
        if (AddressInNetwork(ip, entry + kEntryMaskOffset, entry + kEntryNetworkOffset)) {
            return entry;
        }
    }
    return nullptr;
}

namespace {
void CutToPrefix(uint8_t* address, int32_t prefix) {
    const int32_t bits = std::clamp(prefix, 0, kIPv6Bytes * 8);
    for (int i = 0; i < kIPv6Bytes; ++i) {
        const int32_t kept = std::clamp(bits - i * 8, 0, 8);
        address[i] &= static_cast<uint8_t>(0xFF00 >> kept);
    }
}
} // namespace

bool IPv6InSameNetwork(const uint8_t* a, const uint8_t* b, int32_t prefixA, int32_t prefixB) {
    uint8_t left[kIPv6Bytes];
    uint8_t right[kIPv6Bytes];
    std::memcpy(left, a, kIPv6Bytes);
    std::memcpy(right, b, kIPv6Bytes);
    CutToPrefix(left, prefixA);
    CutToPrefix(right, prefixB);
    return std::memcmp(left, right, kIPv6Bytes) == 0;
}

bool IsValidVlanId(int32_t id) { return id >= 1 && id <= 4095; }

bool StreamIdOmitsPort(int32_t cardType) {
    return std::find(std::begin(kStreamIdNoPortCards), std::end(kStreamIdNoPortCards), cardType) !=
           std::end(kStreamIdNoPortCards);
}

StreamIdParts SplitStreamId(uint32_t id, int32_t cardType) {
    StreamIdParts parts;
    parts.streamIndex = id & kStreamIndexMask;
    const uint32_t hubGroup = (id >> 24) & 0xF;
    if (StreamIdOmitsPort(cardType)) {
        parts.port = 0;
        parts.slot = ((id >> 16) & 0xFF) % kSlotsPerHubTerm;
        parts.hub = (id & 0xFFFFFF) / kHubDivisor + kHubsPerGroup * hubGroup;
    } else {
        parts.port = (id >> 21) & 0x7;
        parts.slot = ((id >> 16) & 0x1F) % kSlotsPerHubTerm;
        parts.hub = (id & 0x1FFFFF) / kHubDivisor + kHubsPerGroup * hubGroup;
    }
    return parts;
}

uint32_t MakeStreamId(uint32_t hub, uint32_t slot, uint32_t port, uint32_t streamIndex,
                      int32_t cardType) {
    uint32_t upper =
        slot + (hub % kHubsPerGroup) * kSlotsPerHubTerm + (hub / kHubsPerGroup) * kHubGroupTerm;
    if (!StreamIdOmitsPort(cardType)) {
        upper += port * kPortTerm;
    }
    return (upper << 16) | (streamIndex & kStreamIndexMask);
}

std::string FormatReportSigned64(int64_t value) {
    const auto raw = static_cast<uint64_t>(value);
    if (raw == kCounterNotAvailable) {
        return PadColumn(kNotAvailableText);
    }
    if (raw == kCounterNotApplicable) {
        return PadColumn("");
    }
    return PadColumn(std::to_string(value));
}

std::string FormatReportU64(uint64_t value) {
    if (value == kCounterNotAvailable) {
        return PadColumn(kNotAvailableText);
    }
    if (value == kCounterNotApplicable) {
        return PadColumn("");
    }
    return PadColumn(std::to_string(value));
}

std::string FormatReportDouble(double value) {
    if (value == kDoubleNotAvailable) {
        return PadColumn(kNotAvailableText);
    }
    if (value == kDoubleNotApplicable) {
        return PadColumn("");
    }
    // Formatted in the C locale whatever the process's locale is.
    char text[512];
    const auto result =
        std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 3);
    return PadColumn(std::string(text, result.ptr));
}

std::string FormatReportUnsigned(int32_t value) {
    if (value == kValueNotAvailable) {
        return PadColumn(kNotAvailableText);
    }
    if (value == kValueNotApplicable) {
        return PadColumn("");
    }
    return PadColumn(std::to_string(static_cast<uint32_t>(value)));
}

std::string FormatReportText(const char* text) { return PadColumn(text); }

void FormatReportSigned64(char* buffer, int64_t value) {
    CopyColumn(buffer, FormatReportSigned64(value));
}

void FormatReportU64(char* buffer, uint64_t value) { CopyColumn(buffer, FormatReportU64(value)); }

void FormatReportDouble(char* buffer, double value) {
    CopyColumn(buffer, FormatReportDouble(value));
}

void FormatReportUnsigned(char* buffer, int32_t value) {
    CopyColumn(buffer, FormatReportUnsigned(value));
}

bool IsCounterUnavailable(uint32_t low, uint32_t high) {
    const uint64_t value = (static_cast<uint64_t>(high) << 32) | low;
    return value == kCounterNotAvailable || value == kCounterNotApplicable;
}

uint32_t RoundToNearest(double x) {
    const double whole = std::floor(x);
    return static_cast<uint32_t>(whole) + (x - whole > 0.5 ? 1 : 0);
}

uint32_t RoundToMultipleOf8(double x) {
    const double n = std::floor(x / 8.0);
    return static_cast<uint32_t>(x - 8.0 * n >= 4.0 ? 8.0 * (n + 1.0) : 8.0 * n);
}

uint64_t U64FromHighLow(const CounterHighLow& record) {
    return (static_cast<uint64_t>(record.high) << 32) | record.low;
}

double U64ToDouble(uint32_t high, uint32_t low) { return high * 4294967296.0 + low; }

uint32_t FrameGapForRate(uint32_t tick, uint32_t rate) {
    if (tick == 0 || rate == 0) {
        RaiseFlowError("Frame rate and gap tick must be greater than zero", kSeverityError,
                       kErrorOutOfRange, false);
        return 0;
    }
    const uint32_t period = kNanosecondsPerSecond / rate;
    // At least one tick: a period shorter than half a tick would otherwise divide by zero.
    const uint32_t ticks =
        std::max<uint32_t>(1, RoundToNearest(static_cast<double>(period) / tick));
    return period / ticks;
}

bool FloatDiffers(float& stored, float value) {
    constexpr float kTolerance = 0.00001F;
    if (stored - value > kTolerance) {
        return true;
    }
    if (stored > value) {
        stored = value;
    }
    return false;
}

void AddCountAtLeastOne(uint32_t value, uint32_t& counter) { counter += value == 0 ? 1 : value; }

void SyncChassisLinks() {
    const int32_t usTotalLinks = TotalLinks();
    for (int32_t i = 0; i < usTotalLinks; ++i) {
        FLOW_CHASSIS_CALL(QVSetCurrentLinkByIndex(i));
        const int32_t controller = QVGetController();
        if (std::find(std::begin(kKeepAliveControllers), std::end(kKeepAliveControllers),
                      controller) != std::end(kKeepAliveControllers)) {
            QVGetLinkStatus();
        }
    }
}

void ApplySyncMode() {
    if (!FlowOptions().OverwriteChassisSyncMode) {
        return;
    }
    const int32_t usTotalLinks = TotalLinks();
    for (int32_t i = 0; i < usTotalLinks; ++i) {
        FLOW_CHASSIS_CALL(QVSetCurrentLinkByIndex(i));
        const int32_t iMode = ChassisCall("iMode=BKGetSyncMode()", [] { return BKGetSyncMode(); });
        if (iMode == 1 || iMode == 2) {
            FLOW_CHASSIS_CALL(HTSeparateHubCommands(HUB_GROUP_SYNC_ACTION));
        } else if (iMode == 3 || iMode == 4) {
            FLOW_CHASSIS_CALL(HTSeparateHubCommands(HUB_GROUP_DEFAULT_ACTION));
        } else if (iMode > kHighestSyncMode) {
            RaiseFlowError("Synchronization Error: Unsupported synchronization mechanism.",
                           kSeverityError, kErrorOutOfRange, true);
        }
    }
}

void WaitWithProgress(uint32_t milliseconds) {
    const uint32_t slices = milliseconds / kWaitSliceMs;
    for (uint32_t slice = 1; slice <= slices; ++slice) {
        ThrowIfStopRequested();
        SleepMs(kWaitSliceMs);
        if (slice % kSlicesBetweenLinkSyncs == 0) {
            SyncChassisLinks();
        }
    }
    const uint32_t rest = milliseconds % kWaitSliceMs;
    if (rest != 0) {
        ThrowIfStopRequested();
        SleepMs(rest);
    }
}

void CountdownWithStatus(const std::string& text, uint32_t milliseconds) {
    const uint32_t seconds = milliseconds / kSecondMs;
    for (uint32_t i = 1; i <= seconds; ++i) {
        const uint32_t left = (milliseconds - kSecondMs * i + kCountdownRounding) / kSecondMs;
        PostStatusText("%s: %" PRIu32 " sec", text.c_str(), left);
        SleepMs(kSecondMs);
        if (i % 2 == 0) {
            ThrowIfStopRequested();
        }
        if (i % kSecondsBetweenLinkSyncs == 0) {
            SyncChassisLinks();
        }
    }
    const uint32_t rest = milliseconds % kSecondMs;
    if (rest != 0) {
        SleepMs(rest);
    }
    PostStatusText("%s: 0 sec", text.c_str());
}

} // namespace RillwayApi
