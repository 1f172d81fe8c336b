#include "groups/rate_rules.h"

#include "core/flow_data.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "ibenchkit/vanta_snapin.h"
#include "sheet/page_host.h"
#include "ui/core/ui_types.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace wickmere {
namespace {

constexpr double kPercent = 100.0;
constexpr double kPercentFactor = 0.01;
constexpr double kMega = 1000000.0;
constexpr double kKilo = 1000.0;
constexpr size_t kSequenceNumberAt = 4; // "Seq n": the number from the fifth character on
constexpr int32_t kCrcLength = 4;
// The sequence checks count a frame's line bits as L × 8 + 192.
constexpr double kSequenceFrameExtraBits = 192;
constexpr int32_t kSequenceDecimals = 5;

struct SpeedRate {
    int32_t code;
    double bitsPerSecond;
};
constexpr std::array<SpeedRate, 4> kSpeedRates{{
    {2, 10000000.0},
    {8, 100000000.0},
    {64, 1000000000.0},
    {256, 10000000000.0},
}};

constexpr const char* kOvershootQuestion =
    "Oversubscription: Flow Name = %s, Iteration = %d, Over %.5f %% \nDo you want to continue "
    "validating?";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Bits per second of a value in a bit-rate unit; frames/s taken with the bits a frame needs.
double BitsOf(double value, int32_t unit, double frameBits) {
    switch (unit) {
    case kUnitMbps:
        return value * kMega;
    case kUnitKbps:
        return value * kKilo;
    case kUnitBps:
        return value;
    case kUnitFps:
        return value * frameBits;
    default:
        return 0;
    }
}

} // namespace

int32_t RateCodeFromText(std::string_view text) {
    if (text.empty()) {
        return kRateInvalid;
    }
    switch (text.front()) {
    case 'E':
        return kRateEven;
    case 'I':
        return kRateImix;
    case 'N':
        return kRateNa;
    case 'S': {
        const std::string rest(text.size() > kSequenceNumberAt ? text.substr(kSequenceNumberAt)
                                                               : std::string_view{});
        return SequenceCode(std::atoi(rest.c_str()));
    }
    default:
        return IsDigit(text.front()) || text.front() == '.' ? kRateNumber : kRateInvalid;
    }
}

double RateNumber(std::string_view text) {
    std::string digits;
    digits.reserve(text.size());
    for (char c : text) {
        if (c != ',') {
            digits.push_back(c);
        }
    }
    return std::strtod(digits.c_str(), nullptr);
}

std::string SequenceName(int32_t n) { return "Seq " + std::to_string(n); }

std::set<int32_t> CollectDefinedSequences(const RateSequenceTable& table) {
    std::set<int32_t> defined;
    for (size_t i = 0; i < table.sequences.size(); ++i) {
        if (table.sequences[i].size() >= 2) {
            defined.insert(int32_t(i) + 1);
        }
    }
    return defined;
}

int32_t ListDefinedSequences(const RateSequenceTable& table, std::vector<std::string>& names) {
    names.clear();
    for (int32_t n : CollectDefinedSequences(table)) {
        names.push_back(SequenceName(n));
    }
    return int32_t(names.size());
}

std::string FormatRate(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.13g", value);
    return text;
}

