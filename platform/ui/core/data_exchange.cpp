#include "ui/core/data_exchange.h"

#include "ui/core/number_text.h"
#include "ui/core/prompt.h"

#include <chrono>
#include <cmath>

namespace tbxui {

std::string formatDate(const Date& d) {
    auto two = [](int32_t v) { return (v < 10 ? "0" : "") + formatInt(v); };
    return formatInt(d.year) + "-" + two(d.month) + "-" + two(d.day);
}

std::optional<Date> parseDate(std::string_view text) {
    text = trimBlanks(text);
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    auto y = parseInt(text.substr(0, 4));
    auto m = parseInt(text.substr(5, 2));
    auto d = parseInt(text.substr(8, 2));
    if (!y || !m || !d) {
        return std::nullopt;
    }
    const std::chrono::year_month_day ymd{std::chrono::year(int(*y)),
                                          std::chrono::month(unsigned(*m)),
                                          std::chrono::day(unsigned(*d))};
    if (!ymd.ok()) {
        return std::nullopt;
    }
    return Date{int32_t(*y), int32_t(*m), int32_t(*d)};
}

Date today() {
    const auto now = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    const std::chrono::year_month_day ymd{now};
    return Date{int32_t(int(ymd.year())), int32_t(unsigned(ymd.month())),
                int32_t(unsigned(ymd.day()))};
}

std::string wholeNumberMessage(int64_t min, int64_t max) {
    return "Enter a whole number between " + formatInt(min) + " and " + formatInt(max) + ".";
}

std::string realNumberMessage(double min, double max) {
    return "Enter a number between " + formatGeneral(min, 15) + " and " + formatGeneral(max, 15) +
           ".";
}

std::string maxCharsMessage(size_t maxLength) {
    return "Enter no more than " + formatInt(int64_t(maxLength)) + " characters.";
}

DataExchange::DataExchange(ControlSet& controls, IPromptService& prompts, bool toData)
    : controls_(controls), prompts_(prompts), toData_(toData) {}

void DataExchange::fail(ControlId id, const std::string& message) {
    failed_ = true;
    prompts_.messageBox(message, {}, MB_OK | MB_ICONEXCLAMATION);
    controls_.setFocus(id);
    controls_.setTextSelection(id, 0, -1);
}

void DataExchange::text(ControlId id, std::string& v, size_t maxLength) {
    if (skip()) {
        return;
    }
    if (!toData_) {
        controls_.setText(id, v);
        if (maxLength != 0) {
            controls_.setMaxLength(id, maxLength); // the user types no more from now on
        }
        return;
    }
    const std::string& t = controls_.text(id);
    if (maxLength != 0 && t.size() > maxLength) {
        fail(id, maxCharsMessage(maxLength));
        return;
    }
    v = t;
}

bool DataExchange::readWhole(ControlId id, int64_t min, int64_t max, int64_t& out) {
    auto parsed = parseInt(controls_.text(id));
    if (!parsed || *parsed < min || *parsed > max) {
        fail(id, wholeNumberMessage(min, max));
        return false;
    }
    out = *parsed;
    return true;
}

template <typename T> void DataExchange::whole(ControlId id, T& v, int64_t min, int64_t max) {
    if (skip()) {
        return;
    }
    if (!toData_) {
        controls_.setText(id, formatInt(int64_t(v)));
        return;
    }
    int64_t read = 0;
    if (readWhole(id, min, max, read)) {
        v = T(read);
    }
}

template <typename T>
void DataExchange::realNumber(ControlId id, T& v, double min, double max, int32_t digits) {
    if (skip()) {
        return;
    }
    if (!toData_) {
        controls_.setText(id, formatGeneral(double(v), digits));
        return;
    }
    auto parsed = parseDouble(controls_.text(id));
    if (!parsed || !std::isfinite(*parsed) || *parsed < min || *parsed > max) {
        fail(id, realNumberMessage(min, max));
        return;
    }
    v = T(*parsed);
}

void DataExchange::int32(ControlId id, int32_t& v, int32_t min, int32_t max) {
    whole(id, v, min, max);
}

void DataExchange::uint32(ControlId id, uint32_t& v, uint32_t min, uint32_t max) {
    whole(id, v, min, max);
}

void DataExchange::int16(ControlId id, int16_t& v, int16_t min, int16_t max) {
    whole(id, v, min, max);
}

void DataExchange::real(ControlId id, double& v, double min, double max) {
    realNumber(id, v, min, max, 15);
}

void DataExchange::real(ControlId id, float& v, float min, float max) {
    realNumber(id, v, double(min), double(max), 6);
}

template <typename Load, typename Store> void DataExchange::plain(Load load, Store store) {
    if (skip()) {
        return;
    }
    if (toData_) {
        store();
    } else {
        load();
    }
}

void DataExchange::check(ControlId id, int32_t& v) {
    plain([&] { controls_.setCheck(id, v); }, [&] { v = controls_.check(id); });
}

void DataExchange::radio(ControlId firstId, int32_t& v) {
    plain([&] { controls_.setRadioIndex(firstId, v); }, [&] { v = controls_.radioIndex(firstId); });
}

void DataExchange::comboIndex(ControlId id, int32_t& v) {
    plain([&] { controls_.setSelection(id, v); }, [&] { v = controls_.selection(id); });
}

void DataExchange::comboText(ControlId id, std::string& v) {
    plain([&] { controls_.setText(id, v); }, [&] { v = controls_.text(id); });
}

namespace {

std::optional<std::array<uint8_t, 4>> parseIp4(std::string_view text) {
    std::array<uint8_t, 4> out{};
    text = trimBlanks(text);
    for (size_t i = 0; i < 4; ++i) {
        const size_t dot = i < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos) {
            return std::nullopt;
        }
        auto part = parseInt(text.substr(0, dot));
        if (!part || *part < 0 || *part > 255 || text.substr(0, dot).find(' ') != text.npos) {
            return std::nullopt;
        }
        out[i] = uint8_t(*part);
        text.remove_prefix(std::min(text.size(), dot + 1));
    }
    return out;
}

std::string formatIp4(const std::array<uint8_t, 4>& v) {
    return formatInt(v[0]) + "." + formatInt(v[1]) + "." + formatInt(v[2]) + "." + formatInt(v[3]);
}

bool contiguousMask(const std::array<uint8_t, 4>& v) {
    const uint32_t m =
        (uint32_t(v[0]) << 24) | (uint32_t(v[1]) << 16) | (uint32_t(v[2]) << 8) | uint32_t(v[3]);
    const uint32_t inverted = ~m;
    return (inverted & (inverted + 1)) == 0; // ones then zeros
}

} // namespace

void DataExchange::ip4(ControlId id, std::array<uint8_t, 4>& v) {
    if (skip()) {
        return;
    }
    if (!toData_) {
        controls_.setText(id, formatIp4(v));
        return;
    }
    auto parsed = parseIp4(controls_.text(id));
    if (!parsed) {
        fail(id, "Enter an IP address as four numbers from 0 to 255.");
        return;
    }
    v = *parsed;
}

void DataExchange::ip4Mask(ControlId id, std::array<uint8_t, 4>& v) {
    std::array<uint8_t, 4> read = v;
    ip4(id, read);
    if (skip() || !toData_) {
        return;
    }
    if (!contiguousMask(read)) {
        fail(id, "Enter a valid subnet mask.");
        return;
    }
    v = read;
}

void DataExchange::date(ControlId id, Date& v) {
    plain([&] { controls_.setText(id, formatDate(v)); },
          [&] { v = parseDate(controls_.text(id)).value_or(today()); });
}

void DataExchange::masked(ControlId id, std::string& v) {
    const ControlState& s = controls_.state(id);
    plain([&] { controls_.setText(id, maskShow(v, s.mask, s.maskPrompt)); },
          [&] { v = maskValue(s.text, s.mask); });
}

} // namespace tbxui
