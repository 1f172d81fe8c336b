// The "Pathfinch" page of the test set-up sheet: the tracked field (one of five predefined
// encapsulations or a custom word edited bit by bit) and the traffic filter that restricts the
// counted frames, with the defaults of the receiving card type.
#pragma once

#include "core/tracking_records.h"
#include "test_setup/setup_sheet_page.h"

#include <array>

namespace wickmere {

inline constexpr int32_t kTrackerBits = 16;

enum : tbxui::ControlId {
    IDC_PF_FIELD = 7261,
    IDC_PF_NAME,
    IDC_PF_OFFSET,
    IDC_PF_BYTE1,
    IDC_PF_BYTE2,
    IDC_PF_BITS_LABEL,
    IDC_PF_CARD,
    IDC_PF_TRACK_FLOWS,
    IDC_PF_TRACK_PORTS,
    IDC_PF_FILTER_ON,
    IDC_PF_FILTER,
    IDC_PF_EXCLUDE,
    IDC_PF_INCLUDE,
    IDC_PF_FOFFSET_LABEL,
    IDC_PF_FOFFSET,
    IDC_PF_BYTES,
    IDC_PF_BITS,
    IDC_PF_SIZE_LABEL,
    IDC_PF_SIZE,
    IDC_PF_VALUE_LABEL,
    IDC_PF_VALUE,
    IDC_PF_MASK_LABEL,
    IDC_PF_MASK,
    IDC_PF_CELL0 = 7300,                           // 16 cells, the leftmost for bit 15
    IDC_PF_BRACKET0 = IDC_PF_CELL0 + kTrackerBits, // the bracket's piece under each cell
};

class CTestSetupPathfinc final : public SetupSheetPage {
public:
    static constexpr int32_t kDialog = 726;
    static constexpr int32_t kEntries = 6;
    static constexpr int32_t kCustom = 0;
    enum CardType : int32_t { kEthernetCard = 0, kPosCard = 1 };
    static constexpr const char* kPosRefused = "POS card does not support VLAN!";
    static constexpr const char* kPosReset = "POS technology does not support VLANs.";
    static constexpr size_t kValueChars = 14;
    static constexpr size_t kMaskChars = 64;

    explicit CTestSetupPathfinc(PageContext context);

    std::array<CTracker, kEntries> m_trackers;
    std::array<CTrafficFilter, kEntries> m_filters;
    int32_t m_trackIndex = 1;
    int32_t m_filterIndex = 1;
    int32_t m_filterOn = 0;
    // The shown tracker.
    std::string m_name;
    int32_t m_offset = 0;
    int32_t m_mask = 0;
    // The shown filter; the offset in the chosen unit.
    int32_t m_include = 1; // radio index: 0 "&Exclude", 1 "&Include"
    int32_t m_filterOffset = 0;
    int32_t m_size = 2;
    std::string m_value;
    std::string m_maskText;
    int32_t m_unit = 0;    // 0 bytes, 1 bits
    int32_t m_results = 0; // 1 tracks ports only
    int32_t m_cardType = kEthernetCard;
    int32_t m_first = -1; // the selected run of cells, -1 when none
    int32_t m_last = -1;

protected:
    void OnInitDialog() override;
    void DoDataExchange(tbxui::DataExchange& dx) override;
    void StoreToSetup() override;

private:
    void AddControls();
    void AddHandlers();
    void LoadCardDefaults(int32_t cardType);
    // The shown tracker's name into its entry; its offset and mask, and the shown filter, only
    // into the custom entries.
    void StoreShown();
    void StoreShownFilter();
    void ShowTracker(int32_t index, bool load);
    void ShowFilter(int32_t index);
    void ShowByteBoxes();
    void ShowBits();
    void EnableFilterControls(bool enabled);
    void PosCheck();
    void SwitchTrackerToCustom();
    void SwitchFilterToCustom();
    void OnFieldSelected();
    void OnFilterSelected();
    void OnCardSelected();
    void OnCellClicked(int32_t cell);
    void OnUnit(int32_t unit);
    void OnSizeChange();
    void OnValueChange();
    void OnMaskChange();
    // Writes a control without its handlers taking it for the user's doing.
    void Put(tbxui::ControlId id, const std::string& text);

    bool filling_ = false;
};

// The mask text's length for a filter of `size` bytes: size groups of 8 and the blanks between.
size_t FilterMaskLength(int32_t size);

} // namespace wickmere
