// "Export test results to ..." in the UI gallery, as a throughput test opens it: the chart,
// summary and table rows filled, the pie, rate, port-detail and bandwidth rows greyed.
#include "host/views/csv_export_dialog.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"

#include <memory>

namespace host::qt {

namespace {

tbxui::qt::GallerySample csvExportSample() {
    auto dialog = std::make_shared<CCSVExportDlg>();
    const std::string folder = "/home/tester/profiles/";
    dialog->paths[kCsvChart] = folder + "Throughput_Chart.jpg";
    dialog->paths[kCsvSummary] = folder + "Throughput_Summary.csv";
    dialog->paths[kCsvDetail] = folder + "Throughput_Detail.csv";
    dialog->paths[kCsvStrayFrames] = folder + "Throughput_StrayFrames.csv";
    dialog->paths[kCsvPortErrors] = folder + "Throughput_PortErrors.csv";
    dialog->paths[kCsvPacketRate] = folder + "Throughput_PacketRate.csv";
    dialog->begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*dialog);
    s.controls = &dialog->controls();
    s.keep = std::move(dialog);
    return s;
}

const tbxui::qt::GalleryRegistration kCsvExport("Export test results to ...",
                                                "files of a throughput test", csvExportSample);

} // namespace

} // namespace host::qt
