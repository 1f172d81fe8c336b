/*
 * Builds a fixed dialog that edits four report settings in place. The constructor declares the
 * controls and installs their handlers, and onLoad later copies the settings into the controls.
 * From then on data flows the other way, from a control's event straight into the TestSetup and
 * ConfigFile passed in, which must outlive the form because it holds references to them. There is
 * no draft copy, so neither button has anything to store or undo.
 */
#include "benchgui/setup/frm_html.h"

#include "ui/core/window_layout.h"

namespace benchgui {

using namespace tbxui;

FrmHTML::FrmHTML(TestSetup& setup, ConfigFile& config) : setup_(setup), config_(config) {
    setCaption("HTML Report Setup");
    setBorder(FormBorder::Fixed);
    declareControls();
    installEvents();
}

void FrmHTML::declareControls() {
    ControlSet& c = controls();
    c.add(IDC_HTML_ENABLEHTMLREPORT, ControlKind::Check, "Enable HTML Report");
    c.add(IDC_HTML_PATHTEXTLABEL, ControlKind::Static, "HTML Report Output Path");
    c.add(IDC_HTML_PATHTEXT, ControlKind::Edit);
    c.add(IDC_HTML_FILETEXTLABEL, ControlKind::Static, "HTML Report Index File Name");
    c.add(IDC_HTML_FILETEXT, ControlKind::Edit);
    c.add(IDC_HTML_TESTCOMMENTLABEL, ControlKind::Static, "Test Comment");
    c.add(IDC_HTML_TESTCOMMENT, ControlKind::Edit);
    c.add(IDC_HTML_OKBUTTON, ControlKind::Button, "OK");
    c.add(IDC_HTML_CANCELBUTTON, ControlKind::Button, "Cancel");
    c.setDefaultButton(IDC_HTML_OKBUTTON);
    c.setCancelButton(IDC_HTML_CANCELBUTTON);
    // The check box top left, the path and the index file's name below it, OK above Cancel on
    // the right, the comment across the whole dialog at the bottom.
    c.setLayout({column({row({column({control(IDC_HTML_ENABLEHTMLREPORT),
                                      control(IDC_HTML_PATHTEXTLABEL), control(IDC_HTML_PATHTEXT),
                                      control(IDC_HTML_FILETEXTLABEL), control(IDC_HTML_FILETEXT)})
                                  .stretched(1),
                              column({control(IDC_HTML_OKBUTTON), control(IDC_HTML_CANCELBUTTON),
                                      stretch()})}),
                         control(IDC_HTML_TESTCOMMENTLABEL), control(IDC_HTML_TESTCOMMENT)}),
                 std::nullopt});
}

void FrmHTML::take(std::string& setting, ControlId box) {
    const std::string& text = controls().text(box);
    // The text is read from the box at the time of the event, so the handlers need to pass no more
    // than the setting and the box.
    if (setting != text) {
        setting = text;
        config_.ConfigModified = kTrue;
    }
}

void FrmHTML::installEvents() {
    ControlSet& c = controls();
    c.on(IDC_HTML_ENABLEHTMLREPORT, Notify::Click, [this](const ControlEvent&) {
        // The check state is reduced to 0 or 1 before the comparison. A stored flag of 5 therefore
        // counts as different from a checked box and is replaced by 1.
        const uint32_t enabled = controls().check(IDC_HTML_ENABLEHTMLREPORT) != 0 ? 1 : 0;
        if (setup_.TestParams.EnableHTMLOutput != enabled) {
            setup_.TestParams.EnableHTMLOutput = enabled;
            config_.ConfigModified = kTrue;
        }
    });
    c.on(IDC_HTML_PATHTEXT, Notify::Change,
         [this](const ControlEvent&) { take(setup_.HTMLOutputPath, IDC_HTML_PATHTEXT); });
    c.on(IDC_HTML_FILETEXT, Notify::Change,
         [this](const ControlEvent&) { take(setup_.HTMLIndexFile, IDC_HTML_FILETEXT); });
    c.on(IDC_HTML_TESTCOMMENT, Notify::Change,
         [this](const ControlEvent&) { take(setup_.TestComment, IDC_HTML_TESTCOMMENT); });
    c.on(IDC_HTML_OKBUTTON, Notify::Click, [this](const ControlEvent&) {
        // OK marks the configuration modified even when no control was changed; Cancel adds no
        // mark of its own.
        config_.ConfigModified = kTrue;
        unload(UnloadMode::Code);
    });
    c.on(IDC_HTML_CANCELBUTTON, Notify::Click,
         [this](const ControlEvent&) { unload(UnloadMode::Code); });
}

// Filling the controls runs their handlers, which find the same values.
void FrmHTML::onLoad() {
    ControlSet& c = controls();
    c.setCheck(IDC_HTML_ENABLEHTMLREPORT, setup_.TestParams.EnableHTMLOutput != 0 ? 1 : 0);
    // Each box must be filled from the same setting its Change handler writes, or loading the
    // dialog would overwrite one setting with another.
    c.setText(IDC_HTML_PATHTEXT, setup_.HTMLOutputPath);
    c.setText(IDC_HTML_FILETEXT, setup_.HTMLIndexFile);
    c.setText(IDC_HTML_TESTCOMMENT, setup_.TestComment);
}

} // namespace benchgui
