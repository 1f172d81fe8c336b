// The group wizard: four pages that ask what kind of traffic, between which end points, with
// which characteristics and how many flows per pair. The wizard with its pages is the answer
// record: the group generator reads the pages' members after Finish, the wizard's rate grids
// while it is open.
#pragma once

#include "controls/edit_controls.h"
#include "core/flow_data.h"
#include "flow_editor/varying_bytes_panel.h"
#include "sheet/group_wizard_host.h"
#include "wizards/diffserv_dialog.h"
#include "wizards/traffic_class_pickers.h"
#include "wizards/wiz_pattern.h"

#include "ui/core/wizard.h"

#include <array>
#include <cstdint>
#include <string>

namespace wickmere {

class ImixTable;

// The sheet's result after Finish.
inline constexpr int32_t kGroupWizardFinish = 12325;

// Traffic Selection (dialog 718).
class CGroupWizOption : public tbxui::Page {
public:
    static constexpr int32_t kDialog = 718;
    enum Control : tbxui::ControlId {
        IDC_OPT_UNICAST = 1096,
        IDC_OPT_MULTICAST = 1169,
        IDC_OPT_IPV4 = 1170,
        IDC_OPT_IPV6 = 1171,
        IDC_OPT_IPV6_NOTE = 1172,
        IDC_OPT_BACKBONE = 1173,
        IDC_OPT_MESH = 1174,
        IDC_OPT_PAIR = 1175,
        IDC_OPT_WATERFALL = 1176,
        IDC_OPT_CUSTOM_FRAMES = 1301,
        IDC_OPT_EXT_HEADERS = 1385,
        // Our own ids for the pattern pictures.
        IDC_OPT_BACKBONE_PICTURE = 1720,
        IDC_OPT_MESH_PICTURE,
        IDC_OPT_PAIR_PICTURE,
        IDC_OPT_WATERFALL_PICTURE,
    };

    explicit CGroupWizOption(Setup& setup);

    void onCreate() override;
    void onSetActive() override;

    // The user's choices, as the radio buttons and the check box make them.
    void ChoosePattern(int32_t chosen);
    void ChooseIpVersion(int32_t chosen);
    void ChooseCast(int32_t chosen);
    void ChooseCustomFrames(bool on);

    int32_t pattern = kPatternBackbone; // WizTrafficPattern
    int32_t ipVersion = kWizIPv4;       // WizIpVersion
    int32_t cast = kWizUnicast;         // WizCast
    bool customFrames = false;

private:
    void UpdateControls();
    Setup& setup_;
};

// The stack editor keeps the base tag and up to seven more.
inline constexpr size_t kMaxStackedVlans = 8;

enum WizPriorityKind : int32_t { kPriorityTos = 0, kPriorityDiffserv = 1, kPriorityVlan = 2 };
enum WizPortChoice : int32_t { kPortRandom = 0, kPortSpecific = 1 };

// Characteristics (dialog 218).
class CWizTraffic : public tbxui::Page {
public:
    static constexpr int32_t kDialog = 218;
    enum Control : tbxui::ControlId {
        IDC_TRF_FRAME_LENGTH = 252,
        IDC_TRF_SRC_PORT = 282,
        IDC_TRF_DST_PORT = 284,
        IDC_TRF_TOS = 308,
        IDC_TRF_MULTIPLE = 329,
        IDC_TRF_DIFFSERV = 331,
        IDC_TRF_VLAN_PRIORITY = 332,
        IDC_TRF_GROUP_PREFIX = 333,
        IDC_TRF_FLOW_PREFIX = 335,
        IDC_TRF_PROTOCOL_COMBO = 357,
        IDC_TRF_PROTOCOL = 358,
        IDC_TRF_VARIABLES = 361,
        IDC_TRF_SRC_RANDOM = 363,
        IDC_TRF_SRC_SPECIFIC = 364,
        IDC_TRF_DST_RANDOM = 365,
        IDC_TRF_DST_SPECIFIC = 366,
        IDC_TRF_SRC_SERVICE = 368,
        IDC_TRF_DST_SERVICE = 369,
        IDC_TRF_CODEC_VARIABLES = 390,
        IDC_TRF_RTP = 398,
        IDC_TRF_SRC_RTP_TEXT = 399,
        IDC_TRF_DST_RTP_TEXT = 400,
        IDC_TRF_PRIORITY = 439,
        IDC_TRF_CODEC = 440,
        IDC_TRF_CODEC_LENGTH = 448,
        IDC_TRF_NOT_ENCODED = 496,
        IDC_TRF_ICMP_TYPE_COMBO = 487,
        IDC_TRF_ICMP_CODE_COMBO = 488,
        IDC_TRF_ICMP_TYPE = 489,
        IDC_TRF_ICMP_CODE = 490,
        IDC_TRF_TRANSMITTER = 499,
        IDC_TRF_STACK_EDITOR = 746,
        IDC_TRF_IMIX = 1145,
        IDC_TRF_IMIX_NOTE = 1146,
        IDC_TRF_IMIX_COMBO = 1147,
        IDC_TRF_STACK_LIST = 1277,
        IDC_TRF_STACKING = 1283,
        IDC_TRF_CUSTOM_FRAME = 1305,
        // Our own ids for the labels and the note.
        IDC_TRF_SRC_LABEL = 2180,
        IDC_TRF_DST_LABEL,
        IDC_TRF_TYPE_LABEL,
        IDC_TRF_CODE_LABEL,
        IDC_TRF_ATM_NOTE,
    };
    static constexpr int32_t kDefaultFrameLength = 128;
    static constexpr int32_t kMaxPrefix = 50;
    static constexpr const char* kBaseStackText = "Base";

