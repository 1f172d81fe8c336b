// The HTML report of a test: its summary page (or its sections in the index page of the report of
// all tests), the pages of its grids and the JPEG pictures of its charts, in one folder with the
// pages' support files.
#include "host/views/detail_view.h"
#include "host/views/grid_page_writer.h"
#include "host/views/html_page_frame.h"
#include "host/views/results_view.h"
#include "host/views/results_view_document.h"
#include "host/views/summary_view.h"
#include "host/views/variant_values.h"
#include "tbx/com/hresult.h"
#include "ui/core/prompt.h"

#include <filesystem>

namespace host {

namespace {

namespace fs = std::filesystem;

constexpr int32_t kFrameLossTest = 0;
constexpr int32_t kLatencyTest = 1;
constexpr int32_t kJumboTest = 4;
constexpr int32_t kThroughputTest = 5;
constexpr int32_t kByFrameSize = 1;

// The pages of a test's report after the summary, in the order they are written.
struct ReportPage {
    ResultTabKind kind;
    const char* suffix;
    const char* title;
};
constexpr ReportPage kReportPages[] = {
    {ResultTabKind::Detail, "_Detail.htm", " Detail Report"},
    {ResultTabKind::PortDetail, "_PortDetail.htm", " Port Detail Report"},
    {ResultTabKind::StrayFrames, "_StrayFrames.htm", " Stray Frames Report"},
    {ResultTabKind::PacketRate, "_PacketRate.htm", " Packet Rate Report"},
    {ResultTabKind::PortErrors, "_PortErrors.htm", " Port Errors Report"},
};

std::string FileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

// A file name part: "_" + value, or nothing for an empty value.
std::string NamePart(const std::string& value) { return value.empty() ? value : "_" + value; }

} // namespace

IResultTab* CResultsView::ReportPane(ResultTabKind kind, bool activate) {
    const ResultTabEntry* entry = FindResultTabKind(kind);
    IResultTab* pane = Pane(kind);
    if (entry == nullptr || pane == nullptr) {
        return nullptr;
    }
    const auto at = tabMap_.find(entry->key);
    if (at == tabMap_.end() || at->second < 0) {
        return nullptr;
    }
    if (activate) {
        tabs_.activate(at->second);
    }
    return pane;
}

void CResultsView::ExportTestToHtml() {
    testName_ = document_.GetTestName(testIndex_);
    tbxui::FileRequest request;
    request.defaultName = testName_ + ".htm";
    request.defaultExt = "htm";
    request.filter = "Html files(*.htm)|*.htm|All files(*.*)|*.*||";
    request.flags = tbxui::kOverwritePrompt | tbxui::kHideReadOnly;
    const std::optional<tbxui::FileAnswer> answer = tbxui::prompts().saveFile(request);
    if (!answer) {
        return;
    }
    const std::string directory = fs::path(answer->path).parent_path().string();
    if (!EnsureWritableFolder(directory)) {
        return;
    }
    CopyHtmlSupportFiles(directory);
    const int32_t shown = tabs_.active();
    try {
        WriteHtmlTestReport(directory, answer->path, false);
    } catch (const tbx::com::ComError& e) {
        // A failing snap-in ends the export where it is; the program goes on.
        tbxui::prompts().messageBox(e.what());
    }
    tabs_.activate(shown);
}

bool CResultsView::WriteHtmlTestReport(const std::string& directory, const std::string& page,
                                       bool append) {
    testName_ = document_.GetTestName(testIndex_);
    const std::string& test = testName_;
    std::string prefix = fs::path(page).stem().string();
    if (document_.AllTestsReport()) {
        prefix += "_" + test;
    }
    const ibenchkit::SnapInVariantInfoArray variants = ReadVariants();
    const std::string a = variants.empty() ? std::string() : variants[0].Current;
    const std::string b = variants.size() < 2 ? std::string() : variants[1].Current;
    const std::vector<std::string> first{"Frame Size = " + a};
    const std::vector<std::string> second{"Iteration = " + b};

    const auto picture = [this, &directory](ResultTabKind kind, const std::string& name) {
        IResultTab* pane = ReportPane(kind, true);
        if (pane == nullptr) {
            return std::string();
        }
        pane->SaveReportPicture((fs::path(directory) / name).string());
        return name;
    };
    const std::string chart =
        picture(ResultTabKind::Chart, prefix + "_Chart" + NamePart(a) + ".jpg");
    const std::string bandwidth =
        picture(ResultTabKind::BandwidthChart, prefix + "_Bandwidth_Chart" + NamePart(a) + ".jpg");
    const std::string pie = picture(ResultTabKind::PieChart,
                                    prefix + "_Pie_Chart" + NamePart(a) + NamePart(b) + ".jpg");
    const std::string rate = picture(ResultTabKind::RateChart,
                                     prefix + "_Rate_Policy" + NamePart(a) + NamePart(b) + ".jpg");

    const std::string title = "Rillway " + test + " Summary Report";
    // The summary page is written afresh unless the sections join a page of their own.
    const auto framed = [&](const auto& section) {
        if (!append && !WriteHtmlHeader(page, title)) {
            return;
        }
        section();
        if (!append) {
            WriteHtmlFooter(page);
        }
    };
    if (IResultTab* pieChart = ReportPane(ResultTabKind::PieChart, true)) {
        framed([&] {
            ReportSection section{pie, rate};
            section.firstValues = variants.empty() ? nullptr : &first;
            section.secondValues = variants.size() < 2 ? nullptr : &second;
            pieChart->WriteReportSection(page, section);
        });
    }
    if (CTableView* summary = SummaryView(); ReportPane(ResultTabKind::Summary, true) != nullptr) {
        framed([&] {
            CTableView::SummarySection section;
            section.image1 = chart;
            section.image2 = bandwidth;
            summary->WriteHtmlSummarySection(page, section);
        });
    }
    WriteReportPages(directory, page, prefix);
    return true;
}

void CResultsView::WriteReportPages(const std::string& directory, const std::string& summaryPage,
                                    const std::string& prefix) {
    ReportPageNames names;
    names.summary = FileNameOf(summaryPage);
    const auto name = [this, &prefix](ResultTabKind kind, const char* suffix) {
        return Pane(kind) != nullptr ? prefix + suffix : std::string();
    };
    names.detail = name(ResultTabKind::Detail, "_Detail.htm");
    names.portDetail = name(ResultTabKind::PortDetail, "_PortDetail.htm");
    names.strayFrames = name(ResultTabKind::StrayFrames, "_StrayFrames.htm");
    names.packetRate = name(ResultTabKind::PacketRate, "_PacketRate.htm");
    names.portErrors = name(ResultTabKind::PortErrors, "_PortErrors.htm");
    for (const ReportPage& report : kReportPages) {
        IResultTab* pane = ReportPane(report.kind, true);
        if (pane == nullptr) {
            continue;
        }
        const std::string path = (fs::path(directory) / (prefix + report.suffix)).string();
        if (!WriteHtmlHeader(path, "Rillway " + testName_ + report.title)) {
            continue; // shown; the report goes on with the next page
        }
        if (auto* grid = dynamic_cast<CVerbatimView*>(pane)) {
            // A detail page links to every other page but itself.
            CVerbatimView::ReportPages links{names.summary,     names.portDetail, names.detail,
                                             names.strayFrames, names.portErrors, names.packetRate};
            (report.kind == ResultTabKind::Detail ? links.detail : links.portDetail).clear();
            allDetails_ ? grid->WriteHtmlDetailAll(path, testName_, links)
                        : grid->WriteHtmlDetail(path, testName_, links);
        } else {
            pane->WriteReportPage(path, testName_, names);
        }
        WriteHtmlFooter(path);
    }
}

bool CResultsView::WriteHtmlViewReport(const std::string& directory, const std::string& page) {
    testName_ = document_.GetTestName(testIndex_);
    ibenchkit::SnapInVariantInfoArray variants = ReadVariants();
    const size_t count = std::min<size_t>(variants.size(), kShownVariants);
    std::vector<std::string> lists[kShownVariants];
    for (size_t n = 0; n < count; ++n) {
        lists[n] = VariantValueList(variants[n]);
    }
    bool iterate = true;
    if (testType_ == kFrameLossTest || testType_ == kLatencyTest || testType_ == kJumboTest) {
        iterate = arrangement_ != kByFrameSize;
    } else if (testType_ == kThroughputTest) {
        iterate = !document_.PerFrameSize();
    }
    const size_t inner = iterate && count > 0 ? lists[0].size() : 1;
    const std::string base = fs::path(page).stem().string() + "_" + testName_;
    const std::string remembered[kShownVariants] = {count > 0 ? variants[0].Current : "",
                                                    count > 1 ? variants[1].Current : ""};

    IResultTab* chart = ReportPane(ResultTabKind::Chart, false);
    IResultTab* bandwidth = ReportPane(ResultTabKind::BandwidthChart, false);
    CTableView* summary =
        ReportPane(ResultTabKind::Summary, false) != nullptr ? SummaryView() : nullptr;
    IResultTab* pie = ReportPane(ResultTabKind::PieChart, false);
    IResultTab* rate = ReportPane(ResultTabKind::RateChart, false);
    const auto save = [&directory](IResultTab* pane, const std::string& name) {
        pane->SaveReportPicture((fs::path(directory) / name).string());
    };

    const size_t outer = count > 1 ? lists[1].size() : 1;
    for (size_t j = 0; j < outer && count > 0; ++j) {
        for (size_t k = 0; k < inner && k < lists[0].size(); ++k) {
            variants[0].Current = lists[0][k];
            if (count > 1) {
                variants[1].Current = lists[1][j];
            }
            WriteVariants(variants);
            const std::string x = iterate ? lists[0][k] : std::string();
            const std::string y = count > 1 ? "_" + lists[1][j] : std::string();
            std::string stem = base;
            stem.append(x).append(y);
            std::string stemOfPies = base;
            stemOfPies.append(NamePart(x)).append(y);
            const std::string chartName = stem + "_Chart.jpg";
            const std::string bandwidthName = stem + "_Bandwidth_Chart.jpg";
            const std::string pieName = stemOfPies + "_Pie_Chart.jpg";
            const std::string rateName = stemOfPies + "_Rate_Policy.jpg";
            const std::vector<std::string>* second = count > 1 ? &lists[1] : nullptr;
            if (bandwidth != nullptr) {
                bandwidth->Reload();
                save(bandwidth, bandwidthName);
            }
            if (summary != nullptr && summary->FillSummary() && chart != nullptr) {
                save(chart, chartName);
                CTableView::SummarySection section;
                section.image1 = chartName;
                section.image2 = bandwidth != nullptr ? bandwidthName : std::string();
                section.values1 = &lists[0];
                section.index1 = k;
                section.values2 = second;
                section.index2 = j;
                section.showFirstValue = iterate;
                summary->WriteHtmlSummarySection(page, section);
            }
            if (pie != nullptr && pie->Reload() &&
                (count < 2 || (rate != nullptr && rate->Reload()))) {
                save(pie, pieName);
                if (rate != nullptr) {
                    save(rate, rateName);
                }
                ReportSection section{
                    pieName, rate != nullptr ? rateName : std::string(), &lists[0], k, second, j};
                pie->WriteReportSection(page, section);
            }
        }
    }
    for (size_t n = 0; n < count; ++n) {
        variants[n].Current = remembered[n];
    }
    WriteVariants(variants);
    if (summary != nullptr) {
        summary->FillSummary();
    }
    for (IResultTab* chartPane : {pie, rate}) {
        if (chartPane != nullptr) {
            chartPane->Reload();
        }
    }
    WriteReportPages(directory, page, base);
    return true;
}

} // namespace host
