/*
 * Writes the result files of one test, for a user who confirms the paths or for a caller that
 * names a folder. ExportCsvFiles builds the default paths, may show them in the dialog, and passes
 * them to CsvReportSet, which activates a tab, takes its pane and hands both pane and path to
 * SetFileWriter. Summary and tracking charts are written once per combination of the test's
 * variable values, the other tables once. The variant array is shared and changed in place during
 * those loops, so each block puts the first values back before the next one runs. SetFileWriter
 * carries a Cancel or a failure across the whole set.
 */
#include "host/views/csv_report_set.h"

#include "host/results/dao_base_set.h"
#include "host/views/grid_page_writer.h"

#include "host/views/results_view.h"
#include "host/views/results_view_document.h"
#include "host/views/summary_view.h"
#include "host/views/variant_values.h"
#include "tbx/com/hresult.h"
#include "ui/core/prompt.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#include <unistd.h>

namespace host {

namespace {

// Test type numbers that IteratesFirstVariable tells apart.
constexpr int32_t kFrameLossTest = 0;
constexpr int32_t kLatencyTest = 1;
constexpr int32_t kThroughputTest = 5;
// No tab: a tab map entry of -1.
constexpr int32_t kNoTab = -1;

// Which test types have a file of a kind.
enum class Present : uint8_t { Always, NotTracking, TrackingOnly, JumboOnly };

// One kind of file: the slot it fills in the paths, the ending of its default name and the test
// types that have it.
struct SetFileName {
    CsvSetFile file;
    const char* suffix;
    const char* byFrameSizeSuffix; // nullptr: the same suffix
    Present present;
};

// A kind that the test type lacks keeps an empty path, which greys its row in the dialog where the
// row allows it and makes the writer skip it.
constexpr SetFileName kSetFileNames[] = {
    {kCsvChart, "_Chart.jpg", "_Chart_By_Framesize.jpg", Present::NotTracking},
    {kCsvSummary, "_Summary.csv", "_Summary_By_Framesize.csv", Present::NotTracking},
    {kCsvDetail, "_Detail.csv", nullptr, Present::Always},
    {kCsvStrayFrames, "_StrayFrames.csv", nullptr, Present::Always},
    {kCsvPortErrors, "_PortErrors.csv", nullptr, Present::Always},
    {kCsvPacketRate, "_PacketRate.csv", nullptr, Present::Always},
    {kCsvPortDetail, "_DetailPort.csv", nullptr, Present::TrackingOnly},
    {kCsvPieChart, "_PieChart.jpg", nullptr, Present::TrackingOnly},
    {kCsvRatePolicy, "_RatePolicy.jpg", nullptr, Present::TrackingOnly},
    {kCsvBandwidth, "_Bandwidth.jpg", nullptr, Present::JumboOnly},
};

// A jumbo test passes both NotTracking and JumboOnly, so it gets the chart, the summary and the
// bandwidth picture. Always leaves the switch and reaches the final true.
bool IsPresent(Present present, int32_t testType) {
    switch (present) {
    case Present::NotTracking:
        return testType != kTrackingTestType;
    case Present::TrackingOnly:
        return testType == kTrackingTestType;
    case Present::JumboOnly:
        return testType == kJumboTestType;
    case Present::Always:
        break;
    }
    return true;
}

// The folder of the open profile with its closing separator; empty for an untitled profile.
std::string ProfileFolder(const std::string& profilePath) {
    std::string folder = std::filesystem::path(profilePath).parent_path().string();
    // An empty folder must stay empty: a slash added to it would turn the relative name
    // "T_Detail.csv" into a file in the root.
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// The files of one call of the set, each under the overwrite rule: in interactive mode an
// existing file is replaced only after Yes; No skips that file, Cancel every later one too.
class SetFileWriter {
public:
    // written may be null when the caller wants no list of files. A list that is given must
    // outlive the writer and is appended to, not cleared.
    SetFileWriter(bool interactive, std::vector<std::string>* written)
        : interactive_(interactive), written_(written) {}

    // A pane's file. An empty path (a field emptied in the dialog) is not written, nor a pane
    // that has nothing at the current variable values. A file that cannot be created is shown
    // with its path and the reason, and the set goes on with the next.
    void Write(IResultTab& pane, const std::string& path) {
        // The order matters: MayWrite can open a question, so it comes last and the user is not
        // asked about a file that would be skipped anyway. After Cancel the first test ends every
        // later call without a question.
        if (cancelled_ || path.empty() || !pane.ReadyForSetFile() || !MayWrite(path)) {
            return;
        }
        // Checked before the pane writes, as WriteSetFile gives this method no result to look at.
        // A failure is remembered for Failed but does not stop the set.
        if (const int error = CreationError(path); error != 0) {
            ReportWriteFailure(path, error);
            failed_ = true;
            return;
        }
        pane.WriteSetFile(path);
        if (written_ != nullptr) {
            written_->push_back(path);
        }
    }

    // Whether a file could not be created.
    bool Failed() const { return failed_; }

private:
    // Why the file cannot be created or replaced (errno), 0 when it can; nothing is created.
    static int CreationError(const std::string& path) {
        // An existing file needs write permission on itself. A new one needs write and search
        // permission on its folder, and a bare name has no parent, so the current folder "." is
        // tested instead.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
        }
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        const std::filesystem::path folder = parent.empty() ? std::filesystem::path(".") : parent;
        return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
    }

    // An unattended set replaces existing files without asking. A failed existence test counts as
    // no file here and leaves the verdict to CreationError.
    bool MayWrite(const std::string& path) {
        std::error_code ec;
        if (!interactive_ || !std::filesystem::exists(path, ec)) {
            return true;
        }
        const int32_t answer =
            tbxui::prompts().messageBox(path + " exists. Overwrite ? ", {}, tbxui::MB_YESNOCANCEL);
        // Cancel is kept for the rest of the set, while No just refuses this one path.
        cancelled_ = answer == tbxui::IDCANCEL;
        return answer == tbxui::IDYES;
    }

    bool interactive_;
    std::vector<std::string>* written_;
    bool cancelled_ = false;
    bool failed_ = false;
};

// The value lists of the test's first two variables and their values before the set changed
// them; a list exists only for a variable the test has.
struct VariableLoop {
    // An absent list means the variable is not stepped and its value stays out of the file names.
    std::optional<std::vector<std::string>> list1;
    std::optional<std::vector<std::string>> list2;
    std::string saved0;
    std::string saved1;
};

// Must run before the loops change Current, since the saved values are what PutBack restores.
// Variables after the second are neither stepped nor saved.
VariableLoop MakeVariableLoop(const ibenchkit::SnapInVariantInfoArray& variants) {
    VariableLoop loop;
    if (!variants.empty()) {
        loop.list1 = VariantValueList(variants[0]);
        loop.saved0 = variants[0].Current;
    }
    if (variants.size() > 1) {
        loop.list2 = VariantValueList(variants[1]);
        loop.saved1 = variants[1].Current;
    }
    return loop;
}

// Writes the CSV set of one results view.
class CsvReportSet {
public:
    // Keeps references to the view, the paths and the writer, so all three must outlive this
    // object.
    CsvReportSet(CResultsView& view, const CsvSetPaths& paths, SetFileWriter& files)
        : view_(view), doc_(view.Document()), paths_(paths), files_(files),
          testType_(static_cast<int16_t>(view.TestType())) {}

