/*
 * Gives the record-bound panes their common run: binding a record set, exporting the shown table
 * and fitting the columns once. Both exports take the test's index from the results view link, so
 * they do nothing before SetResultsView has been called.
 */
#include "host/views/record_pane.h"

#include "host/views/grid_page_writer.h"

#include <optional>

namespace host {

CRecordPane::CRecordPane(IPaneDocument& document, const char* fileSuffix)
    : doc_(document), fileSuffix_(fileSuffix) {
    AddPaneCommand(commands_, kCmdExportViewCsv, {}, [this] { OnExportCsv(); });
    AddPaneCommand(commands_, kCmdExportViewHtml, {}, [this] { OnExportHtml(); });
    AddTestExportCommands(commands_, m_pResultsView);
}

CRecordPane::~CRecordPane() {
    // The grid lets go of the record set first, because m_pRecordSet is destroyed before the grid
    // base class and would leave it with a dangling pointer.
    setRecordSet(nullptr);
    if (m_pRecordSet && m_pRecordSet->isOpen()) {
        m_pRecordSet->close();
    }
}

bool CRecordPane::BindRecordSet(int32_t testType, ibenchkit::ResultKind kind) {
    m_nTestType = testType;
    m_pRecordSet = doc_.CreateRecordSet(testType, static_cast<int32_t>(kind));
    setRecordSet(m_pRecordSet.get());
    return m_pRecordSet != nullptr;
}

void CRecordPane::OnExportCsv() {
    if (m_pResultsView == nullptr) {
        return;
    }
    if (const std::optional<std::string> path =
            AskPaneCsvPath(doc_.GetTestName(m_pResultsView->TestIndex()), fileSuffix_)) {
        WriteCsv(*path);
    }
}

void CRecordPane::OnExportHtml() {
    if (m_pResultsView == nullptr) {
        return;
    }
    const std::string name = doc_.GetTestName(m_pResultsView->TestIndex());
    ExportPanePage(doc_, *m_pResultsView, name + fileSuffix_ + ".htm", name + " Chart",
                   [this, &name](const std::string& path) { WritePageSection(path, name); });
}

void CRecordPane::OnSize(int32_t width, int32_t height) {
    // An empty size or a grid without columns leaves the flag set, so the fit waits for a later
    // call.
    if (!m_bFitColumns || width == 0 || height == 0 || colCount() < 1) {
        return;
    }
    const tbxui::GridUpdateLock lock(*this);
    fitColWidths({0, 0, rowCount(), colCount()});
    fitRowHeights({0, 0, 0, colCount()});
    m_bFitColumns = false;
}

} // namespace host
