/*
 * Turns a port's settings and a frame size into the values of one table row. A speed text gives
 * the line rate and the counted portions give an overhead; ethernetRow or atmRow then takes these
 * inputs with one known value and derives the others from it. Nothing is kept between calls, so
 * the caller must match the units: the Ethernet inputs take the overhead in bits, the ATM inputs
 * in bytes.
 */
#include "ratecalc/rate_formulas.h"

#include <cctype>
#include <charconv>

namespace ratecalc {

// OC-12c loses four times the OC-3c overhead: 155520000 - 5760000 = 149760000, and 622080000 -
// 23040000 = 599040000.
double atmPortSpeed(std::string_view text, bool sonetOverhead) {
    constexpr double kSonetOverhead = 5760000;
    const bool oc3 = text.find('3') != std::string_view::npos;
    const double line = oc3 ? 155520000.0 : 622080000.0;
    if (!sonetOverhead) {
        return line;
    }
    return line - (oc3 ? kSonetOverhead : 4 * kSonetOverhead);
}

double ethernetPortSpeed(std::string_view text) {
    size_t p = 0;
    while (p < text.size() && text[p] == ' ') {
        ++p;
    }
    const size_t start = p;
    bool point = false;
    // A second point ends the number, so "1.2.3" reads as 1.2 with no unit.
    while (p < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[p])) != 0 || (text[p] == '.' && !point))) {
        point = point || text[p] == '.';
        ++p;
    }
    // Without digits from_chars leaves the number untouched, so the speed is 0 and ethernetRow
    // answers zeros.
    double number = 0;
    std::from_chars(text.data() + start, text.data() + p, number);
    while (p < text.size() && text[p] == ' ') {
        ++p;
    }
    const char unit = p < text.size() ? text[p] : '\0';
    if (unit == 'M' || unit == 'm') {
        return number * 1000000.0;
    }
    if (unit == 'G' || unit == 'g') {
        return number * 1000000000.0;
    }
    return number;
}

int32_t ethernetOverheadBits(const EthernetPortions& p, uint32_t ifgBits) {
    // The frame size already includes the 14 header bytes and the 4 CRC bytes, so unticking them
    // subtracts; the preamble lies outside the frame and is added. With only the CRC off and a gap
    // of 96 this gives 8 * 4 + 96 = 128.
    const int32_t bytes = (p.preamble ? 8 : 0) - (p.layer2Header ? 0 : 14) - (p.crc ? 0 : 4);
    return 8 * bytes + (p.ifg ? static_cast<int32_t>(ifgBits) : 0);
}

int32_t atmOverheadBits(const Encapsulation& e, const AtmPortions& p) {
    return 8 * (e.headerBytes + (p.aal5Trailer ? 8 : 0));
}

double ethernetWireBits(int32_t frameSize, uint32_t ifgBits) {
    return 8.0 * frameSize + ifgBits + 64;
}

int32_t atmCellsPerFrame(int32_t frameSize, int32_t overheadBytes) {
    // A frame of 64 bytes with 16 of overhead makes 80, which leaves 32 over; 16 bytes of padding
    // fill the second cell.
    const int32_t rest = (overheadBytes + frameSize) % 48;
    const int32_t pad = rest == 0 ? 0 : 48 - rest;
    return (overheadBytes + pad + frameSize) / 48;
}

RowRates ethernetRow(const EthernetInputs& in, int32_t frameSize, Source source, double value) {
    RowRates r;
    const double R = in.availableRate;
    if (R == 0) {
        return r;
    }
    const double W = ethernetWireBits(frameSize, in.ifgBits);
    // W sets how many frames fit on the line, while C counts only the ticked portions. For 64
    // bytes and a gap of 96, W is 672; without the CRC, C is 640.
    const double C = 8.0 * frameSize + in.overheadBits;
    switch (source) {
    case Source::Utilization:
        r.utilization = value;
        r.framesPerSec = value * R * 0.01 / W;
        r.bitsPerSec = r.framesPerSec * C;
        break;
    case Source::FrameRate:
        r.framesPerSec = value;
        r.utilization = W * value / R * 100;
        r.bitsPerSec = value * C;
        break;
    case Source::BitRate:
    case Source::CellRate: // no cells on Ethernet: the bit rate is the source
        r.bitsPerSec = value;
        r.framesPerSec = C == 0 ? 0 : value / C;
        r.utilization = W * r.framesPerSec / R * 100;
        break;
    }
    return r;
}

RowRates atmRow(const AtmInputs& in, int32_t frameSize, Source source, double value) {
    RowRates r;
    const double R = in.availableRate;
    const double maxCells = in.maxCellRate;
    if (R == 0 || maxCells == 0) {
        return r;
    }
    const double t = atmCellsPerFrame(frameSize, in.overheadBytes);
    switch (source) {
    case Source::Utilization:
        r.utilization = value;
        r.framesPerSec = maxCells * value / (t * 100);
        // The bit rate here is a plain share of the available rate, so unlike Ethernet it does not
        // depend on the frame size.
        r.bitsPerSec = value * R * 0.01;
        r.cellsPerSec = t * r.framesPerSec;
        break;
    case Source::FrameRate:
        r.framesPerSec = value;
        r.cellsPerSec = t * value;
        r.utilization = r.cellsPerSec * 100 / maxCells;
        r.bitsPerSec = r.utilization * R * 0.01;
        break;
    case Source::BitRate:
        r.bitsPerSec = value;
        r.utilization = value * 100 / R;
        r.framesPerSec = maxCells * r.utilization / (t * 100);
        r.cellsPerSec = t * r.framesPerSec;
        break;
    case Source::CellRate:
        r.cellsPerSec = value;
        r.utilization = value * 100 / maxCells;
        r.framesPerSec = value / t;
        r.bitsPerSec = r.utilization * R * 0.01;
        break;
    }
    return r;
}

} // namespace ratecalc