    // The two stepping blocks run first and restore the variables, so the tables that follow are
    // written with the values the user had selected. A pane is written after its tab has been
    // activated, and a kind without a pane or tab is passed over.
    void Write(ibenchkit::SnapInVariantInfoArray& variants, bool iterate) {
        if (view_.SummaryView() != nullptr && ActivateTab("Summary")) {
            WriteSummaryBlock(variants, iterate);
        }
        if (IResultTab* pie = view_.Pane(ResultTabKind::PieChart);
            pie != nullptr && ActivateTab("PieChart")) {
            WritePieBlock(variants, iterate, *pie);
        }
        static constexpr std::pair<const char*, ResultTabKind> kTables[] = {
            {"Detail", ResultTabKind::Detail},         {"DetailPort", ResultTabKind::PortDetail},
            {"Stray", ResultTabKind::StrayFrames},     {"Error", ResultTabKind::PortErrors},
            {"PacketRate", ResultTabKind::PacketRate},
        };
        // Runs parallel to kTables: entry n here is the file for pane n there, so both lists must
        // change together.
        static constexpr CsvSetFile kTableFiles[] = {kCsvDetail, kCsvPortDetail, kCsvStrayFrames,
                                                     kCsvPortErrors, kCsvPacketRate};
        for (std::size_t n = 0; n < std::size(kTables); ++n) {
            IResultTab* pane = view_.Pane(kTables[n].second);
            if (pane != nullptr && ActivateTab(kTables[n].first)) {
                files_.Write(*pane, paths_[kTableFiles[n]]);
            }
        }
    }

private:
    // The tab of the key becomes the active one; false when the view has no such tab.
    bool ActivateTab(const char* key) {
        // Uses find so that asking for a missing key does not add it to the map.
        const auto it = view_.TabMap().find(key);
        if (it == view_.TabMap().end() || it->second == kNoTab) {
            return false;
        }
        view_.Tabs().activate(it->second);
        return true;
    }

