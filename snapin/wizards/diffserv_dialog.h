// CDiffServDlg, "Diffserv Class" (dialog 1096): the group wizard's IPv4 Diffserv picker. The
// user lists code points, chosen as a per-hop behaviour and class or typed in hexadecimal or
// binary; in waterfall mode the dialog keeps exactly one code point per transmitter. Values
// are ToS-byte values, the 6-bit code point shifted left by 2 (Expedited Forwarding, code
// point 46, is 184, listed "b8").
#pragma once

#include "controls/edit_controls.h"
#include "sheet/group_wizard_host.h"
#include "sheet/page_context.h"
#include "ui/core/dialog.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wickmere {

inline constexpr tbxui::ControlId IDC_DS_BEHAVIOUR = 1382;
inline constexpr tbxui::ControlId IDC_DS_CLASS = 415;
inline constexpr tbxui::ControlId IDC_DS_HEX = 1384;
inline constexpr tbxui::ControlId IDC_DS_BINARY = 1383;
inline constexpr tbxui::ControlId IDC_DS_ADD = 391;
inline constexpr tbxui::ControlId IDC_DS_DELETE = 551;
inline constexpr tbxui::ControlId IDC_DS_DELETE_ALL = 1381;
inline constexpr tbxui::ControlId IDC_DS_LIST = 479;
inline constexpr tbxui::ControlId IDC_DS_RATE_ENABLE = 1123;
inline constexpr tbxui::ControlId IDC_DS_RATE = 390;
inline constexpr tbxui::ControlId IDC_DS_TRANSMITTER_LABEL = 1387;
inline constexpr tbxui::ControlId IDC_DS_TRANSMITTER = 1388;

// One per-hop behaviour: its list text, its ToS-byte values and their class list texts.
struct PerHopBehaviour {
    const char* text;
    std::array<uint8_t, 7> values;
    uint8_t count;
    std::array<const char*, 7> classTexts; // null where the class list stays empty
};

class CDiffServDlg final : public tbxui::Dialog {
public:
    static constexpr int32_t kDialog = 1096;
    static constexpr const char* kCaption = "Diffserv Class";
    static constexpr tbxui::DialogUnits kSize{404, 172};
    // Behaviour list positions.
    static constexpr int32_t kDefaultBehaviour = 0;
    static constexpr int32_t kUnknownBehaviour = 6;
    static constexpr int32_t kBehaviourCount = 7;
    static constexpr uint32_t kUnknownValue = 255;
    static constexpr const char* kDuplicate = "Cannot define duplicate DSCP states"; // 33317
    static constexpr const char* kIllegal =
        "Warning, you are adding an illegal COS value to the DSCP list."; // 33318
    static constexpr const char* kTransmitterEmpty =
        "Each waterfall transmitter must be configured with one DSCP state."; // 33316

    CDiffServDlg(PageContext context, const GroupWizardHost& wizards);

    // The count, with one value per transmitter: extra ones cut, missing ones (i mod 64) x 4;
    // the first transmitter is edited again when the count of values changed.
    void SetTransmitterCount(int32_t n);
    // The behaviour table of a list position.
    static const PerHopBehaviour& Behaviour(int32_t index);

    std::vector<uint32_t> codePoints;            // the list outside waterfall mode
    std::vector<uint32_t> transmitterCodePoints; // waterfall: one per transmitter
    int32_t waterfallMode = 0;
    int32_t transmitterCount = 0;
    int32_t editedTransmitter = 0; // from 0
    uint32_t currentValue = 0;
    std::string binaryText = "00000000";
    std::string hexText;
    int32_t rateEnabled = 0;
    int32_t entryCount = 0; // the entries of list 479

protected:
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void Declare();
    bool AddCodePoint(bool warn);
    void OnAddPressed(int32_t shiftHeld);
    void OnHexChanged();
    void OnBinaryChanged();
    void ShowValue();
    bool SetListsToValue(uint32_t value);
    void FillClassList();
    void ValueFromLists();
    void OnBehaviourChosen();
    void OnClassChosen();
    void OnEntryChosen();
    void OnDelete();
    void OnDeleteAll();
    void OnTransmitterChanged();
    bool StoreEditedTransmitter();
    void OnEnableRate();
    void OnRate();
    void WriteEdits();
    std::vector<uint32_t> ListValues() const;

    PageContext context_;
    Setup& setup_;
    const GroupWizardHost& wizards_;
    CHexEdit binaryEdit_;
    CHexEdit hexEdit_;
    int32_t guard_ = 0;
};

} // namespace wickmere
