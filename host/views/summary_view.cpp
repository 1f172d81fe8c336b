#include "host/views/summary_view.h"

#include "host/results/dao_base_set.h"
#include "host/views/chart_pictures.h"
#include "host/views/grid_page_writer.h"
#include "host/views/pane_links.h"
#include "host/views/pane_print.h"
#include "host/views/results_view.h"
#include "host/views/results_view_document.h"

#include "host/views/export_text.h"
#include "tbx/com/hresult.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace host {

namespace {

using tbxui::CommandId;
using tbxui::menuCommand;
using tbxui::menuSeparator;

constexpr int32_t kFrameLossType = 0;
constexpr int32_t kLatencyType = 1;
constexpr int32_t kJumboType = 4;
constexpr int32_t kThroughputType = 5;
constexpr int32_t kFrameSizeVariant = 1;
constexpr int32_t kIterationVariant = 2;
constexpr int32_t kFrameSizeAxis = 2;
constexpr int32_t kFirstColumnWidth = 160;

tbxui::MenuTemplate ArrangementItems() {
    return {menuCommand(ID_BY_ITERATION, "By Iteration"),
            menuCommand(ID_BY_FRAME_SIZE, "By Framesize")};
}

} // namespace

void SummaryGrid::composeStyle(int32_t r, int32_t c, tbxui::CellStyle& s) const {
    if (ReadsNegative(value(r, c))) {
        s.label = kNotAvailable;
    }
    if (r > 0 && !isRowHidden(r)) {
        // Visible data rows alternate from the first one.
        s.interior = shownRowsThrough(r) % 2 == 1 ? kWhite : kShadeCyan;
    }
}

CTableView::CTableView(const ResultTabContext& context)
    : view_(context.view), document_(context.document), testType_(context.testType),
      recordSet_(context.document.RecordSet(context.testType, 1)) {
    grid_.rightClicked = [this] { return OnRightButton(); };
    AddCommands();
}

void CTableView::InitialUpdate() {
    if (recordSet_ != nullptr) {
        recordSet_->filter = "Type<>2";
    }
    const tbxui::GridUpdateLock lock(grid_);
    grid_.SetHeadingStyles();
    grid_.setColWidth(0, kFirstColumnWidth);
    if (const tbxui::GridClientSize size = grid_.clientSize(); size.width > 0 && size.height > 0) {
        grid_.fitColWidths({0, 0, grid_.rowCount(), grid_.colCount()});
    }
    fitColumns_ = true;
}

bool CTableView::FillSummary() {
    const tbxui::GridUpdateLock lock(grid_);
    bool result = false;
    if (recordSet_ != nullptr) {
        ibenchkit::SnapInVariantInfoArray variants;
        tbx::com::check(document_.ResultsSnapIn().GetCurrentVariantInfo(
                            &variants, static_cast<int16_t>(testType_)),
                        ibenchkit::IVantaSnapIn::iid);
        std::string frameSize;
        std::string iteration;
        for (const ibenchkit::SNAPINVARIANTINFO& v : variants) {
            if (v.Kind == kFrameSizeVariant) {
                frameSize = v.Current;
            } else if (v.Kind == kIterationVariant) {
                iteration = v.Current;
            }
        }
        result =
            recordSet_->FillSummaryGrid(grid_, frameSize, iteration, view_.SummaryArrangement());
        for (ibenchkit::SNAPINVARIANTINFO& v : variants) {
            if (v.Kind == kFrameSizeVariant) {
                v.Current = frameSize;
            } else if (v.Kind == kIterationVariant) {
                v.Current = iteration;
            }
        }
        tbx::com::check(document_.ResultsSnapIn().SetCurrentVariantInfo(
                            &variants, static_cast<int16_t>(testType_)),
                        ibenchkit::IVantaSnapIn::iid);
    }
    if (const tbxui::GridClientSize size = grid_.clientSize(); size.width > 0 && size.height > 0) {
        // Columns the fill left as they were keep the widths their texts had; the name column
        // and the new columns are fitted over every row.
        const int32_t kept = recordSet_ != nullptr ? recordSet_->SummaryColumnsKept() : 0;
        const int32_t rows = grid_.rowCount();
        const int32_t cols = grid_.colCount();
        if (kept <= 0) {
            grid_.fitColWidths({0, 0, rows, cols});
        } else {
            grid_.fitColWidths({0, 0, rows, 0});
            if (kept < cols) {
                grid_.fitColWidths({0, kept + 1, rows, cols});
            }
        }
    }
    grid_.redraw();
    if (IResultTab* chart = view_.Pane(ResultTabKind::Chart)) {
        chart->Refresh();
    }
    return result;
}