    // Gives the snap-in the current variable values. It must come before a refill or a pane write
    // that is to show them.
    void Hand(ibenchkit::SnapInVariantInfoArray& variants) {
        tbx::com::check(doc_.ResultsSnapIn().SetCurrentVariantInfo(&variants, testType_),
                        ibenchkit::IVantaSnapIn::iid);
    }

    // Runs `each` for every combination: the second variable's values outside, the first's
    // inside (only when the set steps through it); each combination's values are set first.
    template <typename Each>
    static void ForEachCombination(ibenchkit::SnapInVariantInfoArray& variants,
                                   const VariableLoop& loop, bool iterate, Each each) {
        // With first values 64 and 128 and second values A and B, the calls are 64/A, 128/A, 64/B,
        // 128/B. Without iterate, the first pointer is null, variants[0] keeps its value and just
        // A and B run. With no lists there is a single call with two null pointers, and an empty
        // list gives no call for that loop.
        const bool inner = loop.list1 && iterate;
        const std::size_t outerCount = loop.list2 ? loop.list2->size() : 1;
        const std::size_t innerCount = inner ? loop.list1->size() : 1;
        for (std::size_t j = 0; j < outerCount; ++j) {
            for (std::size_t k = 0; k < innerCount; ++k) {
                const std::string* first = inner ? &(*loop.list1)[k] : nullptr;
                const std::string* second = loop.list2 ? &(*loop.list2)[j] : nullptr;
                if (first != nullptr) {
                    variants[0].Current = *first;
                }
                if (second != nullptr) {
                    variants[1].Current = *second;
                }
                each(first, second);
            }
        }
    }

    // Needs at least one variable, which callers ensure by testing list1 first. The snap-in is
    // handed the restored values too, otherwise it would stay on the last combination.
    void PutBack(ibenchkit::SnapInVariantInfoArray& variants, const VariableLoop& loop) {
        variants[0].Current = loop.saved0;
        if (loop.list2) {
            variants[1].Current = loop.saved1;
        }
        Hand(variants);
    }