    CWizTraffic(PageContext context, const GroupWizardHost& wizards, CGroupWizOption& option,
                CWizPattern& pattern);

    void onCreate() override;
    void onSetActive() override;
    bool onWizardNext() override;
    bool onWizardFinish() override;

    // The flow type the protocol number makes: 1004 TCP, 1008 RTP, 1003 UDP, 1010 ICMP, else
    // 1002 IP.
    int32_t GetFlowKind() const;
    // Whether an end point of the pattern is on a card with VLAN stacking.
    bool HasStackingCard() const;

    // The pickers the page opens; their results are read by the run.
    CVarsTos& VarsTos() { return varsTos_; }
    CVarsDiff& VarsDiff() { return varsDiff_; }
    CDiffServDlg& DiffServ() { return diffServ_; }
    CVarsVlan& VarsVlan() { return varsVlan_; }
    CVarsCodec& VarsCodec() { return varsCodec_; }
    CVarsTosW& VarsTosW() { return varsTosW_; }
    CVarsDiffW& VarsDiffW() { return varsDiffW_; }
    CVarsVlanW& VarsVlanW() { return varsVlanW_; }
    const CVarsTos& VarsTos() const { return varsTos_; }
    const CVarsDiff& VarsDiff() const { return varsDiff_; }
    const CDiffServDlg& DiffServ() const { return diffServ_; }
    const CVarsVlan& VarsVlan() const { return varsVlan_; }
    const CVarsCodec& VarsCodec() const { return varsCodec_; }
    const CVarsTosW& VarsTosW() const { return varsTosW_; }
    const CVarsDiffW& VarsDiffW() const { return varsDiffW_; }
    const CVarsVlanW& VarsVlanW() const { return varsVlanW_; }

    // The wizard whose apply message Finish sends, and the runner of the pickers and the stack
    // editor.
    void SetSheet(tbxui::Sheet* sheet) { sheet_ = sheet; }
    void SetDialogRunner(tbxui::IDialogRunner* runner) { runner_ = runner; }
    // The smallest frame length without CRC the answers allow.
    int32_t MinimumFrameLength() const;

