// The group wizard's class-of-service pickers: which voice codecs, ToS precedences, Diffserv
// precedences (IPv6: traffic classes) and VLAN priorities the generated flows take. The
// multiple-choice pickers keep a flag per value and the flows cycle over the flagged ones; the
// waterfall pickers keep one level per transmitter. The characteristics page owns every picker
// for the life of the wizard, runs it modally and reads its members afterwards, as the flow
// generation does again.
#pragma once

#include "sheet/group_wizard_host.h"
#include "sheet/page_context.h"

#include "ui/core/dialog.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace wickmere {

// The codec picker's boxes, in flag order.
inline constexpr tbxui::ControlId IDC_CODEC_G711A = 443;
inline constexpr tbxui::ControlId IDC_CODEC_G711U = 444;
inline constexpr tbxui::ControlId IDC_CODEC_G7231 = 445;
inline constexpr tbxui::ControlId IDC_CODEC_G729 = 446;
inline constexpr std::array<tbxui::ControlId, 4> kCodecBoxes{IDC_CODEC_G711A, IDC_CODEC_G711U,
                                                             IDC_CODEC_G7231, IDC_CODEC_G729};

// The level check boxes of the multiple-choice pickers, level 0 to 7 (363 is not used).
inline constexpr std::array<tbxui::ControlId, 8> kLevelBoxes{362, 364, 365, 366,
                                                             367, 368, 369, 370};
// The level radio buttons of the waterfall pickers, level 0 to 7 in group order.
inline constexpr std::array<tbxui::ControlId, 8> kLevelRadios{449,  1098, 1100, 1101,
                                                              1102, 1103, 1104, 458};
inline constexpr tbxui::ControlId IDC_RATE_ENABLE = 1123;
inline constexpr tbxui::ControlId IDC_RATE_BUTTON = 390;
inline constexpr tbxui::ControlId IDC_PICKER_TRANSMITTER = 499;

inline constexpr int32_t kPickerLevels = 8;
// "Error: Please check at least one value" (string 49).
inline constexpr const char* kCheckOneValue = "Error: Please check at least one value";

// CVarsCodec (dialog 274): one flag per codec, kept in the snap-in's settings file.
class CVarsCodec final : public tbxui::Dialog {
public:
    static constexpr int32_t kDialog = 274;
    static constexpr const char* kSection = "GROUPWIZARD";
    static constexpr const char* kKey = "CodecVars";
    static constexpr const char* kDefault = "1,1,0";
    static constexpr tbxui::DialogUnits kSize{164, 95};

    // Reads the stored choice once.
    CVarsCodec(PageContext context, const GroupWizardHost& wizards);

    // Flags 0 to 3: G.711 A-Law, G.711 u-Law, G.723.1, G.729; 4 to 7 have no box and are
    // stored with the others.
    std::array<int32_t, 8> codecSelected{1, 1, 0, 0, 0, 0, 0, 0};

protected:
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void Declare();
    void ReadStoredChoice();
    void StoreChoice() const;

    PageContext context_;
    const GroupWizardHost& wizards_;
};

// What tells the three multiple-choice level pickers apart.
struct LevelPickerKind {
    int32_t dialog;
    const char* caption;
    const std::array<const char*, 8>* levelTexts;
    bool rateSetting; // "Enable rate setting" and "&Rate"
    bool diffserv;    // the rate dialog is the Diffserv one; traffic-class mode applies
};

// The multiple-choice level pickers: a check box per level; OK needs one at least.
class CVarsLevels : public tbxui::Dialog {
public:
    static constexpr tbxui::DialogUnits kSize{186, 150};

    // True when no level is flagged.
    bool NoLevelSelected() const;
    const LevelPickerKind& Kind() const { return kind_; }

    std::array<int32_t, 8> levelSelected{};
    int32_t rateEnabled = 0;      // ToS and Diffserv pickers
    int32_t trafficClassMode = 0; // Diffserv picker: 1 for IPv6 ("Traffic Class")

protected:
    CVarsLevels(PageContext context, const GroupWizardHost& wizards, const LevelPickerKind& kind);
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void Declare();
    void OnEnableRate();
    void OnRate();

    PageContext context_;
    Setup& setup_;
    const GroupWizardHost& wizards_;
    const LevelPickerKind& kind_;
};

// "Tos Precedences" (dialog 232).
class CVarsTos final : public CVarsLevels {
public:
    CVarsTos(PageContext context, const GroupWizardHost& wizards);
};

// "Diffserv Precedence" or, in traffic-class mode, "Traffic Class" (dialog 233).
class CVarsDiff final : public CVarsLevels {
public:
    CVarsDiff(PageContext context, const GroupWizardHost& wizards);
};

// "VLAN Priorities" (dialog 234).
class CVarsVlan final : public CVarsLevels {
public:
    CVarsVlan(PageContext context, const GroupWizardHost& wizards);
};

// What tells the three waterfall pickers apart.
struct WaterfallPickerKind {
    int32_t dialog;
    const char* caption; // the Diffserv picker sets its own at opening
    const char* choosePrompt;
    const std::array<const char*, 8>* levelTexts;
    bool rateSetting;
    bool diffserv;
};

// The waterfall pickers: one level per transmitter, the transmitter chosen in a combo box.
class CVarsWaterfall : public tbxui::Dialog {
public:
    static constexpr tbxui::DialogUnits kSize{196, 184};

    // The count, then level i mod 8 for every transmitter i below it in both maps (choices
    // made before are replaced; entries above stay). Nothing else for a count of 0 or less.
    void SetTransmitterCount(int32_t n);
    const WaterfallPickerKind& Kind() const { return kind_; }

    int32_t transmitterCount = 0;
    int32_t currentLevel = 0; // the radio choice of the transmitter on show
    int32_t rateEnabled = 0;
    int32_t trafficClassMode = 0; // Diffserv picker: 1 for IPv6 ("Traffic Class")
    // Transmitter index (from 0) to level: the confirmed result the caller reads.
    std::unordered_map<int32_t, int32_t> levelByTransmitter;
    // The choices while the dialog is open.
    std::unordered_map<int32_t, int32_t> editedLevels;

protected:
    CVarsWaterfall(PageContext context, const GroupWizardHost& wizards,
                   const WaterfallPickerKind& kind);
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void Declare();
    void OnEnableRate();
    void OnRate();
    // The radio choice read back as the level of the transmitter on show.
    void KeepCurrentLevel();
    void OnTransmitterChosen();

    PageContext context_;
    const GroupWizardHost& wizards_;
    const WaterfallPickerKind& kind_;
};

// ToS precedence per transmitter, "Priority" (dialog 308).
class CVarsTosW final : public CVarsWaterfall {
public:
    CVarsTosW(PageContext context, const GroupWizardHost& wizards);
};

// Diffserv precedence or traffic class per transmitter (dialog 702).
class CVarsDiffW final : public CVarsWaterfall {
public:
    CVarsDiffW(PageContext context, const GroupWizardHost& wizards);
};

// VLAN priority per transmitter, "Priority" (dialog 298).
class CVarsVlanW final : public CVarsWaterfall {
public:
    CVarsVlanW(PageContext context, const GroupWizardHost& wizards);
};

} // namespace wickmere
