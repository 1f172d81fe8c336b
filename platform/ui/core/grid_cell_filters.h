// The key filters and text checks of the grid's address and numeric cells. A key a filter lets
// through still has to leave text the filter accepts.
#pragma once

#include "ui/core/edit_filters.h"

#include <optional>
#include <string>

namespace tbxui {

// An IPv4 or IPv6 address cell. IPv4: a typed letter is dropped, every other key goes to the
// edit. IPv6: every key goes to the edit. The text has to stay address text as it is typed.
class GridIpFilter : public EditFilter {
public:
    explicit GridIpFilter(bool ipv6) : ipv6_(ipv6) {}
    KeyResult key(const KeyPress& key, EditBuffer& edit) const override;
    bool acceptsText(std::string_view text) const override;

private:
    bool ipv6_;
};

// A numeric cell: digits and control characters pass, a period only when decimals are
// allowed; the text holds digits and, with decimals, at most one period.
class GridNumericFilter : public EditFilter {
public:
    explicit GridNumericFilter(bool integerOnly) : integerOnly_(integerOnly) {}
    KeyResult key(const KeyPress& key, EditBuffer& edit) const override;
    bool acceptsText(std::string_view text) const override;

private:
    bool integerOnly_;
};

// The text of a MAC address cell's editor as the grid takes it: every typed place (an 'A' of
// the mask) holds a hexadecimal digit, upper case, or the prompt; nothing for any other text.
std::optional<std::string> macMaskText(std::string_view shown, std::string_view mask, char prompt);

} // namespace tbxui
