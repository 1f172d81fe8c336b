// The back-to-back test's summary report and its run-log trial lines.
#include "classic/back_to_back_test.h"

#include "classic/pair_results.h"

#include "util/bench_utilities.h"

#include <cstring>
#include <string>

namespace benchlib {
namespace {

constexpr char kDoubleRule[] = "======================================";
// Exactly one summary line wide: the 32-character label plus a 10-character value.
constexpr size_t kSummaryRule = 42;
constexpr size_t kTotalsRule = 46;
constexpr uint32_t kTenMegabitSpeed = 10000000;
constexpr uint32_t kHundredMegabitSpeed = 100000000;
constexpr uint32_t kGigabitSpeed = 1000000000;
constexpr double kFromThousandths = 0.001;

// A summary line: the label left-aligned in 32 characters, then the value.
std::string Line(const std::string& label, const std::string& value) {
    // The width only pads: a label longer than 32 characters isn't cut and pushes its value to the
    // right.
    return BenchFormat("%-32s", label.c_str()) + value + "\r\n";
}

// Puts a port's average into the caller's record twice, as a double and as an integer.
// StoredResult reads the integer back for the text and HTML reports, so both functions must agree
// on kResultCountOffset and the 32-bit width. The fields are reached by byte offset, hence memcpy,
// which asks for no alignment.
void StoreResult(PortStructure& record, uint32_t average) {
    const double value = average;
    const auto count = static_cast<int32_t>(average);
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + kResultValueOffset, &value, sizeof(value));
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + kResultCountOffset, &count, sizeof(count));
}

int32_t StoredResult(const PortStructure& record) {
    int32_t count = 0;
    std::memcpy(&count, reinterpret_cast<const uint8_t*>(&record) + kResultCountOffset,
                sizeof(count));
    return count;
}

} // namespace

// Judge files a passed burst under iTrial, and this sums slots 1 up to the number of trials, so
// slot 0 never counts. A trial count of zero or less is taken as 1, which also keeps the division
// valid. The 64-bit sum leaves room for large bursts, and the quotient is cut to whole frames:
// 100, 101 and 101 give 302 / 3 = 100.
uint32_t BenchBackToBackTest::Average(const BenchPort& port) const {
    const auto trials = static_cast<uint32_t>(std::max<int16_t>(Settings->NumberofTrials, 1));
    uint64_t sum = 0;
    for (uint32_t t = 1; t <= trials; ++t) {
        sum += port.ulTrialResult.at(t);
    }
    return static_cast<uint32_t>(sum / trials);
}

// Prints at most one line: the first port found at this speed stands for the others, and without a
// match the line is left out. The receive port is considered only when it sends too.
void BenchBackToBackTest::WriteOfferedLine(const char* label, uint32_t lineSpeed) {
    const auto pairCount = static_cast<uint32_t>(Pairs.size());
    for (const auto& pair : Pairs) {
        if (pair->TxPort.ulLineSpeed == lineSpeed) {
            // One to many, a trial result is one receiver's share, so the pair count turns it back
            // into the whole burst: a share of 50 with 4 pairs prints 200.
            const uint32_t value = Average(pair->TxPort) * (bOneToMany != 0 ? pairCount : 1);
            Report->Write(Line(label, BenchFormat("%10ld", static_cast<long>(value))));
            return;
        }
        if (Settings->Bidirection != 0 && pair->RxPort.ulLineSpeed == lineSpeed) {
            Report->Write(
                Line(label, BenchFormat("%10ld", static_cast<long>(Average(pair->RxPort)))));
            return;
        }
    }
}

void BenchBackToBackTest::WriteSummary(int32_t which) {
    if (which != -1) {
        return;
    }
    uint64_t totalTx = 0;
    uint64_t totalRx = 0;
    for (const auto& pair : Pairs) {
        totalTx += Average(pair->TxPort);
        totalRx += Average(pair->RxPort);
    }
    // SearchStep fits iWindowSeconds to each burst it tries; this brings back the window the first
    // trial began with.
    if (iSavedTrialLength != 0) {
        iWindowSeconds = iSavedTrialLength;
    }
    const std::string name = TestName();
    if (BenchOpenReportFile(name) == 0) {
        return;
    }
    BenchWriteReportHeader();
    BenchTextFile& f = *Report;
    f.Printf("Port-Pair %s\r\n", name.c_str());
    f.Printf("%s\r\n\r\n", kDoubleRule);
    f.Write(Line("Frame size", BenchFormat("%10d", iFrameSize)));
    WriteOfferedLine("10 Mb offered", kTenMegabitSpeed);
    WriteOfferedLine("100Mb offered", kHundredMegabitSpeed);
    WriteOfferedLine("1 Gb  offered", kGigabitSpeed);
    if (!Pairs.empty()) {
        const BenchPort& tx = Pairs[0]->TxPort;
        const double burst =
            Average(tx) * (bOneToMany != 0 ? static_cast<double>(Pairs.size()) : 1.0);
        // The floor of 1 keeps the division below valid. A burst of 7440 frames at a full rate of
        // 14880 frames per second prints 0.5000.
        const uint32_t full =
            std::max<uint32_t>(BenchFrameRate(iFrameSize, tx.GetMinGapBits(), tx.ulLineSpeed), 1);
        f.Write(
            Line("Burst Seconds", BenchFormat("%10s", BenchFormat("%4.4f", burst / full).c_str())));
    }
    f.Write(Line(BenchFormat("Offered %%"), BenchFormat("%10.2f", dInitialLoad)));
    f.Printf("%s\r\n", std::string(kSummaryRule, '-').c_str());
    for (uint32_t i = 0; i < PairCount; ++i) {
        const BenchPort& tx = Pairs[i]->TxPort;
        const BenchPort& rx = Pairs[i]->RxPort;
        // Hub, slot and port count from 0 in the port and are shown from 1; swapping the arguments
        // names the reverse direction.
        const auto pairText = [](const BenchPort& a, const BenchPort& b) {
            return BenchFormat("(%02d,%02d,%02d) to (%02d,%02d,%02d)", a.iHub + 1, a.iSlot + 1,
                               a.iPort + 1, b.iHub + 1, b.iSlot + 1, b.iPort + 1);
        };
        const uint32_t txAverage = Average(tx);
        f.Write(Line(pairText(tx, rx), BenchFormat("%10ld", static_cast<long>(txAverage))));
        // WriteTextReport and WriteHtmlReport take their figures from these records, so this loop
        // has to run before them.
        StoreResult(PairRecords[i].TxPort, txAverage);
        if (Settings->Bidirection != 0) {
            const uint32_t rxAverage = Average(rx);
            f.Write(Line(pairText(rx, tx), BenchFormat("%10ld", static_cast<long>(rxAverage))));
            StoreResult(PairRecords[i].RxPort, rxAverage);
        }
    }
    f.Write("\r\n\r\n");
    f.Printf("%s SUMMARY: Total Port-Pairs\r\n", name.c_str());
    f.Printf("%s\r\n", kDoubleRule);
    f.Write("\r\n\r\n");
    f.Write(Line("Frame size", BenchFormat("%10d", iFrameSize)));
    f.Printf("%s\r\n", std::string(kTotalsRule, '-').c_str());
    const uint64_t frames = totalTx + (Settings->Bidirection != 0 ? totalRx : 0);
    f.Write(Line("Frames Rcv'd", BenchFormat("%10ld", static_cast<long>(frames))));
    BenchCloseReportFile();
}

