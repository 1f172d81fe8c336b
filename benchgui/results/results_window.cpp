/*
 * Runs the results window: it designs the workbook, menus and toolbar, starts and stops tests, and
 * passes file, print, copy and chart commands on. Menu and toolbar clicks both end in command(),
 * which picks the action by name. A start offers to save, sets the test type and counters in the
 * shared ModuleData, refreshes the pair records and then goes through checkedRun(). Results come
 * back through the write methods, which call the sheet functions and widen columns where needed.
 * The flags in ModuleData steer which controls work and whether the window may close.
 */
#include "benchgui/results/results_window.h"

#include "benchgui/results/report_import.h"
#include "benchgui/results/results_sheets.h"
#include "benchgui/results/workbook_commands.h"

#include "benchgui/core/program_settings.h"

#include "tbx/settings/profile.h"
#include "ui/core/application.h"
#include "ui/core/help.h"
#include "ui/core/window_layout.h"

#include <array>
#include <filesystem>

namespace benchgui {

namespace {

// The position is the sheet number less one. holdsResultSheets() compares these names exactly, so
// a changed name makes files saved under the old one count as foreign.
constexpr std::array<const char*, kResultSheets> kSheetNames = {
    "Throughput", "Latency", "Packet Loss", "Back-to-back", "Reports", "Log"};
// Shown until a run starts; the heading then writes its own title into the same cell.
constexpr std::array<const char*, kTestTypes> kSheetTitles = {
    "Throughput Test", "Latency Test", "Packet Loss Test", "Back-to-back Test"};
struct Label {
    int32_t row, col;
    const char* text;
};
// Row, column and text of the fixed labels. WriteSheetParameters() puts the values one column to
// the right, so moving a label means moving its value there too. It also replaces the label in row
// 5, column 8 according to the test.
constexpr std::array<Label, 10> kParameterLabels = {{
    {3, 4, "Test duration (sec):"},
    {3, 8, "Number of pairs:"},
    {4, 4, "Minimum frame size (byte):"},
    {4, 8, "Initial rate (%):"},
    {5, 4, "Maximum frame size (byte):"},
    {5, 8, "Step rate (%):"},
    {6, 4, "Step frame size (byte):"},
    {6, 8, "Resolution rate (%):"},
    {7, 8, "Mode:"},
    {8, 1, "Frame Size"},
}};
// These go into row 1 of the log sheet; clearing that sheet starts at row 2 so that they survive.
constexpr std::array<const char*, kLogColumns> kLogHeadings = {
    "PkSize",  "Hub",   "Slot",   "Port",     "Gap (Bit Times)", "Percent(%)",
    "Rate",    "Burst", "RcvPkt", "XmtPkt",   "Collision",       "RcvTrig",
    "RcvByte", "CRC",   "Align",  "Oversize", "Undersize",       "XmtTime"};
constexpr std::array<const char*, kStatusPanels> kPanelDesign = {
    "Test status",  "Current frame size",      "Trial number",
    "Passed value", "Current attempted value", "Failed value"};
// The order matters: the position is both the image number and the offset of the picture resource.
// The first text is the key that command() receives.
constexpr std::array<std::pair<const char*, const char*>, 9> kToolButtons = {{
    {"OpenResultFile", "Open result file"},
    {"SaveResultFile", "Save result file"},
    {"CopyResult", "Copy result"},
    {"PrintResult", "Print result"},
    {"TestSetup", "Configure test setup parameters"},
    {"AllCards", "Setup all Tessels"},
    {"StopTest", "Stop Test"},
    {"StartTest", "Start Test"},
    {"Chart", "Create chart"},
}};
// Locked while a test runs, together with kIdleButtons; the stop button works the other way round.
constexpr std::array<const char*, 5> kRunStateMenus = {"IDD_SHEET_FILE", "IDD_SHEET_EDIT",
                                                       "IDD_SETUP", "IDD_SHEET_HELP", "mnuRun"};
constexpr std::array<const char*, 8> kIdleButtons = {
    "OpenResultFile", "SaveResultFile", "CopyResult", "PrintResult",
    "StartTest",      "TestSetup",      "AllCards",   "Chart"};

constexpr tbxui::Rgb kPictureKeyColour{255, 0, 255}; // left transparent in the pictures

tbxui::FormMenuItem item(const char* name, const char* caption, const char* shortcut = "") {
    tbxui::FormMenuItem i = tbxui::formMenuItem(name, -1, caption);
    i.shortcut = shortcut;
    return i;
}
tbxui::FormMenuItem separator(const char* name) { return item(name, "-"); }
// Takes the entry by value, so it can wrap a freshly built item within the menu lists.
tbxui::FormMenuItem hidden(tbxui::FormMenuItem i) {
    i.visible = false;
    return i;
}

// The names are the link to the rest of the class: command(), kRunMenuEntries and the calls that
// enable or hide entries look them up as plain strings, so a renamed entry would silently stop
// working.
std::vector<tbxui::FormMenuItem> designMenus() {
    // Starts hidden and disabled; onLoad() later sets its enabled state but does not show it.
    tbxui::FormMenuItem runAll = hidden(item("IDD_SHEET_RUNALL", "&Run All"));
    runAll.enabled = false;
    return {
        tbxui::formMenuItem(
            "IDD_SHEET_FILE", -1, "&File",
            {item("IDD_SHEET_OPEN", "&Open..."), item("IDD_SHEET_SAVEAS", "Save &As..."),
             separator("sep1"), item("IDD_SHEET_PAGE_SETUP", "Pa&ge Setup..."),
             item("IDD_SHEET_PRINT_SETUP", "Print Set&up..."), item("IDD_SHEET_PRINT", "&Print..."),
             separator("sep2"), item("IDD_SHEET_EXIT", "E&xit")}),
        tbxui::formMenuItem(
            "IDD_SHEET_EDIT", -1, "&Edit",
            {item("IDD_SHEET_EDIT_COPY", "&Copy"), item("IDD_SHEET_EDIT_COPYALL", "Copy &All")}),
        tbxui::formMenuItem(
            "IDD_SETUP", -1, "&Setup",
            {item("IDD_SETUP_TEST", "&Test...", "F6"), item("mnuAllCards", "&All Tessels...", "F7"),
             item("mnuTrafficDescriptor", "ATM Traffic &Descriptor..."),
             hidden(separator("sepra1")), hidden(item("mnuRFC", "Load &RFC Compliant Setup")),
             hidden(item("mnuQuick", "Load &Quick Test Setup"))}),
        tbxui::formMenuItem("mnuRun", -1, "&Run",
                            {item("mnuThroughput", "&Throughput"), item("mnuLatency", "&Latency"),
                             item("mnuPacketLoss", "&Packet Loss"),
                             item("mnuback2back", "&Back to Back"), runAll}),
        tbxui::formMenuItem("IDD_SHEET_HELP", -1, "&Help",
                            {item("IDD_HELP_CHART_WIZARD", "&On Chart Wizard..."),
                             item("IDD_SHEET_ABOUT", "&About...")}),
    };
}

constexpr char kMeasuredNote[] = "** Measured on one receiving card only";
constexpr char kLatencyLegend[] = "( CT: Cut Through (or FIFO),   S&F: Store & Forward (or LIFO))";
constexpr int32_t kClearAll = 3;
constexpr int32_t kClearValues = 1;
// A stored size below either limit is ignored, which also covers settings that were never written,
// since those read as 0.
constexpr int32_t kMinStoredWidth = 10515;
constexpr int32_t kMinStoredHeight = 6720;
constexpr char kGeometrySection[] = "File";

namespace profile = tbx::settings::profile;

int32_t readGeometry(const char* key) {
    return profile::getInt(kProgramSettingsFile, kGeometrySection, key, 0);
}
constexpr char kAskSaveResults[] = "Do you want to save the results?";
constexpr char kChartHelpFile[] = "vcfiu.HLP";
// The position is the test type less one; the messages below follow the same order.
constexpr std::array<const char*, kTestTypes> kRunMenuEntries = {"mnuThroughput", "mnuLatency",
                                                                 "mnuPacketLoss", "mnuback2back"};
// The empty text for packet loss means that StartTest() shows no message and goes on even if that
// menu entry is disabled.
constexpr std::array<const char*, kTestTypes> kNotAvailable = {
    "Throughput test is not available.", "Latency test is not available.", "",
    "Back-to-back test is not available."};

} // namespace

// `data` is kept by reference and has to outlive the window. The controls are enabled last,
// because that step touches the menus, the toolbar buttons and the sheets, which must exist by
// then.
ResultsWindow::ResultsWindow(ModuleData& data, std::function<PortInfoList()> ports)
    : data_(data), ports_(std::move(ports)),
      toolImages_(kResultsToolPictureSize, kPictureKeyColour), menus_(designMenus()) {
    Form::setCaption(std::string("Results - ") + kUntitled);
    setBorder(tbxui::FormBorder::Sizable);
    setSize(kResultWidthTwips, kResultHeightTwips);
    for (size_t i = 0; i < kPanelDesign.size(); ++i) {
        status_.setText(int32_t(i), kPanelDesign[i]);
    }
    toolbar_.setImages(&toolImages_);
    int32_t image = 0;
    for (const auto& [key, tip] : kToolButtons) {
        // The picture is added before its button so that the image number handed to the button
        // already exists.
        toolImages_.addResource(kPictureResultsToolFirst + image);
        toolbar_.addButton(key, tip, image++);
    }
    toolbar_.addTextBox("TextIPConnections");
    // Toolbar keys and menu names share one set of strings, so both sources can use the same
    // handler.
    toolbar_.onClick = [this](const std::string& key) { command(key); };
    menus_.onClick = [this](const tbxui::FormMenuChoice& choice) { command(choice.name); };
    controls().setLayout(
        {tbxui::column({tbxui::slot(IDC_RESULT_F1BOOK1).stretched(1)}), std::nullopt});
    designWorkbook();
    EnableResultControls();
}

// Takes away what starts or sets up a test; opening, saving, copying, printing and charting stay
// available.
void ResultsWindow::setViewOnly() {
    for (const char* menu : {"IDD_SETUP", "mnuRun"}) {
        menus_.setVisible(menu, -1, false);
    }
    for (const char* key : {"TestSetup", "AllCards", "StopTest", "StartTest"}) {
        toolbar_.setEnabled(key, false);
    }
}

// The flag holds for the duration of the call and is read in onLoad(), so `showModal` must not
// return before the window has closed. Without it the window is just loaded.
void ResultsWindow::ViewResultsFile(const std::function<void(tbxui::Form&)>& showModal) {
    data_.ViewResultsOnly = kTrue;
    if (showModal) {
        showModal(*this);
    } else {
        load();
    }
    data_.ViewResultsOnly = kFalse;
}

void ResultsWindow::ShowSSError(int16_t number) { ssErrorText_ = tbxui::workbookErrorText(number); }

// Brings the workbook to its six-sheet starting state and resets the row counters. It runs at
// construction, on loading for a test, and again when an opened file has replaced the sheets.
void ResultsWindow::designWorkbook() {
    // The number of sheets is set first, since naming and selecting them below needs them to
    // exist.
    book_.setSheetCount(kResultSheets);
    for (int32_t s = 1; s <= kResultSheets; ++s) {
        book_.setSheetName(s, kSheetNames[size_t(s - 1)]);
    }
    for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
        book_.setCurrentSheet(t);
        book_.setTextAt(2, 6, kSheetTitles[size_t(t - 1)]);
        for (const Label& l : kParameterLabels) {
            book_.setTextAt(l.row, l.col, l.text);
        }
        // Applies to throughput and latency; a setup for both directions later replaces the note
        // in this cell.
        if (t <= kLatency) {
            book_.setTextAt(7, 1, kMeasuredNote);
        }
    }
    book_.setCurrentSheet(kLatency);
    book_.setTextAt(1, 1, kLatencyLegend);
    book_.setCurrentSheet(kLogSheetFirst);
    for (size_t c = 0; c < kLogHeadings.size(); ++c) {
        book_.setTextAt(1, int32_t(c + 1), kLogHeadings[c]);
    }
    // The window's load: an empty report sheet, the whole log sheet, the counters and the fills
    // the log rows take from the test's sheet.
    book_.setCurrentSheet(kReportSheet);
    book_.clearRange(1, 1, book_.lastRow(), book_.lastCol(), kClearAll);
    book_.setCurrentSheet(kLogSheetFirst);
    book_.setLastRow(tbxui::kWorkbookMaxRow);
    data_.LogRowCount = 1;
    data_.ReportRowCount = 0;
    // FitColumns() puts the current sheet back itself, so the loop does not disturb the selection.
    for (int32_t sheet = 1; sheet <= kResultSheets; ++sheet) {
        FitColumns(book_, sheet);
    }
    // The type may not name a test yet, in which case the throughput sheet is shown.
    const int32_t test = data_.TestType >= kThroughput && data_.TestType <= kBack2Back
                             ? data_.TestType
                             : kThroughput;
    book_.setCurrentSheet(test);
    // Read from the sheet just selected, so this has to follow the selection. WriteProgressLog()
    // hands the two fills on for the log rows.
    fills_ = {book_.fillAt(1, 1), book_.fillAt(10, 3)};
}