    std::string groupPrefix;
    std::string flowPrefix;
    bool multipleGroups = false;     // "Generate multiple groups by"
    bool groupByPriority = false;    // "Priority"
    bool groupByTransmitter = false; // "Transmitter"
    int32_t priorityKind = kPriorityDiffserv;
    int32_t protocol = 0;
    int32_t sourcePortChoice = kPortRandom;
    int32_t destPortChoice = kPortRandom;
    int32_t sourcePort = 0;
    int32_t destPort = 0;
    bool rtpVoiceFlow = false;
    bool codec = false;
    int32_t icmpType = 0;
    int32_t icmpCode = 0;
    int32_t frameLength = kDefaultFrameLength;
    bool imixFlow = false;
    const ImixTable* imixTable = nullptr; // the chosen IMIX definition
    int32_t customFrameIndex = -1;
    bool vlanStacking = false; // "IPv4/IPv6 VLAN stacking"
    int32_t stackedVlanCount = 0;
    std::array<VlanTag, kMaxStackedVlans> stackedVlans{};
    uint16_t stackTagType = 0; // the base tag's priority the stack editor hands back
    std::string stackText = kBaseStackText;

private:
    void Declare();
    void Layout();
    void Bind();
    bool Waterfall() const { return pattern_.Pattern() == kPatternWaterfall; }
    bool CustomFrames() const { return option_.customFrames; }
    bool Ipv6() const { return option_.ipVersion == kWizIPv6; }
    void OnMultipleGroups();
    void OnPriority();
    void RefreshPriority();
    void OnPriorityKind(int32_t kind);
    void OpenPicker();
    bool PickerRatesOn() const;
    void UpdateImix();
    bool ImixOffered() const;
    void OnProtocolTyped();
    void OnProtocolChosen();
    void UpdateProtocolControls();
    void OnPortChoice(bool source);
    void OnServiceChosen(bool source);
    void OnPortTyped(bool source);
    void UpdatePortControls();
    void ColourPort(bool source);
    void OnIcmpTypeChosen();
    void OnIcmpTyped(bool type);
    void FillIcmpCodes();
    void OnRtp();
    void OnImixFlow();
    void OnStacking();
    void OnStackEditor();
    void UpdateStackText();
    void UpdateStacking();
    void FillCustomFrames();
    bool StoreAndCheck();
    bool CheckPriorityChoice();
    bool Refuse(const std::string& text, tbxui::ControlId focus);
    int32_t Number(tbxui::ControlId id) const;
    void SetNumber(tbxui::ControlId id, int32_t value);

    PageContext context_;
    Setup& setup_;
    CGroupWizOption& option_;
    CWizPattern& pattern_;
    tbxui::Sheet* sheet_ = nullptr;
    tbxui::IDialogRunner* runner_ = nullptr;
    CHexEdit sourcePortEdit_;
    CHexEdit destPortEdit_;
    CVarsTos varsTos_;
    CVarsDiff varsDiff_;
    CDiffServDlg diffServ_;
    CVarsVlan varsVlan_;
    CVarsCodec varsCodec_;
    CVarsTosW varsTosW_;
    CVarsDiffW varsDiffW_;
    CVarsVlanW varsVlanW_;
    bool updating_ = false;
};

enum WizCyclicChoice : int32_t { kCyclicFlows = 0, kNonCyclicFlows = 1 };
enum WizVariableField : int32_t { kVarySourceIp = 0, kVaryDestIp = 1 };
enum WizNameStyle : int32_t { kLongFlowNames = 0, kShortFlowNames = 1 };
enum WizFlowPattern : int32_t { kSequentialFlows = 0, kStaggeredFlows = 1 };

// Multiple Flows (dialog 297).
class CMultipleFlows : public tbxui::Page {
public:
    static constexpr int32_t kDialog = 297;
    enum Control : tbxui::ControlId {
        IDC_MF_SOURCE_IP = 449,
        IDC_MF_DEST_IP = 450,
        IDC_MF_COUNT = 451,
        IDC_MF_SEQUENTIAL = 452,
        IDC_MF_STAGGERED = 453,
        IDC_MF_CYCLIC = 508,
        IDC_MF_NON_CYCLIC = 509,
        IDC_MF_LONG_NAMES = 1096,
        IDC_MF_SHORT_NAMES = 1378,
        IDC_MF_DHCP_SOURCE = 1389,
        IDC_MF_DHCP_DEST = 1390,
        // Our own ids for the notes and the varying-bytes panel's slot.
        IDC_MF_NOTE_NON_CYCLIC = 2970,
        IDC_MF_NOTE_CYCLIC,
        IDC_MF_NOTE_FIELDS,
        IDC_MF_NOTE_COUNT,
        IDC_MF_PANEL_SLOT,
    };
    static constexpr int32_t kDefaultFlowLimit = 65535;
    static constexpr int32_t kDefaultCardLimit = 8000;

