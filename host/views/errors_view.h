// The port-errors pane of a test: the port errors the chassis reported during the run, read
// straight from the result database (Time, Port Name, Error Type and Error Count shown), a count
// of -1 shown empty; its CSV file (CR LF lines) and HTML page and section.
#pragma once

#include "host/views/record_pane.h"

#include <fstream>
#include <string>

namespace host {

class CErrorsView : public CRecordPane {
public:
    explicit CErrorsView(IPaneDocument& document);

    bool SetTestType(int32_t testType);
    void OnInitialUpdate();
    void Refresh();
    // Writes the shown table as a CSV file; false when the file cannot be created (shown).
    bool WriteCsv(const std::string& path) override;
    bool WriteHtmlSection(const std::string& path, const std::string& name,
                          const std::string& summaryPage, const std::string& detailPage,
                          const std::string& strayPage, const std::string& packetRatePage,
                          const std::string& portDetailPage);
    void WriteHtmlTable(std::ostream& file);

    void onActivate(bool active) override;

protected:
    void composeStyle(int32_t r, int32_t c, tbxui::CellStyle& style) const override;
    void WritePageSection(const std::string& path, const std::string& name) override;
};

} // namespace host
