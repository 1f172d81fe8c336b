#include "cards/pos_dialogs.h"

#include "controls/dialog_buttons.h"
#include "core/port_data.h"
#include "secret/secret_box.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace wickmere {

namespace {

using tbxui::ControlKind;

constexpr uint32_t kWordLimit = 65535;
constexpr int32_t kAuthNone = 0;
constexpr int32_t kAuthPapIndex = 1;
constexpr int32_t kAuthChapIndex = 2;

int32_t AuthIndex(uint16_t code) {
    return code == CPPPSetup::kAuthChap  ? kAuthChapIndex
           : code == CPPPSetup::kAuthPap ? kAuthPapIndex
                                         : kAuthNone;
}

uint16_t AuthCode(int32_t index) {
    return index == kAuthChapIndex  ? CPPPSetup::kAuthChap
           : index == kAuthPapIndex ? CPPPSetup::kAuthPap
                                    : 0;
}

template <size_t N> std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

template <size_t N> void StoreText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

} // namespace

CPPPSetup::CPPPSetup(CPortData& port, std::function<void()> markModified)
    : port_(port), markModified_(std::move(markModified)) {
    setTitle("PPP Setup");
    tbxui::ControlSet& c = controls();
    for (tbxui::ControlId id : {IDC_PPP_MRU, IDC_PPP_MAX_CONFIG, IDC_PPP_MAX_FAILURES,
                                IDC_PPP_MAX_TERMINATE, IDC_PPP_RESTART, IDC_PPP_RETRY}) {
        c.add(id, ControlKind::Edit).align = tbxui::TextAlign::Right;
    }
    c.add(IDC_PPP_MAGIC, ControlKind::Check, "Magic number");
    c.add(IDC_PPP_PEER_IP, ControlKind::IpAddress);
    for (tbxui::ControlId box : {IDC_PPP_IN_AUTH, IDC_PPP_OUT_AUTH}) {
        c.add(box, ControlKind::ComboList);
        for (const char* item : {"None", "PAP", "CHAP"}) {
            c.addItem(box, item);
        }
        c.on(box, tbxui::Notify::SelEndOk,
             [this, box](const tbxui::ControlEvent&) { OnAuthChanged(box, true); });
    }
    c.add(IDC_PPP_IN_USER_LABEL, ControlKind::Static, "User ID :");
    c.add(IDC_PPP_IN_PASSWORD_LABEL, ControlKind::Static, "Password :");
    c.add(IDC_PPP_OUT_USER_LABEL, ControlKind::Static, "User ID :");
    c.add(IDC_PPP_OUT_PASSWORD_LABEL, ControlKind::Static, "Password :");
    c.add(IDC_PPP_IN_USER, ControlKind::Edit);
    c.add(IDC_PPP_OUT_USER, ControlKind::Edit);
    c.add(IDC_PPP_IN_PASSWORD, ControlKind::Edit).password = true;
    c.add(IDC_PPP_OUT_PASSWORD, ControlKind::Edit).password = true;
    c.add(IDC_PPP_MS, ControlKind::Radio, "MS").group = IDC_PPP_MS;
    c.add(IDC_PPP_MD5, ControlKind::Radio, "MD5").group = IDC_PPP_MS;
    AddOkCancelButtons(*this);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column(
            {row({grid({field("MRU :", IDC_PPP_MRU),
                        field("Max configurations :", IDC_PPP_MAX_CONFIG),
                        field("Max failures :", IDC_PPP_MAX_FAILURES),
                        field("Max terminate : ", IDC_PPP_MAX_TERMINATE)}),
                  grid({field("Restart timer :", IDC_PPP_RESTART),
                        field("Retry count :", IDC_PPP_RETRY), control(IDC_PPP_MAGIC),
                        field("Peer IP address :", IDC_PPP_PEER_IP)})}),
             row({group("Incoming",
                        grid({field("Authentication :", IDC_PPP_IN_AUTH),
                              fieldOfStatic(IDC_PPP_IN_USER_LABEL, IDC_PPP_IN_USER),
                              fieldOfStatic(IDC_PPP_IN_PASSWORD_LABEL, IDC_PPP_IN_PASSWORD)})),
                  group("Outgoing",
                        grid({field("Authentication :", IDC_PPP_OUT_AUTH),
                              fieldOfStatic(IDC_PPP_OUT_USER_LABEL, IDC_PPP_OUT_USER),
                              fieldOfStatic(IDC_PPP_OUT_PASSWORD_LABEL, IDC_PPP_OUT_PASSWORD)}))}),
             row({group("CHAP", row({control(IDC_PPP_MS), control(IDC_PPP_MD5)})), stretch(),
                  buttonRow({IDOK, IDCANCEL})})}),
        DialogUnits{300, 186}});
}

