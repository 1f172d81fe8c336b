// The throughput test's reports: the text report of the frame size, the detail file and the
// HTML row, and the results handed back in the caller's port records.
#include "classic/pair_results.h"
#include "classic/throughput_test.h"

#include "util/bench_utilities.h"

#include <algorithm>
#include <string>

namespace benchlib {
namespace {

constexpr double kPercent = 100.0;
constexpr char kRule[] = "=======================================================\r\n";
constexpr size_t kDashes = 39;
constexpr char kPairGap[] = "        ";

struct MaxRateLine {
    uint32_t lineSpeed;
    const char* label;
};
constexpr MaxRateLine kMaxRateLines[] = {
    {4000000, "4 Mb MaxRate                    "},
    {16000000, "16 Mb MaxRate                   "},
    {10000000, "10 Mb MaxRate                   "},
    {100000000, "100Mb MaxRate                   "},
    {1000000000, "1 Gb Max Rate                   "},
};

// A label of 32 characters and its value.
std::string Line(const char* label, const std::string& value) {
    return std::string(label) + value + "\r\n";
}

} // namespace

// " %1.4f" below 10 seconds, then one decimal fewer for every further digit.
std::string TransmitTimeText(float seconds) {
    const double x = seconds;
    return x < 10     ? BenchFormat(" %1.4f", x)
           : x < 100  ? BenchFormat(" %2.3f", x)
           : x < 1000 ? BenchFormat(" %3.2f", x)
                      : BenchFormat(" %4.1f", x);
}

int32_t BenchThroughputTest::Average(const BenchPort& port) const {
    const int32_t trials = std::max<int32_t>(Settings->NumberofTrials, 1);
    int64_t sum = 0;
    for (int32_t k = 0; k < trials; ++k) {
        sum += static_cast<int32_t>(port.GetTrialResult(k));
    }
    return static_cast<int32_t>(sum / trials);
}

int32_t BenchThroughputTest::IntendedAverage(const BenchPort& port) const {
    const int32_t trials = std::max<int32_t>(Settings->NumberofTrials, 1);
    int64_t sum = 0;
    for (int32_t k = 0; k < trials; ++k) {
        sum += static_cast<int32_t>(port.ulTrialIntendedRate.at(static_cast<size_t>(k)));
    }
    return static_cast<int32_t>(sum / trials);
}

uint32_t BenchThroughputTest::LineRate(const BenchPort& port) const {
    // An ATM port's full load is its cell rate in frames.
    if (port.uiPortType == CT_ATM_SIGNALING) {
        return port.ulMaxFrameRate;
    }
    return BenchFrameRate(iFrameSize, port.GetMinGapBits(), port.ulLineSpeed);
}

void BenchThroughputTest::WriteSummary(int32_t which) {
    if (!OpenSummaryReport(which)) {
        return;
    }
    const std::string name = TestName();
    BenchTextFile& f = *Report;
    const bool lossSet = Settings->AcceptableLossRate > 0;
    const bool both = BothDirections();
    const int32_t trials = std::max<int32_t>(Settings->NumberofTrials, 1);
    const std::string frameLine =
        Line("Frame size                      ", BenchFormat("%7d", iFrameSize));

    f.Write(lossSet ? "Maximum port-pair throughput with acceptable loss\r\n"
                    : "Maximum port-pair throughput with no loss\r\n");
    f.Write(kRule);
    f.Write("\r\n\r\n");
    f.Write(frameLine);
    for (const MaxRateLine& speed : kMaxRateLines) {
        const auto found = std::find_if(Pairs.begin(), Pairs.end(), [&](const auto& pair) {
            return pair->TxPort.ulLineSpeed == speed.lineSpeed;
        });
        if (found != Pairs.end()) {
            f.Write(Line(speed.label,
                         BenchFormat("%7ld", static_cast<long>(LineRate((*found)->TxPort)))));
        }
    }
    // The frame rate of the first ATM or frame-relay sender: an ATM port's full load, a
    // frame-relay port's line rate.
    const auto link = std::find_if(Pairs.begin(), Pairs.end(), [](const auto& pair) {
        return ThroughputSearch::IsLinkPort(pair->TxPort);
    });
    if (link != Pairs.end()) {
        const BenchPort& tx = (*link)->TxPort;
        const auto rate = tx.uiPortType == CT_ATM_SIGNALING ? static_cast<long>(tx.ulMaxFrameRate)
                                                            : static_cast<long>(LineRate(tx));
        f.Write(Line("Frame Rate                      ", BenchFormat("%7ld", rate)));
    }
    float percentSum = 0;
    float secondsSum = 0;
    for (int32_t k = 0; k < trials; ++k) {
        percentSum += Search.AggregatePercent.at(static_cast<size_t>(k));
        secondsSum += Search.AverageTransmitTime.at(static_cast<size_t>(k));
    }
    const float passedPercent = percentSum / static_cast<float>(trials);
    const float transmitSeconds = secondsSum / static_cast<float>(trials);
    f.Write(BenchFormat(lossSet ? "Avg %% passed (with loss set)    "
                                : "Avg %% passed                    ") +
            Percent7(passedPercent) + "\r\n");
    f.Write(BenchFormat("Acceptable Loss %%               ") +
            Percent7(Settings->AcceptableLossRate) + "\r\n");
    if (bOneToOne != 0 && Settings->BidirThroughput == 0) {
        f.Write(Line("Avg Tx Time(s)                  ", TransmitTimeText(transmitSeconds)));
    }
    f.Write(std::string(kDashes, '-') + "\r\n");
    for (uint32_t i = 0; i < PairCount; ++i) {
        const BenchPort& tx = Pairs[i]->TxPort;
        const BenchPort& rx = Pairs[i]->RxPort;
        const int32_t forward = Average(tx);
        f.Write(PairText(tx, rx) + kPairGap + BenchFormat("%7ld", static_cast<long>(forward)) +
                "\r\n");
        StoreField(PairRecords[i].TxPort, kResultCountOffset, forward);
        if (both) {
            const int32_t reverse = Average(rx);
            f.Write(PairText(rx, tx) + kPairGap + BenchFormat("%7ld", static_cast<long>(reverse)) +
                    "\r\n");
            StoreField(PairRecords[i].RxPort, kResultCountOffset, reverse);
        }
    }
    f.Write("\r\n\r\n");
    f.Write(kRule);
    f.Write("\r\n\r\n");
    // A Token Ring transmitter gives both the load it was asked for and the load it offered,
    // and then every pair is printed in that form.
    const bool ringForm = std::any_of(Pairs.begin(), Pairs.end(), [](const auto& pair) {
        return pair->TxPort.uiPortType == CT_TOKENRING;
    });
    if (ringForm) {
        f.Write("(IL): Intended Load,    (OL): Offered Load.\r\n");
    }
    f.Write(frameLine);
    for (uint32_t i = 0; i < PairCount; ++i) {
        const BenchPort& tx = Pairs[i]->TxPort;
        const BenchPort& rx = Pairs[i]->RxPort;
        const double forward = Average(tx) * kPercent / LineRate(tx);
        if (ringForm) {
            const double intended = IntendedAverage(tx) * kPercent / LineRate(tx);
            f.Write(PairText(tx, rx) + " (IL)   " + BenchFormat("%7.2f", intended) + "\r\n");
            f.Write(PairText(tx, rx) + " (OL)   " + BenchFormat("%7.2f", forward) + "\r\n");
        } else {
            f.Write(PairText(tx, rx) + kPairGap + BenchFormat("%7.2f", forward) + "\r\n");
        }
        StoreField(PairRecords[i].TxPort, kResultValueOffset, forward);
        if (both) {
            const double reverse = Average(rx) * kPercent / LineRate(rx);
            f.Write(PairText(rx, tx) + kPairGap + BenchFormat("%7.2f", reverse) + "\r\n");
            StoreField(PairRecords[i].RxPort, kResultValueOffset, reverse);
        }
    }
    f.Write("\r\n\r\n");
    f.Printf("%s SUMMARY: Total Port-Pairs\r\n", name.c_str());
    f.Write("\r\n\r\n");
    f.Write(frameLine);
    int64_t maximum = 0;
    int64_t passed = 0;
    const size_t counted = bOneToMany != 0 ? std::min<size_t>(1, Pairs.size()) : Pairs.size();
    for (size_t i = 0; i < Pairs.size(); ++i) {
        const BenchPort& tx = Pairs[i]->TxPort;
        const BenchPort& rx = Pairs[i]->RxPort;
        if (i < counted) {
            maximum += LineRate(tx) + (both ? LineRate(rx) : 0);
        }
        for (int32_t k = 0; k < trials; ++k) {
            passed += static_cast<int32_t>(tx.GetTrialResult(k));
            if (Settings->Bidirection != 0) {
                passed += static_cast<int32_t>(rx.GetTrialResult(k));
            }
        }
    }
    const int64_t fps = passed / trials;
    const double total = static_cast<double>(fps) * kPercent / static_cast<double>(maximum);
    f.Write(
        Line("Maximum Rate                    ", BenchFormat("%7ld", static_cast<long>(maximum))));
    f.Write(Line("FPS Passed Rate                 ", BenchFormat("%7ld", static_cast<long>(fps))));
    f.Write(Line("Percentage                      ", BenchFormat("%7.2f", total)));
    BenchCloseReportFile();
    for (uint32_t i = 0; i < PairCount; ++i) {
        StoreField(PairRecords[i].TxPort, kTotalPercentOffset, total);
        if (both) {
            StoreField(PairRecords[i].RxPort, kTotalPercentOffset, total);
        }
    }
}

void BenchThroughputTest::WriteTextReport(int32_t /*which*/) {
    auto file = OpenDetailFile(*this);
    if (!file) {
        return;
    }
    if (file->Size() == 0) {
        file->Printf("===============    THROUGHPUT PERFORMANCE MEASUREMENTS (%d seconds)   "
                     "=============\r\n",
                     Settings->TrialLength);
        BenchWriteHeaderBlock(*file);
    }
    const bool both = BothDirections();
    const int32_t trials = std::max<int32_t>(Settings->NumberofTrials, 1);
    const size_t counted = bOneToMany != 0 ? std::min<size_t>(1, Pairs.size()) : Pairs.size();
    int64_t sent = 0;
    int64_t rate = 0;
    int64_t received = 0;
    const auto averageReceived = [&](const BenchPort& port) {
        int64_t sum = 0;
        for (int32_t k = 0; k < trials; ++k) {
            sum += port.GetTrialReceived(k);
        }
        return sum / trials;
    };
    for (size_t i = 0; i < Pairs.size(); ++i) {
        const BenchPort& tx = Pairs[i]->TxPort;
        const BenchPort& rx = Pairs[i]->RxPort;
        if (i < counted) {
            sent += tx.ulBurstCount + (both ? rx.ulBurstCount : 0);
            rate += tx.ulRateBound[0] + (both ? rx.ulRateBound[0] : 0);
        }
        received += averageReceived(rx) + (both ? averageReceived(tx) : 0);
    }
    if (bManyToOne != 0) {
        received = static_cast<uint32_t>(received) / PairCount;
    }
    const int32_t seconds = Settings->TrialLength;
    file->Printf("%9d    byte frames\r\n", iFrameSize);
    file->Printf("             intended send:%10ld\r\n", static_cast<long>(sent));
    file->Printf("             intended rate:%10ld (pps)\r\n", static_cast<long>(rate));
    file->Printf("             total:        %10ld\r\n", static_cast<long>(received));
    file->Printf("             duration:     %10ld (sec)\r\n", static_cast<long>(seconds));
    file->Printf("             total rate:   %10ld (pps)\r\n",
                 static_cast<long>(received / seconds));
    file->Write("\r\n");
    file->Close();
}

void BenchThroughputTest::WriteHtmlReport() {
    AppendHtmlRow(
        *this,
        [&](BenchTextFile& f) {
            WriteHtmlHead(
                *this, f,
                {"Throughput Test", "Throughput", "Passed Rate(%)", "(pks/sec)", "Total"});
        },
        [&](BenchTextFile& f) {
            double percent =
                PairCount > 0 ? StoredField<double>(PairRecords[0].TxPort, kResultValueOffset) : 0;
            if (bOneToMany != 0) {
                percent *= PairCount;
            }
            f.Printf("<TR ALIGN=CENTER><TD>%d</TD><TD>%.2f</TD>", iFrameSize, percent);
            int32_t total = 0;
            for (uint32_t i = 0; i < PairCount; ++i) {
                const auto rate = StoredField<int32_t>(PairRecords[i].TxPort, kResultCountOffset);
                total += rate;
                f.Printf("<TD>%d</TD>", rate);
            }
            f.Printf("<TD>%d</TD>", total);
        });
}

} // namespace benchlib
