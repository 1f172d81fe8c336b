// The all-cards grid on a port list and PortTable of the test's own: open, read cells, close.
#pragma once

#include "bench_fixture.h"

#include "benchgui/lansetup/frm_all_cd.h"

#include <cstring>
#include <memory>

namespace benchgui::testing {

inline constexpr int32_t kReserved = 1;
inline constexpr int32_t kYesAnswer = 6;
inline constexpr int32_t kNoAnswer = 7;
inline constexpr int32_t kCancelAnswer = 2;

class AllCdFixture : public BenchFixture {
protected:
    AllCdFixture() { data.Connected = kTrue; }

    // Adds a reserved port at the next position; its record is returned for set-up.
    PortStructure& add(int32_t cardType, const std::string& model, int32_t reserved = kReserved) {
        const size_t n = ports.size();
        ports.push_back({0, uint8_t(n / 4), uint8_t(n % 4), cardType, reserved, model, 0});
        return data.PortTable[ports.size() - 1];
    }
    FrmAllCd& open() {
        AllCdHost host;
        host.ports = [this] { return ports; };
        host.popups = &popups;
        host.clipboard = &clipboard;
        host.makeDialog = makeDialog;
        host.showModal = [this](tbxui::Form& f) { runner.showModal(f); };
        grid = std::make_unique<FrmAllCd>(data.ports(), data.connection(), data.config(),
                                          data.prompt(), host);
        grid->load();
        return *grid;
    }
    std::string cell(int32_t r, int32_t c) const { return grid->book().textAt(r, c); }
    void select(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
        grid->book().setSelection(r1, c1, r2, c2);
    }
    // Types a text into a cell as the user would; false when the entry was refused.
    bool type(int32_t r, int32_t c, const std::string& text) {
        grid->book().setActiveCell(r, c);
        return grid->book().userEndEdit(r, c, text);
    }
    bool close() { return grid->unload(tbxui::UnloadMode::CloseBox); }
    static std::vector<uint8_t> bytes(const uint8_t* p, size_t n) { return {p, p + n}; }

    PortInfoList ports;
    tbxui::ScriptedFormMenuPopup popups;
    tbxui::MemoryClipboard clipboard;
    tbxui::MemoryFormRunner runner;
    std::function<std::unique_ptr<tbxui::Form>(PortDialog)> makeDialog;
    std::unique_ptr<FrmAllCd> grid;
};

} // namespace benchgui::testing
