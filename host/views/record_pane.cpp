#include "host/views/record_pane.h"

namespace host {

CRecordPane::CRecordPane(IPaneDocument& document) : doc_(document) {
    AddPaneCommand(commands_, kCmdExportViewCsv, {}, [this] { OnExportCsv(); });
    AddPaneCommand(commands_, kCmdExportViewHtml, {}, [this] { OnExportHtml(); });
    AddTestExportCommands(commands_, m_pResultsView);
}

CRecordPane::~CRecordPane() {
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

void CRecordPane::OnSize(int32_t width, int32_t height) {
    if (!m_bFitColumns || width == 0 || height == 0 || colCount() < 1) {
        return;
    }
    const tbxui::GridUpdateLock lock(*this);
    fitColWidths({0, 0, rowCount(), colCount()});
    fitRowHeights({0, 0, 0, colCount()});
    m_bFitColumns = false;
}

} // namespace host