// The hourglass stays up while onStop works. Afterwards the sheet of the stopped test is brought
// to the front, provided the type names one.
void ResultsWindow::StopTest() {
    setMousePointer(kPointerHourglass);
    if (onStop) {
        onStop();
    }
    if (data_.TestType >= kThroughput && data_.TestType <= kBack2Back) {
        book_.setCurrentSheet(data_.TestType);
    }
    book_.refresh();
    setMousePointer(kPointerDefault);
}

// The services are held as plain pointers and must stay valid while the window uses them. A
// missing prompt, print or clipboard service is allowed: the commands that need it then do
// nothing.
void ResultsWindow::useServices(tbxui::IPromptService* prompts, tbxui::IPrintService* printer,
                                tbxui::IClipboard* clipboard, tbxui::IDialogRunner* dialogs) {
    prompts_ = prompts;
    printer_ = printer;
    clipboard_ = clipboard;
    dialogs_ = dialogs;
}

// Answers true only after a successful save, which queryUnload() relies on before it lets the
// window close. Without a prompt service it fails at once, and the caption then stays as it was.
bool ResultsWindow::SaveAs() {
    std::string path;
    const auto showError = [this](int32_t error) { ShowSSError(int16_t(error)); };
    if (prompts_ == nullptr ||
        !SaveResultsAs(data_.run(), data_.prompt(), book_, *prompts_, path, showError)) {
        return false;
    }
    Form::setCaption("Results - " + path);
    for (int32_t sheet = 1; sheet <= book_.sheetCount(); ++sheet) {
        FitColumns(book_, sheet);
    }
    return true;
}

