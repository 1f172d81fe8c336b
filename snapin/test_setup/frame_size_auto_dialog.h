// CFrameSizeAutoDlg: the custom frame sizes list that every flow walks through alike. Sizes are
// added within the caller's bounds, never twice, moved, sorted, removed or reset to the
// defaults; closing with an empty list asks first.
#pragma once

#include "ui/core/dialog.h"

#include <cstdint>
#include <vector>

namespace wickmere {

enum FrameSizeAutoControl : tbxui::ControlId {
    IDC_SIZES_ENTERED = 451,
    IDC_SIZES_LIST = 479,
    IDC_SIZES_ADD = 390,
    IDC_SIZES_DEFAULT = 499,
    IDC_SIZES_REMOVE = 500,
    IDC_SIZES_DOWN = 501,
    IDC_SIZES_UP = 502,
    IDC_SIZES_DESCENDING = 503,
    IDC_SIZES_ASCENDING = 504,
    IDC_SIZES_CLOSE = 505,
};

inline constexpr int32_t kSizeOutOfRangeString = 33;
inline constexpr int32_t kNoSizesString = 174;
inline constexpr int32_t kDuplicateSizeString = 183;

class CFrameSizeAutoDlg final : public tbxui::Dialog {
public:
    static constexpr int32_t kDialog = 530;
    static constexpr const char* kCaption = "Custom Frame Sizes (all ports)";

    CFrameSizeAutoDlg();
    int32_t helpContext() const override { return kDialog; }

    int32_t enteredSize = 64;
    int32_t maxSize = 65536;
    int32_t minSize = 38;
    std::vector<uint32_t> sizes;
    std::vector<uint32_t> defaults;

protected:
    void onInit() override;

private:
    void Collect();
    void Refill(int32_t select = -1);
    void OnAdd();
    void OnRemove();
    void OnMove(int32_t by);
    void OnSort(bool ascending);
    void OnDefault();
    void OnClose();
    void ReadEntered();

    int32_t selected_ = -1;
};

} // namespace wickmere
