#include "ports/wan_dialogs.h"

#include "controls/dialog_buttons.h"
#include "core/setup.h"
#include "core/wan_port.h"
#include "ports/atm_grid_text.h"
#include "sheet/page_host.h"
#include "ui/core/desktop.h"
#include "ui/core/prompt.h"

#include <algorithm>

namespace wickmere {

namespace {

using tbxui::ControlKind;

constexpr uint32_t kWordLimit = 65535;
constexpr tbxui::CharacterRule kDigitRule{"0123456789"};
constexpr int32_t kMaxPvcs = 1022;

void AddNumbers(tbxui::ControlSet& c, std::initializer_list<tbxui::ControlId> ids) {
    for (tbxui::ControlId id : ids) {
        c.add(id, ControlKind::Edit).align = tbxui::TextAlign::Right;
    }
}

int32_t HostMessage(const std::string& text, uint32_t type) {
    int32_t answer = tbxui::IDOK;
    const PageHost* host = CurrentPageHost();
    if (host != nullptr && host->Loomhall() != nullptr) {
        host->Loomhall()->ShowMessageBox(text.c_str(), &answer, int32_t(type));
    }
    return answer;
}

// The PPP parameters the dialog edits, in its field order.
struct PppField {
    tbxui::ControlId id;
    uint16_t PppParameterBlock::*member;
};
constexpr PppField kPppFields[] = {
    {IDC_PPP_COMMON_MRU, &PppParameterBlock::mru},
    {IDC_PPP_COMMON_FAILURES, &PppParameterBlock::maxFailures},
    {IDC_PPP_COMMON_CONFIGS, &PppParameterBlock::maxConfigureRequests},
    {IDC_PPP_COMMON_TERMINATES, &PppParameterBlock::maxTerminateRequests},
    {IDC_PPP_COMMON_RESTART, &PppParameterBlock::restartTimer},
    {IDC_PPP_COMMON_RETRY, &PppParameterBlock::retryCount},
};

// A line setting's choices by card type: texts and their stored values.
struct LineChoice {
    const char* text;
    int32_t value;
};
struct LineSetting {
    tbxui::ControlId list;
    tbxui::ControlId label;
    int32_t CT1E1Defn::*member;
    int32_t cardType;
    std::array<LineChoice, 4> choices;
    size_t count;
};
constexpr int32_t kLambda620A = 43;
constexpr int32_t kLambda610A = 44;
constexpr LineSetting kLineSettings[] = {
    {IDC_T1_FRAMING,
     IDC_T1_FRAMING_LABEL,
     &CT1E1Defn::framing,
     kLambda630A,
     {{{"ESF", 3}, {"SF", 4}}},
     2},
    {IDC_T1_FRAMING,
     IDC_T1_FRAMING_LABEL,
     &CT1E1Defn::framing,
     kLambda610A,
     {{{"ESF", 3}, {"SF", 4}}},
     2},
    {IDC_T1_FRAMING,
     IDC_T1_FRAMING_LABEL,
     &CT1E1Defn::framing,
     kLambda620A,
     {{{"CRC4_Enable", 5}, {"CRC4_Disable", 6}}},
     2},
    {IDC_T1_ENCODING,
     IDC_T1_ENCODING_LABEL,
     &CT1E1Defn::encoding,
     kLambda610A,
     {{{"AMI", 0}, {"B8ZS", 1}}},
     2},
    {IDC_T1_ENCODING,
     IDC_T1_ENCODING_LABEL,
     &CT1E1Defn::encoding,
     kLambda620A,
     {{{"AMI", 0}, {"HDB3", 2}}},
     2},
    {IDC_T1_BUILDOUT,
     IDC_T1_BUILDOUT_LABEL,
     &CT1E1Defn::buildOut,
     kLambda610A,
     {{{"0_TO_110", 2}, {"110_TO_220", 3}, {"220_TO_440", 4}, {"440_TO_660", 5}}},
     4},
};
constexpr const char* kLoopbacks[] = {"Disable", "Local", "Remote"};
constexpr const char* kClocks[] = {"INTERNAL", "LOOP TIMED"};

const LineSetting* SettingFor(tbxui::ControlId list, int32_t cardType) {
    for (const LineSetting& s : kLineSettings) {
        if (s.list == list && s.cardType == cardType) {
            return &s;
        }
    }
    return nullptr;
}

} // namespace

CChannelAddDlg::CChannelAddDlg(CWANPort* port, int32_t initialT1)
    : port_(port), m_initialT1(initialT1) {
    setTitle("Add T1 Channels");
    tbxui::ControlSet& c = controls();
    AddNumbers(c, {IDC_WAN_COUNT, IDC_WAN_SECOND, IDC_WAN_INITIAL_T1});
    AddOkCancelButtons(*this);
    using namespace tbxui;
    c.setLayout(WindowLayout{column({grid({field("Number of channels to add :", IDC_WAN_COUNT),
                                           field("Number of DS0's per channel :", IDC_WAN_SECOND),
                                           field("Initial T1 Channel :", IDC_WAN_INITIAL_T1)}),
                                     row({stretch(), buttonRow({IDOK, IDCANCEL})})}),
                             DialogUnits{200, 90}});
}

void CChannelAddDlg::doExchange(tbxui::DataExchange& dx) {
    dx.int32(IDC_WAN_COUNT, m_count);
    // A channel has at least one DS0 and at most a line's.
    int32_t lineDs0s = kT1Ds0Count;
    if (port_ != nullptr) {
        for (const auto& line : port_->lines) {
            lineDs0s = std::max(lineDs0s, line->ds0Count);
        }
    }
    dx.int32(IDC_WAN_SECOND, m_ds0s, 1, lineDs0s);
    // Line numbers start at 1: 0 would name the line before the first.
    const int32_t lines = port_ != nullptr ? std::max<int32_t>(int32_t(port_->lines.size()), 1) : 1;
    dx.int32(IDC_WAN_INITIAL_T1, m_initialT1, 1, lines);
}

bool CChannelAddDlg::onOK() {
    if (!exchange(true)) {
        return false;
    }
    if (m_count > kMaxChannels) {
        HostMessage(kTooMany, tbxui::MB_OK);
        return false;
    }
    if (port_ == nullptr) {
        return true;
    }
    tbxui::WaitCursor wait;
    bool agreed = false;
    for (int32_t i = 0; i < m_count; ++i) {
        std::vector<int32_t> run;
        CT1E1Defn* line = port_->FindLineWithFreeDs0s(m_initialT1 - 1, m_ds0s, run);
        if (line == nullptr) {
            HostMessage(i == 0 ? std::string(kNoRoom) : atmgrid::Format(kSomeCreated, i),
                        tbxui::MB_OK);
            break;
        }
        if (line->lineIndex + 1 != m_initialT1 && !agreed) {
            if (HostMessage(atmgrid::Format(kMoved, m_initialT1, line->lineIndex + 1),
                            tbxui::MB_YESNO) != tbxui::IDYES) {
                break;
            }
            agreed = true;
        }
        auto channel = std::make_unique<CChannel>(line);
        channel->ds0s.assign(run.begin(), run.end());
        line->AddChannel(std::move(channel));
        ++created_;
    }
    port_->RebuildChannelList();
    return true;
}

CFRAddDlg::CFRAddDlg(const AddPvcsRequest& request) : m_dlci(request.firstDlci) {
    setTitle("Add Frame Relay PVCs");
    tbxui::ControlSet& c = controls();
    AddNumbers(c, {IDC_WAN_COUNT, IDC_WAN_SECOND});
    c.add(IDC_FR_ADDRESS, ControlKind::IpAddress);
    c.add(IDC_FR_MASK, ControlKind::IpAddress);
    c.add(IDC_FR_INCREMENT, ControlKind::Check, "Increment IP");
    AddOkCancelButtons(*this);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({grid({field("Number of PVCs :", IDC_WAN_COUNT),
                      field("Initial DLCI number :", IDC_WAN_SECOND),
                      field("Initial IP address :", IDC_FR_ADDRESS),
                      field("Subnet mask :", IDC_FR_MASK)}),
                control(IDC_FR_INCREMENT), row({stretch(), buttonRow({IDOK, IDCANCEL})})}),
        DialogUnits{200, 120}});
}

