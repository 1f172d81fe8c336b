/*
 * Builds and runs the form that lets the user edit a set of export paths, one table row per file
 * kind. The constructor turns the row table into labels, edits, browse buttons and their handlers,
 * so a row is added or moved in the table alone. The public paths array is the single store:
 * typing, browsing and moving folders change it, and ShowPaths copies it back to the edits. The
 * caller fills it before the dialog runs, because onInit shows it and decides from it which rows
 * are greyed.
 */
#include "host/views/csv_export_dialog.h"

#include "ui/core/prompt.h"
#include "ui/core/window_layout.h"

#include <filesystem>

namespace host {

namespace {

using namespace tbxui;

constexpr DialogUnits kCsvExportSize{239, 206};

// Ties one line of the form to its slot in paths. The table order sets the position on screen and
// field sets the slot, so the two orders may differ: Pie Chart is the third row but slot 7.
struct CsvExportRow {
    const char* label;
    ControlId labelId;
    ControlId edit;
    ControlId browse;
    CsvSetFile field;
    CsvPicker picker;
    // A row whose path is empty is greyed; the four tables of every test never are.
    bool greyedWhenEmpty;
};

// The rows, top to bottom.
constexpr CsvExportRow kRows[] = {
    {"Chart", IDC_CSV_CHART_LABEL, IDC_CSV_CHART, IDC_CSV_CHART_BROWSE, kCsvChart,
     CsvPicker::Picture, true},
    {"Summary", IDC_CSV_SUMMARY_LABEL, IDC_CSV_SUMMARY, IDC_CSV_SUMMARY_BROWSE, kCsvSummary,
     CsvPicker::Csv, true},
    {"Pie Chart", IDC_CSV_PIE_CHART_LABEL, IDC_CSV_PIE_CHART, IDC_CSV_PIE_CHART_BROWSE,
     kCsvPieChart, CsvPicker::Picture, true},
    {"Rate Policy", IDC_CSV_RATE_POLICY_LABEL, IDC_CSV_RATE_POLICY, IDC_CSV_RATE_POLICY_BROWSE,
     kCsvRatePolicy, CsvPicker::Picture, true},
    {"Port Detail", IDC_CSV_PORT_DETAIL_LABEL, IDC_CSV_PORT_DETAIL, IDC_CSV_PORT_DETAIL_BROWSE,
     kCsvPortDetail, CsvPicker::Csv, true},
    {"Detail", IDC_CSV_DETAIL_LABEL, IDC_CSV_DETAIL, IDC_CSV_DETAIL_BROWSE, kCsvDetail,
     CsvPicker::Csv, false},
    {"Stray frames", IDC_CSV_STRAY_LABEL, IDC_CSV_STRAY, IDC_CSV_STRAY_BROWSE, kCsvStrayFrames,
     CsvPicker::Csv, false},
    {"Port errors", IDC_CSV_PORT_ERRORS_LABEL, IDC_CSV_PORT_ERRORS, IDC_CSV_PORT_ERRORS_BROWSE,
     kCsvPortErrors, CsvPicker::Csv, false},
    {"Packet rate", IDC_CSV_PACKET_RATE_LABEL, IDC_CSV_PACKET_RATE, IDC_CSV_PACKET_RATE_BROWSE,
     kCsvPacketRate, CsvPicker::Csv, false},
    {"Bandwidth", IDC_CSV_BANDWIDTH_LABEL, IDC_CSV_BANDWIDTH, IDC_CSV_BANDWIDTH_BROWSE,
     kCsvBandwidth, CsvPicker::Picture, true},
};

// The folder of a path with its closing separator; empty for a bare file name.
std::string FolderOf(const std::string& path) {
    // parent_path drops the closing separator, so "/r/T.csv" gives "/r" and the slash is put back.
    // The root "/" already ends in one and is not doubled.
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

} // namespace

CCSVExportDlg::CCSVExportDlg() {
    setTitle("Export test results to ...");
    ControlSet& c = controls();
    std::vector<LayoutNode> cells;
    int32_t line = 0;
    for (std::size_t n = 0; n < std::size(kRows); ++n) {
        const CsvExportRow& row = kRows[n];
        c.add(row.labelId, ControlKind::Static, row.label);
        c.add(row.edit, ControlKind::Edit);
        c.add(row.browse, ControlKind::Button, "...");
        // Remembers the slot, not the row number, since OnChangeAllPaths indexes paths with it.
        // Moving on to a button leaves the last edit remembered.
        c.on(row.edit, Notify::SetFocus,
             [this, field = row.field](const ControlEvent&) { focused_ = field; });
        // Typed text goes into paths at once, so a later ShowPaths cannot bring back an older
        // value.
        c.on(row.edit, Notify::Change, [this](const ControlEvent&) {
            if (!showing_) {
                exchange(true);
            }
        });
        // The row number is captured by value because n moves on before a click can come.
        c.on(row.browse, Notify::Click, [this, n](const ControlEvent&) { OnBrowse(n); });
        cells.push_back(fieldOfStatic(row.labelId, row.edit).at(line, 0));
        cells.push_back(control(row.browse).at(line, 2));
        ++line;
    }
    c.add(IDOK, ControlKind::Button, "OK");
    c.add(IDC_CSV_CHANGE_ALL_PATHS, ControlKind::Button, "Change All Paths");
    c.add(IDCANCEL, ControlKind::Button, "Cancel");
    c.on(IDC_CSV_CHANGE_ALL_PATHS, Notify::Click,
         [this](const ControlEvent&) { OnChangeAllPaths(); });
    c.setLayout(WindowLayout{column({grid(std::move(cells)), stretch(),
                                     buttonRow({IDOK, IDC_CSV_CHANGE_ALL_PATHS, IDCANCEL})}),
                             kCsvExportSize});
}

// Greying is decided once, from the paths the caller set. Clearing a field later does not grey its
// row, and filling an empty path through OnChangeAllPaths does not enable one.
void CCSVExportDlg::onInit() {
    ShowPaths();
    ControlSet& c = controls();
    for (const CsvExportRow& row : kRows) {
        const bool enabled = !row.greyedWhenEmpty || !paths[row.field].empty();
        for (const ControlId id : {row.labelId, row.edit, row.browse}) {
            c.setEnabled(id, enabled);
        }
    }
}

void CCSVExportDlg::doExchange(DataExchange& dx) {
    for (const CsvExportRow& row : kRows) {
        dx.text(row.edit, paths[row.field]);
    }
}

// Filling one edit can raise its change notice while later edits still hold old text. Reading the
// form back at that moment would overwrite paths with that old text, so the flag blocks it.
void CCSVExportDlg::ShowPaths() {
    showing_ = true;
    exchange(false);
    showing_ = false;
}

std::string CCSVExportDlg::PickExportFile(const std::string& path, CsvPicker kind) {
    FileRequest request;
    request.defaultName = path;
    request.flags = kOverwritePrompt;
    if (kind == CsvPicker::Picture) {
        request.defaultExt = "jpg";
        request.filter = "JPG files(*.jpg)|*.jpg|All files(*.*)|*.*||";
    } else {
        request.defaultExt = "csv";
        request.filter = "CSV files(*.csv)|*.csv|All files(*.*)|*.*||";
    }
    // No answer means the user cancelled, and returning the old path lets OnBrowse assign the
    // result without a test.
    const std::optional<FileAnswer> answer = prompts().saveFile(request);
    return answer ? answer->path : path;
}

void CCSVExportDlg::OnBrowse(std::size_t row) {
    std::string& path = paths[kRows[row].field];
    path = PickExportFile(path, kRows[row].picker);
    ShowPaths();
}

// With the focus last in "/a/T_Chart.jpg", "/b/T_Detail.csv" becomes "/a/T_Detail.csv". If the
// focused field holds a bare file name, the folder is empty and the other paths lose theirs too.
void CCSVExportDlg::OnChangeAllPaths() {
    exchange(true);
    // Taken as a copy before the loop, which rewrites the focused path as well.
    const std::string folder = FolderOf(paths[focused_]);
    for (std::string& path : paths) {
        std::string moved = folder;
        moved += std::filesystem::path(path).filename().string();
        path = std::move(moved);
    }
    ShowPaths();
}

} // namespace host
