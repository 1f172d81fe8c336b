// "Port Configuration": the ATM configuration of one port on the working copy AtmConfigWork: the
// physical line as the card's family offers it, the idle-cell header, the SSCOP, UNI and ILMI
// signalling set-up and the classical-IP ARP client. Five pages under a tab strip that code
// shows and switches; "OK" checks the SSCOP counts and stores every page back.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"

#include "ui/core/form.h"

#include <array>
#include <functional>

namespace benchgui {

enum AdvFrmIds : tbxui::ControlId {
    IDC_ADV_SSTAB1 = 1,
    IDC_ADV_PAGES,
    IDC_ADV_COMMAND1, // OK
    IDC_ADV_COMMAND2, // Cancel
};

inline constexpr int32_t kAdvPageCount = 5;
enum AdvPage : int32_t { kPageLineParams, kPageSscop, kPageUni, kPageIlmi, kPageAtmArp };
inline constexpr tbxui::ControlId kAdvPageIdStep = 100; // page k's ids: (k + 1) * 100 on
inline constexpr int32_t kIdleCellBytes = 4;
inline constexpr int32_t kSscopBoxes = 10;
inline constexpr int32_t kSscopCounts = 5;
inline constexpr int32_t kUniTimers = 11;
inline constexpr int32_t kEsiBoxes = 12; // six of the dynamic frame, six of the static one
inline constexpr int32_t kEsiBytes = 6;

enum AdvPageIds : tbxui::ControlId {
    // Page 0 "Line Params".
    IDC_ADV_COMBOFRAMING = 100,
    IDC_ADV_COMBOLOOPBACK,
    IDC_ADV_COMBOBUILDOUT,
    IDC_ADV_COMBOLINEFRAMING,
    IDC_ADV_COMBOCLOCK,
    IDC_ADV_COMBOERROREDCELL,
    IDC_ADV_COMBOLINEENCODING,
    IDC_ADV_CHECKCELLSCRAMBLING,
    IDC_ADV_CHECKHECCOSET,
    IDC_ADV_LABELIDLECELL,
    IDC_ADV_TEXTIDLECELL, // byte i: IDC_ADV_TEXTIDLECELL + i
    // Page 1 "SSCOP".
    IDC_ADV_TEXT1 = 200, // box i: IDC_ADV_TEXT1 + i
    IDC_ADV_LABELSSCOPMS = IDC_ADV_TEXT1 + kSscopBoxes,
    IDC_ADV_COMMAND4,
    // Page 2 "UNI".
    IDC_ADV_COMBOVERSION = 300,
    IDC_ADV_TEXT2, // box i: IDC_ADV_TEXT2 + i
    IDC_ADV_LABELUNIMS = IDC_ADV_TEXT2 + kUniTimers,
    IDC_ADV_COMMANDDEFUNI,
    // Page 3 "ILMI".
    IDC_ADV_COMBOILMIMETHOD = 400,
    IDC_ADV_TEXT3,
    IDC_ADV_TEXT4,
    IDC_ADV_LABELESI,
    IDC_ADV_TEXTESI, // box i: IDC_ADV_TEXTESI + i
    IDC_ADV_LABELILMIMS = IDC_ADV_TEXTESI + kEsiBoxes,
    IDC_ADV_LABELSTATIC,
    IDC_ADV_TEXTPREFIX,
    IDC_ADV_TEXTSEL,
    IDC_ADV_COMMAND3,
    IDC_ADV_LABELSTATICESI,
    IDC_ADV_LABELSEL,
    // Page 4 "ATM ARP".
    IDC_ADV_TEXTADDRESS = 500,
    IDC_ADV_TEXTARPGAP,
    IDC_ADV_TEXTCALLGAP,
    IDC_ADV_TEXTARPRETRIES,
};

inline constexpr char kAdvCaption[] = "Port Configuration";
inline constexpr char kMinimumValueIsTen[] = "Minimum value is 10";

// UNI version codes.
inline constexpr uint32_t kUni30User = 0x30;
inline constexpr uint32_t kUni31User = 0x31;

class AdvFrm : public tbxui::Form {
public:
    struct Family; // the line lists of a card family
    AdvFrm(PortSetup& portSetup, ConfigFile& config, const MessagePrompt& prompt,
           std::function<PortInfoList()> ports);

    tbxui::ControlSet& set(tbxui::ControlId id);
    tbxui::ControlSet& page(int32_t index) { return pages_.at(size_t(index)); }
    static int32_t pageOf(tbxui::ControlId id);

    // The working copy as a record (AtmConfigWork holds its bytes).
    SCConfigureDUT record() const;

    bool ValidateSscop();
    void SaveAtmConfig();
    void Command1(); // OK
    void Command2(); // Cancel

protected:
    void onLoad() override;

private:
    void declareLinePage();
    void declareSscopPage();
    void declareUniPage();
    void declareIlmiPage();
    void declareArpPage();
    void installLineHandlers();
    void installSignallingHandlers();

    void FillLineLists();
    void LoadAtmConfig(const SCConfigureDUT& r);
    void loadLine(const SCConfigureDUT& r);
    void loadSignalling(const SCConfigureDUT& r);
    void loadArp(const SCConfigureDUT& r);
    void storeLine(SCConfigureDUT& r);
    void storeSignalling(SCConfigureDUT& r);
    void storeArp(SCConfigureDUT& r);
    void putRecord(const SCConfigureDUT& r);

    void IlmiMethodChosen();
    void SscopDefaults();
    void UniDefaults();
    void IlmiDefaults();
    void TimerLostFocus(tbxui::ControlId box);
    void AdvanceAfterTwo(tbxui::ControlId box, tbxui::ControlId next);

    void select(tbxui::ControlId id, int32_t index);
    int32_t selected(tbxui::ControlId id) { return set(id).selection(id); }
    const std::string& text(tbxui::ControlId id) { return set(id).text(id); }
    void setText(tbxui::ControlId id, std::string_view t) { set(id).setText(id, t); }

    PortSetup& portSetup_;
    ConfigFile& config_;
    const MessagePrompt& prompt_;
    std::function<PortInfoList()> ports_;
    const Family* family_ = nullptr;
    std::array<tbxui::ControlSet, kAdvPageCount> pages_{
        tbxui::ControlSet(tbxui::Regime::Forms), tbxui::ControlSet(tbxui::Regime::Forms),
        tbxui::ControlSet(tbxui::Regime::Forms), tbxui::ControlSet(tbxui::Regime::Forms),
        tbxui::ControlSet(tbxui::Regime::Forms)};
};

} // namespace benchgui