void CFRAddDlg::doExchange(tbxui::DataExchange& dx) {
    dx.int32(IDC_WAN_COUNT, m_count, 0, kMaxPvcs);
    dx.int32(IDC_WAN_SECOND, m_dlci, CWANChildGrid::kMinDlci, CWANChildGrid::kMaxDlci);
    dx.ip4(IDC_FR_ADDRESS, m_address);
    dx.ip4(IDC_FR_MASK, m_mask);
    dx.check(IDC_FR_INCREMENT, m_increment);
}

AddPvcsRequest CFRAddDlg::Request() const {
    AddPvcsRequest r;
    r.firstDlci = m_dlci;
    r.count = m_count;
    r.address = m_address;
    r.netmask = m_mask;
    r.incrementIp = m_increment != 0;
    return r;
}

std::optional<AddPvcsRequest> RunAddPvcs(tbxui::IDialogRunner& runner,
                                         const AddPvcsRequest& request) {
    CFRAddDlg dialog(request);
    if (runner.runModal(dialog) != tbxui::IDOK) {
        return std::nullopt;
    }
    return dialog.Request();
}

CT1SetupDlg::CT1SetupDlg(CT1E1Defn* line, CWANPort* port) : line_(line), port_(port) {
    setTitle(line != nullptr ? atmgrid::Format("T1 #%d Setup", line->lineIndex + 1) : "T1 Setup");
    tbxui::ControlSet& c = controls();
    for (tbxui::ControlId id :
         {IDC_T1_LOOPBACK, IDC_T1_FRAMING, IDC_T1_ENCODING, IDC_T1_BUILDOUT, IDC_T1_CLOCK}) {
        c.add(id, ControlKind::ComboList);
    }
    c.add(IDC_T1_FRAMING_LABEL, ControlKind::Static, "Line framing :");
    c.add(IDC_T1_ENCODING_LABEL, ControlKind::Static, "Line Encoding");
    c.add(IDC_T1_BUILDOUT_LABEL, ControlKind::Static, "Line Buildout");
    c.add(IDC_T1_CLOCK_LABEL, ControlKind::Static, "Clock Timing");
    AddOkCancelButtons(*this);
    using namespace tbxui;
    c.setLayout(WindowLayout{column({grid({field("Loop back :", IDC_T1_LOOPBACK),
                                           fieldOfStatic(IDC_T1_FRAMING_LABEL, IDC_T1_FRAMING),
                                           fieldOfStatic(IDC_T1_ENCODING_LABEL, IDC_T1_ENCODING),
                                           fieldOfStatic(IDC_T1_BUILDOUT_LABEL, IDC_T1_BUILDOUT),
                                           fieldOfStatic(IDC_T1_CLOCK_LABEL, IDC_T1_CLOCK)}),
                                     row({stretch(), buttonRow({IDOK, IDCANCEL})})}),
                             DialogUnits{200, 120}});
    for (tbxui::ControlId id :
         {IDC_T1_ENCODING, IDC_T1_BUILDOUT, IDC_T1_ENCODING_LABEL, IDC_T1_BUILDOUT_LABEL}) {
        c.setVisible(id, false); // kept out of sight, filled and read like the others
    }
}

