// The address list of an IPv6 routing header: one column of up to 20 addresses in full
// hexadecimal, read from and written into the header record the route editor hands in (the
// addresses follow one another from byte 4 on, 16 bytes each).
#pragma once

#include "sheet/page_context.h"
#include "ui/core/grid_model.h"

#include <cstddef>
#include <cstdint>

namespace wickmere {

class IPv6RouteGrid : public tbxui::GridModel {
public:
    static constexpr int32_t kRows = 20;
    static constexpr int32_t kColAddress = 1;
    static constexpr size_t kFirstAddressOffset = 4;
    static constexpr size_t kAddressSize = 16;
    static constexpr size_t kRecordSize = kFirstAddressOffset + kRows * kAddressSize;

    // The record (kRecordSize bytes) and its address count belong to the route editor.
    IPv6RouteGrid(PageContext context, uint8_t* record, int32_t addressCount);

    void OnGridInitialUpdate();
    void LoadAddresses();
    int32_t CountAddresses() const;
    bool CheckAddresses() const;
    int32_t StoreAddresses();
    void FocusInvalidCell();
    bool InvalidCell() const { return invalid_; }

protected:
    bool validateCell(int32_t r, int32_t c) override;
    void composeStyle(int32_t r, int32_t c, tbxui::CellStyle& style) const override;

private:
    PageContext context_;
    uint8_t* record_;
    int32_t addressCount_;
    bool invalid_ = false;
    int32_t invalidRow_ = 0;
    int32_t invalidCol_ = 0;
};

} // namespace wickmere
