// The "Flow Rate Calculator" window: port speed, load, gap and the counted frame portions, the
// utilisation table, and the ".cal" settings files. A modeless window that hides instead of
// closing; the component's object shows it.
#pragma once

#include "ratecalc/rate_formulas.h"
#include "ratecalc/utilization_grid.h"
#include "ui/core/dialog.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tbx::help {
class HelpService;
}

namespace ratecalc {

enum CalcId : tbxui::ControlId {
    IDC_EXIT = 2,
    IDC_CLEARALL = 3,
    IDC_GRID = 1000, // the utilisation table
    IDC_CALCULATE = 1001,
    IDC_PORTSPEED = 1002,
    IDC_PORTLOAD = 1003,
    IDC_IFG = 1004,
    IDC_IFG_SPIN = 1006,
    IDC_PREAMBLE = 1007,
    IDC_L2HEADER = 1008,
    IDC_PAYLOAD = 1009,
    IDC_CRC = 1010,
    IDC_IFGPORTION = 1011,
    IDC_RATEUNIT = 1012,
    IDC_RESIZE = 1021,
    IDC_TABLESIZE = 1022,
    IDC_TABLESIZE_SPIN = 1023,
    IDC_TOTAL = 1025,
    IDC_LLCHEADER = 1030,
    IDC_USERDATA = 1031,
    IDC_PADDING = 1032,
    IDC_AAL5TRAILER = 1033,
    IDC_ENCAPSULATION = 1034,
    IDC_ENCAP_LABEL = 1035,
    IDC_NOTE = 1037,
    IDC_SAVE = 1038,
    IDC_LOAD = 1039,
    IDC_SONET = 1043,
};

inline constexpr std::array<const char*, 6> kPortSpeeds{"10 Mb", "100 Mb", "1 Gb",
                                                        "10 Gb", "OC3C",   "OC12C"};
inline constexpr std::array<const char*, 2> kRateUnits{"Kbps", "Mbps"};
inline constexpr size_t kPortSpeedMax = 14;
inline constexpr size_t kTotalMax = 256;
inline constexpr const char* kCalFilter = "ratecalc Files (*.cal)||";
// How much narrower each of the table's first five columns is for ATM, in pixels.
inline constexpr int32_t kAtmNarrower = 16;
// The window's size in dialog units.
inline constexpr tbxui::DialogUnits kCalculatorSize{320, 332};

class CalculatorWindow : public tbxui::Dialog {
public:
    explicit CalculatorWindow(tbxui::IClipboard& clipboard);

    UtilizationGrid& grid() { return grid_; }
    bool visible() const { return visible_; }
    bool active() const { return active_; }
    // Shows the window, on top and active.
    void activate();
    void hide();
    // Told when the window hides (Exit, Escape, its close box), so that its view goes too.
    void setHideListener(std::function<void()> listener) { hideListener_ = std::move(listener); }

    void calculate();
    // The port speed in bits per second from the window's current fields.
    double portSpeed() const;
    int32_t overheadBits() const;
    Medium medium() const { return medium_; }
    const std::string& totalText() const { return totalText_; }
    const EthernetPortions& ethernetPortions() const { return eth_; }
    const AtmPortions& atmPortions() const { return atm_; }

    // ".cal" files; failures show their message and answer false.
    bool saveFile(const std::string& path);
    bool loadFile(const std::string& path);
    // The Save and Load buttons: ask for the path, then save or load.
    void save();
    void load();

    // Copy, Cut, Paste, Undo and Redo (Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z, Ctrl+Y) go on to the table.
    void editCommand(tbxui::CommandId id) { grid_.runCommand(id); }

    // "rillwy.chm" in the folder of the module that holds the calculator.
    static std::string helpFile();
    // A help request: the context's topic, or the file's default topic.
    void showHelp(tbx::help::HelpService& help, std::optional<uint32_t> context) const;

    // The table's total message.
    void showTotal(int64_t totalTimesMillion);

protected:
    void onInit() override;
    void doExchange(tbxui::DataExchange& dx) override;
    void onCancel() override { hide(); }

private:
    void addControls();
    void describeLayout();
    void wire();
    void switchMedium();
    void encapsulationChanged();
    void togglePortion(tbxui::ControlId id);
    void refreshPortionMarks();
    void resizeTable();
    void clearAll();
    void readLine(const std::string& line);
    int32_t encapsulation() const;

    UtilizationGrid grid_;
    bool visible_ = false;
    std::function<void()> hideListener_;
    bool active_ = false;
    std::string portSpeedText_ = "1 Gb";
    uint32_t ifgBits_ = 96;
    double portLoad_ = 100.0;
    uint32_t tableSize_ = 16;
    std::string totalText_ = "0%";
    int32_t sonet_ = 0;
    Medium medium_ = Medium::Ethernet;
    EthernetPortions eth_;
    EthernetPortions ethUsed_;
    AtmPortions atm_;
    AtmPortions atmUsed_;
};

} // namespace ratecalc
