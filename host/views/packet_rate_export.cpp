// The packet-rate pane's exports: the grid as shown and every time mark of the test as CSV files,
// the grid as an HTML page, and the packet-rate page of the test's HTML report.
#include "host/results/dao_packet_rate.h"
#include "host/views/db_error_boxes.h"
#include "host/views/export_text.h"
#include "host/views/grid_page_writer.h"
#include "host/views/packet_rate_view.h"
#include "ui/core/prompt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace host {

namespace {

constexpr int32_t kFrameSizeShift = 16;
constexpr uint32_t kIterationMask = 0xFFFF;
// Exports estimated at this many KB or more ask first.
constexpr int64_t kLargeExportKb = 1000;

// The iteration key of a list entry's text under a frame-size index.
int32_t IterationKey(uint32_t frameSizeIndex, const std::string& text) {
    return static_cast<int32_t>(
        (frameSizeIndex << kFrameSizeShift) |
        (static_cast<uint32_t>(std::strtol(text.c_str(), nullptr, 10)) & kIterationMask));
}

std::string RateText(double rate) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", rate);
    return text;
}

std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

} // namespace

// The size estimates of the all-pages exports, in KB truncated toward zero: per port and time
// mark (and frame size, when there are any) so many bytes of CSV or HTML.
int64_t PacketRateExportEstimateKb(int64_t ports, int64_t iterations, int64_t frameSizes,
                                   bool html) {
    int64_t rows = ports * iterations;
    if (frameSizes != 0) {
        rows *= frameSizes;
    }
    const auto a = static_cast<double>(rows);
    double kb = 0;
    if (html) {
        kb = frameSizes == 0 ? a * 0.15 + 1.78 : a * 0.17 + 2.08;
    } else {
        kb = frameSizes == 0 ? (a * 19 + 49) / 1024 + 0.5 : (a * 23 + 60) / 1024 + 0.5;
    }
    return static_cast<int64_t>(std::trunc(kb));
}

bool CPacketRateView::ConfirmExportSize(int32_t ports, int32_t iterations, int32_t frameSizes,
                                        const std::string& testName, bool html) {
    const int64_t kb = PacketRateExportEstimateKb(ports, iterations, frameSizes, html);
    if (kb < kLargeExportKb) {
        return true;
    }
    const std::string text = std::string("Estimated ") + (html ? "HTML" : "CSV") +
                             " file exported from\n\"" + testName +
                             " PacketRate\" results could be\nas large as " + std::to_string(kb) +
                             " KB.\n\nExport to it?";
    return tbxui::prompts().messageBox(text, "Warning", tbxui::MB_YESNO) != tbxui::IDNO;
}

std::string CPacketRateView::TestName() const {
    return m_pResultsView != nullptr ? doc_.GetTestName(m_pResultsView->TestIndex())
                                     : std::string();
}

void CPacketRateView::OnExportCsvPage() {
    if (const std::optional<std::string> path = AskPaneCsvPath(TestName(), "_PacketRate")) {
        WriteCsvPage(*path);
    }
}

void CPacketRateView::OnExportCsvAllPages() {
    const std::string test = TestName();
    if (const std::optional<std::string> path = AskPaneCsvPath(test, "_PacketRate")) {
        WriteCsvAllPages(*path, test);
    }
}

void CPacketRateView::OnExportHtml() {
    if (m_pResultsView == nullptr) {
        return;
    }
    const std::string test = TestName();
    ExportPanePage(doc_, *m_pResultsView, test + "_PacketRate.htm", test + " Chart",
                   [this, &test](const std::string& path) { WriteHtmlPage(path, test, {}); });
}

void CPacketRateView::WriteCsvPage(const std::string& path) {
    const std::string iteration =
        m_pResultsView != nullptr ? m_pResultsView->CurrentIterationText() : std::string();
    std::optional<std::ofstream> file = CreateExportFile(path);
    if (!file) {
        return;
    }
    for (int32_t r = 0; r <= rowCount(); ++r) {
        std::vector<std::string> fields;
        for (int32_t c = 0; c <= colCount(); ++c) {
            if (r > 0) {
                fields.push_back(value(r, c));
            } else if (c == 0) {
                fields.push_back("(Iteration: " +
                                 std::to_string(std::strtol(iteration.c_str(), nullptr, 10)) + ")");
            } else {
                fields.push_back(c % 2 == 1 ? value(0, c) : std::string());
            }
        }
        // Only a line of one empty field is left out: it would hold nothing but its separator.
        if (fields.size() > 1 || !fields.front().empty()) {
            *file << CsvLine(fields, "\n");
        }
    }
}

