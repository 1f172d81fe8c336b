#include "host/views/rogue_view.h"

#include "host/results/dao_base_set.h"
#include "host/results/dao_port_errors.h"
#include "host/views/export_text.h"
#include "host/views/grid_page_writer.h"
#include "tbx/com/hresult.h"

#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

constexpr int32_t kHiddenColumns = 3; // record number, id and the row headings
constexpr int32_t kLoadColumn = 4;
constexpr int32_t kSnapshotLoadColumn = 5;
constexpr int32_t kTrackedValueColumn = 11;
constexpr int32_t kFirstBucketColumn = 12;
constexpr const char* kStraySuffix = "_StrayFrames";

void Check(tbx::com::HRESULT hr) { tbx::com::check(hr, ibenchkit::IVantaSnapIn::iid); }

// The column of the load heading of a test type; 0 for none.
int32_t LoadColumnOf(int32_t testType) {
    switch (testType) {
    case kPaneFrameLoss:
    case kPaneLatency:
    case kPaneJitter:
    case kPaneJumbo:
    case kPaneThroughput:
        return kLoadColumn;
    case kPaneSnapshot:
        return kSnapshotLoadColumn;
    default:
        return 0;
    }
}

} // namespace

void SetResultHeadingStyles(tbxui::GridModel& grid) {
    tbxui::CellStyle heading;
    heading.interior = kHeadingNavy;
    heading.textColour = tbxui::Rgb{255, 255, 255};
    grid.setRowStyle(0, heading);
    tbxui::CellStyle rowHeading;
    rowHeading.interior = tbxui::Rgb{255, 255, 255};
    rowHeading.textColour = tbxui::Rgb{0, 0, 0};
    grid.setColStyle(0, rowHeading);
}

CRogueView::CRogueView(IPaneDocument& document, tbxui::IModelessDialogs& windows)
    : CRecordPane(document, kStraySuffix), windows_(windows) {}

bool CRogueView::SetTest(int32_t testType) {
    return BindRecordSet(testType, ibenchkit::ResultKind::StrayFrames);
}

void CRogueView::OnInitialUpdate() {
    if (m_pRecordSet) {
        try {
            m_pRecordSet->open();
        } catch (const tbx::db::DbError&) {
            return;
        }
    }
    {
        const tbxui::GridUpdateLock lock(*this);
        if (refresh()) {
            ShowDateColumns(*this, *m_pRecordSet);
        }
        SetupGrid();
    }
    setDrawing(true);
    if (m_pRecordSet) {
        m_pRecordSet->close();
    }
    m_bFitColumns = true;
}

void CRogueView::SetHeading(int32_t column, const std::string& text) {
    headings_[column] = text;
    if (column <= colCount()) {
        setValue(0, column, text);
    }
}

void CRogueView::ApplyHeadings() {
    for (const auto& [column, text] : headings_) {
        if (column <= colCount()) {
            setValue(0, column, text);
        }
    }
}

void CRogueView::SetupGrid() {
    {
        const tbxui::GridUpdateLock lock(*this);
        for (int32_t c = 0; c < kHiddenColumns; ++c) {
            setColHidden(c, true);
        }
        SetResultHeadingStyles(*this);
        try {
            // The load heading only; the tracked value's waits for SetLoadHeading.
            WriteLoadHeading();
            if (m_nTestType == kPaneJitter) {
                ibenchkit::SnapInChartInfoArray info;
                const tbx::com::HRESULT hr =
                    doc_.PaneSnapIn().GetChartInfo(&info, static_cast<int16_t>(kPaneJitter));
                Check(hr);
                if (hr == tbx::com::S_OK && !info.empty()) {
                    for (size_t b = 0; b < info[0].BucketLabels.size(); ++b) {
                        SetHeading(kFirstBucketColumn + int32_t(b), info[0].BucketLabels[b]);
                    }
                }
            }
        } catch (const tbx::com::ComError&) {
            // The headings stay as they were; the pane goes on.
        }
    }
    m_bWarningShown = false;
    if (!m_pWarningBox) {
        m_pWarningBox = std::make_unique<ConnectMsg>(windows_);
        m_pWarningBox->hideOnly = true;
        m_pWarningBox->setTitle("Warning");
        m_pWarningBox->controls().setText(IDC_CONNECT_MSG_CANCEL, "OK");
    }
    const std::string name =
        m_pResultsView != nullptr ? doc_.GetTestName(m_pResultsView->TestIndex()) : std::string();
    char text[256];
    std::snprintf(text, sizeof text, kStrayWarningText, name.c_str());
    m_pWarningBox->SetText(text);
}

void CRogueView::WriteLoadHeading() {
    if (const int32_t column = LoadColumnOf(m_nTestType); column != 0) {
        int32_t offered = 0;
        Check(doc_.PaneSnapIn().GetOfferedLoadFlag(&offered));
        SetHeading(column, offered == 1 ? "OLoad" : "ILoad");
    }
}

void CRogueView::SetLoadHeading() {
    WriteLoadHeading();
    if (m_nTestType == kPaneTracking) {
        SetHeading(kTrackedValueColumn, "TrackedValue");
    }
}

void CRogueView::Requery() {
    {
        const tbxui::GridUpdateLock lock(*this);
        RequeryPaneGrid(*this, m_pRecordSet.get());
        ApplyHeadings();
    }
    redraw();
    if (const tbxui::GridClientSize size = clientSize(); size.width > 0 && size.height > 0) {
        fitColWidths({0, 0, rowCount(), colCount()});
    }
    if (m_pRecordSet && m_pRecordSet->CountRecords() >= kStrayWarningCount && doc_.IsRunActive() &&
        m_pWarningBox && !m_bWarningShown) {
        m_pWarningBox->Show();
        m_bWarningShown = true;
    }
}

