// The two dialogs of the Cards grid's POS ports: "PPP Setup" edits the PPP parameter block of a
// port's engine record; "Custom Path Signal Value" asks for a path signal label byte as two
// hexadecimal digits.
#pragma once

#include "ui/core/dialog.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace wickmere {

class CPortData;

inline constexpr tbxui::ControlId IDC_PPP_MAX_CONFIG = 402;
inline constexpr tbxui::ControlId IDC_PPP_MAX_FAILURES = 403;
inline constexpr tbxui::ControlId IDC_PPP_MAX_TERMINATE = 404;
inline constexpr tbxui::ControlId IDC_PPP_MAGIC = 405;
inline constexpr tbxui::ControlId IDC_PPP_RESTART = 406;
inline constexpr tbxui::ControlId IDC_PPP_RETRY = 407;
inline constexpr tbxui::ControlId IDC_PPP_IN_PASSWORD_LABEL = 408;
inline constexpr tbxui::ControlId IDC_PPP_IN_USER_LABEL = 409;
inline constexpr tbxui::ControlId IDC_PPP_OUT_USER_LABEL = 410;
inline constexpr tbxui::ControlId IDC_PPP_OUT_PASSWORD_LABEL = 411;
inline constexpr tbxui::ControlId IDC_PPP_MRU = 412;
inline constexpr tbxui::ControlId IDC_PPP_IN_AUTH = 414;
inline constexpr tbxui::ControlId IDC_PPP_OUT_AUTH = 415;
inline constexpr tbxui::ControlId IDC_PPP_IN_USER = 416;
inline constexpr tbxui::ControlId IDC_PPP_OUT_USER = 417;
inline constexpr tbxui::ControlId IDC_PPP_IN_PASSWORD = 418;
inline constexpr tbxui::ControlId IDC_PPP_OUT_PASSWORD = 419;
inline constexpr tbxui::ControlId IDC_PPP_PEER_IP = 420;
inline constexpr tbxui::ControlId IDC_PPP_MS = 422;
inline constexpr tbxui::ControlId IDC_PPP_MD5 = 423;
inline constexpr tbxui::ControlId IDC_PATH_SIGNAL_PROMPT = 450; // the static above the edit
inline constexpr tbxui::ControlId IDC_PATH_SIGNAL = 451;

class CPPPSetup : public tbxui::Dialog {
public:
    static constexpr int32_t kDialog = 267;
    static constexpr size_t kTextLimit = 31;
    static constexpr uint8_t kChapMs = 0x80;
    static constexpr uint8_t kChapMd5 = 5;
    static constexpr uint16_t kAuthPap = 32;
    static constexpr uint16_t kAuthChap = 16;

    // The port's record; the user's change of an authentication box marks the document.
    CPPPSetup(CPortData& port, std::function<void()> markModified = {});
    ~CPPPSetup() override;
    CPPPSetup(const CPPPSetup&) = delete;
    CPPPSetup& operator=(const CPPPSetup&) = delete;

protected:
    void onInit() override;
    bool onOK() override;
    void onCancel() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void OnAuthChanged(tbxui::ControlId box, bool byUser);
    void UpdateChapChoice();
    // The passwords typed or shown go from the dialog's controls and members as it closes.
    void WipePasswords();

    CPortData& port_;
    std::function<void()> markModified_;
    int32_t m_incomingAuth = 0;
    int32_t m_outgoingAuth = 0;
    uint32_t m_maxConfig = 0, m_maxFailures = 0, m_maxTerminate = 0, m_mru = 0;
    uint32_t m_restart = 0, m_retry = 0;
    int32_t m_chap = 0; // 0 MS, 1 MD5
    int32_t m_magic = 0;
    std::string m_inPassword, m_inUser, m_outUser, m_outPassword;
    std::array<uint8_t, 4> m_peer{};
};

class CPathSignalCustomDlg : public tbxui::Dialog {
public:
    static constexpr int32_t kDialog = 309;
    static constexpr const char* kRefusal = "Value should be 2 hexidecimal digits";

    CPathSignalCustomDlg();
    std::string text = "CF";

protected:
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;
};

} // namespace wickmere