int32_t CPacketRateView::HighestPortId(int32_t key) {
    m_pRates->filter = TestFilter() + " AND Iteration = " + std::to_string(key) + " ";
    m_pRates->sort = "PortID ASC";
    m_pRates->isOpen() ? m_pRates->requery() : m_pRates->open();
    if (m_pRates->isEOF()) {
        return 1;
    }
    m_pRates->moveLast();
    return m_pRates->m_PortID;
}

// The ports of the time mark shown (the first frame size's, or iteration 1 when none is shown).
int32_t CPacketRateView::ReferencePorts() {
    const std::vector<IResultsViewLink::ListEntry> sizes = m_pResultsView->FrameSizeEntries();
    const std::string shown = m_pResultsView->CurrentIterationText();
    const uint32_t index = sizes.empty() ? 0 : sizes.front().data;
    return HighestPortId(shown.empty() ? 1 : IterationKey(index, shown));
}

void CPacketRateView::ForEachSample(const std::function<void(const Sample&)>& write) {
    std::vector<IResultsViewLink::ListEntry> sizes = m_pResultsView->FrameSizeEntries();
    const bool bySize = !sizes.empty();
    if (!bySize) {
        sizes.push_back({});
    }
    for (const IResultsViewLink::ListEntry& size : sizes) {
        for (const IResultsViewLink::ListEntry& iteration : m_pResultsView->IterationEntries()) {
            if (iteration.text.empty()) {
                continue;
            }
            const int32_t key = IterationKey(size.data, iteration.text);
            const int32_t ports = HighestPortId(key);
            for (int32_t port = 0; port <= ports; ++port) {
                m_pRates->filter = TestFilter() + " AND Iteration = " + std::to_string(key) +
                                   " AND PortID = " + std::to_string(port) + " ";
                m_pRates->sort = "[Elapse] ASC";
                m_pRates->requery();
                const auto name = m_mapPortNames.find(std::to_string(port));
                for (; !m_pRates->isEOF(); m_pRates->moveNext()) {
                    // Every line of a view that lists frame sizes has its size, also those of
                    // the first size (index 0), so that the values stay under their headings.
                    write({&iteration.text, bySize ? &size.text : nullptr,
                           name != m_mapPortNames.end() ? name->second : std::string(),
                           m_pRates->m_Elapse, m_pRates->m_TxRate, m_pRates->m_RxRate});
                }
            }
        }
    }
}

void CPacketRateView::WriteCsvAllPages(const std::string& path, const std::string& testName) {
    if (m_pRates == nullptr || m_pResultsView == nullptr) {
        return;
    }
    try {
        const int32_t ports = ReferencePorts();
        const auto iterations = static_cast<int32_t>(m_pResultsView->IterationEntries().size());
        const auto sizes = static_cast<int32_t>(m_pResultsView->FrameSizeEntries().size());
        std::optional<std::ofstream> file = CreateExportFile(path);
        if (!file) {
            return;
        }
        *file << "Iteration,Port Name,Time Elapsed," << (sizes > 0 ? "Frame Size," : "")
              << "Tx Rate,Rx Rate\n";
        if (!ConfirmExportSize(ports + 1, iterations, sizes, testName, false)) {
            return;
        }
        // Each line names its iteration by the list entry's own number, as the HTML report does.
        ForEachSample([&file](const Sample& s) {
            std::vector<std::string> fields{*s.iteration, s.portName, std::to_string(s.elapse)};
            if (s.frameSize != nullptr) {
                fields.push_back(*s.frameSize);
            }
            fields.push_back(RateText(s.txRate));
            fields.push_back(RateText(s.rxRate));
            *file << CsvLine(fields, "\n");
        });
    } catch (const tbx::db::DbError& error) {
        ReportDaoError(error);
    }
}

