#include "host/views/variant_values.h"

#include "host/views/html_page_frame.h"

#include <cmath>
#include <cstdlib>

namespace host {

namespace {

constexpr int32_t kValueDecimals = 4;
// Room for the rounding of a step that does not add up exactly to the last value.
constexpr double kLastValueSlack = 1e-9;

double ReadNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

} // namespace

std::vector<std::string> VariantValueList(const ibenchkit::SNAPINVARIANTINFO& variable) {
    if (!variable.Values.empty()) {
        return variable.Values;
    }
    const double first = ReadNumber(variable.First);
    const double last = ReadNumber(variable.Last);
    const double step = ReadNumber(variable.Step);
    std::vector<std::string> values;
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(first)) {
        values.push_back(FormatDecimal(first, kValueDecimals, false));
        return values;
    }
    const double bound = last + step * kLastValueSlack;
    for (std::size_t i = 0; i < kMostGeneratedValues; ++i) {
        // Each value from the first one, so that rounding does not add up over the steps.
        const double value = first + static_cast<double>(i) * step;
        if (value > bound) {
            break;
        }
        values.push_back(FormatDecimal(value, kValueDecimals, false));
    }
    return values;
}

} // namespace host