// Loading for viewing keeps the sheets as they are, while loading for a test designs them anew.
void ResultsWindow::onLoad() {
    if (data_.ViewResultsOnly != kFalse) {
        setViewOnly();
    } else {
        for (const char* menu : {"IDD_SETUP", "mnuRun"}) {
            menus_.setVisible(menu, -1, true);
        }
        // Set before EnableResultControls(), which reads it: the window comes up with its menus
        // and idle buttons locked and the stop button enabled.
        data_.TestRunning = kTrue;
        EnableResultControls();
        designWorkbook();
    }
    const int32_t width = readGeometry("ResultWinWidth");
    const int32_t height = readGeometry("ResultWinHeight");
    // One side that is too small discards the whole stored placement: 12000 by 5000 leads to the
    // default size in the centre of the screen, and the stored position is not read.
    if (width < kMinStoredWidth || height < kMinStoredHeight) {
        setSize(kResultWidthTwips, kResultHeightTwips);
        centreOnScreen();
    } else {
        setSize(width, height);
        move(readGeometry("ResultWinLeft"), readGeometry("ResultWinTop"));
    }
    Form::setCaption(std::string("Results - ") + kUntitled);
    if (connectedText) {
        toolbar_.setText("TextIPConnections", connectedText());
    }
    // The owner decides which tests the menu offers; the entry for running all tests follows the
    // answer for latency.
    if (testCommandEnabled) {
        menus_.setEnabled("mnuLatency", -1, testCommandEnabled(kLatency));
        menus_.setEnabled("mnuback2back", -1, testCommandEnabled(kBack2Back));
        menus_.setEnabled("mnuThroughput", -1, testCommandEnabled(kThroughput));
        menus_.setEnabled("IDD_SHEET_RUNALL", -1, testCommandEnabled(kLatency));
    }
}

