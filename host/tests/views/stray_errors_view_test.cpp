// The stray-frames and port-errors panes over a result database of their own: headings, the
// stray-frame warning, shown values and the CSV and HTML files.
#include "host/results/dao_frame_loss.h"
#include "host/results/dao_jitter.h"
#include "host/results/dao_port_errors.h"
#include "host/results/dao_snapshot.h"
#include "host/views/errors_view.h"
#include "host/views/grid_page_writer.h"
#include "host/views/rogue_view.h"
#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/port_error_records.h"
#include "pane_fixture.h"
#include "results_fixture.h"

#include "ui/core/modeless.h"

#include <fstream>
#include <sstream>

namespace host_test {
namespace {

using ibenchkit::CResultsData;
using ibenchkit::ResultKind;

// Drives the stray-frames and port-errors panes from stored records to the files they export. Rows
// are committed through a record set, the pane is given its results view and test type,
// OnInitialUpdate prepares the grid, and Requery or Refresh reads the rows. The tests then look at
// cells and styles, or export and compare the text of the file. File names and message-box answers
// are queued on the prompt before the call that asks for them, and a recording results view notes
// what the panes request from it.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PaneDbTest : public ResultDbTest {
protected:
    void SetUp() override {
        ResultDbTest::SetUp();
        // The exported times are local times, so the zone is fixed. In UTC the records' time of
        // 1000000000 seconds reads 09/09/01 01:46:40, the text the CSV tests expect; tzset makes
        // the C library take up the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
        // The panes get their record sets from here. Port errors are tested first because one
        // class serves them for each test type, with the type passed on; stray frames have a class
        // per type, and a type without one gets null.
        pane.makeSet = [this](int32_t type, int32_t kind) -> std::unique_ptr<host::CDaoBaseSet> {
            if (kind == static_cast<int32_t>(ResultKind::PortErrors)) {
                return std::make_unique<host::CDaoPortErrors>(type, doc, db);
            }
            switch (type) {
            case host::kPaneFrameLoss:
                return std::make_unique<host::CDaoFrameLossRogue>(doc, db);
            case host::kPaneJitter:
                return std::make_unique<host::CDaoJitterRogue>(doc, db);
            case host::kPaneSnapshot:
                return std::make_unique<host::CDaoSnapshotRogue>(doc, db);
            default:
                return nullptr;
            }
        };
    }
    // Commits count identical rows as one block. The tests change just the load, flow and port: a
    // load of -1 is the one shown as "N/A", and an empty flow gives an empty field.
    void AddStray(int32_t count, double load = 50, const std::string& flow = "Flow 1",
                  const std::string& port = "Port A") {
        auto* block = new CResultsData(host::kPaneFrameLoss, ResultKind::StrayFrames);
        for (int32_t i = 0; i < count; ++i) {
            auto* r = new ibenchkit::FrameLossRogueResult;
            r->iteration = 1;
            r->time = 1000000000;
            r->portName = port;
            r->flowName = flow;
            r->sourceAddress = "10.0.0.1";
            r->destAddress = "10.0.0.2";
            r->frameSize = 64;
            r->load = load;
            r->rxFrames = 7;
            block->rows.push_back(r);
        }
        host::CDaoFrameLossRogue(doc, db).CommitRecords(block);
    }

