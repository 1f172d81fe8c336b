// CCSVExportDlg: "Export test results to ...", the names of every file of a test's CSV set, one
// row per kind of file with a save-file picker, and a button that moves them all into one folder.
// The dialog checks nothing: its caller writes what the fields hold.
#pragma once

#include "ui/core/dialog.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// The files of a test's CSV set, as the dialog's fields number them.
enum CsvSetFile : int32_t {
    kCsvChart = 0,
    kCsvSummary = 1,
    kCsvDetail = 2,
    kCsvStrayFrames = 3,
    kCsvPortErrors = 4,
    kCsvPacketRate = 5,
    kCsvBandwidth = 6,
    kCsvPieChart = 7,
    kCsvRatePolicy = 8,
    kCsvPortDetail = 9,
};
inline constexpr std::size_t kCsvSetFiles = 10;
using CsvSetPaths = std::array<std::string, kCsvSetFiles>;

enum CsvExportControl : tbxui::ControlId {
    IDC_CSV_CHART = 1010,
    IDC_CSV_CHART_BROWSE = 1011,
    IDC_CSV_SUMMARY = 1012,
    IDC_CSV_SUMMARY_BROWSE = 1013,
    IDC_CSV_STRAY = 1014,
    IDC_CSV_DETAIL = 1015,
    IDC_CSV_DETAIL_BROWSE = 1016,
    IDC_CSV_STRAY_BROWSE = 1017,
    IDC_CSV_CHANGE_ALL_PATHS = 1018,
    IDC_CSV_PORT_ERRORS = 1019,
    IDC_CSV_PORT_ERRORS_BROWSE = 1020,
    IDC_CSV_PACKET_RATE = 1021,
    IDC_CSV_PACKET_RATE_BROWSE = 1022,
    IDC_CSV_BANDWIDTH = 1023,
    IDC_CSV_BANDWIDTH_BROWSE = 1024,
    IDC_CSV_PORT_DETAIL = 1025,
    IDC_CSV_PORT_DETAIL_BROWSE = 1026,
    IDC_CSV_RATE_POLICY = 1027,
    IDC_CSV_RATE_POLICY_BROWSE = 1028,
    IDC_CSV_PIE_CHART = 1031,
    IDC_CSV_PIE_CHART_BROWSE = 1032,
    IDC_CSV_PORT_ERRORS_LABEL = 1036,
    IDC_CSV_PACKET_RATE_LABEL = 1037,
    IDC_CSV_BANDWIDTH_LABEL = 1038,
    IDC_CSV_PORT_DETAIL_LABEL = 1041,
    IDC_CSV_CHART_LABEL = 1042,
    IDC_CSV_SUMMARY_LABEL = 1043,
    IDC_CSV_PIE_CHART_LABEL = 1044,
    IDC_CSV_RATE_POLICY_LABEL = 1045,
    // The two labels the dialog never changes.
    IDC_CSV_DETAIL_LABEL = 1201,
    IDC_CSV_STRAY_LABEL = 1202,
};

// What a field's picker offers: pictures or CSV tables.
enum class CsvPicker : uint8_t { Picture, Csv };

class CCSVExportDlg final : public tbxui::Dialog {
public:
    CCSVExportDlg();

    // Set before the dialog runs, read back after OK.
    CsvSetPaths paths;

    // The save-file dialog for a field: the chosen path, or the path unchanged on Cancel.
    static std::string PickExportFile(const std::string& path, CsvPicker kind);
    // Every path moves into the folder of the field that last had the focus (the chart's when
    // none had it), keeping its own file name; an empty path becomes that folder.
    void OnChangeAllPaths();
    int32_t FocusedField() const { return focused_; }

protected:
    void onInit() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void OnBrowse(std::size_t row);
    // Shows the paths in the edits; the edits' change notices meanwhile leave the paths alone.
    void ShowPaths();

    int32_t focused_ = kCsvChart;
    bool showing_ = false;
};

} // namespace host