void ResultsWindow::onUnload() {
    const tbxui::TwipsRect& at = placement();
    const std::pair<const char*, int32_t> values[] = {{"ResultWinWidth", at.width},
                                                      {"ResultWinHeight", at.height},
                                                      {"ResultWinTop", at.top},
                                                      {"ResultWinLeft", at.left}};
    // A width of 12000 is stored as " 12000" and a left edge of -60 as "-60". The keys must match
    // those onLoad() reads.
    for (const auto& [key, value] : values) {
        // The single-precision value's text, a blank before a value that is not negative.
        profile::writeString(kProgramSettingsFile, kGeometrySection, key,
                             (value >= 0 ? " " : "") + std::to_string(value));
    }
    // Called last, so the geometry is already stored when the owner reacts.
    if (afterUnload) {
        afterUnload();
    }
}

// Gives the go-ahead for a new run. With nothing unsaved no question is asked; otherwise Cancel
// alone answers false, and after Yes the run goes on whatever SaveAs() returns.
bool ResultsWindow::offerToSave() {
    if (data_.ResultsUnsaved == kFalse) {
        return true;
    }
    const int32_t answer = data_.message(kAskSaveResults, kMbYesNoCancel | kMbQuestion);
    if (answer == kAnswerYes) {
        SaveAs();
    }
    return answer != kAnswerCancel;
}

