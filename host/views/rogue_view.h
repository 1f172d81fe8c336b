// The stray-frames pane of a test: the test's stray-frames table read straight from the result
// database, negative values shown as "N/A", a warning once per run when a running test has
// stored too many stray frames, and its CSV file and HTML section.
#pragma once

#include "host/base/connect_msg.h"
#include "host/views/record_pane.h"
#include "host/views/result_grid.h"
#include "ui/core/modeless.h"

#include <map>
#include <memory>
#include <string>

namespace host {

// A running test that has stored this many stray frames is warned of once.
inline constexpr int32_t kStrayWarningCount = 5000;
inline constexpr const char* kStrayWarningText = "Too many stray frames found for %s!";
// Data rows of the result grids with an even number (rows 2, 4, ...) are shaded this colour.
inline constexpr tbxui::Rgb kShadedRow = kShadeCyan;

// The navy headings with white text and the white row headings of the record-bound panes.
void SetResultHeadingStyles(tbxui::GridModel& grid);

class CRogueView : public CRecordPane {
public:
    CRogueView(IPaneDocument& document, tbxui::IModelessDialogs& windows);

    bool SetTest(int32_t testType);
    void OnInitialUpdate();
    void SetupGrid();
    void Requery();
    void SetLoadHeading();
    // Writes the table as a CSV file; false when the file cannot be created (shown).
    bool WriteCsv(const std::string& path) override;
    // Appends the stray-frames section to a page that has its head already.
    bool WriteHtmlStray(const std::string& path, const std::string& name,
                        const std::string& summaryPage, const std::string& detailPage,
                        const std::string& packetRatePage, const std::string& portErrorsPage,
                        const std::string& portDetailPage);

    void onActivate(bool active) override;

    ConnectMsg* WarningBox() const { return m_pWarningBox.get(); }

protected:
    void composeStyle(int32_t r, int32_t c, tbxui::CellStyle& style) const override;
    void WritePageSection(const std::string& path, const std::string& name) override {
        WriteHtmlStray(path, name, {}, {}, {}, {}, {});
    }

private:
    void WriteLoadHeading();
    void SetHeading(int32_t column, const std::string& text);
    void ApplyHeadings();
    int32_t HeaderColumns(int32_t csvColumns) const;

    tbxui::IModelessDialogs& windows_;
    std::unique_ptr<ConnectMsg> m_pWarningBox;
    bool m_bWarningShown = false;
    std::map<int32_t, std::string> headings_; // kept over every re-read
};

} // namespace host