    CMultipleFlows(PageContext context, CGroupWizOption& option, CWizPattern& pattern,
                   CWizTraffic& traffic);

    void onSetActive() override;
    bool onWizardFinish() override;

    void ChooseCyclic(int32_t chosen);
    void ChooseVariableField(int32_t chosen);
    // The card limit of non-cyclic flows and the no-cyclic-card mark from the pattern's cards.
    void UpdateFlowLimits();

    CGrpMultiFlows& VaryingBytes() { return varyingBytes_; }
    const CGrpMultiFlows& VaryingBytes() const { return varyingBytes_; }
    // With custom frames the varying-bytes panel stands in the page's slot.
    std::vector<HostedPanel> hostedPanels() override {
        return {{IDC_MF_PANEL_SLOT, option_.customFrames ? &varyingBytes_ : nullptr}};
    }
    void SetSheet(tbxui::Sheet* sheet) { sheet_ = sheet; }

    int32_t cyclicChoice = kNonCyclicFlows;
    int32_t flowCount = 1;
    int32_t variableField = kVaryDestIp;
    int32_t nameStyle = kShortFlowNames;
    int32_t flowPattern = kSequentialFlows;
    bool dhcpSource = false; // "Enable DHCP on Source IP"
    bool dhcpDest = false;   // "Enable DHCP on Destination IP"
    bool multiple = false;   // set at Finish when the number is above 1
    int32_t flowLimit = kDefaultFlowLimit;
    int32_t cardLimit = kDefaultCardLimit;
    bool noCyclicCard = false;

private:
    void UpdateDhcp();
    void UpdateFieldChoice();
    void ShowChoices();
    int32_t TypedCount() const;
    bool Refuse(const std::string& text);

    CGroupWizOption& option_;
    CWizPattern& pattern_;
    CWizTraffic& traffic_;
    tbxui::Sheet* sheet_ = nullptr;
    CGrpMultiFlows varyingBytes_;
    int32_t countBeforeCyclic_ = -1;
};

class CFlowWizard : public tbxui::Wizard {
public:
    static constexpr const char* kCaption = "Wizard";

    CFlowWizard(PageContext context, GroupWizardHost& wizards, std::string caption = kCaption,
                int32_t firstPage = 0);
    ~CFlowWizard() override;

    // The runner of the wizard, its pickers and the stack editor.
    void SetDialogRunner(tbxui::IDialogRunner* runner);
    // Runs the wizard modally through the dialog runner, with its pattern as the snap-in's
    // active group wizard meanwhile; kGroupWizardFinish after Finish, IDCANCEL without a
    // runner.
    int32_t DoModal();

    CGroupWizOption& Option() { return option_; }
    CWizPattern& Pattern() { return pattern_; }
    CWizTraffic& Traffic() { return traffic_; }
    CMultipleFlows& MultipleFlows() { return multipleFlows_; }
    const CGroupWizOption& Option() const { return option_; }
    const CWizPattern& Pattern() const { return pattern_; }
    const CWizTraffic& Traffic() const { return traffic_; }
    const CMultipleFlows& MultipleFlows() const { return multipleFlows_; }

private:
    GroupWizardHost& wizards_;
    tbxui::IDialogRunner* runner_ = nullptr;
    CGroupWizOption option_;
    CWizPattern pattern_;
    CWizTraffic traffic_;
    CMultipleFlows multipleFlows_;
};

} // namespace wickmere