// Both callbacks must be set before either is called, so a window without an owner simply does not
// run. The check may refuse, and then nothing starts.
void ResultsWindow::checkedRun() {
    if (checkTestAllowed && runTest && checkTestAllowed()) {
        runTest();
    }
}

// The test type, counters and run-all flag have to be in place before checkedRun(), because the
// run it starts works from the shared data.
void ResultsWindow::RunMenu(int32_t testType) {
    if (!offerToSave()) {
        return;
    }
    data_.TestType = testType;
    data_.ReportRowCount = 1;
    data_.LogRowCount = 1;
    data_.RunAllActive = kFalse;
    RefreshPairRecords();
    checkedRun();
}

// Takes the test from the sheet on show, so the user picks it by its tab. The report and log
// sheets lie behind the last test and start nothing.
void ResultsWindow::StartTest() {
    if (!offerToSave()) {
        return;
    }
    const int32_t sheet = book_.currentSheet();
    if (sheet > kBack2Back) {
        return;
    }
    data_.TestType = sheet;
    // The menu entry's state is the source for whether a test is available, so the button and the
    // menu agree.
    const auto* entry = menus_.find(kRunMenuEntries[size_t(sheet - 1)]);
    if (entry != nullptr && !entry->enabled && kNotAvailable[size_t(sheet - 1)][0] != '\0') {
        data_.message(kNotAvailable[size_t(sheet - 1)], kMbOk);
        return;
    }
    // Comes before the counters are set, because it may design the workbook anew and that resets
    // them.
    ConfigSheetHeading();
    data_.RunAllActive = kFalse;
    data_.ReportRowCount = 1;
    data_.LogRowCount = 1;
    RefreshPairRecords();
    checkedRun();
}

// Runs the tests one after another into the same report and log. Those two are cleared once here,
// and RunAllActive then makes the sheet heading keep them between tests.
void ResultsWindow::RunAll() {
    if (!offerToSave()) {
        return;
    }
    // A stop left over from an earlier run would otherwise skip the whole series.
    data_.StopRequested = kFalse;
    RefreshPairRecords();
    data_.ReportRowCount = 1;
    data_.LogRowCount = 1;
    data_.LogSheetIndex = kLogSheetFirst;
    data_.RunAllActive = kTrue;
    ClearReportAndLog();
    for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
        // Looked at before each test, so a stop during one test skips those after it. Throughput
        // and latency are also left out when Topology is set.
        if (data_.StopRequested != kFalse || (t <= kLatency && data_.Topology != kFalse)) {
            continue;
        }
        data_.TestType = t;
        book_.setCurrentSheet(t);
        checkedRun();
    }
}