    FakePaneDocument pane;
    // Holds the warning box, and lets a test tell a hidden box from one that no longer exists.
    tbxui::MemoryModelessDialogs windows;
};

// ---- Stray frames

struct LoadHeadingCase {
    int32_t test;
    int32_t offered;
    // The load column is not in the same place for each test: it is 5 for the snapshot test and 4
    // for the other two.
    int32_t column;
    const char* heading;
};

class StrayLoadHeading : public PaneDbTest,
                         public ::testing::WithParamInterface<LoadHeadingCase> {};

TEST_P(StrayLoadHeading, FollowsTheOfferedLoadFlag) {
    const LoadHeadingCase& p = GetParam();
    pane.snapIn->offeredLoad = p.offered;
    pane.snapIn->charts.resize(1);
    // Eight labels for the eight bucket columns of the jitter pane, so "b1" heads column 12 and
    // "b8" column 19. They are in place before the grid is set up, which is when headings are
    // made.
    pane.snapIn->charts[0].BucketLabels = {"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"};
    RecordingResultsView results(p.test);
    host::CRogueView view(pane, windows);
    view.SetResultsView(&results);
    ASSERT_TRUE(view.SetTest(p.test));
    view.OnInitialUpdate();
    view.Requery(); // a re-read keeps the headings
    EXPECT_EQ(view.value(0, p.column), p.heading);
    if (p.test == host::kPaneJitter) {
        EXPECT_EQ(view.value(0, 12), "b1");
        EXPECT_EQ(view.value(0, 19), "b8");
    }
    EXPECT_TRUE(view.isColHidden(2));
    EXPECT_FALSE(view.isColHidden(3));
}

INSTANTIATE_TEST_SUITE_P(Tests, StrayLoadHeading,
                         ::testing::Values(LoadHeadingCase{host::kPaneJitter, 1, 4, "OLoad"},
                                           LoadHeadingCase{host::kPaneJitter, 0, 4, "ILoad"},
                                           LoadHeadingCase{host::kPaneSnapshot, 1, 5, "OLoad"},
                                           LoadHeadingCase{host::kPaneFrameLoss, 0, 4, "ILoad"}));

TEST_F(PaneDbTest, FiveThousandStrayFramesInARunWarnOnce) {
    RecordingResultsView results(host::kPaneFrameLoss);
    pane.testName = "Frame Loss";
    host::CRogueView view(pane, windows);
    view.SetResultsView(&results);
    ASSERT_TRUE(view.SetTest(host::kPaneFrameLoss));
    view.OnInitialUpdate();
    // One row short of the limit, so the first Requery during the run must stay quiet.
    AddStray(4999);
    pane.running = true;
    view.Requery();
    EXPECT_FALSE(windows.visible(*view.WarningBox()));
    // The limit applies to all the rows the pane reads, not to one commit: 4999 and 1 make 5000,
    // and the box appears.
    AddStray(1);
    view.Requery();
    ASSERT_TRUE(windows.visible(*view.WarningBox()));
    EXPECT_EQ(view.WarningBox()->title(), "Warning");
    EXPECT_EQ(view.WarningBox()->controls().text(host::IDC_CONNECT_MSG_TEXT),
              "Too many stray frames found for Frame Loss!");
    EXPECT_EQ(view.WarningBox()->controls().text(host::IDC_CONNECT_MSG_CANCEL), "OK");
    view.WarningBox()->PressCancelButton();
    EXPECT_FALSE(windows.visible(*view.WarningBox()));
    EXPECT_TRUE(windows.exists(*view.WarningBox())) << "OK only hides the box";
    // The table still holds 5000 rows and the run goes on, so it is the earlier warning that keeps
    // the box hidden.
    view.Requery();
    EXPECT_FALSE(windows.visible(*view.WarningBox())) << "once per run";

    // Set up again for the next run, but without a run nothing shows.
    view.SetupGrid();
    // The rows are still stored and over the limit, which leaves the cleared flag as the reason
    // for silence.
    pane.running = false;
    view.Requery();
    EXPECT_FALSE(windows.visible(*view.WarningBox()));
}

TEST_F(PaneDbTest, StrayCsvKeepsEveryValueUnderItsHeading) {
    RecordingResultsView results(host::kPaneFrameLoss);
    host::CRogueView view(pane, windows);
    view.SetResultsView(&results);
    ASSERT_TRUE(view.SetTest(host::kPaneFrameLoss));
    view.OnInitialUpdate();
    // One row with three special cases: a load of -1, an empty flow name and a port name with a
    // comma in it.
    AddStray(1, -1, "", "Port, A");
    AddStray(1, 25);
    view.Requery();
    EXPECT_EQ(view.style(1, 4).label, "N/A");
    EXPECT_EQ(view.style(2, 1).interior, host::kShadedRow);
    // Shading starts with the second row; the first has no colour of its own at all, instead of an
    // explicit white.
    EXPECT_FALSE(view.style(1, 1).interior.has_value());
    const std::filesystem::path csv = dir / "stray.csv";
    ASSERT_TRUE(view.WriteCsv(csv.string()));
    // Column 2 is hidden and left out, so Time follows ID directly. The comma in the port name
    // forces quotes around it, and the empty flow keeps its place between two commas; otherwise
    // the addresses would move one heading to the left.
    EXPECT_EQ(ReadFile(csv),
              "No,ID,Time,ILoad,FrameSize,PortName,FlowName,SourceIP,DestIP,RxFrames\n"
              "1,1,09/09/01 01:46:40,N/A,64,\"Port, A\",,10.0.0.1,10.0.0.2,7\n"
              "2,1,09/09/01 01:46:40,25,64,Port A,Flow 1,10.0.0.1,10.0.0.2,7\n");
}

TEST_F(PaneDbTest, AnEmptyStrayTableWritesItsHeadingsAndNoData) {
    RecordingResultsView results(host::kPaneFrameLoss);
    host::CRogueView view(pane, windows);
    view.SetResultsView(&results);
    ASSERT_TRUE(view.SetTest(host::kPaneFrameLoss));
    view.OnInitialUpdate();
    view.Requery();
    const std::filesystem::path csv = dir / "empty.csv";
    ASSERT_TRUE(view.WriteCsv(csv.string()));
    // Without rows the heading line begins at Time: the No and ID headings of a filled table are
    // not written.
    EXPECT_EQ(ReadFile(csv), "Time,ILoad,FrameSize,PortName,FlowName,SourceIP,DestIP,RxFrames\n");
    const std::filesystem::path page = dir / "page.htm";
    // The test name holds a character that HTML must escape, and the link is given as a full path.
    // The page is expected to contain "A&lt;B" and only the file name "d.htm", so that the link
    // works beside the page wherever the folder is.
    ASSERT_TRUE(view.WriteHtmlStray(page.string(), "A<B", "", "/x/d.htm", "", "", ""));
    const std::string html = ReadFile(page);
    EXPECT_NE(html.find("<a name=\"A&lt;B Stray Frames Report\">"), std::string::npos);
    EXPECT_NE(html.find("<a HREF=\"d.htm\">Detail Report</a>\n"), std::string::npos);
    EXPECT_NE(html.find(host::kHtmlNoData), std::string::npos);
}

TEST_F(PaneDbTest, AFileThatCannotBeCreatedIsReportedWithItsPath) {
    RecordingResultsView results(host::kPaneFrameLoss);
    host::CRogueView stray(pane, windows);
    stray.SetResultsView(&results);
    host::CErrorsView errors(pane);
    errors.SetResultsView(&results);
    // The folder "missing" is never created, so opening the file fails and the system's own text
    // for that error ends the message.
    const std::string path = (dir / "missing" / "out.csv").string();
    // Two answers, as each pane puts up a message box of its own.
    prompt.answer(tbxui::IDOK).answer(tbxui::IDOK);
    EXPECT_FALSE(stray.WriteCsv(path));
    EXPECT_FALSE(errors.WriteCsv(path));
    ASSERT_EQ(prompt.asked.size(), 2u);
    for (const tbxui::PromptRecord& box : prompt.asked) {
        EXPECT_EQ(box.text,
                  " Failed to write to " + path + " return code was No such file or directory");
    }
}

TEST_F(PaneDbTest, CsvCommandOffersTheTestAndPaneNameAndWritesTheChosenFile) {
    AddStray(1);
    pane.testName = "Frame Loss";
    RecordingResultsView results(host::kPaneFrameLoss);
    host::CRogueView stray(pane, windows);
    host::CErrorsView errors(pane);
    // Both panes are run through their common base, so one loop covers them. The test type is set
    // beforehand on the concrete objects because the two classes name that method differently.
    const std::pair<host::CRecordPane*, const char*> panes[] = {{&stray, "Frame Loss_StrayFrames"},
                                                                {&errors, "Frame Loss_PortErrors"}};
    ASSERT_TRUE(stray.SetTest(host::kPaneFrameLoss));
    ASSERT_TRUE(errors.SetTestType(host::kPaneFrameLoss));
    stray.OnInitialUpdate();
    errors.OnInitialUpdate();
    for (const auto& [view, name] : panes) {
        view->SetResultsView(&results);
        const std::filesystem::path csv = dir / (std::string(name) + ".csv");
        prompt.answerFile(tbxui::FileAnswer{csv.string(), 1});
        ASSERT_TRUE(view->commands()->dispatch(host::kCmdExportViewCsv));
        // The CSV proposal carries no extension; it is passed separately as "csv". The page
        // commands propose a name that already ends in ".htm".
        EXPECT_EQ(prompt.fileRequests.back().defaultName, name);
        EXPECT_EQ(prompt.fileRequests.back().defaultExt, "csv");
        EXPECT_TRUE(std::filesystem::exists(csv)) << name;
    }
    // A test without a name proposes no file name.
    pane.testName.clear();
    // An empty answer cancels the file dialog. The request is recorded all the same, which is how
    // the proposed name can be checked.
    prompt.answerFile(std::nullopt);
    stray.OnExportCsv();
    EXPECT_EQ(prompt.fileRequests.back().defaultName, "");
}

TEST_F(PaneDbTest, StrayPageCommandWritesHeadSectionAndFoot) {
    AddStray(1);
    pane.testName = "Frame Loss";
    RecordingResultsView results(host::kPaneFrameLoss);
    host::CRogueView stray(pane, windows);
    stray.SetResultsView(&results);
    ASSERT_TRUE(stray.SetTest(host::kPaneFrameLoss));
    stray.OnInitialUpdate();
    const std::filesystem::path page = dir / "Stray.htm";
    prompt.answerFile(tbxui::FileAnswer{page.string(), 1});
    ASSERT_TRUE(stray.commands()->dispatch(host::kCmdExportViewHtml));
    EXPECT_EQ(prompt.fileRequests.back().defaultName, "Frame Loss_StrayFrames.htm");
    const std::string html = ReadFile(page);
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix.
    EXPECT_EQ(html.rfind("<head>\n", 0), 0u);
    EXPECT_NE(html.find("<a name=\"Frame Loss Stray Frames Report\">"), std::string::npos);
    // "<foot>" and its line feed are seven characters, so this compares the end of the page. The
    // recorded calls below confirm the order: head, then the pane's own section, then foot.
    EXPECT_EQ(html.substr(html.size() - 7), "<foot>\n");
    EXPECT_EQ(results.calls, (std::vector<std::string>{"head Frame Loss Chart", "foot"}));
}

// ---- Port errors

class PortErrorsViewTest : public PaneDbTest {
protected:
    void SetUp() override {
        PaneDbTest::SetUp();
        auto* block = new CResultsData(host::kPaneFrameLoss, ResultKind::PortErrors);
        // The indexes 3, 1 and 25 come out as AlignErrors, UndersizeError and Unknown(25); the
        // last has no name of its own. The second row has an empty port so that the exports must
        // cope with an empty cell.
        block->rows = {Error("Port A", 3, 3), Error("", 1, 2), Error("Port C", 25, 7)};
        host::CDaoPortErrors(host::kPaneFrameLoss, doc, db).CommitRecords(block);
        // A count of -1 as older profiles stored it.
        host::CDaoPortErrors set(host::kPaneFrameLoss, doc, db);
        set.open();
        // The last record is the one for Port C, whose count of 7 becomes -1.
        set.moveLast();
        set.edit();
        set.m_ErrorCount = -1;
        // Marks the changed field between edit and update, so that update writes it.
        set.SetFieldsDirty(1);
        set.update();
        set.close();
        view.SetResultsView(&results);
        ASSERT_TRUE(view.SetTestType(host::kPaneFrameLoss));
        view.OnInitialUpdate();
        view.Refresh();
    }
    static ibenchkit::PortErrorRecord* Error(const std::string& port, int32_t index,
                                             int32_t count) {
        auto* r = new ibenchkit::PortErrorRecord;
        r->time = 1000000000;
        r->portName = port;
        r->errorIndex = index;
        r->count = count;
        return r;
    }
    // Declared before the view, which is given its address: members are destroyed in reverse
    // order, so the view goes first.
    RecordingResultsView results{host::kPaneFrameLoss};
    host::CErrorsView view{pane};
};

TEST_F(PortErrorsViewTest, AMinusOneCountShowsEmptyAndOnlyEvenRowsAreShaded) {
    ASSERT_EQ(view.rowCount(), 3);
    EXPECT_EQ(view.value(0, 7), "Error Count");
    // An empty label replaces the stored value and shows nothing. The next line is different: no
    // label at all, so the stored count is shown as it is.
    EXPECT_EQ(view.style(3, 7).label, "");
    EXPECT_FALSE(view.style(1, 7).label.has_value());
    EXPECT_EQ(view.style(2, 5).interior, host::kShadedRow);
    EXPECT_FALSE(view.style(3, 5).interior.has_value());
    for (int32_t c = 0; c <= 3; ++c) {
        EXPECT_TRUE(view.isColHidden(c)) << c;
    }
    EXPECT_EQ(view.style(0, 5).interior, host::kHeadingNavy);
}

TEST_F(PortErrorsViewTest, CsvLinesKeepEmptyCellsAndEndWithCrLf) {
    const std::filesystem::path csv = dir / "errors.csv";
    ASSERT_TRUE(view.WriteCsv(csv.string()));
    // The four hidden columns are left out, and lines end in CR LF, whereas the stray-frames file
    // uses a bare line feed. The count of -1 leaves an empty field after the last comma.
    EXPECT_EQ(ReadFile(csv), "Time,Port Name,Error Type,Error Count\r\n"
                             "09/09/01 01:46:40,Port A,AlignErrors,3\r\n"
                             "09/09/01 01:46:40,,UndersizeError,2\r\n"
                             "09/09/01 01:46:40,Port C,Unknown(25),\r\n");
}

TEST_F(PortErrorsViewTest, HtmlSectionEscapesTheNameAndTakesColumnsByContent) {
    const std::filesystem::path page = dir / "errors.htm";
    ASSERT_TRUE(view.WriteHtmlSection(page.string(), "T&T", "s.htm", "", "", "", ""));
    const std::string html = ReadFile(page);
    EXPECT_NE(html.find("<big><b><u>T&amp;T Port Errors Report</u></b></big>"), std::string::npos);
    EXPECT_NE(html.find("<a HREF=\"s.htm\">Summary Report</a>\n</p>\n"), std::string::npos);
    // The hidden Test Type column holds values, so it is written too.
    EXPECT_NE(html.find("<b><u>Test Type</u></b>"), std::string::npos);
    EXPECT_NE(html.find("width=\"90%\""), std::string::npos);
}

TEST_F(PortErrorsViewTest, PageCommandWritesHeadSectionAndFoot) {
    pane.testName = "Frame Loss";
    const std::filesystem::path page = dir / "Errors.htm";
    prompt.answerFile(tbxui::FileAnswer{page.string(), 1});
    ASSERT_TRUE(view.commands()->dispatch(host::kCmdExportViewHtml));
    EXPECT_EQ(prompt.fileRequests.back().defaultName, "Frame Loss_PortErrors.htm");
    const std::string html = ReadFile(page);
    // Matches only at position 0, so the section has to follow the head with nothing in between.
    EXPECT_EQ(
        html.rfind("<head>\n<hr />\n<br>\n<p align=\"center\"><a name=\"Frame Loss Port Errors "
                   "Report\">",
                   0),
        0u);
    EXPECT_NE(html.find("<b><u>Error Count</u></b>"), std::string::npos);
    EXPECT_EQ(html.substr(html.size() - 7), "<foot>\n");
    EXPECT_EQ(results.calls, (std::vector<std::string>{"head Frame Loss Chart", "foot"}));
    // The page's folder is handed to the document once, for the support files.
    EXPECT_EQ(pane.supportCopies, std::vector<std::string>{dir.string()});

    // A page head that cannot be written ends the command.
    results.headerAnswer = false;
    prompt.answerFile(tbxui::FileAnswer{(dir / "Other.htm").string(), 1});
    view.OnExportHtml();
    // The earlier page ended its calls with "foot", so a head in last place shows that a second
    // page was begun and that nothing came after it.
    EXPECT_EQ(results.calls.back(), "head Frame Loss Chart");
}

TEST_F(PortErrorsViewTest, ActivationRecordsTheKindAndHidesTheSelectors) {
    // Set to true first, so that the false found below can come only from the activation.
    results.variantsShown = true;
    view.onActivate(true);
    EXPECT_EQ(results.activeKind, host::kPanePortErrors);
    EXPECT_FALSE(results.variantsShown);
    // An export of the whole test is not the pane's own work; the command is passed on to the
    // results view, which records it.
    ASSERT_TRUE(view.commands()->dispatch(host::kCmdExportTestFilesAll));
    EXPECT_EQ(results.calls, std::vector<std::string>{"csv all"});
}

} // namespace
} // namespace host_test
