// The WAN dialogs that edit a port's records in bulk: adding channels to its T1 lines, adding
// frame-relay PVCs to a channel, and the PPP parameters common to the port's channels.
#pragma once

#include "ports/wan_pvc_grid.h"
#include "ui/core/dialog.h"

#include <array>
#include <cstdint>

namespace wickmere {

class CWANPort;
class CChannel;
class CT1E1Defn;

inline constexpr tbxui::ControlId IDC_WAN_COUNT = 451;
inline constexpr tbxui::ControlId IDC_WAN_SECOND = 452;
inline constexpr tbxui::ControlId IDC_WAN_INITIAL_T1 = 453;
inline constexpr tbxui::ControlId IDC_FR_MASK = 354;
inline constexpr tbxui::ControlId IDC_FR_ADDRESS = 356;
inline constexpr tbxui::ControlId IDC_FR_INCREMENT = 508;
inline constexpr tbxui::ControlId IDC_T1_LOOPBACK = 414;
inline constexpr tbxui::ControlId IDC_T1_FRAMING = 415;
inline constexpr tbxui::ControlId IDC_T1_ENCODING = 546;
inline constexpr tbxui::ControlId IDC_T1_BUILDOUT = 547;
inline constexpr tbxui::ControlId IDC_T1_BUILDOUT_LABEL = 548;
inline constexpr tbxui::ControlId IDC_T1_ENCODING_LABEL = 549;
inline constexpr tbxui::ControlId IDC_T1_FRAMING_LABEL = 550;
inline constexpr tbxui::ControlId IDC_T1_CLOCK_LABEL = 551;
inline constexpr tbxui::ControlId IDC_T1_CLOCK = 552;
inline constexpr tbxui::ControlId IDC_PPP_COMMON_MRU = 581;
inline constexpr tbxui::ControlId IDC_PPP_COMMON_FAILURES = 582;
inline constexpr tbxui::ControlId IDC_PPP_COMMON_CONFIGS = 583;
inline constexpr tbxui::ControlId IDC_PPP_COMMON_TERMINATES = 584;
inline constexpr tbxui::ControlId IDC_PPP_COMMON_RESTART = 585;
inline constexpr tbxui::ControlId IDC_PPP_COMMON_RETRY = 586;
inline constexpr tbxui::ControlId IDC_PPP_COMMON_NEGOTIATE = 587;

// Keeps the port as a raw pointer, so the port must outlive the dialog. The count behind Created()
// starts at 0 and reads 0 until something is added.
class CChannelAddDlg : public tbxui::Dialog {
public:
    // kTooMany spells this limit out as a literal 672, so the two must change together.
    static constexpr int32_t kMaxChannels = 672;
    static constexpr const char* kTooMany = "Too many channels.\nLimit is 672.";
    static constexpr const char* kNoRoom =
        "Insufficient T1's or DS0s to support additional channels";
    // Takes one int, the number of channels created.
    static constexpr const char* kSomeCreated =
        "%d Channels have been created.\nInsufficient number of T1's or DS0s to support more.";
    // Takes two ints in this order: the T1 that could not take the channel, then the T1 it is now
    // associated with. Swapping them still compiles but reverses the message.
    static constexpr const char* kMoved =
        "Unable to add channel to T1 # %d\nChannel is now associated with T1 # %d\n OK to "
        "continue ?";

    CChannelAddDlg(CWANPort* port, int32_t initialT1);
    int32_t Created() const { return created_; }

protected:
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    CWANPort* port_;
    int32_t m_count = 1;
    int32_t m_ds0s = 1;
    int32_t m_initialT1 = 1;
    int32_t created_ = 0;
};

// Holds no port or channel and does not override onOK, so it edits no records itself. It starts
// from one request and hands another back by value through Request(), for the caller to carry out.
class CFRAddDlg : public tbxui::Dialog {
public:
    explicit CFRAddDlg(const AddPvcsRequest& request);
    AddPvcsRequest Request() const;

protected:
    void doExchange(tbxui::DataExchange& dx) override;

private:
    int32_t m_count = 1;
    // Frame relay reserves DLCIs 0 to 15, so 16 is the first one open to a user circuit.
    int32_t m_dlci = 16;
    std::array<uint8_t, 4> m_address = {10, 10, 10, 0};
    std::array<uint8_t, 4> m_mask = {255, 255, 255, 0};
    int32_t m_increment = 1;
};

// The add-PVCs dialog on the runner: the request after OK.
std::optional<AddPvcsRequest> RunAddPvcs(tbxui::IDialogRunner& runner,
                                         const AddPvcsRequest& request);

// Overrides onInit and onOK but not doExchange, unlike the other dialogs here, so a new field has
// to be handled in those two methods.
class CT1SetupDlg : public tbxui::Dialog {
public:
    CT1SetupDlg(CT1E1Defn* line, CWANPort* port);

protected:
    void onInit() override;
    bool onOK() override;

private:
    CT1E1Defn* line_;
    CWANPort* port_;
};

class CWANPPPSetupDlg : public tbxui::Dialog {
public:
    CWANPPPSetupDlg(CChannel* channel, CWANPort* port);

protected:
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    CChannel* channel_;
    CWANPort* port_;
    // The braces zero all six values, which would otherwise be indeterminate until something fills
    // them.
    std::array<uint32_t, 6> m_values{};
    int32_t m_negotiate = 0;
};

} // namespace wickmere