void CPPPSetup::doExchange(tbxui::DataExchange& dx) {
    dx.uint32(IDC_PPP_MRU, m_mru, 0, kWordLimit);
    dx.uint32(IDC_PPP_MAX_CONFIG, m_maxConfig, 0, kWordLimit);
    dx.uint32(IDC_PPP_MAX_FAILURES, m_maxFailures, 0, kWordLimit);
    dx.uint32(IDC_PPP_MAX_TERMINATE, m_maxTerminate, 0, kWordLimit);
    dx.uint32(IDC_PPP_RESTART, m_restart, 0, kWordLimit);
    dx.uint32(IDC_PPP_RETRY, m_retry, 0, kWordLimit);
    dx.check(IDC_PPP_MAGIC, m_magic);
    dx.comboIndex(IDC_PPP_IN_AUTH, m_incomingAuth);
    dx.comboIndex(IDC_PPP_OUT_AUTH, m_outgoingAuth);
    dx.text(IDC_PPP_IN_USER, m_inUser, kTextLimit);
    dx.text(IDC_PPP_IN_PASSWORD, m_inPassword, kTextLimit);
    dx.text(IDC_PPP_OUT_USER, m_outUser, kTextLimit);
    dx.text(IDC_PPP_OUT_PASSWORD, m_outPassword, kTextLimit);
    dx.radio(IDC_PPP_MS, m_chap);
    dx.ip4(IDC_PPP_PEER_IP, m_peer);
}

CPPPSetup::~CPPPSetup() { WipePasswords(); }

void CPPPSetup::WipePasswords() {
    controls().wipePasswords();
    tbx::secret::WipeText(m_inPassword);
    tbx::secret::WipeText(m_outPassword);
}

void CPPPSetup::onCancel() { WipePasswords(); }

void CPPPSetup::onInit() {
    tbx::secret::GuardProcessMemory();
    if (port_.GetPortClass() == kFlowPortPos) {
        const FlowPppSettings& ppp = port_.engine.medium.pos.ppp;
        m_incomingAuth = AuthIndex(ppp.ownAuthentication);
        m_outgoingAuth = AuthIndex(ppp.peerAuthentication);
        m_chap = ppp.chapAlgorithm == kChapMs ? 0 : 1;
        m_mru = ppp.mru;
        m_maxFailures = ppp.maxFailures;
        m_maxConfig = ppp.maxConfigureRequests;
        m_maxTerminate = ppp.maxTerminateRequests;
        m_restart = ppp.restartTimer;
        m_retry = ppp.retryCount;
        m_magic = ppp.magicNumber == 1 ? 1 : 0;
        // The incoming names sit at 408 and 440 of the record, the outgoing ones at 344 and 376.
        m_outUser = FieldText(ppp.ownUserName);
        m_outPassword = FieldText(ppp.ownPassword);
        m_inUser = FieldText(ppp.peerUserName);
        m_inPassword = FieldText(ppp.peerPassword);
        std::copy(std::begin(ppp.peerIpAddress), std::end(ppp.peerIpAddress), m_peer.begin());
    }
    exchange(false);
    OnAuthChanged(IDC_PPP_IN_AUTH, false);
    OnAuthChanged(IDC_PPP_OUT_AUTH, false);
}

