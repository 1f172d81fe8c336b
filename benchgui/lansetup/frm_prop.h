// "Token Ring Properties": the ring attachment, frame type, monitor polls, early token release
// and source routing of one port on the working copy TokenRingWork; the routing field is edited
// as hexadecimal designators with its length, broadcast, return path, direction and largest
// frame bits. OK accepts and stores the system offset straight into the port's record.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"

#include "ui/core/form.h"

#include <functional>

namespace benchgui {

enum FrmPropIds : tbxui::ControlId {
    IDC_PROP_CHECKSENDMONITORPOLLS = 1,
    IDC_PROP_CHECKEARLYTOKENRELEASE,
    IDC_PROP_CHECKUSESRA,
    IDC_PROP_OPTIONPORT,
    IDC_PROP_OPTIONSTATION,
    IDC_PROP_OPTIONLLC,
    IDC_PROP_OPTIONSNAP,
    IDC_PROP_LABELSRA,
    IDC_PROP_TEXTSRA,
    IDC_PROP_LABELSRALEN,
    IDC_PROP_TEXTSRALEN,
    IDC_PROP_SPINBUTTONSRA,
    IDC_PROP_LABELLARGEST,
    IDC_PROP_COMBOLARGEST,
    IDC_PROP_OPTIONBROADCAST,
    IDC_PROP_OPTIONNONBROADCAST,
    IDC_PROP_LABELSYSTEMOFFSET,
    IDC_PROP_TEXTSYSTEMOFFSET,
    IDC_PROP_LABELBYTE,
    IDC_PROP_OPTIONALLROUTESRETURN,
    IDC_PROP_OPTIONSINGLEPATHRETURN,
    IDC_PROP_OPTIONOUTGOINGSRA,
    IDC_PROP_OPTIONRETURNSRA,
    IDC_PROP_COMMANDOK,
    IDC_PROP_COMMANDCANCEL,
};

inline constexpr char kPropCaption[] = "Token Ring Properties";
inline constexpr char kSraTooShort[] = "The SRA length must be 2 or greater!";
inline constexpr char kSraOdd[] = "The SRA length must be an even number of bytes!";

class FrmProp : public tbxui::Form {
public:
    FrmProp(PortSetup& portSetup, ConfigFile& config, const MessagePrompt& prompt,
            std::function<PortInfoList()> ports);

    void CommandOK();
    void CommandCancel() { unload(tbxui::UnloadMode::Code); }

protected:
    void onLoad() override;

private:
    uint8_t* sra() { return portSetup_.WorkTokenRing.cSRA; }
    int32_t evenLength() { return sra()[0] & kEvenLengthBits; }

    void ShowSRAText(int32_t n);
    void ReadSRAText(int32_t n);
    bool ShowRoutingControl();
    void ShowLargestFrameAndDirection();
    void EnableSourceRouting(bool on);

    void SRALostFocus();
    void LengthChanged(bool leaving);
    void Spin(int32_t step);
    // A rule of the option buttons and the list: the designators read, one byte's bits set.
    void setBits(size_t byte, uint8_t mask, uint8_t bits);

    static constexpr uint8_t kEvenLengthBits = 0x1E;

    PortSetup& portSetup_;
    ConfigFile& config_;
    const MessagePrompt& prompt_;
    std::function<PortInfoList()> ports_;
    bool inLengthRule_ = false;
};

} // namespace benchgui
