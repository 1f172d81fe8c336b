// The CSV set of a test: its files and their names, the loops over the test's variable values,
// the questions before existing files are replaced, and the unattended set with its file list.
#include "host/results/dao_frame_loss.h"
#include "host/results/dao_packet_rate.h"
#include "host/results/dao_tracker_flows.h"
#include "host/views/csv_report_set.h"
#include "host/views/pane_links.h"
#include "host/views/summary_view.h"
#include "host/views/variant_values.h"
#include "ibenchkit/packet_rate_records.h"
#include "ibenchkit/tracker_records.h"
#include "results_view_fixture.h"
#include "ui/core/chart_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace host_test {
namespace {

namespace fs = std::filesystem;
using host::CsvSetPaths;

// Kind 1 is named as the frame size and every other kind as the iteration. First, Last and Step
// keep their defaults, so the explicit list alone gives the values.
ibenchkit::SNAPINVARIANTINFO Variable(int32_t kind, std::vector<std::string> values,
                                      std::string current) {
    ibenchkit::SNAPINVARIANTINFO v;
    v.Kind = kind;
    v.Name = kind == 1 ? "Frame Size" : "Iteration";
    v.Values = std::move(values);
    v.Current = std::move(current);
    return v;
}

TEST(CsvSetNames, DefaultPathsFollowTheTestType) {
    struct Case {
        int32_t type;
        bool byFrameSize;
        CsvSetPaths paths;
    };
    // The order is chart, summary, detail, stray frames, port errors, packet rate, bandwidth, pie
    // chart, rate policy, port detail; an empty entry means the type has no such file. Arranging
    // by frame size renames only the chart and summary. Type 4 adds the bandwidth picture, and
    // type 7 trades chart and summary for the last three.
    const Case cases[] = {
        {5,
         false,
         {"d/T_Chart.jpg", "d/T_Summary.csv", "d/T_Detail.csv", "d/T_StrayFrames.csv",
          "d/T_PortErrors.csv", "d/T_PacketRate.csv", "", "", "", ""}},
        {1,
         true,
         {"d/T_Chart_By_Framesize.jpg", "d/T_Summary_By_Framesize.csv", "d/T_Detail.csv",
          "d/T_StrayFrames.csv", "d/T_PortErrors.csv", "d/T_PacketRate.csv", "", "", "", ""}},
        {4,
         false,
         {"d/T_Chart.jpg", "d/T_Summary.csv", "d/T_Detail.csv", "d/T_StrayFrames.csv",
          "d/T_PortErrors.csv", "d/T_PacketRate.csv", "d/T_Bandwidth.jpg", "", "", ""}},
        {7,
         false,
         {"", "", "d/T_Detail.csv", "d/T_StrayFrames.csv", "d/T_PortErrors.csv",
          "d/T_PacketRate.csv", "", "d/T_PieChart.jpg", "d/T_RatePolicy.jpg",
          "d/T_DetailPort.csv"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::DefaultCsvSetPaths("d/", "T", c.type, c.byFrameSize), c.paths) << c.type;
    }
}

TEST(CsvSetNames, OnlyTheFileNamePartIsSplitAtItsDot) {
    struct Case {
        const char* path;
        const char* stem;
        const char* extension;
        const char* combination; // with the values 1 and 64
    };
    // A dot counts only after the last slash, so /r.v2/Chart has no extension, and only the last
    // dot of a name counts, so a.b.jpg splits into a.b and .jpg. The variable values go between
    // the two parts.
    const Case cases[] = {
        {"/r/Throughput_Summary.csv", "/r/Throughput_Summary", ".csv",
         "/r/Throughput_Summary_1_64.csv"},
        {"/r.v2/Chart", "/r.v2/Chart", "", "/r.v2/Chart_1_64"},
        {"/r.v2/a.b.jpg", "/r.v2/a.b", ".jpg", "/r.v2/a.b_1_64.jpg"},
        {"Chart", "Chart", "", "Chart_1_64"},
    };
    const std::string one = "1";
    const std::string size = "64";
    for (const Case& c : cases) {
        const host::PathStem split = host::SplitFileExtension(c.path);
        EXPECT_EQ(split.stem, c.stem);
        EXPECT_EQ(split.extension, c.extension);
        EXPECT_EQ(host::CombinationPath(split, &one, &size), c.combination);
    }
    // A null value drops its underscore too, leaving s_64.csv and not s__64.csv.
    EXPECT_EQ(host::CombinationPath({"s", ".csv"}, nullptr, &size), "s_64.csv");
}

TEST(CsvSetNames, TheFirstVariableIsSteppedUnlessShownPerFrameSize) {
    // The same pair of flags means opposite things for different types: with true and false, type
    // 5 steps the first variable while types 0, 1 and 4 do not. Type 7 steps it even with both
    // flags set.
    EXPECT_TRUE(host::IteratesFirstVariable(5, true, false));
    EXPECT_FALSE(host::IteratesFirstVariable(5, false, true));
    for (const int32_t type : {0, 1, 4}) {
        EXPECT_TRUE(host::IteratesFirstVariable(type, false, true));
        EXPECT_FALSE(host::IteratesFirstVariable(type, true, false));
    }
    EXPECT_TRUE(host::IteratesFirstVariable(7, true, true));
}

TEST(VariantValues, AnEmptyListIsMadeFromFirstLastAndStep) {
    struct Case {
        const char *first, *last, *step;
        std::vector<std::string> values;
    };
    // Whole numbers are written plainly and others with four decimals, so 1 to 2 by 0.5 gives 1,
    // 1.5000 and 2. A step that is zero, negative or blank cannot advance, so only the first value
    // remains. A first value above the last gives an empty list.
    const Case cases[] = {
        {"10", "50", "20", {"10", "30", "50"}},
        {"1", "2", "0.5", {"1", "1.5000", "2"}},
        {"0.1", "0.3", "0.1", {"0.1000", "0.2000", "0.3000"}}, // no value lost to rounding
        {"5", "50", "0", {"5"}},                               // a step of 0 ends at once
        {"5", "50", "-1", {"5"}},
        {"5", "50", "", {"5"}},
        {"60", "50", "5", {}},
    };
    for (const Case& c : cases) {
        ibenchkit::SNAPINVARIANTINFO v;
        v.First = c.first;
        v.Last = c.last;
        v.Step = c.step;
        EXPECT_EQ(host::VariantValueList(v), c.values) << c.first << " " << c.step;
    }
    // An explicit list wins: the range 1 to 9 is ignored and the two listed sizes come back
    // unchanged.
    ibenchkit::SNAPINVARIANTINFO listed = Variable(1, {"64", "1518"}, "64");
    listed.First = "1";
    listed.Last = "9";
    listed.Step = "1";
    EXPECT_EQ(host::VariantValueList(listed), (std::vector<std::string>{"64", "1518"}));
    // This range would give about a million million values, so generation has to stop at its limit
    // instead of filling memory.
    ibenchkit::SNAPINVARIANTINFO huge;
    huge.First = "0";
    huge.Last = "1e12";
    huge.Step = "1";
    EXPECT_EQ(host::VariantValueList(huge).size(), host::kMostGeneratedValues);
}

// A throughput test (its summary rows read from a frame-loss table) with the frame sizes 64, 128
// and 256 and the iterations 1 to 4.
class CsvReportSetTest : public ResultsViewTest {
protected:
    // Runs after the base has opened the database, because the new record set needs it. The
    // current values, 128 and 2, are deliberately not the first in their lists, so a test notices
    // if an export leaves the variables at the start or end of a loop. The profile path puts
    // default file names inside the temporary folder.
    void SetUp() override {
        ResultsViewTest::SetUp();
        doc.names = {"Throughput"};
        doc.types = {5};
        doc.sets.clear();
        doc.sets[{5, 1}] = std::make_unique<host::CDaoFrameLoss>(doc, db);
        doc.snapIn->variables = {Variable(1, {"64", "128", "256"}, "128"),
                                 Variable(2, {"1", "2", "3", "4"}, "2")};
        doc.profilePath = (dir / "Profile.flo").string();
    }
    // Summary rows for these frame sizes.
    void CommitSizes(std::initializer_list<int32_t> sizes) {
        // The block carries type 0 because its rows are frame-loss records, although the set that
        // stores them is found under type 5.
        auto* block = new ibenchkit::CResultsData(0, ibenchkit::ResultKind::Results);
        for (const int32_t size : sizes) {
            // Both rows belong to iteration 1, yet summaries are also expected for iteration
            // values 2 to 4: in these tests the frame size alone decides whether a combination has
            // rows.
            block->rows.push_back(Row(1, "Total", 0, size));
            block->rows.push_back(Row(1, "Flow 1", 2, size));
        }
        doc.RecordSet(5, 1)->CommitRecords(block);
    }
    host::CResultsView& Make() {
        // Differs from MakeView by the fourth service, an image writer whose entries the tests
        // inspect for path and size in place of picture files on disk.
        view = std::make_unique<host::CResultsView>(
            doc, 0, host::ResultsViewServices{&dialogs, &menus, &dispatcher, &images});
        view->BuildTabs(true);
        return *view;
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    std::vector<std::string> Pictures() const {
        std::vector<std::string> out;
        for (const auto& image : images.images) {
            out.push_back(image.path);
        }
        return out;
    }
    // Reads byte for byte. A missing file gives an empty string, so tests that care about
    // existence check for that separately.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    std::string Current(size_t n) const { return doc.snapIn->variables.at(n).Current; }

    tbxui::MemoryChartImageWriter images;
};

TEST_F(CsvReportSetTest, EveryCombinationGetsAChartAndASummaryWithTheSecondVariableOutside) {
    CommitSizes({64, 128, 256});
    host::CResultsView& v = Make();
    const std::string folder = (dir / "out").string() + "/";
    // The folder must exist before the export, which reports failed files when it does not. The
    // folder text ends in a slash because file names are appended straight to it.
    fs::create_directory(dir / "out");
    std::vector<std::string> written;
    ASSERT_EQ(v.ExportCsvFiles(folder.c_str(), &written), 1);

    std::vector<std::string> expected;
    // The second variable is the outer loop, so the order runs 64_1, 128_1, 256_1, then 64_2. In
    // the names the first variable still comes first. Three sizes times four iterations give
    // twelve pairs of files.
    for (const char* y : {"1", "2", "3", "4"}) {
        for (const char* x : {"64", "128", "256"}) {
            const std::string tail = std::string("_") + x + "_" + y;
            expected.push_back(folder + "Throughput_Chart" + (tail + ".jpg"));
            expected.push_back(folder + "Throughput_Summary" + (tail + ".csv"));
        }
    }
    // These tables cover the whole test, so they are written once, after all combinations, and
    // carry no values in their names.
    for (const char* table :
         {"_Detail.csv", "_StrayFrames.csv", "_PortErrors.csv", "_PacketRate.csv"}) {
        expected.push_back(folder + "Throughput" + table);
    }
    EXPECT_EQ(written, expected);
    EXPECT_EQ(images.images.size(), 12u);
    for (const auto& image : images.images) {
        EXPECT_EQ(image.width, 500);
        EXPECT_EQ(image.height, 400);
    }
    EXPECT_TRUE(Read(folder + "Throughput_Summary_256_3.csv").starts_with("Name"));
    // The values the test stood at are back, and the summary shows them again.
    EXPECT_EQ(Current(0), "128");
    EXPECT_EQ(Current(1), "2");
    EXPECT_EQ(v.Tabs().active(), 2); // the detail tab it opened on
}

TEST_F(CsvReportSetTest, ACombinationWithoutSummaryRowsWritesNoFile) {
    CommitSizes({64, 256});
    host::CResultsView& v = Make();
    std::vector<std::string> written;
    const std::string folder = dir.string() + "/";
    v.ExportCsvFiles(folder.c_str(), &written);
    for (const std::string& path : written) {
        EXPECT_EQ(path.find("_128_"), std::string::npos) << path;
    }
    // Two sizes with rows times four iterations; the four combinations at 128 give neither a
    // picture nor a summary.
    EXPECT_EQ(images.images.size(), 8u);
    EXPECT_FALSE(fs::exists(dir / "Throughput_Summary_128_1.csv"));
    EXPECT_TRUE(fs::exists(dir / "Throughput_Summary_64_1.csv"));
}

TEST_F(CsvReportSetTest, PerFrameSizeStepsTheSecondVariableOnlyAndLeavesTheFirstAlone) {
    CommitSizes({64, 128, 256});
    doc.perFrameSize = true;
    host::CResultsView& v = Make();
    const std::string folder = dir.string() + "/";
    std::vector<std::string> written;
    v.ExportCsvFiles(folder.c_str(), &written);
    // With frame sizes already side by side in one chart, only the iteration is stepped, so four
    // pictures remain and only its value appears in the names.
    EXPECT_EQ(Pictures(), (std::vector<std::string>{folder + "Throughput_Chart_1.jpg",
                                                    folder + "Throughput_Chart_2.jpg",
                                                    folder + "Throughput_Chart_3.jpg",
                                                    folder + "Throughput_Chart_4.jpg"}));
    EXPECT_TRUE(fs::exists(dir / "Throughput_Summary_4.csv"));
    EXPECT_EQ(Current(0), "128");
}

TEST_F(CsvReportSetTest, AJumboTestAddsItsBandwidthPictureAfterEachSummary) {
    CommitSizes({64, 128, 256});
    doc.names = {"Jumbo"};
    doc.types = {4};
    // Moves the set to the key of the new type. The old key stays behind holding null, so asking
    // for type 5 now gives no set.
    doc.sets[{4, 1}] = std::move(doc.sets[{5, 1}]);
    doc.snapIn->variables = {Variable(1, {"64", "128"}, "64")};
    host::CResultsView& v = Make();
    const std::string folder = dir.string() + "/";
    std::vector<std::string> written;
    v.ExportCsvFiles(folder.c_str(), &written);
    // Cuts off the tables that follow the loop, leaving two combinations of three files. Had fewer
    // than six been written, the added empty names would make the comparison fail.
    written.resize(6);
    EXPECT_EQ(written, (std::vector<std::string>{
                           folder + "Jumbo_Chart_64.jpg", folder + "Jumbo_Summary_64.csv",
                           folder + "Jumbo_Bandwidth_64.jpg", folder + "Jumbo_Chart_128.jpg",
                           folder + "Jumbo_Summary_128.csv", folder + "Jumbo_Bandwidth_128.jpg"}));
    // Two frame sizes with a chart and a bandwidth picture each. Summaries are text files and
    // never reach the image writer.
    EXPECT_EQ(images.images.size(), 4u);
}

TEST_F(CsvReportSetTest, ASummaryArrangedByFrameSizeIsOneFileAndTheVariablesStay) {
    CommitSizes({64});
    doc.names = {"Frame Loss"};
    doc.types = {0};
    doc.sets[{0, 1}] = std::move(doc.sets[{5, 1}]);
    host::CResultsView& v = Make();
    v.SetSummaryArrangement(1);
    // Counted after the view is built and arranged, so only calls made by the export itself can
    // change the number.
    const int32_t setsBefore = doc.snapIn->setCalls;
    const std::string folder = dir.string() + "/";
    std::vector<std::string> written;
    v.ExportCsvFiles(folder.c_str(), &written);
    EXPECT_EQ(Pictures(), std::vector<std::string>{folder + "Frame Loss_Chart_By_Framesize.jpg"});
    EXPECT_EQ(written.at(1), folder + "Frame Loss_Summary_By_Framesize.csv");
    EXPECT_EQ(doc.snapIn->setCalls, setsBefore);
}

TEST_F(CsvReportSetTest, TheDialogOffersThePathsBesideTheProfileAndItsCancelWritesNothing) {
    CommitSizes({64});
    host::CResultsView& v = Make();
    CsvSetPaths offered;
    // The step is queued here and runs when the export opens its dialog. It copies the offered
    // paths out because the dialog may be gone by the time they are compared. The cast to a
    // reference throws if some other dialog appears.
    dialogs.then([&](tbxui::Dialog& d) {
        auto& dialog = dynamic_cast<host::CCSVExportDlg&>(d);
        offered = dialog.paths;
        d.pressCancel();
    });
    EXPECT_EQ(v.ExportCsvFiles(), 0);
    EXPECT_EQ(offered[host::kCsvSummary], Path("Throughput_Summary.csv"));
    EXPECT_EQ(offered[host::kCsvPieChart], "");
    EXPECT_TRUE(images.images.empty());
    EXPECT_FALSE(fs::exists(dir / "Throughput_Detail.csv"));
}

// Adds files from an earlier export to the fixture, so the interactive set has to ask before
// replacing them.
class CsvReportSetAskingTest : public CsvReportSetTest {
protected:
    // Every file of the set exists already; the dialog is confirmed as offered.
    host::CResultsView& MakeWithEveryFile() {
        // One value per variable leaves a single combination, so there is just one chart and one
        // summary to ask about.
        doc.snapIn->variables = {Variable(1, {"64"}, "64"), Variable(2, {"1"}, "1")};
        CommitSizes({64});
        for (const char* name :
             {"Throughput_Chart_64_1.jpg", "Throughput_Summary_64_1.csv", "Throughput_Detail.csv",
              "Throughput_StrayFrames.csv", "Throughput_PortErrors.csv"}) {
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before the export looks at the file.
            std::ofstream(dir / name) << "old";
        }
        // Serves only the interactive set. The unattended one opens no dialog and leaves this step
        // unused.
        dialogs.then([](tbxui::Dialog& d) { d.pressOk(); });
        return Make();
    }
};

TEST_F(CsvReportSetAskingTest, CancelAtTheFirstQuestionLeavesEveryFileAlone) {
    host::CResultsView& v = MakeWithEveryFile();
    prompt.answer(tbxui::IDCANCEL);
    // Cancelling a question ends the set after one box but still answers 1, whereas cancelling the
    // dialog itself answers 0.
    EXPECT_EQ(v.ExportCsvFiles(), 1);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, Path("Throughput_Chart_64_1.jpg") + " exists. Overwrite ? ");
    EXPECT_EQ(prompt.asked[0].type, tbxui::MB_YESNOCANCEL);
    EXPECT_TRUE(images.images.empty());
    for (const char* name : {"Throughput_Summary_64_1.csv", "Throughput_Detail.csv",
                             "Throughput_StrayFrames.csv", "Throughput_PortErrors.csv"}) {
        EXPECT_EQ(Read(dir / name), "old") << name;
    }
}

TEST_F(CsvReportSetAskingTest, NoSkipsThatFileOnlyAndEachFileIsAskedForItself) {
    host::CResultsView& v = MakeWithEveryFile();
    // The answers meet the files in writing order: chart no, summary yes, detail no, stray frames
    // yes, port errors yes. The packet-rate table does not exist yet, so it raises no sixth
    // question.
    prompt.answer(tbxui::IDNO)
        .answer(tbxui::IDYES)
        .answer(tbxui::IDNO)
        .answer(tbxui::IDYES)
        .answer(tbxui::IDYES);
    v.ExportCsvFiles();
    EXPECT_EQ(prompt.asked.size(), 5u);
    EXPECT_TRUE(images.images.empty());
    EXPECT_NE(Read(dir / "Throughput_Summary_64_1.csv"), "old");
    EXPECT_EQ(Read(dir / "Throughput_Detail.csv"), "old");
    EXPECT_NE(Read(dir / "Throughput_StrayFrames.csv"), "old");
}

TEST_F(CsvReportSetAskingTest, TheUnattendedSetReplacesWithoutAsking) {
    // The reference is not needed here, since the fixture keeps the view. An explicit folder in
    // the call below selects the unattended way.
    MakeWithEveryFile();
    std::vector<std::string> written;
    const std::string folder = dir.string() + "/";
    view->ExportCsvFiles(folder.c_str(), &written);
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(written.size(), 6u); // the packet-rate table too, which has no rows to write
    EXPECT_NE(Read(dir / "Throughput_Detail.csv"), "old");
}

// A file that cannot be created is shown with its path and the reason; the set goes on, and an
// unattended set answers failure.
TEST_F(CsvReportSetTest, AFileThatCannotBeCreatedIsShownAndTheUnattendedSetFails) {
    // Without variables there is one combination and no suffix, so the set is six files: chart,
    // summary and four tables. Each fails with its own box, which is why six answers are queued.
    doc.snapIn->variables = {};
    CommitSizes({64});
    host::CResultsView& v = Make();
    const std::string folder = (dir / "missing").string() + "/";
    for (int n = 0; n < 6; ++n) {
        prompt.answer(tbxui::IDOK);
    }
    std::vector<std::string> written;
    EXPECT_EQ(v.ExportCsvFiles(folder.c_str(), &written), 0);
    EXPECT_TRUE(written.empty());
    ASSERT_EQ(prompt.asked.size(), 6u);
    // Index 1 is the summary, because the chart is tried first. The reason is the system's text
    // for a missing file or folder.
    EXPECT_EQ(prompt.asked[1].text, " Failed to write to " + folder +
                                        "Throughput_Summary.csv return code was " +
                                        std::strerror(ENOENT));
    // The chart counts among the six failures, so its picture never got as far as the writer.
    EXPECT_TRUE(images.images.empty());

    prompt.asked.clear();
    prompt.answer(tbxui::IDOK);
    dialogs.then([&](tbxui::Dialog& d) {
        // Only the detail table is sent to the missing folder; the other files keep their places
        // beside the profile. One box is therefore expected, and the summary must still be
        // written.
        d.controls().userType(host::IDC_CSV_DETAIL, folder + "Throughput_Detail.csv");
        d.pressOk();
    });
    EXPECT_EQ(v.ExportCsvFiles(), 1); // the interactive set answers as ever
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_TRUE(fs::exists(dir / "Throughput_Summary.csv"));
}

TEST_F(CsvReportSetTest, TheFilesCommandsOfTheGridsWriteTheShownOrEveryDetailRow) {
    doc.snapIn->variables = {};
    // More rows than one page of the detail grid shows.
    auto* block = new ibenchkit::CResultsData(0, ibenchkit::ResultKind::Results);
    // One total and 249 flows, chosen to exceed a page of 200 so that the two commands give
    // different row counts.
    for (int32_t i = 0; i < 250; ++i) {
        block->rows.push_back(
            Row(1, i == 0 ? "Total" : "Flow " + std::to_string(i), i == 0 ? 0 : 2));
    }
    doc.RecordSet(5, 1)->CommitRecords(block);
    host::CResultsView& v = Make();
    v.RefreshViews(); // the detail shows its first page of 200
    for (const bool all : {false, true}) {
        // Capturing the loop variable by reference works because the dialog runs within the
        // dispatch below, in the same pass of the loop.
        dialogs.then([&](tbxui::Dialog& d) {
            // A field left empty has no file.
            for (const tbxui::ControlId edit :
                 {host::IDC_CSV_CHART, host::IDC_CSV_SUMMARY, host::IDC_CSV_STRAY,
                  host::IDC_CSV_PORT_ERRORS, host::IDC_CSV_PACKET_RATE}) {
                d.controls().userType(edit, "");
            }
            d.controls().userType(host::IDC_CSV_DETAIL, Path(all ? "all.csv" : "shown.csv"));
            d.pressOk();
        });
        const tbxui::CommandId command =
            all ? host::kCmdExportTestFilesAll : host::kCmdExportTestFiles;
        ASSERT_TRUE(v.SummaryView()->commands()->dispatch(command));
        // Writing every row needs a wider setting only for the length of the export; afterwards
        // the grid must be back to showing pages.
        EXPECT_FALSE(v.AllDetails());
    }
    const auto lines = [this](const char* name) {
        const std::string text = Read(dir / name);
        return std::count(text.begin(), text.end(), '\n');
    };
    // The heading line is counted too: 200 shown rows give 201 lines and all 250 rows give 251.
    EXPECT_EQ(lines("shown.csv"), 201);
    EXPECT_EQ(lines("all.csv"), 251);
}

TEST_F(CsvReportSetTest, ThePacketRateTableHoldsEveryTimeMarkOfTheTest) {
    doc.snapIn->variables = {};
    // Supplies the panes with a packet-rate set of their own and null for every other kind. It is
    // installed before the view is built so that it is in place whenever a pane asks.
    doc.makeSet = [this](int32_t type, int32_t kind) -> std::unique_ptr<host::CDaoBaseSet> {
        if (kind == static_cast<int32_t>(ibenchkit::ResultKind::PacketRate)) {
            return std::make_unique<host::CDaoPacketRate>(type, doc, db);
        }
        return nullptr;
    };
    for (const int32_t iteration : {1, 2}) {
        auto* r = new ibenchkit::PacketRateRecord;
        r->time = 1000000000 + iteration;
        r->iteration = iteration;
        r->frameSize = -1;
        r->elapse = 3;
        // The count has to match the length of the array allocated below, since nothing else tells
        // a reader of the record where the entries end.
        r->count = 1;
        r->entries = new ibenchkit::PacketRatePortEntry[1];
        r->entries[0] = {"Port A", 10, 11};
        auto* block = new ibenchkit::CResultsData(5, ibenchkit::ResultKind::PacketRate);
        block->rows = {r};
        // Stored through a temporary set, so the view's own set can find the rows only by reading
        // the database.
        host::CDaoPacketRate(5, doc, db).CommitRecords(block);
    }
    host::CResultsView& v = Make();
    v.RefreshViews();
    const std::string folder = dir.string() + "/";
    v.ExportCsvFiles(folder.c_str());
    const std::string text = Read(dir / "Throughput_PacketRate.csv");
    EXPECT_TRUE(text.starts_with("Iteration,Port Name,Time Elapsed,Tx Rate,Rx Rate\n")) << text;
    // One heading and one line for each of the two records, which have a single port each. Both
    // time marks must be there, not just one.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
}

// The tracking test has no summary: its pie pictures are written for the combinations with data
// (none at the frame size 128), and the values it stood at are put back afterwards.
TEST_F(CsvReportSetTest, TrackingPicturesComeForCombinationsWithDataAndTheValuesArePutBack) {
    doc.names = {"Tracking"};
    doc.types = {7};
    // Drops the throughput set before the tracker set takes over, so that no record set is left
    // under type 5.
    doc.sets.clear();
    doc.sets[{7, 1}] = std::make_unique<host::CDaoTrackerFlows>(doc, db);
    doc.snapIn->variables = {Variable(1, {"64", "128"}, "64"), Variable(2, {"1", "2"}, "1")};
    auto* block = new ibenchkit::CResultsData(7, ibenchkit::ResultKind::Results);
    // One totals record per iteration, both at frame size 64. Of the four combinations, 64_1 and
    // 64_2 have data and the two at 128 have none.
    for (const int32_t iteration : {1, 2}) {
        auto* totals = new ibenchkit::TrackerFlowRecord;
        totals->id = iteration;
        totals->name = "Totals";
        totals->frameSize = 64;
        totals->rxRate = 50;
        block->rows.push_back(totals);
    }
    ASSERT_TRUE(doc.RecordSet(7, 1)->CommitRecords(block));
    host::CResultsView& v = Make();
    const std::string folder = dir.string() + "/";
    std::vector<std::string> written;
    v.ExportCsvFiles(folder.c_str(), &written);
    const std::vector<std::string> pies{folder + "Tracking_PieChart_64_1.jpg",
                                        folder + "Tracking_PieChart_64_2.jpg"};
    std::vector<std::string> piesWritten;
    // Keeps only the pie pictures, since this test type writes other kinds of picture that would
    // upset the comparison.
    std::ranges::copy_if(Pictures(), std::back_inserter(piesWritten),
                         [](const std::string& p) { return p.find("_PieChart_") != p.npos; });
    EXPECT_EQ(piesWritten, pies);
    // With neither chart nor summary in this set, the first pie picture opens the list of written
    // files.
    EXPECT_EQ(written.front(), pies.front());
    EXPECT_NE(std::ranges::find(written, folder + "Tracking_DetailPort.csv"), written.end());
    EXPECT_EQ(Current(0), "64");
    EXPECT_EQ(Current(1), "1");
}

} // namespace
} // namespace host_test
