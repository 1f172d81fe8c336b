// Small edit helpers the set-up pages share: limits applied while the user types, decimal
// texts, the "Seq. :" lists of the per-flow frame-size sequences and a numerically sorted text
// list. An edit is a control of a page's control set; a null set stands for no window.
#pragma once

#include "ui/core/control_set.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wickmere {

class CFlowData;
class Setup;

// With isMaximum 1 the edit's unsigned value exceeds `bound` when greater, otherwise when
// smaller. An exceeding text becomes the bound, the caret at its end; the answer is 1, else 0.
int32_t LimitEditValue(tbxui::ControlSet* controls, tbxui::ControlId edit, uint32_t bound,
                       int32_t isMaximum);
// The same for a real value: with isMaximum 1 it exceeds when greater, otherwise when it is
// not at least the bound. The text put in is the bound with at most 5 decimals.
int32_t LimitEditDouble(tbxui::ControlSet* controls, tbxui::ControlId edit, double bound,
                        int32_t isMaximum);
// The value in fixed-point with `decimals` decimals ("%#.*f"); a fraction that reads as 0 is
// cut off with its point (12.00000 gives 12).
std::string FormatDecimal(double value, int32_t decimals);
// Trailing zeros after the decimal point removed (12.50000 gives 12.5, 12.000 gives "12.").
void StripTrailingZeros(std::string& text);
// Cuts the text to at most `maxInteger` digits without a point, or `maxDecimals` after its last
// point; 0 when it cut, else 1 (an empty text gives 1).
int32_t TruncateDigits(std::string& text, int32_t maxInteger, int32_t maxDecimals);
// An edit's text cut as TruncateDigits cuts it, its last character selected.
void LimitEditDigits(tbxui::ControlSet* controls, tbxui::ControlId edit, int32_t maxInteger,
                     int32_t maxDecimals);
// Fills a "Seq. :" combo with "Seq n" for each sequence of the per-flow frame-size table that
// holds sizes (a random sequence only with listAll 1) and selects the flow's sequence, or the
// first entry.
void FillSequenceCombo(const Setup& setup, tbxui::ControlSet* controls, tbxui::ControlId combo,
                       const CFlowData* flow, int32_t listAll);

// Texts kept in the order of their numeric values (read as by strtod).
class CSortStringArray {
public:
    CSortStringArray() = default;
    explicit CSortStringArray(std::vector<std::string> items) : items_(std::move(items)) {}

    // Passes of neighbour swaps until one pass swaps nothing; equal values keep their order.
    void Sort();
    // Swaps items i and i + 1 when the second is smaller; true when it swapped.
    bool SwapIfGreater(size_t i);

    void Add(std::string text) { items_.push_back(std::move(text)); }
    size_t GetSize() const { return items_.size(); }
    const std::string& operator[](size_t i) const { return items_[i]; }
    const std::vector<std::string>& Items() const { return items_; }

private:
    std::vector<std::string> items_;
};

} // namespace wickmere
