// The latency test's reports: the text report with its cut-through and store-and-forward
// sections (which hands both results back in the caller's port records), the detail block, the
// HTML row, and the test's lines in the run log.
#include "classic/latency_test.h"
#include "classic/pair_results.h"

#include <algorithm>
#include <optional>
#include <string>

namespace benchlib {
namespace {

// Result fields of the transmitting port's record.
constexpr size_t kCutThroughOffset = kResultValueOffset;
constexpr size_t kStoreForwardOffset = kResultCountOffset;
constexpr size_t kDashes = 39;
constexpr size_t kPairsPerBlock = 5;
constexpr char kPairGap[] = "        ";
constexpr size_t kLogLineLimit = 256;
constexpr size_t kLogLineMax = 252;
constexpr int32_t kBitsPerByte = 8;
constexpr int32_t kRoundTrip = 80;
constexpr int32_t kTokenRingFast = 16;
constexpr float kTokenRingSlowTicks = 20.0F;
constexpr double kWanTicks = 80000000.0;
constexpr uint32_t kGigabitSpeed = 1000000000;
constexpr uint32_t kFastSpeed = 100000000;

// Frame times of the ATM models, in 100 ns counts per byte.
struct AtmFrameTime {
    const char* model;
    float ticksPerByte;
};
constexpr AtmFrameTime kAtmFrameTimes[] = {
    {"Zeta-500", 2.3529410F},   {"Zeta-500B", 2.3529410F},  {"Zeta-480", 39.0625F},
    {"Zeta-470", 51.813469F},   {"Zeta-510", 1.7777778F},   {"Zeta-510B", 1.7777778F},
    {"Zeta-520", 0.51612902F},  {"Zeta-520A", 0.51612902F}, {"Zeta-520B", 0.51612902F},
    {"Zeta-520C", 0.51612902F}, {"Zeta-530", 0.12861736F},
};

// Exponents of at least three digits, as the reports have always printed them.
std::string WideExponent(std::string text) {
    const size_t mark = text.find_first_of("eE");
    if (mark != std::string::npos && text.size() - mark == 4) {
        text.insert(mark + 2, "0");
    }
    return text;
}

} // namespace

std::string CutThroughText(float microseconds) {
    const double v = microseconds;
    if (microseconds >= 1000000.0F) {
        return WideExponent(BenchFormat("%1.1e", v));
    }
    if (microseconds > 9999.99F) {
        return BenchFormat("%3.1fms", v * 0.001);
    }
    if (microseconds >= -999.99F) {
        return BenchFormat("%7.1f", v);
    }
    return WideExponent(BenchFormat("%1.0e", v));
}

std::string StoreForwardText(double microseconds) {
    if (microseconds <= 0) {
        return "     NA";
    }
    if (microseconds >= 999999.99) {
        return WideExponent(BenchFormat("%1.1e", microseconds));
    }
    if (microseconds > 9999.99) {
        return BenchFormat("%3.1fms", microseconds * 0.001);
    }
    return BenchFormat("%7.1f", microseconds);
}

void BenchLatencyTest::StorePairResults(uint32_t index) {
    const BenchPort& tx = Pairs[index]->TxPort;
    PortStructure& record = PairRecords[index].TxPort;
    const int32_t trials = Settings->NumberofTrials;
    float sum = 0;
    for (int32_t k = 0; k < std::max<int32_t>(trials, 1); ++k) {
        sum += static_cast<float>(static_cast<int32_t>(tx.GetTrialResult(k)));
    }
    const float average = sum * 0.1F / static_cast<float>(std::max<int32_t>(trials, 1));
    const int32_t size = iFrameSize;
    std::optional<int32_t> frameTime;
    switch (tx.uiPortType) {
    case CT_GIGABIT:
        frameTime = tx.ulLineSpeed == kGigabitSpeed ? kBitsPerByte * size / 100
                    : tx.ulLineSpeed == kFastSpeed  ? kBitsPerByte * size / 10
                                                    : kBitsPerByte * size;
        break;
    case CT_FASTX:
        frameTime = tx.iSpeedLevel != 0 ? kBitsPerByte * size / 10 : kBitsPerByte * size;
        break;
    case CT_TOKENRING:
        frameTime = tx.iSpeedLevel != 0
                        ? kRoundTrip * size / kTokenRingFast
                        : static_cast<int32_t>(static_cast<float>(size) * kTokenRingSlowTicks);
        break;
    case CT_WAN_FRAME_RELAY:
        frameTime = static_cast<int32_t>(size * kWanTicks / tx.ulLineSpeed);
        break;
    case CT_ATM_SIGNALING: {
        const std::string model = BenchCardModel(tx);
        for (const AtmFrameTime& atm : kAtmFrameTimes) {
            if (model == atm.model) {
                frameTime = static_cast<int32_t>(static_cast<float>(size) * atm.ticksPerByte);
            }
        }
        break;
    }
    default:
        frameTime = kBitsPerByte * size;
        break;
    }
    if (frameTime) {
        StoreField(record, kStoreForwardOffset, static_cast<int32_t>(average) - *frameTime);
    }
    if (StoredField<int32_t>(record, kStoreForwardOffset) <= 0) {
        StoreField(record, kStoreForwardOffset, int32_t{0});
    }
    StoreField(record, kCutThroughOffset, static_cast<double>(average * 0.1F));
}

void BenchLatencyTest::WriteSummary(int32_t which) {
    if (!OpenSummaryReport(which)) {
        return;
    }
    const std::string name = TestName();
    ArmLatency = 1;
    BenchTextFile& f = *Report;
    if (Settings->MeasurantMode != 0) {
        f.Write("\r\nMode: Measurant Comp. Mode\r\n\r\n");
    }
    const auto head = [&](const char* title, size_t rule) {
        f.Printf(title, name.c_str());
        f.Write(std::string(rule, '=') + "\r\n\r\n");
        f.Printf("Frame size                      %7d\r\n", iFrameSize);
        f.Write("Percent load                    " + Percent7(Settings->TestRate) + "\r\n");
        f.Write(std::string(kDashes, '-') + "\r\n");
    };
    const auto pairLine = [&](uint32_t i, const std::string& value) {
        if (i != 0 && i % kPairsPerBlock == 0) {
            f.Write("\r\n");
        }
        f.Write(PairText(Pairs[i]->TxPort, Pairs[i]->RxPort) + kPairGap + value + "\r\n");
    };
    head("(Cut Through)Port-Pair %s in microseconds (us) [or ms where noted]\r\n", 72);
    for (uint32_t i = 0; i < PairCount; ++i) {
        StorePairResults(i);
        pairLine(i, CutThroughText(static_cast<float>(
                        StoredField<double>(PairRecords[i].TxPort, kCutThroughOffset))));
    }
    f.Write("\r\n\r\n");
    head("(Store and Forward)Port-Pair %s in microseconds (us) [or ms where noted]\r\n", 77);
    for (uint32_t i = 0; i < PairCount; ++i) {
        pairLine(i, StoreForwardText(
                        StoredField<int32_t>(PairRecords[i].TxPort, kStoreForwardOffset) * 0.1));
    }
    f.Write("\r\n");
    BenchCloseReportFile();
}

void BenchLatencyTest::WriteTextReport(int32_t /*which*/) {
    auto file = OpenDetailFile(*this);
    if (!file) {
        return;
    }
    if (file->Size() == 0) {
        file->Write("===============    PACKET LATENCY PERFORMANCE MEASUREMENTS (FIFO METHOD)    "
                    "=============\r\n");
        BenchWriteHeaderBlock(*file);
    }
    file->Printf("%5d    byte frames\r\n", iFrameSize);
    double sum = 0;
    for (uint32_t i = 0; i < PairCount; ++i) {
        const auto value = StoredField<double>(PairRecords[i].TxPort, kCutThroughOffset);
        sum += value;
        file->Printf("           Pair %3d   Latency = %10.1f (us)\r\n", static_cast<int>(i + 1),
                     value);
    }
    file->Printf("           Average    Latency = %10.1f (us)\r\n",
                 PairCount > 0 ? sum / PairCount : 0.0);
    file->Write("\r\n");
    file->Close();
}

void BenchLatencyTest::WriteHtmlReport() {
    AppendHtmlRow(
        *this,
        [&](BenchTextFile& f) {
            WriteHtmlHead(*this, f,
                          {"Latency Test", "Latency", "Rate Tested(%)", "(us)-CT", "Average (CT)"});
        },
        [&](BenchTextFile& f) {
            f.Printf("<TR ALIGN=CENTER><TD>%d</TD><TD>%.2f</TD>", iFrameSize, Settings->TestRate);
            double sum = 0;
            for (uint32_t i = 0; i < PairCount; ++i) {
                const auto value = StoredField<double>(PairRecords[i].TxPort, kCutThroughOffset);
                sum += value;
                f.Printf("<TD>%.1f</TD>", value);
            }
            f.Printf("<TD>%.1f</TD>", PairCount > 0 ? sum / PairCount : 0.0);
        });
}

int32_t BenchLatencyTest::WriteTrialLogLine() {
    FillProgress(BenchProgressRecord());
    return BenchWriteLogLine(
        BenchFormat("\r\nTrial: %d  Rep: %d  Frame Size: %d  PrCnt:%4.2f\r\n", iTrial,
                    iRepetition + 1, iFrameSize, Settings->TestRate),
        BenchFormat("Trial: %d  Repetition: %d  Frame Size: %d  Percent Rate:%4.2f  Duration: %d "
                    "sec.",
                    iTrial, iRepetition + 1, iFrameSize, Settings->TestRate, Settings->TrialLength),
        kStatusTrialLine);
}

int32_t BenchLatencyTest::LogLatencyError(const std::string& text, const std::string& title) {
    std::string line = title + " - ";
    for (const char c : text) {
        if (c == '\n' || line.size() + 1 >= kLogLineLimit) {
            break;
        }
        line += c;
    }
    if (line.empty() || line.size() > kLogLineMax) {
        return 1;
    }
    return BenchLogMessage(line);
}

} // namespace benchlib
