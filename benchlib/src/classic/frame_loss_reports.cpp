// The frame loss test's reports: the text report of the frame size (which hands the averaged
// losses back in the caller's port records), the measurement row and the HTML row.
#include "classic/frame_loss_test.h"
#include "classic/pair_results.h"

#include <algorithm>
#include <string>

namespace benchlib {
namespace {

// Losses are kept in ten-thousandths of a percent: 12345 units are 1.2345 percent, and a total
// loss is 1000000 units.
constexpr double kPercentPerUnit = 0.0001;
constexpr char kRule[] = "===============================================\r\n";
constexpr size_t kDashes = 39;
constexpr char kPairGap[] = "        ";

// Stores the loss twice, as whole units and as a percentage; WriteHtmlReport reads the percentage
// back.
void StoreLoss(PortStructure& record, int32_t units) {
    StoreField(record, kResultCountOffset, units);
    StoreField(record, kResultValueOffset, units * kPercentPerUnit);
}

} // namespace

// Sums from slot 0 for as many slots as there are trials, taking a count of zero or less as 1.
// More trials than kMaxTrials make at() throw. The division drops the fraction: 10000, 20001 and 0
// give 30001 / 3 = 10000.
int32_t BenchFrameLossTest::Average(const std::array<uint32_t, kMaxTrials>& store) const {
    const int32_t trials = std::max<int32_t>(Settings->NumberofTrials, 1);
    int32_t sum = 0;
    for (int32_t k = 0; k < trials; ++k) {
        sum += static_cast<int32_t>(store.at(static_cast<size_t>(k)));
    }
    return sum / trials;
}

// Writes the report and fills the caller's records in the same loop, so when the report isn't
// opened the records keep their old values.
void BenchFrameLossTest::WriteSummary(int32_t which) {
    if (!OpenSummaryReport(which)) {
        return;
    }
    const std::string name = TestName();
    BenchTextFile& f = *Report;
    f.Printf("Port-Pair %s as a percentage of total\r\n", name.c_str());
    f.Write(kRule);
    f.Write("\r\n\r\n");
    f.Printf("Frame size                      %7d\r\n", iFrameSize);
    f.Write("Max  attempted                  " + Percent7(Settings->TestRate) + "\r\n");
    f.Write(std::string(kDashes, '-') + "\r\n");
    for (uint32_t i = 0; i < PairCount; ++i) {
        const BenchPort& tx = Pairs[i]->TxPort;
        const BenchPort& rx = Pairs[i]->RxPort;
        // A loss is filed under the port that sent: the forward one with tx, the reverse one with
        // rx.
        const int32_t forward = Average(tx.ulTrialResult);
        f.Write(PairText(tx, rx) + kPairGap + BenchFormat("%7.3f", forward * kPercentPerUnit) +
                "\r\n");
        StoreLoss(PairRecords[i].TxPort, forward);
        if (Settings->Bidirection != 0) {
            const int32_t reverse = Average(rx.ulTrialResult);
            f.Write(PairText(rx, tx) + kPairGap + BenchFormat("%7.3f", reverse * kPercentPerUnit) +
                    "\r\n");
            StoreLoss(PairRecords[i].RxPort, reverse);
        }
    }
    BenchCloseReportFile();
}

void BenchFrameLossTest::WriteTextReport(int32_t /*which*/) {
    auto file = OpenDetailFile(*this);
    if (!file) {
        return;
    }
    if (file->Size() == 0) {
        file->Printf("===============    PACKET LOSS RATE MEASUREMENTS (%d seconds)   "
                     "=============\r\n",
                     Settings->TrialLength);
        BenchWriteHeaderBlock(*file);
        file->Write("  pkt_siz  intended_rate  intended_sent  rx_packets  rx_rate     lost  "
                    "pct_lost\r\n\r\n");
    }
    const bool both = Settings->Bidirection != 0;
    // One to many, all pairs have the same transmitter, so its rate and burst count once: 1000
    // frames to 4 receivers are 1000 sent, not 4000. The min covers an empty pair list.
    const size_t counted = bOneToMany != 0 ? std::min<size_t>(1, Pairs.size()) : Pairs.size();
    int64_t rate = 0;
    int64_t sent = 0;
    int64_t received = 0;
    int64_t lost = 0;
    int64_t loss = 0;
    for (size_t i = 0; i < Pairs.size(); ++i) {
        const BenchPort& tx = Pairs[i]->TxPort;
        const BenchPort& rx = Pairs[i]->RxPort;
        if (i < counted) {
            rate += tx.ulRateBound[2] + (both ? rx.ulRateBound[2] : 0);
            sent += tx.GetBurstCount() + (both ? rx.GetBurstCount() : 0);
        }
        // Received and lost frames are filed under the receiving port, so forward figures come
        // from rx here, while the loss rate two lines on comes from tx.
        received += Average(rx.ulTrialReceived) + (both ? Average(tx.ulTrialReceived) : 0);
        lost += Average(rx.ulTrialLost) + (both ? Average(tx.ulTrialLost) : 0);
        loss += Average(tx.ulTrialResult) + (both ? Average(rx.ulTrialResult) : 0);
    }
    // Many to one, each pair repeats the figures of the one receiver, so the sum is divided again:
    // three pairs with 2970 each add up to 8910 and print 2970.
    if (bManyToOne != 0) {
        received = static_cast<uint32_t>(received) / PairCount;
        lost /= static_cast<int64_t>(PairCount);
    }
    // Both directions give two losses per pair, so 2 pairs are averaged over 4.
    const uint32_t lossCount = PairCount * (both ? 2 : 1);
    // The integer division comes before the scaling and cuts to whole units: 10001 / 4 gives 2500,
    // printed as 0.25.
    const double percent = static_cast<uint32_t>(loss) / lossCount * kPercentPerUnit;
    file->Printf("%9d%15ld%15ld%12ld%9ld%9ld%9.2f\r\n", iFrameSize, static_cast<long>(rate),
                 static_cast<long>(sent), static_cast<long>(received),
                 static_cast<long>(received / Settings->TrialLength), static_cast<long>(lost),
                 percent);
    file->Close();
}

void BenchFrameLossTest::WriteHtmlReport() {
    // The first callback writes the head of a page, the second one row for this frame size.
    AppendHtmlRow(
        *this,
        [&](BenchTextFile& f) {
            WriteHtmlHead(
                *this, f,
                {"Packet Loss Test", "Packet Loss Rate", "Rate Tested(%)", "(%)", "Average"});
        },
        [&](BenchTextFile& f) {
            f.Printf("<TR ALIGN=CENTER><TD>%d</TD><TD>%.2f</TD>", iFrameSize, Settings->TestRate);
            double sum = 0;
            for (uint32_t i = 0; i < PairCount; ++i) {
                // Read from the caller's records, so WriteSummary must have stored them first; the
                // row shows the forward direction only.
                const auto percent = StoredField<double>(PairRecords[i].TxPort, kResultValueOffset);
                sum += percent;
                f.Printf("<TD>%.3f</TD>", percent);
            }
            // The average is taken over the pairs shown, with 0.0 in place of a division by zero
            // when there are none.
            f.Printf("<TD>%.3f</TD>", PairCount > 0 ? sum / PairCount : 0.0);
        });
}

} // namespace benchlib
