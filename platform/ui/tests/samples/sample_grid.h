// A port table: name, rate (refused above 1000 when the cell is left), enabled check box,
// address (a pasted or typed value must be an IPv4 address), speed drop list.
#pragma once

#include "ui/core/grid_model.h"

namespace samples {

enum : int32_t { kColName = 1, kColRate = 2, kColEnabled = 3, kColAddress = 4, kColSpeed = 5 };

class PortGrid : public tbxui::GridModel {
public:
    explicit PortGrid(int32_t ports);
    int32_t endedEdits() const { return endedEdits_; }
    int32_t refusedStores() const { return refusedStores_; }

protected:
    void composeStyle(int32_t r, int32_t c, tbxui::CellStyle& s) const override;
    bool validateCell(int32_t r, int32_t c) override;
    bool storeValue(int32_t r, int32_t c, std::string& value, int32_t storeType) override;
    void onEndEditing(int32_t r, int32_t c) override;

private:
    int32_t endedEdits_ = 0;
    int32_t refusedStores_ = 0;
};

} // namespace samples
