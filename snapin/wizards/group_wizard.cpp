/*
 * Drives the wizard's traffic type page and assembles the sheet that holds all four pages. A click
 * on the first page reaches a handler that stores the choice in a public member, changes other
 * members that conflict with it, and then redraws the controls from the members. The sheet owns
 * the pages and passes earlier ones by reference to later ones, so answers need no copying. While
 * the sheet runs modally, its pattern page is registered with the host as the active group wizard.
 */
#include "wizards/group_wizard.h"

#include "core/setup.h"
#include "core/test_list.h"

#include <array>

namespace wickmere {
namespace {

using tbxui::ControlKind;
using tbxui::Notify;

constexpr const char* kOptionCaption = "Group Wizard - Traffic Selection";
constexpr const char* kOptionTitle = "Traffic Selection:";                  // string 20
constexpr const char* kOptionSubtitle = "Select traffic type and pattern:"; // string 21
constexpr tbxui::DialogUnits kOptionSize{317, 186};

struct PatternChoice {
    tbxui::ControlId radio;
    tbxui::ControlId picture;
    int32_t bitmap;
    const char* text;
};
// An entry's position becomes the value of pattern when its radio button is clicked, and
// UpdateControls uses that value as the index in the radio group. This order, the addRadioGroup
// order and the pattern constants must therefore agree, or the tests against kPatternWaterfall
// would act on another button.
constexpr std::array<PatternChoice, kPatternCount> kPatternChoices{{
    {CGroupWizOption::IDC_OPT_BACKBONE, CGroupWizOption::IDC_OPT_BACKBONE_PICTURE, 305, "Backbone"},
    {CGroupWizOption::IDC_OPT_MESH, CGroupWizOption::IDC_OPT_MESH_PICTURE, 304, "Fully meshed"},
    {CGroupWizOption::IDC_OPT_PAIR, CGroupWizOption::IDC_OPT_PAIR_PICTURE, 722, "Pair"},
    {CGroupWizOption::IDC_OPT_WATERFALL, CGroupWizOption::IDC_OPT_WATERFALL_PICTURE, 303,
     "Waterfall"},
}};

} // namespace

CGroupWizOption::CGroupWizOption(Setup& setup) : tbxui::Page(kOptionCaption), setup_(setup) {
    setHeader(kOptionTitle, kOptionSubtitle);
    setWizardButtons(tbxui::kWizardNext);
    tbxui::ControlSet& c = controls();
    c.add(IDC_OPT_CUSTOM_FRAMES, ControlKind::Check, "Create flows with custom frames");
    c.add(IDC_OPT_UNICAST, ControlKind::Radio, "Unicast");
    c.add(IDC_OPT_MULTICAST, ControlKind::Radio, "Multicast");
    c.add(IDC_OPT_IPV4, ControlKind::Radio, "IPv4");
    c.add(IDC_OPT_IPV6, ControlKind::Radio, "IPv6");
    c.add(IDC_OPT_IPV6_NOTE, ControlKind::Static,
          "Note: IPv6 only applies when Tx && Rx ports have \"IPv6 Capable\" enabled in Cards "
          "tab.");
    for (const PatternChoice& p : kPatternChoices) {
        c.add(p.radio, ControlKind::Radio, p.text);
        c.add(p.picture, ControlKind::Static);
        // The table holds offsets, so the Backbone picture is image kImageBase + 305.
        c.setPicture(p.picture, kImageBase + p.bitmap);
    }
    c.add(IDC_OPT_EXT_HEADERS, ControlKind::Check, "Extension Headers").visible = false;
    c.addRadioGroup({IDC_OPT_UNICAST, IDC_OPT_MULTICAST});
    c.addRadioGroup({IDC_OPT_IPV4, IDC_OPT_IPV6});
    c.addRadioGroup({IDC_OPT_BACKBONE, IDC_OPT_MESH, IDC_OPT_PAIR, IDC_OPT_WATERFALL});

    c.on(IDC_OPT_CUSTOM_FRAMES, Notify::Click, [this](const tbxui::ControlEvent&) {
        ChooseCustomFrames(controls().check(IDC_OPT_CUSTOM_FRAMES) != 0);
    });
    c.on(IDC_OPT_UNICAST, Notify::Click,
         [this](const tbxui::ControlEvent&) { ChooseCast(kWizUnicast); });
    c.on(IDC_OPT_MULTICAST, Notify::Click,
         [this](const tbxui::ControlEvent&) { ChooseCast(kWizMulticast); });
    c.on(IDC_OPT_IPV4, Notify::Click,
         [this](const tbxui::ControlEvent&) { ChooseIpVersion(kWizIPv4); });
    c.on(IDC_OPT_IPV6, Notify::Click,
         [this](const tbxui::ControlEvent&) { ChooseIpVersion(kWizIPv6); });
    for (int32_t k = 0; k < kPatternCount; ++k) {
        // k is captured by value because the handler runs long after the loop variable is gone.
        c.on(kPatternChoices[size_t(k)].radio, Notify::Click,
             [this, k](const tbxui::ControlEvent&) { ChoosePattern(k); });
    }

    using namespace tbxui;
    std::vector<LayoutNode> patterns;
    for (int32_t k = 0; k < kPatternCount; ++k) {
        const PatternChoice& p = kPatternChoices[size_t(k)];
        // Both cells use the same k, which keeps each picture beside its own radio button.
        patterns.push_back(control(p.radio).at(0, k));
        patterns.push_back(control(p.picture).at(1, k));
    }
    c.setLayout(WindowLayout{
        column(
            {control(IDC_OPT_CUSTOM_FRAMES),
             row({group("Type",
                        column({control(IDC_OPT_UNICAST), control(IDC_OPT_MULTICAST), stretch()})),
                  group("IP Version",
                        column({row({control(IDC_OPT_IPV4), control(IDC_OPT_IPV6), stretch()}),
                                control(IDC_OPT_IPV6_NOTE).wrapped()}))
                      .stretched(1)}),
             group("Pattern", grid(std::move(patterns))), control(IDC_OPT_EXT_HEADERS), stretch()}),
        kOptionSize});
}

void CGroupWizOption::onCreate() {
    // Set once here; UpdateControls changes this box's check mark but not its enabled state.
    controls().setEnabled(IDC_OPT_CUSTOM_FRAMES, !setup_.Tables().customFrames.empty());
    UpdateControls();
}

// The members are public and may have changed while another page was showing, so the controls are
// drawn again.
void CGroupWizOption::onSetActive() { UpdateControls(); }

void CGroupWizOption::ChoosePattern(int32_t chosen) {
    // An out-of-range value keeps the previous pattern, and the redraw below still puts the radio
    // buttons back in step with it.
    if (chosen >= 0 && chosen < kPatternCount) {
        pattern = chosen;
    }
    UpdateControls();
}

void CGroupWizOption::ChooseIpVersion(int32_t chosen) {
    ipVersion = chosen;
    // IPv6 goes with unicast only, so choosing it drops multicast. Going back to IPv4 does not
    // restore multicast.
    if (ipVersion == kWizIPv6) {
        cast = kWizUnicast;
    }
    UpdateControls();
}

void CGroupWizOption::ChooseCast(int32_t chosen) {
    cast = chosen;
    // Multicast excludes both waterfall and IPv6. From waterfall, the choice ends as backbone,
    // multicast and IPv4; a mesh or pair pattern is kept.
    if (cast == kWizMulticast) {
        if (pattern == kPatternWaterfall) {
            pattern = kPatternBackbone;
        }
        ipVersion = kWizIPv4;
    }
    UpdateControls();
}

void CGroupWizOption::ChooseCustomFrames(bool on) {
    customFrames = on;
    // Custom frames force unicast but leave pattern and IP version alone. Switching them off
    // changes no other answer.
    if (on) {
        cast = kWizUnicast;
    }
    UpdateControls();
}

void CGroupWizOption::UpdateControls() {
    tbxui::ControlSet& c = controls();
    c.setCheck(IDC_OPT_CUSTOM_FRAMES, customFrames ? 1 : 0);
    c.setRadioIndex(IDC_OPT_UNICAST, cast);
    c.setRadioIndex(IDC_OPT_IPV4, ipVersion);
    c.setRadioIndex(IDC_OPT_BACKBONE, pattern);
    // The enabling below mirrors the rules in the Choose methods, so both must change together.
    // With multicast chosen, for example, IPv6 and Waterfall are disabled until the user returns
    // to Unicast.
    const bool free = !customFrames;
    const bool unicast = cast == kWizUnicast;
    c.setEnabled(IDC_OPT_UNICAST, free);
    c.setEnabled(IDC_OPT_MULTICAST, free && ipVersion == kWizIPv4);
    c.setEnabled(IDC_OPT_IPV4, free);
    c.setEnabled(IDC_OPT_IPV6, free && unicast);
    c.setVisible(IDC_OPT_IPV6_NOTE, ipVersion == kWizIPv6);
    c.setEnabled(IDC_OPT_IPV6_NOTE, free);
    c.setEnabled(IDC_OPT_WATERFALL, unicast);
}

// Members are built in their declaration order, and the later pages take references to the earlier
// ones, so option_, pattern_, traffic_ and multipleFlows_ must stay declared in that order.
CFlowWizard::CFlowWizard(PageContext context, GroupWizardHost& wizards, std::string caption,
                         int32_t firstPage)
    : wizards_(wizards), option_(context.setup), pattern_(context),
      traffic_(context, wizards, option_, pattern_),
      multipleFlows_(context, option_, pattern_, traffic_) {
    setTitle(std::move(caption));
    setPictures(wizards.SheetWatermark(), wizards.SheetHeader());
    pattern_.SetOptionPage(&option_);
    traffic_.SetSheet(this);
    multipleFlows_.SetSheet(this);
    addPage(option_);
    addPage(pattern_);
    addPage(traffic_);
    addPage(multipleFlows_);
    setActivePage(firstPage);
}

CFlowWizard::~CFlowWizard() {
    // Clears the host's pointer only if it still refers to this wizard's pattern page, which is
    // about to be destroyed. Another wizard's registration is left alone.
    if (wizards_.ActiveGroupWizard() == &pattern_) {
        wizards_.SetActiveGroupWizard(nullptr);
    }
}

void CFlowWizard::SetDialogRunner(tbxui::IDialogRunner* runner) {
    runner_ = runner;
    // The traffic page opens its own dialogs, so it needs the same runner.
    traffic_.SetDialogRunner(runner);
}

int32_t CFlowWizard::DoModal() {
    if (runner_ == nullptr) {
        return tbxui::IDCANCEL;
    }
    // The previous registration is put back after the run, so a wizard opened while another is
    // active does not leave the host without the outer one.
    CWizPattern* const before = wizards_.ActiveGroupWizard();
    wizards_.SetActiveGroupWizard(&pattern_);
    const int32_t result = runner_->runModal(*this);
    wizards_.SetActiveGroupWizard(before);
    return result;
}

} // namespace wickmere
