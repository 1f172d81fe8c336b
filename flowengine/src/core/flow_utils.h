// Small free functions that the test core, the ports and the flows share: big-endian fields of
// frame headers, address matching, the 32-bit stream id layout, report columns with the counter
// sentinels, rounding, and the long waits that keep the chassis links alive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace RillwayApi {

// Counter sentinels: "not available" (printed N/A) and "not applicable" (printed blank).
inline constexpr uint64_t kCounterNotAvailable = 0xFFFFFFFFFFFFFFFFull;
inline constexpr uint64_t kCounterNotApplicable = 0xFFFFFFFFFFFFFFFEull;
inline constexpr int32_t kValueNotAvailable = -1;
inline constexpr int32_t kValueNotApplicable = -2;
inline constexpr double kDoubleNotAvailable = -1.0;
inline constexpr double kDoubleNotApplicable = -2.0;

// IPv4 multicast bounds, host order.
inline constexpr uint32_t kMulticastFirst = 0xE0000000u; // 224.0.0.0
inline constexpr uint32_t kMulticastLast = 0xEFFFFFFFu;  // 239.255.255.255

// ----- byte order and fields -----
uint16_t ReadBigEndian16(const uint8_t* bytes);
void WriteBigEndian16(uint8_t* bytes, uint16_t value);
uint32_t ReadBigEndian32(const uint8_t* bytes);
void WriteBigEndian32(uint8_t* bytes, uint32_t value);
// The 32-bit value in bytes 2 to 5 of a 6-byte field.
uint32_t ReadBigEndian32At2(const uint8_t* bytes);
uint64_t ReadBigEndian48(const uint8_t* bytes);
void WriteBigEndian48(uint8_t* bytes, uint64_t value);
uint8_t ReadByte(const uint8_t* bytes);
void WriteByte(uint8_t* bytes, uint8_t value);
// Top byte of value: offset k (0 to 5); low 24 bits: the step, written big-endian into the
// 6-byte field with its lowest byte at position 5 - k. A negative value raises -501.
void WriteVariableStep(uint8_t* field, int32_t value);
bool IsZeroIPv4(const uint8_t* bytes);
// Copies count bytes from src + (offset mod 256); returns count.
size_t CopyBytesFrom(uint8_t* dst, const uint8_t* src, uint32_t offset, size_t count);

// ----- addresses -----
bool AddressInNetwork(const uint8_t* ip, const uint8_t* mask, const uint8_t* network);
// The first network entry of a port (gateway, 4-byte mask at byte 4, then 8 bytes after it the
// 4-byte network) that contains ip; null when none does.
const uint8_t* FindNetworkForAddress(const std::vector<const uint8_t*>& list, const uint8_t* ip);
bool IPv6InSameNetwork(const uint8_t* a, const uint8_t* b, int32_t prefixA, int32_t prefixB);
bool IsValidVlanId(int32_t id);
template <typename T> T* FindPortByIndex(const std::vector<T*>& list, size_t n) {
    return n < list.size() ? list[n] : nullptr;
}

// ----- stream ids -----
struct StreamIdParts {
    uint32_t streamIndex = 0;
    uint32_t port = 0;
    uint32_t slot = 0;
    uint32_t hub = 0;
};
// Card type codes whose stream ids leave out the port term.
bool StreamIdOmitsPort(int32_t cardType);
StreamIdParts SplitStreamId(uint32_t id, int32_t cardType);
uint32_t MakeStreamId(uint32_t hub, uint32_t slot, uint32_t port, uint32_t streamIndex,
                      int32_t cardType);

// ----- report columns (15 characters, left-aligned) -----
inline constexpr int kReportColumnWidth = 15;
std::string FormatReportSigned64(int64_t value);
std::string FormatReportU64(uint64_t value);
std::string FormatReportDouble(double value);
std::string FormatReportUnsigned(int32_t value);
std::string FormatReportText(const char* text);
// Writes the column with its terminating zero into the buffer. A value wider than the column
// keeps all its digits: the integer columns need up to 21 bytes, a double column as many as its
// value has digits (the string forms above have no such limit).
void FormatReportSigned64(char* buffer, int64_t value);
void FormatReportU64(char* buffer, uint64_t value);
void FormatReportDouble(char* buffer, double value);
void FormatReportUnsigned(char* buffer, int32_t value);
bool IsCounterUnavailable(uint32_t low, uint32_t high);

// ----- numbers -----
uint32_t RoundToNearest(double x);
uint32_t RoundToMultipleOf8(double x);
struct CounterHighLow {
    uint32_t high;
    uint32_t low;
};
uint64_t U64FromHighLow(const CounterHighLow& record);
double U64ToDouble(uint32_t high, uint32_t low);
// Nanoseconds between frame starts for a rate on a card of the given gap tick; rate or tick 0
// raise -501 and give 0.
uint32_t FrameGapForRate(uint32_t tick, uint32_t rate);
bool FloatDiffers(float& stored, float value);
void AddCountAtLeastOne(uint32_t value, uint32_t& counter);

// ----- waiting and links -----
inline constexpr uint32_t kWaitSliceMs = 2000;
inline constexpr uint32_t kSlicesBetweenLinkSyncs = 450; // 15 minutes
inline constexpr uint32_t kSecondsBetweenLinkSyncs = 900;
// Waits in 2000 ms slices with a stop check before each and the rest at the end; touches every
// chassis link after every 450 slices.
void WaitWithProgress(uint32_t milliseconds);
// Counts down whole seconds with status texts "text: s sec", then posts "text: 0 sec".
void CountdownWithStatus(const std::string& text, uint32_t milliseconds);
// Touches every open chassis link so that long waits do not let them idle.
void SyncChassisLinks();
// Sets each chassis's hub-group action from its synchronisation mode (OverwriteChassisSyncMode).
void ApplySyncMode();

} // namespace RillwayApi