// A pair record carries its own copies of the two port rows. This replaces them with the rows now
// in the port table, so a run sees settings changed since the pair was made.
void ResultsWindow::RefreshPairRecords() {
    PortPairStruct pair{};
    for (int32_t i = 0; i < data_.PairCount; ++i) {
        if (!GetPortPair(data_, i, pair)) {
            continue;
        }
        // Both rows are looked up before either copy is replaced, so a missing one leaves the pair
        // untouched instead of half updated.
        const PortStructure* tx = data_.portRow(pair.TxPort.iPortIndex);
        const PortStructure* rx = data_.portRow(pair.RxPort.iPortIndex);
        if (tx == nullptr || rx == nullptr) {
            continue; // an index outside the port table: the record stays as it is
        }
        pair.TxPort = *tx;
        pair.RxPort = *rx;
        // `pair` is a local copy, so the change counts only once it is written back.
        PutPortPair(data_, i, pair);
    }
}

// The log keeps its heading row and loses the rest; the report is emptied from row 1. Both are
// extended first so that the clearing reaches rows beyond their present end.
void ResultsWindow::ClearReportAndLog() {
    const int32_t noted = book_.currentSheet();
    book_.setCurrentSheet(kLogSheetFirst);
    book_.setLastRow(tbxui::kWorkbookMaxRow);
    book_.clearRange(2, 1, book_.lastRow(), book_.lastCol(), kClearValues);
    book_.setCurrentSheet(kReportSheet);
    book_.setLastRow(tbxui::kWorkbookMaxRow);
    book_.clearRange(1, 1, book_.lastRow(), book_.lastCol(), kClearAll);
    book_.setCurrentSheet(noted);
    book_.refresh();
}

// An empty folder falls back on resultsFolder, if that is set. On a refusal the caption keeps its
// text. An opened file may bring other sheets, which ConfigSheetHeading() deals with at the next
// run.
bool ResultsWindow::Open(const std::string& initialDir) {
    std::string path;
    const std::string folder = initialDir.empty() && resultsFolder ? resultsFolder() : initialDir;
    if (prompts_ == nullptr ||
        !OpenResults(data_.run(), data_.prompt(), book_, *prompts_, folder, path)) {
        return false;
    }
    Form::setCaption("Results - " + path);
    return true;
}

// The run entries are matched by table and the others by the chain below. Where a service is part
// of a condition, a missing one lets the name run through to the end without effect, just as an
// unknown name does.
void ResultsWindow::command(const std::string& name) {
    for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
        if (name == kRunMenuEntries[size_t(t - 1)]) {
            RunMenu(t);
            return;
        }
    }
    // Setup commands are passed to the owner with their name, since the window itself has no
    // dialogs for them.
    if (name == "IDD_SETUP_TEST" || name == "TestSetup" || name == "mnuRFC" || name == "mnuQuick" ||
        name == "mnuTrafficDescriptor" || name == "mnuAllCards" || name == "AllCards") {
        if (setupCommand) {
            setupCommand(name);
        }
    } else if (name == "StopTest") {
        StopTest();
    } else if (name == "OpenResultFile" || name == "IDD_SHEET_OPEN") {
        Open();
    } else if (name == "SaveResultFile" || name == "IDD_SHEET_SAVEAS") {
        SaveAs();
    } else if ((name == "PrintResult" || name == "IDD_SHEET_PRINT") && printer_ != nullptr) {
        PrintResults(data_, book_, *printer_);
    } else if ((name == "CopyResult" || name == "IDD_SHEET_EDIT_COPY") && clipboard_ != nullptr) {
        CopyResults(book_, *clipboard_);
    } else if (name == "IDD_SHEET_EDIT_COPYALL" && clipboard_ != nullptr) {
        CopyAllResults(book_, *clipboard_);
    } else if (name == "IDD_SHEET_PAGE_SETUP" && printer_ != nullptr) {
        printer_->pageSetupDialog();
    } else if (name == "IDD_SHEET_PRINT_SETUP" && printer_ != nullptr) {
        printer_->printerSetupDialog();
    } else if (name == "Chart") {
        ChartResults(data_, book_, dialogs_, prompts_);
    } else if (name == "IDD_HELP_CHART_WIZARD") {
        tbxui::help().showHelp(
            (std::filesystem::path(tbxui::programDir()) / kChartHelpFile).string(), 0);
    } else if (name == "IDD_SHEET_ABOUT" && showAbout) {
        showAbout();
    } else if (name == "StartTest") {
        StartTest();
    } else if (name == "IDD_SHEET_RUNALL") {
        RunAll();
    } else if (name == "IDD_SHEET_EXIT") {
        unload(tbxui::UnloadMode::Code);
    }
}

