// The HTML report dialog frmHTML, "HTML Report Setup": whether the benchmark library writes HTML
// reports, their folder, the index file's name and the test comment. Each control writes its
// setting as it changes; a change marks the configuration modified, and Cancel keeps the
// changes made.
#pragma once

#include "benchgui/core/module_data.h"

#include "ui/core/form.h"

namespace benchgui {

enum FrmHtmlIds : tbxui::ControlId {
    IDC_HTML_ENABLEHTMLREPORT = 1,
    IDC_HTML_PATHTEXTLABEL,
    IDC_HTML_PATHTEXT,
    IDC_HTML_FILETEXTLABEL,
    IDC_HTML_FILETEXT,
    IDC_HTML_TESTCOMMENTLABEL,
    IDC_HTML_TESTCOMMENT,
    IDC_HTML_OKBUTTON,
    IDC_HTML_CANCELBUTTON,
};

class FrmHTML : public tbxui::Form {
public:
    FrmHTML(TestSetup& setup, ConfigFile& config);

protected:
    void onLoad() override;

private:
    void declareControls();
    void installEvents();
    // The setting takes the text; only a different text marks the configuration modified.
    void take(std::string& setting, tbxui::ControlId box);

    TestSetup& setup_;
    ConfigFile& config_;
};

} // namespace benchgui