void CPPPSetup::OnAuthChanged(tbxui::ControlId box, bool byUser) {
    tbxui::ControlSet& c = controls();
    const bool incoming = box == IDC_PPP_IN_AUTH;
    const bool on = c.selection(box) > kAuthNone;
    for (tbxui::ControlId id : incoming
                                   ? std::array{IDC_PPP_IN_USER_LABEL, IDC_PPP_IN_USER,
                                                IDC_PPP_IN_PASSWORD_LABEL, IDC_PPP_IN_PASSWORD}
                                   : std::array{IDC_PPP_OUT_USER_LABEL, IDC_PPP_OUT_USER,
                                                IDC_PPP_OUT_PASSWORD_LABEL, IDC_PPP_OUT_PASSWORD}) {
        c.setEnabled(id, on);
    }
    UpdateChapChoice();
    if (byUser && markModified_) {
        markModified_();
    }
}

void CPPPSetup::UpdateChapChoice() {
    tbxui::ControlSet& c = controls();
    const bool chap = c.selection(IDC_PPP_IN_AUTH) == kAuthChapIndex ||
                      c.selection(IDC_PPP_OUT_AUTH) == kAuthChapIndex;
    c.setEnabled(IDC_PPP_MS, chap);
    c.setEnabled(IDC_PPP_MD5, chap);
}

bool CPPPSetup::onOK() {
    if (!exchange(true)) {
        return false;
    }
    if (port_.GetPortClass() != kFlowPortPos) {
        WipePasswords();
        return true;
    }
    FlowPppSettings& ppp = port_.engine.medium.pos.ppp;
    ppp.ownAuthentication = AuthCode(m_incomingAuth);
    ppp.peerAuthentication = AuthCode(m_outgoingAuth);
    ppp.chapAlgorithm = m_chap == 1 ? kChapMd5 : kChapMs;
    ppp.mru = uint16_t(m_mru);
    std::memset(ppp.reserved2 + 2, 0, 4); // the reserved word at 332
    ppp.magicNumber = m_magic != 0 ? 1 : 0;
    ppp.restartTimer = uint16_t(m_restart);
    ppp.retryCount = uint16_t(m_retry);
    ppp.maxTerminateRequests = uint16_t(m_maxTerminate);
    ppp.maxFailures = uint16_t(m_maxFailures);
    ppp.maxConfigureRequests = uint16_t(m_maxConfig);
    StoreText(ppp.ownUserName, m_outUser);
    StoreText(ppp.ownPassword, m_outPassword);
    StoreText(ppp.peerUserName, m_inUser);
    StoreText(ppp.peerPassword, m_inPassword);
    std::copy(m_peer.begin(), m_peer.end(), ppp.peerIpAddress);
    WipePasswords();
    return true;
}

CPathSignalCustomDlg::CPathSignalCustomDlg() {
    setTitle("Custom Path Signal Value");
    tbxui::ControlSet& c = controls();
    c.add(IDC_PATH_SIGNAL_PROMPT, ControlKind::Static, "Enter hexidecimal path signal value :");
    c.add(IDC_PATH_SIGNAL, ControlKind::Edit);
    AddOkCancelButtons(*this);
    using namespace tbxui;
    c.setLayout(WindowLayout{column({control(IDC_PATH_SIGNAL_PROMPT), control(IDC_PATH_SIGNAL),
                                     buttonRow({IDOK, IDCANCEL})}),
                             DialogUnits{145, 58}});
}

void CPathSignalCustomDlg::doExchange(tbxui::DataExchange& dx) { dx.text(IDC_PATH_SIGNAL, text); }

bool CPathSignalCustomDlg::onOK() {
    if (!exchange(true)) {
        return false;
    }
    const bool hex = text.size() == 2 && std::ranges::all_of(text, [](char ch) {
                         return std::isxdigit(static_cast<unsigned char>(ch)) != 0;
                     });
    if (!hex) {
        tbxui::prompts().messageBox(kRefusal, {}, tbxui::MB_OK);
        controls().setFocus(IDC_PATH_SIGNAL);
    }
    return hex;
}

} // namespace wickmere