int32_t BenchBackToBackTest::WriteTrialLogLine() {
    TestProgressStruct& progress = BenchProgressRecord();
    FillProgress(progress);
    // FillProgress has just put the current burst's duration into Value3 in thousandths of a
    // second: 1500 is logged as 1.50.
    const double seconds = progress.Value3 * kFromThousandths;
    return BenchWriteLogLine(
        BenchFormat("\r\nTrial: %d  Rep: %d  Frame Size: %d  Trial Duration(sec):%4.2f\r\n", iTrial,
                    iRepetition + 1, iFrameSize, seconds),
        BenchFormat("Trial: %d  Repetition: %d  Frame Size: %d  Trial Duration(sec):%4.2f", iTrial,
                    iRepetition + 1, iFrameSize, seconds),
        kStatusTrialLine);
}

void BenchBackToBackTest::WriteTextReport(int32_t which) {
    if (which != -1) {
        return;
    }
    const std::string base = Settings->ReportPath.empty() ? TestName() : Settings->ReportPath;
    const std::string name = base + kDetailSuffix;
    auto file = BenchTextFile::Open(name, "a");
    if (!file) {
        BenchShowMessage(BenchFormat(kReportsFailed, name.c_str()), kMessageNotice);
        return;
    }
    // Only an empty file gets the title and column heads; later calls append just their row.
    if (file->Size() == 0) {
        file->Printf("========    BACK TO BACK MEASUREMENTS (%d seconds)   ========\r\n",
                     iWindowSeconds);
        BenchWriteHeaderBlock(*file);
        file->Write("  FrameSize     FrameReceived(in one burst)\r\n");
    }
    long total = 0;
    for (uint32_t i = 0; i < PairCount; ++i) {
        total += StoredResult(PairRecords[i].TxPort);
        if (Settings->Bidirection != 0) {
            total += StoredResult(PairRecords[i].RxPort);
        }
    }
    file->Printf("%10d%16ld\r\n", iFrameSize, total);
    file->Close();
}

void BenchBackToBackTest::WriteHtmlReport() {
    if (Settings->EnableHTMLOutput == 0) {
        return;
    }
    const std::string& name = Settings->HTMLReportPath;
    auto file = BenchTextFile::Open(name, "a");
    if (!file) {
        BenchShowMessage(BenchFormat(kReportsFailed, name.c_str()), kMessageNotice);
        return;
    }
    if (file->Size() == 0) {
        WriteHtmlHead(*this, *file,
                      {"Back to Back Test", "Back to Back", "Rate Tested(%)",
                       " Burst Size (frames)", "Total"});
        file->Write(kHtmlEnd);
    }
    // In append mode writes land at the end whatever the position, so the page is reopened with
    // r+, which can overwrite but needs an existing file. The first open has seen to that.
    file->Close();
    file = BenchTextFile::Open(name, "r+");
    if (!file) {
        return;
    }
    // The page must end with exactly kHtmlEnd: the new row is written over that ending, which is
    // then put back behind it.
    file->SeekFromEnd(static_cast<int64_t>(std::strlen(kHtmlEnd)));
    file->Printf("<TR ALIGN=CENTER><TD>%d</TD><TD>%.2f</TD>", iFrameSize, dInitialLoad);
    int32_t total = 0;
    for (uint32_t i = 0; i < PairCount; ++i) {
        const int32_t result = StoredResult(PairRecords[i].TxPort);
        total += result;
        file->Printf("<TD>%d</TD>", result);
    }
    file->Printf("<TD>%d</TD>", total);
    file->Write("</TR>\r\n");
    file->Write(kHtmlEnd);
    if (file->Close()) {
        BenchNoteHtmlPageWritten();
    }
}

} // namespace benchlib
