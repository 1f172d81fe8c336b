#include "benchgui/core/custom_sizes.h"

#include "tbx/ck/conversions.h"
#include "tbx/ck/error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace benchgui {

namespace {

constexpr char kSeparator = '~';
constexpr int16_t kDefaultUseCustomSizes = 1;
constexpr int16_t kDefaultNumberSizes = 7;

enum class Column : uint8_t { FrameSize, MaxRate, MinRate, Tolerance, StepRate, InitRate, Loss };

struct ListKey {
    const char* stem;
    Column column;
    const char* dflt;
};

// In the order written and read.
constexpr ListKey kListKeys[] = {
    {"CustomSizesArray", Column::FrameSize, "64~128~256~512~1024~1280~1518"},
    {"CustomMaxRateArray", Column::MaxRate, "100.0~100.0~100.0~100.0~100.0~100.0~100.0"},
    {"CustomMinRateArray", Column::MinRate, "1.0~1.0~1.0~1.0~1.0~1.0~1.0"},
    {"CustomToleranceArray", Column::Tolerance, "1.0~1.0~1.0~1.0~1.0~1.0~1.0"},
    {"CustomStepRateArray", Column::StepRate, "10.0~10.0~10.0~10.0~10.0~10.0~10.0"},
    {"CustomInitRateArray", Column::InitRate, "100.0~100.0~100.0~100.0~100.0~100.0~100.0"},
    {"CustomAcceptableLossRateArray", Column::Loss, "0.0~0.0~0.0~0.0~0.0~0.0~0.0"},
};

template <class Row> auto& rateOf(Row& row, Column column) {
    switch (column) {
    case Column::MaxRate:
        return row.MaxRate;
    case Column::MinRate:
        return row.MinRate;
    case Column::Tolerance:
        return row.Tolerance;
    case Column::StepRate:
        return row.StepRate;
    case Column::InitRate:
        return row.InitRate;
    case Column::Loss:
        break;
    case Column::FrameSize:
        break;
    }
    return row.AcceptableLossRate;
}

// A decimal number with "." or "," as its point.
std::optional<double> listValue(std::string_view text) {
    std::string value(text);
    std::replace(value.begin(), value.end(), ',', '.');
    const std::optional<double> v = tbx::ck::parseNumber(value);
    return v && std::isfinite(*v) ? v : std::nullopt;
}

// Fills the column of rows 0 to count - 1 from the list; false when a value is not a number or
// a frame size does not fit 16 bits. A list shorter than the count repeats its last value.
bool parseList(std::string_view list, Column column, int32_t count, CustomSizeTable& rows) {
    std::string_view rest = list;
    for (int32_t row = 0; row < count; ++row) {
        const size_t tilde = rest.find(kSeparator);
        const std::optional<double> v = listValue(rest.substr(0, tilde));
        if (!v) {
            return false;
        }
        CustomSizeEntry& entry = rows[size_t(row)];
        if (column == Column::FrameSize) {
            try {
                entry.FrameSize = tbx::ck::cInt(*v);
            } catch (const tbx::ck::Error&) {
                return false;
            }
        } else {
            rateOf(entry, column) = *v;
        }
        if (tilde != std::string_view::npos && tilde + 1 < rest.size()) {
            rest.remove_prefix(tilde + 1);
        }
    }
    return true;
}

std::string listKey(const ListKey& key, int32_t test) { return key.stem + std::to_string(test); }

std::string valueText(const CustomSizeEntry& row, Column column) {
    if (column == Column::FrameSize) {
        return std::to_string(row.FrameSize);
    }
    return CustomRateText(rateOf(row, column));
}

} // namespace

std::string CustomRateText(double rate) {
    // Room for the largest double in fixed form: its digits, the sign, the point and two
    // decimals (a smaller buffer leaves to_chars' bytes undefined, and they were written out).
    constexpr size_t kRoom = std::numeric_limits<double>::max_exponent10 + 8;
    char text[kRoom];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, rate, std::chars_format::fixed, 2);
    return error == std::errc() ? std::string(text, end) : std::string("0.00");
}

void ReadCustomSizes(TestSetup& data, SigReader& setup) {
    setup.integer("UseCustomSizes", kDefaultUseCustomSizes, data.UseCustomSizes);
    setup.integer("CustomNumberSizes", kDefaultNumberSizes, data.CustomNumberSizes);
    // Every user of the count indexes the 25 rows: keep it inside them.
    data.CustomNumberSizes = std::clamp<int16_t>(data.CustomNumberSizes, 0, kCustomRows);
    for (int32_t test = 1; test <= kTestTypes; ++test) {
        data.customTable(test) = CustomSizeTable{};
    }
    const int32_t count = data.CustomNumberSizes;
    if (count < 1) {
        return;
    }
    for (int32_t test = 1; test <= kTestTypes; ++test) {
        CustomSizeTable scratch{};
        for (const ListKey& key : kListKeys) {
            const std::string name = listKey(key, test);
            if (!parseList(setup.rawText(name, key.dflt), key.column, count, scratch)) {
                setup.fault(name);
                parseList(key.dflt, key.column, count, scratch);
            }
        }
        std::copy_n(scratch.begin(), count, data.customTable(test).begin());
    }
}

bool WriteCustomSizes(TestSetup& data, SigKeyLines& setup) {
    setup.number("UseCustomSizes", data.UseCustomSizes);
    data.CustomNumberSizes = std::clamp<int16_t>(data.CustomNumberSizes, 0, kCustomRows);
    if (data.UseCustomSizes != 0 && data.CustomNumberSizes < 1) {
        data.CustomNumberSizes = 1;
    }
    setup.number("CustomNumberSizes", data.CustomNumberSizes);
    for (int32_t test = 1; test <= kTestTypes; ++test) {
        const CustomSizeTable& rows = data.customTable(test);
        for (const ListKey& key : kListKeys) {
            std::string list;
            for (int32_t row = 0; row < data.CustomNumberSizes; ++row) {
                list += valueText(rows[size_t(row)], key.column) + kSeparator;
            }
            setup.text(listKey(key, test), list);
        }
    }
    return setup.ok();
}

} // namespace benchgui
