// What the rate tests share: the result fields of the caller's port records, the pair and
// number texts of their reports, and the port kinds their runs take.
#pragma once

#include "engine/bench_engine.h"
#include "host/text_file.h"
#include "report/report_paths.h"

#include "catalogue/qvtbx_constants.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace benchlib {

// The result fields of a port record: a double at byte 428 and a 32-bit integer at byte 436.
inline constexpr size_t kResultValueOffset = 428;
inline constexpr size_t kResultCountOffset = 436;
inline constexpr size_t kResultBytes = 12;
// The test's overall throughput percentage.
inline constexpr size_t kTotalPercentOffset = 1812;

inline void ClearPairResults(PortPairStruct* pairs, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        for (PortStructure* record : {&pairs[i].TxPort, &pairs[i].RxPort}) {
            std::memset(reinterpret_cast<uint8_t*>(record) + kResultValueOffset, 0, kResultBytes);
        }
    }
}

template <typename T> void StoreField(PortStructure& record, size_t offset, T value) {
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + offset, &value, sizeof value);
}

template <typename T> T StoredField(const PortStructure& record, size_t offset) {
    T value{};
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + offset, sizeof value);
    return value;
}

// "(hh,ss,pp) to (hh,ss,pp)" of two ports, 1-based.
inline std::string PairText(const BenchPort& from, const BenchPort& to) {
    return BenchFormat("(%02d,%02d,%02d) to (%02d,%02d,%02d)", from.iHub + 1, from.iSlot + 1,
                       from.iPort + 1, to.iHub + 1, to.iSlot + 1, to.iPort + 1);
}

// The same blank-padded to two places, as the HTML column heads show it.
inline std::string HtmlPairText(const BenchPort& from, const BenchPort& to) {
    return BenchFormat("(%2d,%2d,%2d) to (%2d,%2d,%2d)", from.iHub + 1, from.iSlot + 1,
                       from.iPort + 1, to.iHub + 1, to.iSlot + 1, to.iPort + 1);
}

// "%4.2f" padded on the left to at least 7 characters.
inline std::string Percent7(double value) {
    return BenchFormat("%7s", BenchFormat("%4.2f", value).c_str());
}

// ATM signalling ports need link set-up that the latency test cannot yet give them.
inline bool HasUnsupportedPorts(const BenchTestEngine& test) {
    for (const auto& pair : test.Pairs) {
        for (const BenchPort* p : {&pair->TxPort, &pair->RxPort}) {
            if (p->uiPortType == CT_ATM_SIGNALING) {
                return true;
            }
        }
    }
    return false;
}

inline constexpr char kReportsFailed[] = "Failed to create %s file reports!";
inline constexpr char kHtmlTable[] =
    "<TABLE BORDER=1 CELLPADDING=1 CELLSPACING=1 WIDTH=%d%% ALIGN=CENTER>\r\n";
inline constexpr int32_t kHtmlTableWidth = 100;
inline constexpr char kHtmlEnd[] = "</TABLE></BODY></HTML>";
inline constexpr char kDetailSuffix[] = ".ndtl";

// Opens the test's detail file ("%s.ndtl" of the report base name) for appending; null, after
// telling the user, when it cannot be opened.
inline std::unique_ptr<BenchTextFile> OpenDetailFile(BenchTestEngine& test) {
    const std::string base =
        test.Settings->ReportPath.empty() ? test.TestName() : test.Settings->ReportPath;
    const std::string name = base + kDetailSuffix;
    auto file = BenchTextFile::Open(name, "a+");
    if (!file) {
        test.BenchShowMessage(BenchFormat(kReportsFailed, name.c_str()), kMessageNotice);
    }
    return file;
}

// The texts of a test's HTML report head.
struct HtmlHeadTexts {
    const char* title;        // of the page, behind "Tarnbox - "
    const char* measurements; // the heading, before " Measurements"
    const char* rateHeading;  // the second column's head
    const char* pairSuffix;   // behind each pair's ports in its column head
    const char* lastHeading;  // the last column's head
};

// The head of a test's HTML report: the title, the run's header block, the heading, then the
// column heads (frame size, rate, one a pair, the last) over a row of each pair's port speeds.
inline void WriteHtmlHead(BenchTestEngine& test, BenchTextFile& f, const HtmlHeadTexts& texts) {
    f.Write(std::string("<HTML><HEAD><TITLE>Tarnbox - ") + texts.title +
            "</TITLE></HEAD><BODY>\r\n");
    test.BenchWriteHtmlHeaderBlock(f);
    f.Printf(kHtmlTable, kHtmlTableWidth);
    f.Write(std::string("<TR><TH>") + texts.measurements +
            " Measurements</TH></TR></TABLE><BR>\r\n");
    f.Printf(kHtmlTable, kHtmlTableWidth);
    f.Write(std::string("<TR><TH>Frame Size</TH><TH>") + texts.rateHeading + "</TH>\r\n");
    for (const auto& pair : test.Pairs) {
        f.Write("<TH>" + HtmlPairText(pair->TxPort, pair->RxPort) + texts.pairSuffix + "</TH>\r\n");
    }
    f.Write(std::string("<TH>") + texts.lastHeading + "</TH></TR>\r\n");
    f.Write("<TR><TH></TH><TH></TH>\r\n");
    for (const auto& pair : test.Pairs) {
        const char* txSpeed = test.BenchPortSpeedText(pair->TxPort);
        const char* rxSpeed = test.BenchPortSpeedText(pair->RxPort);
        f.Printf("<TH>%s-%s</TH>\r\n", txSpeed != nullptr ? txSpeed : "",
                 rxSpeed != nullptr ? rxSpeed : "");
    }
    f.Write("</TR>\r\n");
}

// Adds a row to the test's HTML report: `head` writes the head into an empty file, then the
// file is opened again and `row` replaces its closing tags, which follow the row again. A file
// that cannot be opened either time is reported and nothing is written through it.
template <typename Head, typename Row>
void AppendHtmlRow(BenchTestEngine& test, Head head, Row row) {
    if (test.Settings->EnableHTMLOutput == 0) {
        return;
    }
    const std::string name = test.Settings->HTMLReportPath;
    auto file = BenchTextFile::Open(name, "a+");
    if (file) {
        if (file->Size() == 0) {
            head(*file);
            file->Write(kHtmlEnd);
        }
        file->Close();
        file = BenchTextFile::Open(name, "r+");
    }
    if (!file) {
        test.BenchShowMessage(BenchFormat(kReportsFailed, name.c_str()), kMessageNotice);
        return;
    }
    file->SeekFromEnd(static_cast<int64_t>(std::strlen(kHtmlEnd)));
    row(*file);
    file->Write("<TR>");
    file->Write(kHtmlEnd);
    if (file->Close()) {
        BenchNoteHtmlPageWritten();
    }
}

} // namespace benchlib
