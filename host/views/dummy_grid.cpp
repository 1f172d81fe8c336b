#include "host/views/dummy_grid.h"

#include "ui/core/window_layout.h"

namespace host {

namespace {

using namespace tbxui;

constexpr DialogUnits kDummyGridSize{186, 95};

} // namespace

CDummyGrid::CDummyGrid() {
    setTitle("DummyGrid");
    ControlSet& c = controls();
    c.add(IDOK, ControlKind::Button, "OK");
    c.add(IDCANCEL, ControlKind::Button, "Cancel");
    c.setLayout(WindowLayout{
        column({slot(IDC_DUMMY_GRID).stretched(1), buttonRow({IDOK, IDCANCEL})}), kDummyGridSize});
}

void CDummyGrid::onInit() {
    Dialog::onInit();
    grid_.setRowCount(0);
    grid_.setColCount(0);
}

bool CDummyGrid::LoadGridArchive(const std::string& /*path*/) {
    // The kit's archive of cell data ("Verbatim.bin" of profiles made before the result
    // database) is not read: nothing is loaded from any such file.
    return false;
}

bool CDummyGrid::LoadTextFile(const std::string& path) { return grid_.pasteTextFile(path); }

} // namespace host