    void WriteSummaryBlock(ibenchkit::SnapInVariantInfoArray& variants, bool iterate) {
        CTableView& summary = *view_.SummaryView();
        // Arrangement 1 is the summary by frame size. It gets an empty loop, so the variables stay
        // untouched and one set of files is written with no values in the names.
        const VariableLoop loop =
            view_.SummaryArrangement() == 1 ? VariableLoop{} : MakeVariableLoop(variants);
        const PathStem chart = SplitFileExtension(paths_[kCsvChart]);
        const PathStem table = SplitFileExtension(paths_[kCsvSummary]);
        const PathStem bandwidth = SplitFileExtension(paths_[kCsvBandwidth]);
        IResultTab* chartPane = view_.Pane(ResultTabKind::Chart);
        IResultTab* bandwidthPane =
            testType_ == kJumboTestType ? view_.Pane(ResultTabKind::BandwidthChart) : nullptr;
        ForEachCombination(variants, loop, iterate,
                           [&](const std::string* first, const std::string* second) {
                               // The values go to the snap-in first, then the summary is refilled,
                               // then the panes are written, because the chart draws what the
                               // summary grid shows. Without a first variable the summary is
                               // written as it stands.
                               if (loop.list1) {
                                   Hand(variants);
                                   if (!summary.FillSummary()) {
                                       return; // no rows: no files for this combination
                                   }
                               }
                               if (chartPane != nullptr) {
                                   Write(*chartPane, chart, first, second);
                               }
                               Write(summary, table, first, second);
                               if (bandwidthPane != nullptr) {
                                   Write(*bandwidthPane, bandwidth, first, second);
                               }
                           });
        // Returns the snap-in and the summary on screen to the selected values.
        if (loop.list1) {
            PutBack(variants, loop);
            summary.FillSummary();
        }
    }

    // The tracking charts of every combination. The variables are put back afterwards whether
    // or not the test has a summary, so the snap-in, the charts and the view's selectors agree.
    void WritePieBlock(ibenchkit::SnapInVariantInfoArray& variants, bool iterate, IResultTab& pie) {
        // Unlike the summary block, this one takes the variables whatever the arrangement is.
        const VariableLoop loop = MakeVariableLoop(variants);
        const PathStem piePath = SplitFileExtension(paths_[kCsvPieChart]);
        const PathStem ratePath = SplitFileExtension(paths_[kCsvRatePolicy]);
        IResultTab* rate = view_.Pane(ResultTabKind::RateChart);
        ForEachCombination(variants, loop, iterate,
                           [&](const std::string* first, const std::string* second) {
                               if (loop.list1) {
                                   Hand(variants);
                               }
                               Write(pie, piePath, first, second);
                               if (rate != nullptr) {
                                   Write(*rate, ratePath, first, second);
                               }
                           });
        if (loop.list1) {
            PutBack(variants, loop);
            if (CTableView* summary = view_.SummaryView()) {
                summary->FillSummary();
            }
            // rate may be null when the view has no such pane; pie was tested by the caller.
            for (IResultTab* chart : {&pie, rate}) {
                if (chart != nullptr) {
                    chart->Reload();
                }
            }
        }
    }

    void Write(IResultTab& pane, const PathStem& path, const std::string* first,
               const std::string* second) {
        // An emptied path must be stopped here. Adding the value 64 to it would give "_64", which
        // is no longer empty and would pass the writer's own test.
        if (!path.stem.empty() || !path.extension.empty()) {
            files_.Write(pane, CombinationPath(path, first, second));
        }
    }