void CPacketRateView::WriteSectionHead(std::ostream& out, const std::string& testName,
                                       const PageLinks& links, bool report) {
    const std::string test = HtmlEscape(testName);
    out << "<hr />\n<br>\n<p align=\"center\"><a name=\"" << test
        << " Packet Rate Report\"><big><b><u>" << test << " Packet Rate Report</u></b></big>\n"
        << "</a>\n</p>\n";
    if (!report) {
        const std::string iteration =
            m_pResultsView != nullptr ? m_pResultsView->CurrentIterationText() : std::string();
        out << "<p align=\"center\"><a>Iteration = " << HtmlEscape(iteration) << "</a></p>\n";
    }
    out << (report ? "<p align=\"center\">\n" : "<p align=\"center\">");
    const std::pair<const std::string*, const char*> named[] = {
        {&links.summary, "Summary Report"},
        {&links.portDetail, "Port Detail Report"},
        {&links.detail, "Detail Report"},
        {&links.strayFrames, report ? "Stray Frames Report" : "Stray Frame Report"},
        {&links.portErrors, "Port Errors Report"},
    };
    for (const auto& [page, label] : named) {
        if (!page->empty()) {
            out << "<a HREF=\"" << HtmlEscape(FileNameOf(*page)) << "\">" << label << "</a>\n";
        }
    }
    out << "</p>\n<div class=\"DETAIL\">\n<p>\n<table border=\"0\" align=\"center\" "
           "width=\"90%\">\n";
}

namespace {
constexpr const char* kSectionEnd = "</table>\n</p>\n</div>\n<br>\n</html>\n";
} // namespace

bool CPacketRateView::WriteHtmlPage(const std::string& path, const std::string& testName,
                                    const PageLinks& links) {
    std::optional<std::ofstream> file = OpenPageForAppend(path);
    if (!file) {
        return false;
    }
    WriteSectionHead(*file, testName, links, false);
    for (int32_t r = 0; r <= rowCount(); ++r) {
        *file << "<TR>\n";
        for (int32_t c = 0; c <= colCount(); ++c) {
            *file << (c == 0 ? "<TD align=\"left\">" : "<TD align=\"right\">");
            if (r == 0) {
                const std::string x = c % 2 == 1 ? value(0, c) : std::string();
                *file << "<b><u>" << HtmlEscape(x) << "</u></b></TD>\n";
            } else if (c == 0) {
                *file << "<b>" << HtmlEscape(value(r, c)) << "</b></TD>\n";
            } else {
                *file << HtmlEscape(value(r, c)) << "</TD>\n";
            }
        }
        *file << "</TR>\n";
    }
    *file << kSectionEnd;
    return true;
}

bool CPacketRateView::WriteHtmlReport(const std::string& path, const std::string& testName,
                                      const PageLinks& links) {
    std::optional<std::ofstream> file = OpenPageForAppend(path);
    if (!file) {
        return false;
    }
    WriteSectionHead(*file, testName, links, true);
    if (m_pRates == nullptr || m_pResultsView == nullptr) {
        *file << kSectionEnd;
        return true;
    }
    const auto sizes = static_cast<int32_t>(m_pResultsView->FrameSizeEntries().size());
    *file << "<TR>\n<TD align=\"left\"><b>Iteration</b></TD>";
    for (const char* heading : {"Port Name", "Time Elapsed", "Frame Size", "Tx Rate", "Rx Rate"}) {
        if (sizes > 0 || std::string_view(heading) != "Frame Size") {
            *file << "<TD align=\"right\"><b>" << heading << "</b></TD>";
        }
    }
    *file << "</TR>\n";
    bool written = true;
    try {
        const int32_t ports = ReferencePorts();
        const auto iterations = static_cast<int32_t>(m_pResultsView->IterationEntries().size());
        if (!ConfirmExportSize(ports + 1, iterations, sizes, testName, true)) {
            written = false;
        } else {
            ForEachSample([&file](const Sample& s) {
                const auto cell = [&file](const std::string& x) {
                    *file << "<TD align=\"right\">" << HtmlEscape(x) << "</TD>\n";
                };
                *file << "<TR>\n<TD align=\"left\"><b>" << HtmlEscape(*s.iteration)
                      << "</b></TD>\n";
                cell(s.portName);
                cell(std::to_string(s.elapse));
                if (s.frameSize != nullptr) {
                    cell(*s.frameSize);
                }
                cell(RateText(s.txRate));
                cell(RateText(s.rxRate));
                *file << "</TR>\n";
            });
        }
    } catch (const tbx::db::DbError& error) {
        ReportDaoError(error);
    }
    *file << kSectionEnd;
    return written;
}

} // namespace host
