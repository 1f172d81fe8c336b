/*
 * Fills a grid from the port-error records of one test type and writes the cells out as CSV or
 * HTML. SetTestType binds the record set, which OnInitialUpdate opens, reads and closes again;
 * Refresh re-reads it later through RequeryPaneGrid. Screen and files agree on blanked cells
 * because composeStyle sets the label and the writers read cells through ShownText. HTML output is
 * appended to a page, while WriteCsv starts a new file.
 */
#include "host/views/errors_view.h"

#include "host/results/dao_port_errors.h"
#include "host/views/db_error_boxes.h"
#include "host/views/grid_page_writer.h"
#include "host/views/rogue_view.h"

#include <cstdlib>

namespace host {

namespace {

constexpr int32_t kHiddenColumns = 4; // row headings, No, ID and Test Type
// Follows from kHiddenColumns: columns 0 to 3 are hidden, so CSV fields start at 4. Change both
// together.
constexpr int32_t kFirstShownColumn = 4;
constexpr const char* kErrorsSuffix = "_PortErrors";

} // namespace

CErrorsView::CErrorsView(IPaneDocument& document) : CRecordPane(document, kErrorsSuffix) {}

bool CErrorsView::SetTestType(int32_t testType) {
    return BindRecordSet(testType, ibenchkit::ResultKind::PortErrors);
}

void CErrorsView::OnInitialUpdate() {
    if (m_pRecordSet) {
        try {
            m_pRecordSet->open();
        } catch (const tbx::db::DbError& error) {
            // Leaves before any styling or column hiding; the grid is not refreshed from a set
            // that failed to open.
            ReportDaoError(error);
            return;
        }
    }
    {
        const tbxui::GridUpdateLock lock(*this);
        if (refresh()) {
            ShowDateColumns(*this, *m_pRecordSet);
        }
        SetResultHeadingStyles(*this);
        for (int32_t c = 0; c < kHiddenColumns; ++c) {
            setColHidden(c, true);
        }
    }
    if (m_pRecordSet) {
        // Closed only after refresh and ShowDateColumns have used the set; RequeryPaneGrid opens
        // it again on the next Refresh.
        m_pRecordSet->close();
    }
    m_bFitColumns = true;
}

void CErrorsView::Refresh() {
    {
        const tbxui::GridUpdateLock lock(*this);
        RequeryPaneGrid(*this, m_pRecordSet.get());
        if (const tbxui::GridClientSize size = clientSize(); size.width > 0 && size.height > 0) {
            fitColWidths({0, 0, rowCount(), colCount()});
        }
    }
    redraw();
}

void CErrorsView::composeStyle(int32_t r, int32_t c, tbxui::CellStyle& style) const {
    // Shades rows 2, 4, 6 and so on; heading row 0 is left out.
    if (r >= 2 && r % 2 == 0) {
        style.interior = kShadedRow;
    }
    // Only the label is blanked, the value stays -1. An empty label still counts in ShownText, so
    // the files show the cell empty too.
    if (r >= 1 && std::strtol(value(r, c).c_str(), nullptr, 10) == -1) {
        style.label = "";
    }
}

bool CErrorsView::WriteCsv(const std::string& path) {
    std::optional<std::ofstream> file = CreateExportFile(path);
    if (!file) {
        return false;
    }
    const tbxui::GridUpdateLock lock(*this);
    for (int32_t r = 0; r <= rowCount(); ++r) {
        std::vector<std::string> fields;
        bool any = false;
        for (int32_t c = kFirstShownColumn; c <= colCount(); ++c) {
            fields.push_back(ShownText(*this, r, c));
            // A row with nothing in the shown columns writes no line, even when its hidden columns
            // hold values. Row 0, the headings, goes through the same test.
            any = any || !fields.back().empty();
        }
        // Text-mode lines of the port-error file end with CR LF.
        if (any) {
            *file << CsvLine(fields, "\r\n");
        }
    }
    return true;
}

void CErrorsView::WriteHtmlTable(std::ostream& file) {
    file << HtmlGridTable(*this, NonEmptyRowsAndColumns(*this, 1, 1));
}

bool CErrorsView::WriteHtmlSection(const std::string& path, const std::string& name,
                                   const std::string& summaryPage, const std::string& detailPage,
                                   const std::string& strayPage, const std::string& packetRatePage,
                                   const std::string& portDetailPage) {
    std::optional<std::ofstream> file = OpenPageForAppend(path);
    if (!file) {
        return false;
    }
    *file << HtmlSectionHeading(name, "Port Errors Report");
    *file << HtmlReportLinks({{"Summary Report", summaryPage},
                              {"Port Detail Report", portDetailPage},
                              {"Detail Report", detailPage},
                              {"Stray Frames Report", strayPage},
                              {"Packet Rate Report", packetRatePage}});
    WriteHtmlTable(*file);
    return true;
}

void CErrorsView::WritePageSection(const std::string& path, const std::string& name) {
    if (std::optional<std::ofstream> file = OpenPageForAppend(path)) {
        *file << HtmlSectionHeading(name, "Port Errors Report");
        WriteHtmlTable(*file);
    }
}

void CErrorsView::onActivate(bool active) {
    if (m_pResultsView == nullptr) {
        return;
    }
    // Runs on deactivation too; only the active child kind depends on the flag.
    m_pResultsView->ShowVariantControls(false);
    if (active) {
        m_pResultsView->SetActiveChildKind(kPanePortErrors);
    }
    m_pResultsView->ShowLatencyMode(false, m_nTestType);
    m_pResultsView->UpdateTitle({});
}

} // namespace host