    CResultsView& view_;
    IResultsViewDocument& doc_;
    const CsvSetPaths& paths_;
    SetFileWriter& files_;
    int16_t testType_;
};

} // namespace

// The parts are simply joined, so folder must end in its separator: "/p/", "T1" and a summary by
// frame size give "/p/T1_Summary_By_Framesize.csv". Slots without a matching kind stay empty.
CsvSetPaths DefaultCsvSetPaths(const std::string& folder, const std::string& test, int32_t testType,
                               bool byFrameSize) {
    CsvSetPaths paths;
    for (const SetFileName& name : kSetFileNames) {
        if (IsPresent(name.present, testType)) {
            const char* suffix = byFrameSize && name.byFrameSizeSuffix != nullptr
                                     ? name.byFrameSizeSuffix
                                     : name.suffix;
            paths[name.file] = folder + test + suffix;
        }
    }
    return paths;
}

// Tells whether a file is written for each value of the first variable or just for its current
// one. Throughput looks at perFrameSize alone; frame loss, latency and jumbo look at the
// arrangement; other types always step.
bool IteratesFirstVariable(int32_t testType, bool byFrameSize, bool perFrameSize) {
    switch (testType) {
    case kFrameLossTest:
    case kLatencyTest:
    case kJumboTestType:
        return !byFrameSize;
    case kThroughputTest:
        return !perFrameSize;
    default:
        return true;
    }
}

PathStem SplitFileExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    // A dot counts when it lies in the file name: "/r.1/T" has no extension, while
    // "/r/T_Chart.jpg" splits into "/r/T_Chart" and ".jpg". The dot stays with the extension, so
    // joining the parts gives the path back.
    if (dot == std::string::npos || dot < nameStart) {
        return {path, {}};
    }
    return {path.substr(0, dot), path.substr(dot)};
}

// Stem "/r/T_Summary" with ".csv", 64 and 100 gives "/r/T_Summary_64_100.csv". A null value adds
// nothing, so two null pointers return the path as it was.
std::string CombinationPath(const PathStem& path, const std::string* first,
                            const std::string* second) {
    std::string out = path.stem;
    for (const std::string* value : {first, second}) {
        if (value != nullptr) {
            out += "_" + *value;
        }
    }
    return out + path.extension;
}

// A null folder means an interactive run, with the dialog and overwrite questions; a given folder
// means an unattended one. Returns 0 when the dialog is not confirmed or an unattended file could
// not be created, else 1, so an interactive run with a failed file still answers 1.
int32_t CResultsView::ExportCsvFiles(const char* folder, std::vector<std::string>* written) {
    // Writing the set switches tabs, so the shown one is noted here and activated again at the
    // end.
    const int32_t shownTab = tabs_.active();
    testName_ = document_.GetTestName(testIndex_);
    ibenchkit::SnapInVariantInfoArray variants = ReadVariants();
    const bool byFrameSize = arrangement_ == 1;
    const bool iterate = IteratesFirstVariable(testType_, byFrameSize, document_.PerFrameSize());
    const std::string dir =
        folder != nullptr ? std::string(folder) : ProfileFolder(document_.ProfilePath());
    CsvSetPaths paths = DefaultCsvSetPaths(dir, testName_, testType_, byFrameSize);
    if (folder == nullptr) {
        CCSVExportDlg dialog;
        dialog.paths = paths;
        // A missing dialog service is treated like Cancel. Nothing has been written and no tab
        // switched yet, so there is nothing to undo.
        if (services_.dialogs == nullptr || services_.dialogs->runModal(dialog) != tbxui::IDOK) {
            return 0;
        }
        paths = dialog.paths;
    }
    SetFileWriter files(folder == nullptr, written);
    CsvReportSet(*this, paths, files).Write(variants, iterate);
    tabs_.activate(shownTab);
    // An unattended set that could not create a file answers failure: its caller packs nothing
    // incomplete.
    return folder != nullptr && files.Failed() ? 0 : 1;
}

// Raises allDetails_ while the set is written. With a false argument the flag is left as it is,
// neither raised nor cleared.
void CResultsView::ExportTestFiles(bool allDetails) {
    if (allDetails) {
        allDetails_ = true;
    }
    // A ComError ends the set and is shown as a message. Catching it here also lets the code below
    // lower the flag again.
    try {
        ExportCsvFiles();
    } catch (const tbx::com::ComError& e) {
        tbxui::prompts().messageBox(e.what());
    }
    if (allDetails) {
        allDetails_ = false;
    }
}

} // namespace host