// Closing is refused outright while a test runs. Otherwise unsaved results lead to a question, and
// an answer that is neither Yes nor No keeps the window open.
void ResultsWindow::queryUnload(bool& cancel, tbxui::UnloadMode) {
    if (data_.TestRunning != kFalse) {
        cancel = true;
        return;
    }
    if (data_.ResultsUnsaved == kFalse) {
        return;
    }
    const int32_t answer = data_.message(kAskSaveResults, kMbYesNoCancel | kMbQuestion);
    if (answer == kAnswerYes) {
        cancel = !SaveAs(); // the window closes only once the results are saved
    } else if (answer != kAnswerNo) {
        cancel = true;
    }
}

// Number, names and order must all fit, so a file with an additional or renamed sheet counts as
// foreign.
bool ResultsWindow::holdsResultSheets() const {
    if (book_.sheetCount() != kResultSheets) {
        return false;
    }
    for (int32_t s = 1; s <= kResultSheets; ++s) {
        if (book_.sheetName(s) != kSheetNames[size_t(s - 1)]) {
            return false;
        }
    }
    return true;
}

void ResultsWindow::ConfigSheetHeading() {
    // A run writes into the six sheets of results, whatever file was opened into the window.
    if (!holdsResultSheets()) {
        designWorkbook();
    }
    // The qualified name is needed: inside the class the plain name would find this method instead
    // of the sheet function.
    benchgui::ConfigSheetHeading(data_.setup(), data_.ports(), data_.run(), ports_(), book_);
    // The heading function leaves the test's sheet selected, so that is the one fitted.
    FitColumns(book_, book_.currentSheet());
}

// Must be called whenever TestRunning changes, since nothing here watches the flag.
void ResultsWindow::EnableResultControls() {
    const bool running = data_.TestRunning != kFalse;
    if (!running) {
        // The log sheets, written line by line through the run, fitted once it is over.
        for (int32_t sheet = kLogSheetFirst; sheet <= book_.sheetCount(); ++sheet) {
            FitColumns(book_, sheet);
        }
    }
    for (const char* menu : kRunStateMenus) {
        menus_.setEnabled(menu, -1, !running);
    }
    for (const char* key : kIdleButtons) {
        toolbar_.setEnabled(key, !running);
    }
    toolbar_.setEnabled("StopTest", running);
}

// Clears from the given cell to the sheet's last row and column, on the sheet of the current test,
// and then returns to the sheet on show.
void ResultsWindow::clearResults(int32_t row, int32_t col) {
    const int32_t noted = book_.currentSheet();
    book_.setCurrentSheet(data_.TestType);
    book_.clearRange(row, col, book_.lastRow(), book_.lastCol(), kClearAll);
    book_.setCurrentSheet(noted);
}

void ResultsWindow::WriteSheetParameters() {
    benchgui::WriteSheetParameters(data_.setup(), data_.ports(), book_);
}

void ResultsWindow::WriteStepResults(int32_t row, int32_t firstPairCol) {
    benchgui::WriteStepResults(data_.setup(), data_.ports(), data_.run(), book_, row, firstPairCol);
    // The sheet function has put the earlier sheet back by now, so the one on show is fitted.
    // StartTest() and RunAll() see to it that this is the test's sheet when a run begins.
    FitColumns(book_, book_.currentSheet());
}

void ResultsWindow::ReadReport(const std::string& path, bool merge, bool header) {
    benchgui::ReadReport(data_.run(), data_.setup(), book_, path, merge, header);
    // If the report sheet is already on show it is fitted twice, which is harmless: the second
    // pass finds the columns wide enough.
    for (int32_t sheet : {book_.currentSheet(), kReportSheet}) {
        FitColumns(book_, sheet);
    }
}

void ResultsWindow::setPanelText(int32_t panel, const std::string& text) {
    // A panel number outside the status bar is ignored, so callers need not check it.
    if (panel >= 0 && panel < kStatusPanels) {
        status_.setText(panel, text);
    }
}

void ResultsWindow::WriteProgressLog(uint16_t recordType, std::string_view logData) {
    benchgui::WriteProgressLog(data_, book_, fills_, recordType, logData);
}

} // namespace benchgui
