#include "ui/records/record_grid.h"

#include "db/record_set.h"

namespace tbxui {

bool RecordGridModel::refresh() {
    if (set_ == nullptr || !set_->isOpen()) {
        return false;
    }
    set_->requery();
    const GridUpdateLock lock(*this);
    const int32_t fields = set_->fieldCount();
    setRowCount(0); // no value of the last reading stays
    setColCount(fields);
    setRowCount(set_->getRecordCount());
    for (int32_t f = 0; f < fields; ++f) {
        setValue(0, f + 1, set_->fieldName(f));
    }
    for (int32_t row = 1; row <= rowCount() && !set_->isEOF(); ++row, set_->moveNext()) {
        for (int32_t f = 0; f < fields; ++f) {
            setValue(row, f + 1, set_->getFieldValue(f).toString());
        }
    }
    return true;
}

} // namespace tbxui