void CTableView::Resized() {
    const tbxui::GridClientSize size = grid_.clientSize();
    if (!fitColumns_ || size.width <= 0 || size.height <= 0 || grid_.colCount() <= 0) {
        return;
    }
    const tbxui::GridUpdateLock lock(grid_);
    grid_.fitColWidths({0, 0, grid_.rowCount(), grid_.colCount()});
    grid_.fitRowHeights({0, 0, 0, grid_.colCount()});
    fitColumns_ = false;
}

void CTableView::onActivate(bool active) {
    const bool byFrameSize = view_.SummaryArrangement() == 1;
    const bool perFrameThroughput = testType_ == kThroughputType && document_.PerFrameSize();
    view_.ShowVariantControls(!perFrameThroughput && !byFrameSize);
    if (active) {
        view_.SetActiveChildKind(ResultTabKind::Summary);
    }
    if (testType_ == kThroughputType || testType_ == kLatencyType) {
        view_.ShowViewOptionsHint(active);
    } else if (testType_ == kFrameLossType) {
        view_.ShowSmallLossNote(active);
    }
    if (active) {
        view_.ShowLatencyMode(testType_ == kLatencyType || testType_ == kJumboType, testType_);
        view_.UpdateTitle();
    }
}

// Commands ------------------------------------------------------------------------------------

void CTableView::AddCommands() {
    const auto add = [this](CommandId id, std::function<void()> run, std::function<bool()> enabled,
                            std::function<bool()> checked) {
        commands_.add({id, {}, {}, std::move(run), std::move(enabled), std::move(checked), {}});
    };
    add(kCmdExportViewCsv, [this] { OnExportCsv(); }, {}, {});
    add(kCmdExportViewHtml, [this] { OnExportHtml(); }, {}, {});
    add(kCmdExportTestFiles, [this] { view_.ExportTestFiles(false); }, {}, {});
    add(kCmdExportTestFilesAll, [this] { view_.ExportTestFiles(true); }, {}, {});
    const auto throughput = [this] { return testType_ == kThroughputType; };
    for (int32_t v = 0; v < 3; ++v) {
        add(
            ID_SHOW_THROUGHPUT_PERCENT + v, [this, v] { ShowStatistic(v); }, throughput,
            [this, v] { return document_.ThroughputChartValue() == v; });
    }
    add(
        ID_PER_FRAME_SIZE, [this] { OnPerFrameSize(); }, [this] { return PerFrameSizeAvailable(); },
        [this] { return document_.PerFrameSize(); });
    const auto latencyByIteration = [this] {
        return testType_ == kLatencyType && view_.SummaryArrangement() == 0;
    };
    add(
        ID_MINIMUM_LATENCY, [this] { ShowStatistic(1); }, latencyByIteration,
        [this] { return document_.LatencySummary().chartStatistic == 1; });
    add(
        ID_AVERAGE_LATENCY, [this] { ShowStatistic(2); },
        [this, latencyByIteration] {
            return latencyByIteration() && document_.LatencySummary().averageSeen;
        },
        [this] { return document_.LatencySummary().chartStatistic == 2; });
    add(
        ID_MAXIMUM_LATENCY, [this] { ShowStatistic(3); },
        [this, latencyByIteration] {
            return latencyByIteration() && document_.LatencySummary().maximumSeen;
        },
        [this] { return document_.LatencySummary().chartStatistic == 3; });
    add(
        ID_BY_ITERATION, [this] { view_.SetSummaryArrangement(0); }, {},
        [this] { return view_.SummaryArrangement() == 0; });
    add(
        ID_BY_FRAME_SIZE, [this] { view_.SetSummaryArrangement(1); }, {},
        [this] { return view_.SummaryArrangement() == 1; });
}