void CT1SetupDlg::onInit() {
    tbxui::ControlSet& c = controls();
    const int32_t card = line_ != nullptr ? line_->cardType : kLambda630A;
    for (const char* text : kLoopbacks) {
        c.addItem(IDC_T1_LOOPBACK, text);
    }
    for (const char* text : kClocks) {
        c.addItem(IDC_T1_CLOCK, text);
    }
    if (line_ != nullptr && line_->loopback >= 0 && line_->loopback < 3) {
        c.selectText(IDC_T1_LOOPBACK, kLoopbacks[line_->loopback]);
    }
    if (line_ != nullptr) {
        c.selectText(IDC_T1_CLOCK, kClocks[line_->clock != 0 ? 1 : 0]);
    }
    for (tbxui::ControlId list : {IDC_T1_FRAMING, IDC_T1_ENCODING, IDC_T1_BUILDOUT}) {
        const LineSetting* setting = SettingFor(list, card);
        const LineSetting& any =
            *std::find_if(std::begin(kLineSettings), std::end(kLineSettings),
                          [list](const LineSetting& s) { return s.list == list; });
        c.setEnabled(list, setting != nullptr);
        c.setEnabled(any.label, setting != nullptr);
        if (setting == nullptr) {
            continue;
        }
        for (size_t k = 0; k < setting->count; ++k) {
            c.addItem(list, setting->choices[k].text);
            if (line_ != nullptr && line_->*setting->member == setting->choices[k].value) {
                c.selectText(list, setting->choices[k].text);
            }
        }
    }
}

