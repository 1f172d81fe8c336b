// The rules of a flow's transmit rate: the codes its engine record carries, their cell texts,
// the five rate units and their conversion at a port's line rate, the per-iteration loads and
// frame lengths, and the check of rate sequences against every load iteration.
#pragma once

#include "core/setup_parameters.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace wickmere {

class CFlowData;
class CPortData;
class PageHost;
class Setup;

// Rate codes in a flow record's rate field; 0 and above an assigned percentage.
inline constexpr int32_t kRateNumber = 0;
inline constexpr int32_t kRateNa = -1;
inline constexpr int32_t kRateEven = -2;
inline constexpr int32_t kRateImix = -3;
inline constexpr int32_t kRateInvalid = -5;
inline constexpr int32_t kRateEndMarker = -10; // the clipboard block's end
// Rate sequence n has the code -(kSequenceCodeBase + n).
inline constexpr int32_t kSequenceCodeBase = 9;
constexpr int32_t SequenceCode(int32_t n) { return -(kSequenceCodeBase + n); }

inline constexpr const char* kNaText = "N/A";
inline constexpr const char* kEvenText = "Even distrib.";
inline constexpr const char* kImixText = "IMIX";

// Rate units, one numbering for the grid, the sequences and the steps dialog.
enum RateUnit : int32_t {
    kUnitPercent = 0,
    kUnitMbps = 1,
    kUnitKbps = 2,
    kUnitBps = 3,
    kUnitFps = 4
};
inline constexpr int32_t kUnitCount = 5;
using UnitValues = std::array<double, kUnitCount>; // indexed by RateUnit

// Bits a frame of L bytes (without CRC) occupies on the line: CRC, preamble and gap added.
constexpr double FrameBits(int32_t length) { return (double(length) + 4) * 8 + 160; }
// A frame length the conversion takes nothing from.
inline constexpr int32_t kHeaderOnlyLength = 14;

// The code of a cell text: -5 for empty or unknown text, 0 for a plain number.
int32_t RateCodeFromText(std::string_view text);
// The number of a plain-number text, "," characters removed; 0 when none is readable.
double RateNumber(std::string_view text);
// "Seq n".
std::string SequenceName(int32_t n);
// The set of defined sequence numbers (a sequence with at least two values).
std::set<int32_t> CollectDefinedSequences(const RateSequenceTable& table);
// Seq n for each defined n, ascending; answers their number.
int32_t ListDefinedSequences(const RateSequenceTable& table, std::vector<std::string>& names);
// The text of a record's rate; a code of an undefined sequence (and IMIX on a flow that is not
// an IMIX flow) becomes the even code in the record.
std::string RateTextFromRecord(float& rate, bool imixFlow, const std::set<int32_t>& defined);
// A number in the C locale with "%.13g" or "%f".
std::string FormatRate(double value);
std::string FormatRateFixed(double value);

// Bit/s of a speed code (2, 8, 64, 256); 0 for any other.
double LineRateOfSpeed(int32_t speedCode);
double GetPortLineRate(const CPortData* port);
// A value in one unit in all five; nothing when the frame length is 0 or 14 or the line rate 0.
std::optional<UnitValues> ConvertRate(double value, int32_t fromUnit, int32_t frameLength,
                                      double lineRate);

// Load iterations, the steps of a run: NumLoads with stepped loading, else the iterations used
// in a test with custom loads per port, or the custom load table's rows when that is not set.
int32_t GetIterationCount(const Setup& setup);
// With frame-size automation on, the largest automated frame size minus the CRC is kept.
void UpdateMaxFrameLength(Setup& setup);
// A flow's frame length without CRC at an iteration; 0 for no flow or a cell outside the table.
int32_t GetFlowFrameLength(const Setup& setup, const CFlowData* flow, int32_t iteration);
// A port's load in percent at an iteration; 0 outside the custom table or for no port.
double GetFlowLoad(const Setup& setup, int32_t portIndex, int32_t iteration);
// Random frame sizes or loads, or a frame-count test length: no flow takes a rate of its own.
bool RatesNotApplicable(const Setup& setup);

// Every rate sequence of every flow against each load iteration's headroom of its Tx port
// (100 minus the port's assigned sum; 0 for ports without a sum). An overshoot asks through the
// host whether to go on; No ends the check at once. True when no flow overshot.
bool CheckSequenceRates(Setup& setup, const PageHost& host,
                        const std::map<int32_t, double>& portSums);

// x cut to the given number of decimals, toward minus infinity.
double TruncateDecimals(double x, int32_t decimals);

} // namespace wickmere
