// The calculator's conversions: port speeds, per-frame overheads and the per-row relations
// between utilisation, bit rate, frame rate and cell rate for Ethernet and ATM.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ratecalc {

enum class Medium : uint8_t { Ethernet, Atm };

// Which value of a row the others are computed from.
enum class Source : int32_t { Utilization = 0, FrameRate = 1, BitRate = 2, CellRate = 3 };

// Portions of an Ethernet frame that count as traffic.
struct EthernetPortions {
    bool preamble = true;
    bool layer2Header = true;
    bool payload = true;
    bool crc = true;
    bool ifg = true;
    friend bool operator==(const EthernetPortions&, const EthernetPortions&) = default;
};

// Portions of an AAL5 frame that count as traffic.
struct AtmPortions {
    bool llcHeader = true;
    bool userData = true;
    bool padding = true;
    bool aal5Trailer = true;
    friend bool operator==(const AtmPortions&, const AtmPortions&) = default;
};

struct Encapsulation {
    std::string_view text;
    int32_t headerBytes;
    int32_t smallestFrame;
};

inline constexpr std::array<Encapsulation, 4> kEncapsulations{{
    {"LLC ROUTED IP", 8, 46},
    {"LLC BRIDGED IP", 10, 62},
    {"VC MUXED ROUTED", 0, 38},
    {"VC MUXED BRIDGED", 2, 54},
}};

inline constexpr int32_t kEthernetMinFrame = 64;
inline constexpr int32_t kEthernetMaxFrame = 16388;
inline constexpr int32_t kAtmMaxFrame = 32767;
inline constexpr double kCellBits = 424; // one 53-byte cell

// Line rate in bits per second of an ATM port ("OC3C" when the text holds a 3, else OC-12c),
// less the SONET overhead when it is counted.
double atmPortSpeed(std::string_view text, bool sonetOverhead);
// An Ethernet speed text: a decimal number, then after blanks an optional unit letter (M or G,
// either case) that scales it; anything else leaves bits per second.
double ethernetPortSpeed(std::string_view text);

// Overhead bits per frame beyond the frame bytes; may be negative.
int32_t ethernetOverheadBits(const EthernetPortions& portions, uint32_t ifgBits);
int32_t atmOverheadBits(const Encapsulation& encapsulation, const AtmPortions& portions);

// The four values of one row.
struct RowRates {
    double utilization = 0; // percent of the available rate
    double bitsPerSec = 0;  // counted bits per second
    double framesPerSec = 0;
    double cellsPerSec = 0;
};

struct EthernetInputs {
    double availableRate = 0; // R, bits per second
    uint32_t ifgBits = 0;
    int32_t overheadBits = 0;
};

struct AtmInputs {
    double availableRate = 0;
    int32_t overheadBytes = 0;
    uint32_t maxCellRate = 0;
};

// Bits a frame of `frameSize` bytes takes on the wire: the frame, its preamble and the gap.
double ethernetWireBits(int32_t frameSize, uint32_t ifgBits);
// Cells that carry one frame with its overhead and padding.
int32_t atmCellsPerFrame(int32_t frameSize, int32_t overheadBytes);

// `value` is the source value in base units (bits per second for the bit rate).
RowRates ethernetRow(const EthernetInputs& in, int32_t frameSize, Source source, double value);
RowRates atmRow(const AtmInputs& in, int32_t frameSize, Source source, double value);

} // namespace ratecalc
