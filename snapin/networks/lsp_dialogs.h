// The dialogs that edit the parts of a label-switched path that do not fit a grid cell: its
// TSpec ("Setup TSpec") and its session attribute ("Session Attribute"). Each
// edits the path at an index of the snap-in's list and writes into it only on OK.
#pragma once

#include "core/lsp_store.h"
#include "ui/core/dialog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wickmere {

using LspList = std::vector<std::unique_ptr<CLSPStore>>;

class CTSpecdlg final : public tbxui::Dialog {
public:
    enum Control : tbxui::ControlId {
        IDC_TOKEN_RATE = 451,
        IDC_TOKEN_SIZE = 452,
        IDC_PEAK_RATE = 453,
        IDC_MAX_PACKET = 454,
        IDC_MIN_POLICED = 480,
        IDC_DEFAULT = 499,
        IDC_TSPEC_ENABLED = 572,
    };
    static constexpr int32_t kDialogId = 339;

    CTSpecdlg(LspList& lsps, int32_t lspIndex);

    // The first check the values fail, in the dialog's order, or an empty text.
    static std::string CheckValues(float rate, float size, float peak, int32_t minPolicedUnit,
                                   int32_t maxPacketSize);

    float tokenBucketRate = 1000.0F;
    float tokenBucketSize = 15000.0F;
    float peakDataRate = 10000.0F;
    int32_t minPolicedUnit = 1;
    int32_t maxPacketSize = 255;
    int32_t tspecEnabled = 1;

protected:
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void OnDefault();
    CLSPStore* Lsp() const;

    LspList& lsps_;
    int32_t lspIndex_;
};

class CSessionDlg final : public tbxui::Dialog {
public:
    enum Control : tbxui::ControlId {
        IDC_HOLDING_PRIORITY = 415,
        IDC_SESSION_LABEL = 451,
        IDC_LABEL_RECORDING = 509,
        IDC_SE_STYLE = 510,
        IDC_END_TO_END = 511,
        IDC_HIERARCHICAL = 512,
        IDC_LOCAL_PROTECTION = 557,
        IDC_SETUP_PRIORITY = 558,
        IDC_SESSION_ENABLED = 571,
    };
    static constexpr int32_t kDialogId = 348;

    CSessionDlg(LspList& lsps, int32_t lspIndex);

    std::string labelName;
    int32_t setupPriority = 0;
    int32_t holdingPriority = 0;
    int32_t flagBoxes[5] = {}; // bits 0 to 4 of the session flags
    int32_t sessionAttributeEnabled = 0;

protected:
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    CLSPStore* Lsp() const;

    LspList& lsps_;
    int32_t lspIndex_;
};

} // namespace wickmere
