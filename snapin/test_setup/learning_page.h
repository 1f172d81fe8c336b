// The "Learning" page of the test set-up sheet: the layer-2 learning frames (rate, count per
// source address, frame size, full, partial or none) and the layer-3 address resolution (when it
// repeats, whether it cycles through the flows' addresses, its delays).
#pragma once

#include "test_setup/setup_sheet_page.h"

namespace wickmere {

enum : tbxui::ControlId {
    IDC_LEARN_RATE = 5281,
    IDC_LEARN_COUNT,
    IDC_LEARN_COUNT_SPIN,
    IDC_LEARN_OPTIONS,
    IDC_LEARN_SAME_SIZE,
    IDC_LEARN_FIXED_SIZE,
    IDC_LEARN_FRAME_SIZE,
    IDC_LEARN_ARP_STATE,
    IDC_LEARN_BETWEEN_SIZES,
    IDC_LEARN_BETWEEN_LOADS,
    IDC_LEARN_TX_RX,
    IDC_LEARN_RX_ONLY,
    IDC_LEARN_ARP_DELAY,
    IDC_LEARN_CYCLIC_DELAY,
    IDC_LEARN_WAIT,
    IDC_LEARN_UNIQUE_MAC,
    IDC_LEARN_NOTE,
};

class CTestSetupLearning final : public SetupSheetPage {
public:
    static constexpr int32_t kDialog = 528;
    enum Option : int32_t { kFull = 0, kPartial = 1, kNone = 2 };
    static constexpr int32_t kMinFrameSize = 38;
    static constexpr int32_t kMaxFrameSize = 65536;
    static constexpr uint32_t kMaxCount = 32767;
    static constexpr uint32_t kMaxWait = 10;
    static constexpr uint32_t kMaxDelay = 4294967;
    static constexpr size_t kRateChars = 10;

    explicit CTestSetupLearning(PageContext context);

    // Page values.
    uint32_t m_rate = 0;
    int32_t m_count = 0;
    int32_t m_option = kPartial;
    int32_t m_frameSizeChoice = 0; // 0 same as the flow, 1 fixed
    int32_t m_frameSize = 64;
    int32_t m_arpState = 0;
    int32_t m_betweenSizes = 0;
    int32_t m_betweenLoads = 0;
    int32_t m_txRx = 0;
    int32_t m_rxOnly = 1;
    uint32_t m_arpDelay = 0;
    uint32_t m_cyclicDelay = 0;
    uint32_t m_wait = 0;
    int32_t m_uniqueMac = 0;

protected:
    void OnInitDialog() override;
    void DoDataExchange(tbxui::DataExchange& dx) override;
    void StoreToSetup() override;

private:
    void AddHandlers();
    // Enables the address-resolution controls for "Full" and "Partial", and keeps at most one
    // cyclic check.
    void ApplyOptionRule();
    void EnableResolution(bool enabled);
    void OnRateChange();
    void OnCountChange();
    void OnFrameSizeFocusLost();
    void OnFrameSizeChoice();
    void OnCyclicCheck(tbxui::ControlId clicked);
};

} // namespace wickmere