void CTableView::ShowStatistic(int32_t value) {
    if (testType_ == kThroughputType) {
        document_.SetThroughputChartValue(value);
    } else if (testType_ == kLatencyType) {
        document_.LatencySummary().chartStatistic = value;
    }
    FillSummary();
}

void CTableView::OnPerFrameSize() {
    document_.SetPerFrameSize(!document_.PerFrameSize());
    view_.ShowVariantControls(!document_.PerFrameSize());
    FillSummary();
}

// Only S_OK with a frame-size axis offers the command; S_FALSE leaves it disabled.
bool CTableView::PerFrameSizeAvailable() {
    if (testType_ != kThroughputType) {
        return false;
    }
    ibenchkit::SnapInChartInfoArray charts;
    const tbx::com::HRESULT hr =
        document_.ResultsSnapIn().GetChartInfo(&charts, static_cast<int16_t>(kThroughputType));
    return hr == tbx::com::S_OK && !charts.empty() && charts.front().XAxisKind == kFrameSizeAxis;
}

tbxui::MenuTemplate CTableView::ContextMenu() const {
    switch (testType_) {
    case kThroughputType:
        return {menuCommand(ID_SHOW_THROUGHPUT_PERCENT, "%Throughput"),
                menuCommand(ID_SHOW_FRAMES_PER_SECOND, "Frames/Sec"),
                menuCommand(ID_SHOW_BITS_PER_SECOND, "Bits/Sec (Without L2header && CRC)"),
                menuSeparator(), menuCommand(ID_PER_FRAME_SIZE, "Per Frame Size")};
    case kLatencyType: {
        tbxui::MenuTemplate menu{menuCommand(ID_MINIMUM_LATENCY, "Minimum latency"),
                                 menuCommand(ID_AVERAGE_LATENCY, "Average latency"),
                                 menuCommand(ID_MAXIMUM_LATENCY, "Maximum latency"),
                                 menuSeparator()};
        for (tbxui::MenuItem& item : ArrangementItems()) {
            menu.push_back(std::move(item));
        }
        return menu;
    }
    case kFrameLossType:
    case kJumboType:
        return ArrangementItems();
    default:
        return {};
    }
}

bool CTableView::OnRightButton() {
    const tbxui::MenuTemplate menu = ContextMenu();
    if (menu.empty()) {
        return false;
    }
    tbxui::IPopupMenus* menus = view_.Services().menus;
    if (menus == nullptr) {
        return true;
    }
    if (const CommandId chosen = menus->popup(menu); chosen != 0) {
        commands_.dispatch(chosen);
    }
    return true;
}

bool CTableView::Print(tbxui::IPrintCanvas& canvas) {
    const tbxui::GridUpdateLock lock(grid_);
    return PrintPaneGrid(canvas, grid_, PaneFrame::ShortOfRightAndBottom);
}

std::unique_ptr<IResultTab> MakeSummaryTab(const ResultTabContext& context) {
    return std::make_unique<CTableView>(context);
}

void CTableView::OnExportCsv() {
    if (const std::optional<std::string> path =
            AskPaneCsvPath(document_.GetTestName(view_.TestIndex()), "_Summary")) {
        WriteCsv(*path);
    }
}

void CTableView::WriteCsv(const std::string& path) {
    const tbxui::GridUpdateLock lock(grid_);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return;
    }
    for (int32_t r = 0; r <= grid_.rowCount(); ++r) {
        std::vector<std::string> fields;
        for (int32_t c = 0; c <= grid_.colCount(); ++c) {
            fields.push_back(ShownText(grid_, r, c));
        }
        // A line of one empty field is left out, as it would hold nothing but its separator.
        if (fields.size() > 1 || !fields.front().empty()) {
            file << CsvLine(fields, "\n");
        }
    }
}

