// The ATM dialogs: the VC wizard that adds many VCs to a port, the idle cell header of a port,
// and the LLC/SNAP bridged header of one VC.
#pragma once

#include "controls/edit_controls.h"
#include "ports/atm_grid.h"
#include "ui/core/dialog.h"

#include <array>
#include <cstdint>
#include <string>

namespace wickmere {

class CATMPort;
class Setup;
struct AtmVcRecord;

inline constexpr tbxui::ControlId IDC_VCW_PVC = 1200;
inline constexpr tbxui::ControlId IDC_VCW_SVC = 1201;
inline constexpr tbxui::ControlId IDC_VCW_AAL = 1202;
inline constexpr tbxui::ControlId IDC_VCW_BURST = 1203;
inline constexpr tbxui::ControlId IDC_VCW_CDVT = 1204;
inline constexpr tbxui::ControlId IDC_VCW_GFC = 1205;
inline constexpr tbxui::ControlId IDC_VCW_ENCAPSULATION = 1206;
inline constexpr tbxui::ControlId IDC_VCW_PTI = 1207;
inline constexpr tbxui::ControlId IDC_VCW_RATE_CLASS = 1208;
inline constexpr tbxui::ControlId IDC_VCW_VCS_PER_VP = 1209;
inline constexpr tbxui::ControlId IDC_VCW_VPS = 1210;
inline constexpr tbxui::ControlId IDC_IDLE_VPI = 1220;
inline constexpr tbxui::ControlId IDC_IDLE_VCI = 1221;
inline constexpr tbxui::ControlId IDC_IDLE_GFC = 1222;
inline constexpr tbxui::ControlId IDC_IDLE_CLP = 1223;
inline constexpr tbxui::ControlId IDC_IDLE_PTI = 1224;
inline constexpr tbxui::ControlId IDC_IDLE_PAYLOAD = 1225;
inline constexpr tbxui::ControlId IDC_IDLE_APPLY_ALL = 1226;
inline constexpr tbxui::ControlId IDC_BRIDGED_DSAP = 1240;
inline constexpr tbxui::ControlId IDC_BRIDGED_SSAP = 1241;
inline constexpr tbxui::ControlId IDC_BRIDGED_CONTROL = 1242;
inline constexpr tbxui::ControlId IDC_BRIDGED_OUI = 1243;
inline constexpr tbxui::ControlId IDC_BRIDGED_PID = 1244;
inline constexpr tbxui::ControlId IDC_BRIDGED_PAD = 1245;
inline constexpr tbxui::ControlId IDC_BRIDGED_RESET = 1246;

class ATMVCWizard : public tbxui::Dialog {
public:
    static constexpr uint32_t kMaxBurstCount = 4294967295u;
    static constexpr uint32_t kMaxCdvt = 65535;
    static constexpr int32_t kMaxVcsPerVp = 8190;
    static constexpr int32_t kMaxVps = 256;

    ATMVCWizard();
    // The values after OK.
    AtmVcWizardValues Values() const;

protected:
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void OnBurstChanged();
    void OnCdvtChanged();

    int32_t m_vcType = 0;
    int32_t m_aalIndex = 1;
    uint32_t m_burstCount = 1;
    uint32_t m_cdvt = 0;
    int32_t m_gfc = 0;
    int32_t m_encapsulationIndex = 0;
    int32_t m_ptiIndex = 0;
    int32_t m_rateClassIndex = 1;
    int32_t m_vcsPerVp = 1;
    int32_t m_vps = 1;
};

// The VC wizard command of the grid: runs the wizard and, on OK, generates the VCs after the
// context row's port block.
void RunVcWizard(ATMGrid& grid, tbxui::IDialogRunner& runner);

class ATMIdleCellDlg : public tbxui::Dialog {
public:
    ATMIdleCellDlg(Setup& setup, int32_t portIndex);
    // Whether OK or Apply to all stored the fields into the port's record.
    bool Stored() const { return stored_; }

protected:
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    bool Store();
    void ApplyToAll();

    Setup& setup_;
    CATMPort* port_ = nullptr;
    int32_t portIndex_;
    int32_t m_vpi = 0;
    int32_t m_vci = 0;
    int32_t m_gfc = 0;
    int32_t m_clp = 1;
    int32_t m_ptiIndex = 0;
    int32_t m_payload = 0x6A;
    bool stored_ = false;
};

class CAtmBridgedMode : public tbxui::Dialog {
public:
    // The header the standard bridged encapsulation sends: a length of 0 stands for it.
    static constexpr std::array<uint8_t, 12> kStandardHeader = {0xAA, 0xAA, 0x03, 0x00, 0x80, 0xC2,
                                                                0x00, 0x07, 0x00, 0x00, 0x00, 0x00};
    static constexpr uint8_t kCustomLength = 10;

    explicit CAtmBridgedMode(AtmVcRecord& vc);
    std::array<std::string, 6> texts;

protected:
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void Reset();

    AtmVcRecord& vc_;
    std::array<CAdvHexEdit, 6> edits_;
};

} // namespace wickmere
