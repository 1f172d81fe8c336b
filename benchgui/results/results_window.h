// The results window's working part: the results workbook (four test sheets, "Reports" and the
// first log sheet), the six status panels, the caption and the commands' run state, and what a
// test run asks of it.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"
#include "benchgui/results/progress_log.h"
#include "benchgui/results/progress_texts.h"
#include "benchgui/results/results_face.h"

#include "ui/core/bars.h"
#include "ui/core/clipboard.h"
#include "ui/core/dialog.h"
#include "ui/core/form.h"
#include "ui/core/form_menu.h"
#include "ui/core/image_list.h"
#include "ui/core/printer.h"
#include "ui/core/prompt.h"
#include "ui/core/workbook.h"

#include <functional>
#include <string>

namespace benchgui {

inline constexpr int32_t kResultSheets = 6;
inline constexpr tbxui::ControlId IDC_RESULT_F1BOOK1 = 1;
inline constexpr int32_t kResultWidthTwips = 13170;
inline constexpr int32_t kResultHeightTwips = 7710;
// The tool bar's pictures (the program's resources, drawn by its Qt side), in the order of its
// buttons, 16 pixels square.
inline constexpr int32_t kPictureResultsToolFirst = 221;
inline constexpr int32_t kResultsToolPictureSize = 16;

class ResultsWindow : public tbxui::Form, public ResultsFace {
public:
    ResultsWindow(ModuleData& data, std::function<PortInfoList()> ports);

    tbxui::Workbook& book() { return book_; }
    tbxui::ToolBar& toolbar() { return toolbar_; }
    tbxui::StatusBar& statusBar() { return status_; }
    tbxui::FormMenuBar& menus() { return menus_; }
    const std::string& panel(int32_t index) const { return status_.panel(index).text; }
    // Whether the commands that act on the workbook are enabled (all but stop), and stop.
    bool commandsEnabled() const { return toolbar_.isEnabled("OpenResultFile"); }
    bool stopEnabled() const { return toolbar_.isEnabled("StopTest"); }
    // A results file on view: no set-up and no test runs.
    void setViewOnly();
    // The main window's View Results File: the window shown modally (through `showModal`, or
    // loaded when there is none) with `ViewResultsOnly` set for as long as it is open.
    void ViewResultsFile(const std::function<void(tbxui::Form&)>& showModal);
    // Fired when the stop button is pressed.
    std::function<void()> onStop;
    void StopTest();
    // The services the document commands use; a command whose service is missing does nothing.
    void useServices(tbxui::IPromptService* prompts, tbxui::IPrintService* printer,
                     tbxui::IClipboard* clipboard, tbxui::IDialogRunner* dialogs = nullptr);
    // The folder the open dialog starts in (the connection components' results folder).
    std::function<std::string()> resultsFolder;
    // Shows the program's about box.
    std::function<void()> showAbout;
    // A failed workbook operation: takes the workbook's text for the error and shows nothing
    // (the commands show their own messages where they have them).
    void ShowSSError(int16_t number);
    const std::string& lastSSErrorText() const { return ssErrorText_; }
    // The document commands, by tool bar key or menu name.
    void command(const std::string& name);
    // What the window's run commands start through (the checks and the run driver).
    std::function<bool()> checkTestAllowed;
    std::function<void()> runTest;
    // The run commands: a test of the Run menu, the start button (the test of the sheet on
    // show) and the hidden run of all tests.
    void RunMenu(int32_t testType);
    void StartTest();
    void RunAll();
    // Every pair record takes its ports' records of the port table again.
    void RefreshPairRecords();
    // Empties the report sheet and the first log sheet below its headings.
    void ClearReportAndLog();
    // Save As; true when the file was written. Open, from `initialDir`.
    bool SaveAs();
    bool Open(const std::string& initialDir = {});

    // ResultsFace
    void setCaption(const std::string& caption) override { Form::setCaption(caption); }
    bool visible() const override { return Form::visible(); }
    void ConfigSheetHeading() override;
    void EnableResultControls() override;
    void clearResults(int32_t row, int32_t col) override;
    void WriteSheetParameters() override;
    void WriteStepResults(int32_t row, int32_t firstPairCol) override;
    void ReadReport(const std::string& path, bool merge, bool header) override;
    void setPanelText(int32_t panel, const std::string& text) override;
    void WriteProgressLog(uint16_t recordType, std::string_view logData) override;

    // What the load takes from the main window: the connected-chassis text and whether the test
    // command of a test type is enabled.
    std::function<std::string()> connectedText;
    std::function<bool(int32_t testType)> testCommandEnabled;
    // The Setup menu's test configuration and its two hidden presets, by menu name.
    std::function<void(const std::string& name)> setupCommand;
    // Runs at the end of the unload (the main window shows itself again when hidden).
    std::function<void()> afterUnload;

protected:
    void onLoad() override;
    void queryUnload(bool& cancel, tbxui::UnloadMode mode) override;
    void onUnload() override;

private:
    void designWorkbook();
    // Whether the workbook holds the results window's own sheets (a file opened may have brought
    // others, or fewer).
    bool holdsResultSheets() const;
    // The offer to save unsaved results; false when the user cancelled.
    bool offerToSave();
    void checkedRun();

    ModuleData& data_;
    std::function<PortInfoList()> ports_;
    tbxui::Workbook book_;
    LogFills fills_;
    tbxui::ImageList toolImages_;
    tbxui::ToolBar toolbar_;
    tbxui::StatusBar status_{kStatusPanels};
    tbxui::FormMenuBar menus_;
    tbxui::IPromptService* prompts_ = nullptr;
    tbxui::IPrintService* printer_ = nullptr;
    tbxui::IClipboard* clipboard_ = nullptr;
    tbxui::IDialogRunner* dialogs_ = nullptr;
    std::string ssErrorText_;
};

} // namespace benchgui