std::string CTableView::HtmlTable() {
    return HtmlGridTable(grid_, NonEmptyRowsAndColumns(grid_, 1, 1));
}

void CTableView::OnExportHtml() {
    const std::string test = document_.GetTestName(view_.TestIndex());
    const bool byFrameSize = view_.SummaryArrangement() == 1;
    const std::optional<std::string> path =
        AskPagePath(test + "_Summary" + (byFrameSize ? "_By_Framesize" : "") + ".htm");
    if (!path) {
        return;
    }
    const std::string folder = std::filesystem::path(*path).parent_path().string();
    if (!EnsureWritableFolder(folder)) {
        return;
    }
    view_.CopyHtmlSupportFiles(folder);
    if (!view_.WriteHtmlHeader(*path, test + " Summary")) {
        return;
    }
    if (std::optional<std::ofstream> file = OpenPageForAppend(*path)) {
        *file << "<p><h1 align=\"center\">" << HtmlEscape(test) << " Test "
              << (byFrameSize ? "By Frame Size " : "") << "</h1></p>\n"
              << HtmlTable();
    }
    view_.WriteHtmlFooter(*path);
}

bool CTableView::WriteHtmlSummarySection(const std::string& path, const SummarySection& section) {
    std::optional<std::ofstream> file = OpenPageForAppend(path);
    if (!file) {
        return false;
    }
    const std::string test = HtmlEscape(document_.GetTestName(view_.TestIndex()));
    std::string base = std::filesystem::path(path).stem().string();
    if (document_.AllTestsReport()) {
        base += "_" + document_.GetTestName(view_.TestIndex());
    }
    base = HtmlEscape(base);
    const auto value = [](const std::vector<std::string>* values, size_t index) {
        return values != nullptr && index < values->size() ? HtmlEscape((*values)[index])
                                                           : std::string();
    };
    const std::string v1 = value(section.values1, section.index1);
    const std::string v2 = value(section.values2, section.index2);
    std::string out =
        "<hr />\n<div class=\"test\">\n<p align=\"center\" width=\"90%\">\n<a name=\"" + test +
        " Summary Report\"></a>\n";
    if (section.values1 != nullptr) {
        out += "<a name=\"" + test + " " + v1 + (section.values2 != nullptr ? " " + v2 : "") +
               "\"></a>\n";
    }
    out += "<a align=\"center\"><big><strong><u>" + test + " Summary Report</u>";
    if (section.showFirstValue && section.values1 != nullptr) {
        out += " (" + v1 + ")";
    }
    if (section.values2 != nullptr) {
        out += " (" + v2 + ")";
    }
    out += "</strong></big></a>\n</p>\n";
    out += "<p>\n<Table border=\"1\" width=\"50%\" align=\"center\">\n<Tr>\n"
           "<td><a HREF=\"#TopOfPage\">Top of Page</a></td>\n";
    const std::pair<bool, const char*> pages[] = {
        {view_.DetailView() != nullptr, "_Detail.htm\">Detail Report"},
        {view_.Pane(ResultTabKind::StrayFrames) != nullptr,
         "_StrayFrames.htm\">Stray Frames Report"},
        {view_.Pane(ResultTabKind::PortErrors) != nullptr, "_PortErrors.htm\">Port Errors Report"},
        {view_.Pane(ResultTabKind::PacketRate) != nullptr, "_PacketRate.htm\">Packet Rate Report"},
    };
    for (const auto& [present, tail] : pages) {
        if (present) {
            out += "<td><a HREF=\"" + base + tail + "</a></td>\n";
        }
    }
    out += "</Tr>\n</Table>\n</p>\n";
    for (const std::string* image : {&section.image1, &section.image2}) {
        if (!image->empty()) {
            out += "<p align=\"center\">\n<img src=\"" + HtmlEscape(*image) + "\">\n</p>\n";
        }
    }
    out += "<a name=\"" + test + " Summary Report\"></a>\n" + HtmlTable();
    *file << out;
    return true;
}

} // namespace host