std::string FormatRateFixed(double value) {
    char text[384];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

std::string RateTextFromRecord(float& rate, bool imixFlow, const std::set<int32_t>& defined) {
    if (!imixFlow && rate == float(kRateImix)) {
        rate = float(kRateEven);
    }
    if (rate == float(kRateNa)) {
        return kNaText;
    }
    if (rate == float(kRateEven)) {
        return kEvenText;
    }
    const auto k = int32_t(rate + float(kSequenceCodeBase + 1));
    if (k > 0) {
        return FormatRateFixed(rate);
    }
    const int32_t n = 1 - k;
    if (defined.contains(n)) {
        return SequenceName(n);
    }
    rate = float(kRateEven);
    return kEvenText;
}

double LineRateOfSpeed(int32_t speedCode) {
    for (const SpeedRate& s : kSpeedRates) {
        if (s.code == speedCode) {
            return s.bitsPerSecond;
        }
    }
    return 0;
}

double GetPortLineRate(const CPortData* port) {
    return port != nullptr ? LineRateOfSpeed(port->engine.speed) : 0;
}

std::optional<UnitValues> ConvertRate(double value, int32_t fromUnit, int32_t frameLength,
                                      double lineRate) {
    if (frameLength == 0 || frameLength == kHeaderOnlyLength || lineRate <= 0 ||
        fromUnit < kUnitPercent || fromUnit > kUnitFps) {
        return std::nullopt;
    }
    const double frameBits = FrameBits(frameLength);
    double bits = 0;
    double frames = 0;
    double percent = 0;
    if (fromUnit == kUnitPercent) {
        bits = lineRate * value * kPercentFactor;
        frames = bits / frameBits;
        percent = value;
    } else if (fromUnit == kUnitFps) {
        bits = value * frameBits;
        frames = value;
        percent = value * frameBits * kPercent / lineRate;
    } else {
        bits = BitsOf(value, fromUnit, frameBits);
        frames = bits / frameBits;
        percent = frameBits * frames * kPercent / lineRate;
    }
    UnitValues out{};
    out[kUnitPercent] = percent;
    out[kUnitMbps] = bits / kMega;
    out[kUnitKbps] = bits / kKilo;
    out[kUnitBps] = bits;
    out[kUnitFps] = frames;
    return out;
}

int32_t GetIterationCount(const Setup& setup) {
    if (setup.Parameters().test.steppedLoading != 0) {
        return setup.Parameters().test.numberOfLoads;
    }
    // The table dialog's "# of iterations used in test" limits the run to the table's first rows.
    return setup.Tables().iterationsUsed > 0 ? setup.Tables().iterationsUsed
                                             : setup.Tables().customLoads.iterations;
}

void UpdateMaxFrameLength(Setup& setup) {
    const TestParameters& p = setup.Parameters().test;
    if (p.frameSizeAutomation == 0) {
        return;
    }
    if (p.steppedFrameSizes != 0) {
        setup.Parameters().maxFrameLength = p.frameSizeEnd - kCrcLength;
    } else if (!p.frameSizeArray.empty()) {
        const uint32_t largest =
            *std::max_element(p.frameSizeArray.begin(), p.frameSizeArray.end());
        setup.Parameters().maxFrameLength = int32_t(largest) - kCrcLength;
    }
}

int32_t GetFlowFrameLength(const Setup& setup, const CFlowData* flow, int32_t iteration) {
    if (flow == nullptr) {
        return 0;
    }
    if (setup.Parameters().test.frameSizeAutomation != 0) {
        return setup.Parameters().maxFrameLength;
    }
    if (setup.Parameters().test.frameLenTabeling != 1) {
        return flow->GetFlowRecord() != nullptr ? flow->GetFlowRecord()->frameLength : 0;
    }
    const auto& rows = setup.Tables().frameLengths.sequences;
    const int32_t row = flow->frameTableRow;
    if (row < 0 || size_t(row) >= rows.size() || iteration < 0 ||
        size_t(iteration) >= rows[size_t(row)].size()) {
        return 0;
    }
    const uint32_t size = rows[size_t(row)][size_t(iteration)].frameSize;
    // A random or empty cell names no length.
    return size > uint32_t(kCrcLength) ? int32_t(size) - kCrcLength : 0;
}

double GetFlowLoad(const Setup& setup, int32_t portIndex, int32_t iteration) {
    const TestParameters& p = setup.Parameters().test;
    if (p.steppedLoading != 0) {
        const double last = p.startLoad + double(p.numberOfLoads - 1) * p.stepLoad;
        return std::min(p.startLoad + double(iteration) * p.stepLoad, last);
    }
    if (portIndex < 0 || size_t(portIndex) >= setup.Ports().entries.size()) {
        return 0;
    }
    const int32_t row = std::max(setup.Ports().entries[size_t(portIndex)]->engine.loadMode, 0);
    const auto& rows = setup.Tables().customLoads.sequences;
    if (size_t(row) >= rows.size() || iteration < 0 ||
        size_t(iteration) >= rows[size_t(row)].size()) {
        return 0;
    }
    const double load = rows[size_t(row)][size_t(iteration)].load;
    if (load == tagCustomLoadData::kRandomLoad) {
        return tagCustomLoadData::kRandomLoad;
    }
    return load == tagCustomLoadData::kEmptyLoad ? 0 : load;
}

bool RatesNotApplicable(const Setup& setup) {
    const TestParameters& p = setup.Parameters().test;
    return (p.frameLenTabeling == 1 && setup.Tables().frameLengths.anyRandom != 0) ||
           (p.steppedLoading == 0 && setup.Tables().customLoads.anyRandom != 0) ||
           p.frameCountOrDuration == 1;
}

double TruncateDecimals(double x, int32_t decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::floor(x * scale) / scale;
}

bool CheckSequenceRates(Setup& setup, const PageHost& host,
                        const std::map<int32_t, double>& portSums) {
    const size_t portCount = setup.Ports().entries.size();
    std::vector<double> headroom(portCount, 0);
    std::vector<double> lineRate(portCount, 0);
    for (size_t i = 0; i < portCount; ++i) {
        const auto it = portSums.find(int32_t(i));
        headroom[i] = it != portSums.end() ? kPercent - it->second : 0;
        lineRate[i] = GetPortLineRate(setup.Ports().entries[i].get());
    }
    UpdateMaxFrameLength(setup);
    const std::set<int32_t> defined = CollectDefinedSequences(setup.Tables().rateRows);
    struct SequenceFlow {
        size_t flow;
        const std::vector<double>* sequence;
    };
    std::vector<SequenceFlow> flows;
    for (size_t f = 0; f < setup.Flows().size(); ++f) {
        const FlowFlowRecord* record = setup.Flows().at(f)->GetFlowRecord();
        if (record == nullptr) {
            continue;
        }
        const int32_t n = -int32_t(record->load) - kSequenceCodeBase;
        if (record->load <= float(SequenceCode(1)) && defined.contains(n)) {
            flows.push_back({f, &setup.Tables().rateRows.sequences[size_t(n - 1)]});
        }
    }
    bool passed = true;
    const int32_t iterations = GetIterationCount(setup);
    for (int32_t i = 0; i < iterations; ++i) {
        std::vector<double> room = headroom;
        for (const SequenceFlow& s : flows) {
            const CFlowData& flow = *setup.Flows().at(s.flow);
            const std::vector<double>& seq = *s.sequence;
            const double value = seq[std::min(size_t(i) + 1, seq.size() - 1)];
            const auto unit = int32_t(seq[0]);
            const int32_t port = flow.txPort;
            const bool known = port >= 0 && size_t(port) < portCount;
            double share = value;
            if (unit != kUnitPercent) {
                const double frameBits =
                    double(GetFlowFrameLength(setup, &flow, i)) * 8 + kSequenceFrameExtraBits;
                const double bits = BitsOf(value, unit, frameBits);
                const double portBits =
                    known ? GetFlowLoad(setup, port, i) * lineRate[size_t(port)] * kPercentFactor
                          : 0;
                share = portBits > 0 ? bits * kPercent / portBits : 0;
            }
            share = TruncateDecimals(share, kSequenceDecimals);
            double* left = known ? &room[size_t(port)] : nullptr;
            const double have = left != nullptr ? TruncateDecimals(*left, kSequenceDecimals) : 0;
            if (share <= have) {
                if (left != nullptr) {
                    *left = have - share;
                }
                continue;
            }
            passed = false;
            if (left != nullptr) {
                *left = 0;
            }
            char text[512];
            std::snprintf(text, sizeof text, kOvershootQuestion, flow.name.c_str(), i + 1,
                          share - have);
            int32_t answer = tbxui::IDNO;
            if (host.Loomhall() != nullptr) {
                host.Loomhall()->ShowMessageBox(text, &answer,
                                                int32_t(tbxui::MB_YESNO | tbxui::MB_ICONQUESTION));
            }
            if (answer != tbxui::IDYES) {
                return false;
            }
        }
    }
    return passed;
}

} // namespace wickmere
