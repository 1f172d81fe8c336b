// The VC tests' report: its head, the connection table of each reported source and, on the
// "Zeta-530" interface, the per-card error statistics.
#include "signal/vc_test.h"

#include "report/report_paths.h"
#include "signal/sig_texts.h"
#include "util/bench_utilities.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"

#include <algorithm>

namespace benchlib {

namespace {

constexpr int32_t kReportAtEnd = -1;
constexpr int32_t kCountersFailed = -114;
constexpr int64_t kTableWaitMs = 1000;
constexpr int32_t kHeadingRules = 5;
constexpr std::string_view kStatisticsInterface = "Zeta-530";
// The VCI field of an ATM cell header (GFC, VPI, VCI, payload type, CLP).
constexpr uint32_t kCellHeaderVciShift = 4;
constexpr uint32_t kCellHeaderVciMask = 0xFFFF;

// Entry n of a counter record read from `first` for `count` entries, or none.
template <typename Record>
const auto* EntryAt(const Record& record, uint32_t n, uint16_t first, uint16_t count) {
    using Entry = std::remove_cvref_t<decltype(record.entry[0])>;
    const uint32_t returned = std::min<uint32_t>(record.uiCount, count);
    return n >= first && n - first < returned ? &record.entry[n - first]
                                              : static_cast<const Entry*>(nullptr);
}

} // namespace

void BenchVcTest::WriteReport(int32_t how) {
    if (how != kReportAtEnd) {
        return;
    }
    OpenReport(TestName());
    WriteReportHeader(0);
    WritePortTable(0);
    if (interfaceType_ == kStatisticsInterface) {
        WriteErrorStatistics();
    }
    CloseReport();
}

int32_t BenchVcTest::WriteReportHeader(int32_t) {
    BenchTextFile* file = ReportFile();
    if (file == nullptr) {
        return 1;
    }
    BenchTextFile& f = *file;
    f.Printf("\t\t\t\t\t\t\tVarnholt Davodedizovize - Tarnbox %s Test Results\n",
             TestName().c_str());
    // The date text ends with a line feed of its own, as the C date form does.
    f.Printf("\t\t\t\t\t\t\t\t\tDate: %s\r\n", (BenchDateText() + "\n").c_str());
    f.Printf("\t\t\t\t\t\t\t\tLibrary Version: %s\n", chassisInfo_.LibraryVersion.c_str());
    char firmware[64] = {};
    QVGetFirmwareVersion(firmware);
    f.Printf("\t\t\t\t\t\t\t\tFirmware Version: %s\n", BenchFirmwareText(firmware).c_str());
    f.Printf("\t\t\t\t\t\t\t\tSerial Number: %s\r\n\r\n", chassisInfo_.SerialNumber.c_str());
    f.Printf("Configuration:\t\t\t\t\t%s : %s\n", SigTopologyText(record_.Topology),
             SigDirectionText(record_.Direction));
    f.Printf("Number of Source Ports:\t\t%d\n", static_cast<int32_t>(plan_.Sources.size()));
    f.Printf("Interface Type:\t\t\t\t%s\n", interfaceType_.c_str());
    if (!PvcTest()) {
        f.Printf("Encapsulation Type:\t\t\t%s\n", encapsulationText_.c_str());
    }
    f.Printf(PvcTest() ? "Total numer of PVCs:\t\t\t%d\n" : "Total numer of SVCs:\t\t\t%d\n",
             connectionCount_);
    if (errorType_ == kVcNoErrors) {
        f.Printf("Error Type:\t  \t\t\t\t\t%s\n", errorText_.c_str());
    } else if (interfaceType_ == kStatisticsInterface) {
        if (errorConnection_ == 0) {
            f.Printf(PvcTest() ? "Error Type:\t  \t\t\t\t\t%s injected on all PVC's\n"
                               : "Error Type:\t  \t\t\t\t\t%s injected on all VC's\n",
                     errorText_.c_str());
        } else {
            f.Printf(PvcTest() ? "Error Type:\t  \t\t\t\t\t%s injected on PVC#: %4d\n"
                               : "Error Type:\t  \t\t\t\t\t%s injected on VC#: %4d\n",
                     errorText_.c_str(), errorConnection_);
        }
    }
    f.Printf("Requested Test length:\t  \t%d seconds\r\n", DurationSeconds);
    return 1;
}

bool BenchVcTest::ReadCounters(size_t entry, uint16_t first, uint16_t count, VcVccCounters& vcc,
                               VcConnTriggers& triggers, VcPortTriggers& portTriggers) {
    vcc.uiStartIndex = first;
    vcc.uiCount = count;
    Call(__LINE__,
         "HTGetStructure( ATM_VCC_INFO, iFirst, iCount, 0, (void*)pAtmVCCInfo, "
         "sizeof(ATMVCCInfo), iSlot/MAX_SLOTS, iSlot%MAX_SLOTS, 0 )",
         [&] {
             return HTGetStructure(ATM_VCC_INFO, first, count, 0, &vcc, sizeof vcc, SigHub(entry),
                                   SigSlot(entry), 0);
         });
    if (PvcTest()) {
        if (triggerCapable_[entry]) {
            triggers.uiStartIndex = first;
            triggers.uiCount = count;
            Call(__LINE__,
                 "HTGetStructure( ATM_CONN_TRIGGER_INFO, iFirst, iCount, 0, "
                 "(void*)pConnTriggerInfo, sizeof(ATMConnTriggerInfo), iSlot/MAX_SLOTS, "
                 "iSlot%MAX_SLOTS, 0 )",
                 [&] {
                     return HTGetStructure(ATM_CONN_TRIGGER_INFO, first, count, 0, &triggers,
                                           sizeof triggers, SigHub(entry), SigSlot(entry), 0);
                 });
        } else {
            Call(__LINE__,
                 "HTGetStructure( ATM_TRIGGER_INFO, 0, 0, 0, (void*)pAtmTriggerInfo, "
                 "sizeof(ATMTriggerInfo), iSlot/MAX_SLOTS, iSlot%MAX_SLOTS, 0 )",
                 [&] {
                     return HTGetStructure(ATM_TRIGGER_INFO, 0, 0, 0, &portTriggers,
                                           sizeof portTriggers, SigHub(entry), SigSlot(entry), 0);
                 });
        }
    }
    return !Aborted();
}

bool BenchVcTest::WriteSourceRows(size_t source) {
    BenchTextFile& f = *ReportFile();
    const size_t tx = TxEntry(source);
    const size_t rx = RxEntry(source);
    f.Printf("\nFrom Card#: %2d  to Card#: %2d", static_cast<int32_t>(tx % kSigMaxSlots) + 1,
             static_cast<int32_t>(rx % kSigMaxSlots) + 1);
    if (PvcTest()) {
        f.Write("\n\n   Stream#    Connection#\t Tx Frames    Rx Frames    Trigger   \n");
    } else {
        f.Write("\n\n   Stream#    Connection#\t  VPI/VCI    Tx Frames    Rx Frames   \n");
    }
    for (int32_t k = 0; k < kHeadingRules; ++k) {
        f.Write(" ----------- ");
    }
    f.Write("\r");

    const uint16_t count =
        static_cast<uint16_t>(std::min<size_t>(connectionCount_, kVcMostStreams));
    auto txTriggers = std::make_unique<VcConnTriggers>();
    auto rxTriggers = std::make_unique<VcConnTriggers>();
    VcPortTriggers txPort{};
    VcPortTriggers rxPort{};
    const auto readDetails = [&](size_t entry) {
        *pAtmStreamDetailedInfo = {};
        pAtmStreamDetailedInfo->uiStartIndex = 0;
        pAtmStreamDetailedInfo->uiCount = count;
        const int32_t code =
            Call(__LINE__,
                 "HTGetStructure( ATM_STREAM_DETAIL_INFO, 0, iCount, 0, "
                 "(void*)pAtmStreamDetailedInfo, sizeof(ATMStreamDetailedInfo), iSlot/MAX_SLOTS, "
                 "iSlot%MAX_SLOTS, 0 )",
                 [&] {
                     return HTGetStructure(
                         ATM_STREAM_DETAIL_INFO, 0, count, 0, pAtmStreamDetailedInfo.get(),
                         sizeof *pAtmStreamDetailedInfo, SigHub(entry), SigSlot(entry), 0);
                 });
        return code >= 0 && !Aborted();
    };
    const auto returnedEntries = [&] {
        return std::min<size_t>({pAtmStreamDetailedInfo->uiCount, count, kVcMostStreams});
    };
    bool ok = readDetails(tx);
    uint16_t first = 0;
    uint16_t span = 0;
    if (ok) {
        uint32_t highest = 0;
        for (size_t j = 0; j < returnedEntries(); ++j) {
            highest = std::max<uint32_t>(highest, pAtmStreamDetailedInfo->status[j].uiConnIndex);
        }
        // The counter reads stay within the records' entries.
        span = static_cast<uint16_t>(std::min<size_t>(highest + 1, kVcMostCounterEntries));
        ok = ReadCounters(tx, first, span, *pAtmVCCInfoTx, *txTriggers, txPort) &&
             readDetails(rx) && ReadCounters(rx, first, span, *pAtmVCCInfoRx, *rxTriggers, rxPort);
    }
    if (!ok) {
        LogText(PvcTest() ? "\nFailure in obtaining Status Info on one or more PVCs"
                          : "\nFailure in obtaining Status Info on one or more VCs");
        FailWith(kCountersFailed);
        return false;
    }
    const size_t rows = returnedEntries();
    for (size_t j = 0; j < rows; ++j) {
        const VcStreamStatus& status = pAtmStreamDetailedInfo->status[j];
        const uint32_t n = status.uiConnIndex;
        const VcVccEntry* sent = EntryAt(*pAtmVCCInfoTx, n, first, span);
        const VcVccEntry* received = EntryAt(*pAtmVCCInfoRx, n, first, span);
        const uint32_t txFrames = sent != nullptr ? sent->ulTxFrames : 0;
        const uint32_t rxFrames = received != nullptr ? received->ulRxFrames : 0;
        f.Printf("\n \t%4d", status.uiStreamIndex);
        f.Printf("\t\t\t%4d", static_cast<int32_t>(n));
        VcConnectionResult result = ResultEntry(j);
        if (!PvcTest()) {
            // The result keeps only the VCI's low byte; the connection's cell header has it all.
            const uint32_t vci =
                j < pAtmStream.size()
                    ? (pAtmStream[j].ulCellHeader >> kCellHeaderVciShift) & kCellHeaderVciMask
                    : result.ucVci;
            f.Printf("\t\t\t\t%d/%u", result.ucVpi, vci);
            f.Printf("\t\t %8lu", static_cast<unsigned long>(txFrames));
            f.Printf("\t  %8lu", static_cast<unsigned long>(rxFrames));
            continue;
        }
        f.Printf("\t\t\t %8lu", static_cast<unsigned long>(txFrames));
        f.Printf("\t\t%8lu", static_cast<unsigned long>(rxFrames));
        result.ulTxFrames = txFrames;
        result.ulRxFrames = rxFrames;
        if (triggerCapable_[rx]) {
            const VcConnTriggerEntry* triggered = EntryAt(*rxTriggers, n, first, span);
            result.ulTriggers = triggered != nullptr ? triggered->ulTriggers : 0;
            f.Printf("\t\t%8lu", static_cast<unsigned long>(result.ulTriggers));
        } else {
            result.ulTriggers = rxPort.ulTriggers;
            if (rxPort.ulTriggers == rxFrames) {
                f.Printf("\t\t%8lu", static_cast<unsigned long>(rxPort.ulTriggers));
            }
        }
        StoreResult(j, result);
    }
    f.Write("\r\n");
    return true;
}

int32_t BenchVcTest::WritePortTable(int32_t) {
    if (ReportFile() == nullptr) {
        return 1;
    }
    Wait(kTableWaitMs);
    const size_t cleared = std::min<size_t>(connectionCount_, kVcMostCounterEntries);
    std::fill_n(pAtmVCCInfoTx->entry.begin(), cleared, VcVccEntry{});
    std::fill_n(pAtmVCCInfoRx->entry.begin(), cleared, VcVccEntry{});
    for (size_t source = 0; source < ReportedSources(); ++source) {
        if (!WriteSourceRows(source)) {
            break;
        }
    }
    return 1;
}

void BenchVcTest::WriteErrorStatistics() {
    BenchTextFile& f = *ReportFile();
    for (size_t entry = 0; entry < kVcPorts; ++entry) {
        if (Aborted() || StopWasRequested() || BenchRunStatus < 0) {
            return;
        }
        if (!InUse(entry)) {
            continue;
        }
        VcAal5Counters aal5{};
        VcLayerCounters layer{};
        Call(__LINE__,
             "HTGetStructure( ATM_AAL5_INFO, 0, 0, 0, (void*)&AAL5Info, sizeof(ATMAAL5LayerInfo), "
             "i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
             [&] {
                 return HTGetStructure(ATM_AAL5_INFO, 0, 0, 0, &aal5, sizeof aal5, SigHub(entry),
                                       SigSlot(entry), 0);
             });
        Call(__LINE__,
             "HTGetStructure( ATM_LAYER_INFO, 0, 0, 0, (void*)&LayerInfo, sizeof(ATMLayerInfo), "
             "i/MAX_SLOTS, i%MAX_SLOTS, 0 )",
             [&] {
                 return HTGetStructure(ATM_LAYER_INFO, 0, 0, 0, &layer, sizeof layer, SigHub(entry),
                                       SigSlot(entry), 0);
             });
        f.Printf("\r\n\nCard#: %d's Statistics", static_cast<int32_t>(entry) + 1);
        f.Write("\n\n\t\t\tAAL5 CRC Errors\t\t\t\t\tATM HEC Errors");
        f.Write("\n\t\t-----------------------------------------------");
        f.Printf("\n\t\t\t%8lu\t\t\t\t\t\t\t\t%8lu",
                 static_cast<unsigned long>(aal5.Counter[kVcAal5CrcErrors]),
                 static_cast<unsigned long>(layer.Counter[kVcHecErrorsA]) +
                     static_cast<unsigned long>(layer.Counter[kVcHecErrorsB]));
    }
}

} // namespace benchlib