void CRogueView::composeStyle(int32_t r, int32_t c, tbxui::CellStyle& style) const {
    if (r >= 2 && r % 2 == 0) {
        style.interior = kShadedRow;
    }
    if (r >= 1 && c >= 1) {
        const std::string text = value(r, c);
        if (std::strtod(text.c_str(), nullptr) < 0.0) {
            style.label = "N/A";
        }
    }
}

int32_t CRogueView::HeaderColumns(int32_t csvColumns) const {
    const int32_t type =
        m_pResultsView != nullptr ? doc_.GetTestType(m_pResultsView->TestIndex()) : m_nTestType;
    return type == kPaneThroughput || type == kPaneSnapshot ? 2 : csvColumns;
}

bool CRogueView::WriteCsv(const std::string& path) {
    std::optional<std::ofstream> file = CreateExportFile(path);
    if (!file) {
        return false;
    }
    const tbxui::GridUpdateLock lock(*this);
    const GridSelection cells = NonEmptyRowsAndColumns(*this, HeaderColumns(3), 1);
    // Column 0 holds the row headings, which have no value of their own.
    std::vector<int32_t> columns;
    for (const int32_t c : cells.columns) {
        if (c != 0) {
            columns.push_back(c);
        }
    }
    const auto writeRow = [&](int32_t r, const std::vector<int32_t>& of) {
        std::vector<std::string> fields;
        bool any = false;
        for (const int32_t c : of) {
            fields.push_back(ShownText(*this, r, c));
            any = any || !fields.back().empty();
        }
        if (any) {
            *file << CsvLine(fields, "\n");
        }
    };
    if (rowCount() < 1) {
        std::vector<int32_t> headings;
        for (int32_t c = kHiddenColumns; c <= colCount(); ++c) {
            headings.push_back(c);
        }
        writeRow(0, headings);
    } else if (cells.rows.size() > 1 && cells.columns.size() > 1) {
        for (const int32_t r : cells.rows) {
            writeRow(r, columns);
        }
    }
    return true;
}

bool CRogueView::WriteHtmlStray(const std::string& path, const std::string& name,
                                const std::string& summaryPage, const std::string& detailPage,
                                const std::string& packetRatePage,
                                const std::string& portErrorsPage,
                                const std::string& portDetailPage) {
    std::optional<std::ofstream> file = OpenPageForAppend(path);
    if (!file) {
        return false;
    }
    *file << HtmlSectionHeading(name, "Stray Frames Report");
    *file << HtmlReportLinks({{"Summary Report", summaryPage},
                              {"Port Detail Report", portDetailPage},
                              {"Detail Report", detailPage},
                              {"Port Errors Report", portErrorsPage},
                              {"Packet Rate Report", packetRatePage}});
    const GridSelection cells = NonEmptyRowsAndColumns(*this, HeaderColumns(1), 1);
    const auto v = [this](int32_t r, int32_t c) { return HtmlEscape(ShownText(*this, r, c)); };
    if (cells.rows.size() < 2 || cells.columns.size() < 2) {
        *file << kHtmlNoData;
    } else if (cells.columns.size() < 15) {
        *file << "<div class=\"DETAIL\">\n<p>\n<table border=\"0\" align=\"center\" "
                 "width=\"90%\">\n";
        for (size_t i = 0; i < cells.rows.size(); ++i) {
            std::string line = "<TR>\n";
            for (size_t j = 0; j < cells.columns.size(); ++j) {
                const std::string value = v(cells.rows[i], cells.columns[j]);
                line += j == 0 ? "<TD align=\"left\">" : "<TD align=\"right\">";
                line += i == 0   ? "<b><u>" + value + "</u></b></TD>\n"
                        : j == 0 ? "<b>" + value + "</b></TD>\n"
                                 : value + "</TD>\n";
            }
            *file << line << "</TR>\n";
        }
        *file << "</table>\n</p>\n</div>\n";
    } else {
        for (size_t first = 2; first < cells.columns.size(); first += 10) {
            const size_t last = std::min(first + 10, cells.columns.size());
            *file << "<div class=\"DETAIL\">\n<p>\n<table border=\"0\" align=\"center\" "
                     "width=\"90%\">\n";
            for (size_t i = 0; i < cells.rows.size(); ++i) {
                const int32_t r = cells.rows[i];
                std::string line = "<TR>\n<TD align=\"left\"><b>" + v(r, cells.columns[0]) +
                                   "</b></TD>\n<TD align=\"right\">";
                line += i == 0 ? "<b><u>" + v(r, cells.columns[1]) + "</u></b></TD>\n"
                               : v(r, cells.columns[1]) + "</TD>\n";
                for (size_t j = first; j < last; ++j) {
                    line += "<TD align=\"right\">";
                    line += i == 0 ? "<b><u>" + v(r, cells.columns[j]) + "</u></b></TD>\n"
                                   : v(r, cells.columns[j]) + "</TD>\n";
                }
                *file << line << "</TR>\n";
            }
            *file << "</table>\n</p>\n<hr />\n</div>\n";
        }
    }
    *file << "<br>\n</html>\n";
    return true;
}

void CRogueView::onActivate(bool active) {
    if (active && m_pResultsView != nullptr) {
        m_pResultsView->ShowVariantControls(false);
        m_pResultsView->SetActiveChildKind(kPaneStray);
    }
    if (m_pResultsView != nullptr) {
        m_pResultsView->ShowLatencyMode(false, m_nTestType);
        m_pResultsView->UpdateTitle({});
    }
}

} // namespace host
