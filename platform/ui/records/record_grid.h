// A grid bound to a record set: field n shows in column n and record n in row n (both from 1),
// row 0 holds the field names. The grid shows what the set held at its last refresh; views
// derive from it to add their styles and headings, as with any grid.
#pragma once

#include "ui/core/grid_model.h"

namespace tbx::db {
class RecordSet;
}

namespace tbxui {

class RecordGridModel : public GridModel {
public:
    // The set is the caller's; it must outlive the grid or be unbound first (nullptr).
    void setRecordSet(tbx::db::RecordSet* set) { set_ = set; }
    tbx::db::RecordSet* recordSet() const { return set_; }

    // Re-reads the open set under its filter and sort: counts, names and values are replaced
    // (styles set on data cells go with their values).
    // False (and the grid unchanged) without a set or when the set is not open.
    bool refresh();

private:
    tbx::db::RecordSet* set_ = nullptr;
};

} // namespace tbxui