bool CT1SetupDlg::onOK() {
    if (line_ == nullptr || port_ == nullptr) {
        return true;
    }
    tbxui::ControlSet& c = controls();
    auto selected = [&c](tbxui::ControlId list) {
        const std::vector<int32_t> items = c.selectedItems(list);
        return items.empty() ? -1 : items.front();
    };
    if (const int32_t loopback = selected(IDC_T1_LOOPBACK); loopback >= 0) {
        line_->loopback = loopback;
    }
    line_->clock = selected(IDC_T1_CLOCK) > 0 ? 1 : 0;
    if (const LineSetting* s = SettingFor(IDC_T1_FRAMING, line_->cardType)) {
        line_->framing = s->choices[selected(IDC_T1_FRAMING) == 0 ? 0 : 1].value;
    }
    if (const LineSetting* s = SettingFor(IDC_T1_ENCODING, line_->cardType)) {
        line_->encoding = s->choices[selected(IDC_T1_ENCODING) == 0 ? 0 : 1].value;
    }
    if (const LineSetting* s = SettingFor(IDC_T1_BUILDOUT, line_->cardType)) {
        if (const int32_t k = selected(IDC_T1_BUILDOUT); k >= 0 && size_t(k) < s->count) {
            line_->buildOut = s->choices[size_t(k)].value;
        }
    }
    return true;
}

CWANPPPSetupDlg::CWANPPPSetupDlg(CChannel* channel, CWANPort* port)
    : channel_(channel), port_(port) {
    setTitle("Common PPP Port Parameters");
    tbxui::ControlSet& c = controls();
    for (const PppField& f : kPppFields) {
        c.add(f.id, ControlKind::Edit).align = tbxui::TextAlign::Right;
        c.setEditFilter(f.id, std::make_shared<tbxui::CharacterFilter>(kDigitRule));
    }
    c.add(IDC_PPP_COMMON_NEGOTIATE, ControlKind::Check, "IP negotiate : ");
    AddOkCancelButtons(*this);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({row({grid({field("MRU :", IDC_PPP_COMMON_MRU),
                           field("Max. failures :", IDC_PPP_COMMON_FAILURES),
                           field("Max. config reqs :", IDC_PPP_COMMON_CONFIGS)}),
                     grid({field("Max. terminate reqs : ", IDC_PPP_COMMON_TERMINATES),
                           field("Restart timer (Sec) :", IDC_PPP_COMMON_RESTART),
                           field("Retry count :", IDC_PPP_COMMON_RETRY)})}),
                control(IDC_PPP_COMMON_NEGOTIATE), row({stretch(), buttonRow({IDOK, IDCANCEL})})}),
        DialogUnits{304, 100}});
    if (channel_ != nullptr) {
        for (size_t k = 0; k < std::size(kPppFields); ++k) {
            m_values[k] = channel_->ppp.block.*kPppFields[k].member;
        }
        m_negotiate = channel_->ppp.block.ipNegotiate != 0 ? 1 : 0;
    }
}

void CWANPPPSetupDlg::doExchange(tbxui::DataExchange& dx) {
    for (size_t k = 0; k < std::size(kPppFields); ++k) {
        dx.uint32(kPppFields[k].id, m_values[k], 0, kWordLimit);
    }
    dx.check(IDC_PPP_COMMON_NEGOTIATE, m_negotiate);
}

bool CWANPPPSetupDlg::onOK() {
    if (!exchange(true)) {
        return false;
    }
    if (channel_ == nullptr || port_ == nullptr) {
        return true;
    }
    for (CChannel* channel : port_->channelList) {
        for (size_t k = 0; k < std::size(kPppFields); ++k) {
            channel->ppp.block.*kPppFields[k].member = uint16_t(m_values[k]);
        }
        channel->ppp.block.ipNegotiate = uint8_t(m_negotiate);
    }
    return true;
}

} // namespace wickmere
