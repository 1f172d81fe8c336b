// Moves values between a window's controls and the presenter's data, both ways, with the range
// checks of the dialogs. The first failed check shows one message, gives the focus back to the
// field with its text selected, and fails the whole exchange.
#pragma once

#include "ui/core/control_set.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace tbxui {

class IPromptService;

struct Date {
    int32_t year = 1970;
    int32_t month = 1;
    int32_t day = 1;
    friend bool operator==(const Date&, const Date&) = default;
};

// "YYYY-MM-DD", the one fixed date format of the date fields.
std::string formatDate(const Date& d);
std::optional<Date> parseDate(std::string_view text);
Date today();

class DataExchange {
public:
    DataExchange(ControlSet& controls, IPromptService& prompts, bool toData);

    bool toData() const { return toData_; }
    bool ok() const { return !failed_; }

    void text(ControlId id, std::string& v, size_t maxLength = 0);
    void int32(ControlId id, int32_t& v, int32_t min = std::numeric_limits<int32_t>::min(),
               int32_t max = std::numeric_limits<int32_t>::max());
    void uint32(ControlId id, uint32_t& v, uint32_t min = 0,
                uint32_t max = std::numeric_limits<uint32_t>::max());
    void int16(ControlId id, int16_t& v, int16_t min = std::numeric_limits<int16_t>::min(),
               int16_t max = std::numeric_limits<int16_t>::max());
    // Written as "%.15g".
    void real(ControlId id, double& v, double min = std::numeric_limits<double>::lowest(),
              double max = std::numeric_limits<double>::max());
    void real(ControlId id, float& v, float min = std::numeric_limits<float>::lowest(),
              float max = std::numeric_limits<float>::max()); // "%.6g"
    void check(ControlId id, int32_t& v);
    void radio(ControlId firstId, int32_t& v);
    void comboIndex(ControlId id, int32_t& v);
    void comboText(ControlId id, std::string& v);
    void ip4(ControlId id, std::array<uint8_t, 4>& v);
    void ip4Mask(ControlId id, std::array<uint8_t, 4>& v); // contiguous ones only
    void date(ControlId id, Date& v);                      // unreadable: today
    // A masked edit's value without the mask's literals ("AA-AA-AA-AA-AA-AA": 12 digits).
    void masked(ControlId id, std::string& v);

private:
    bool skip() const { return failed_; }
    void fail(ControlId id, const std::string& message);
    bool readWhole(ControlId id, int64_t min, int64_t max, int64_t& out);
    template <typename T> void whole(ControlId id, T& v, int64_t min, int64_t max);
    // Runs load (data to the control) or store (control to the data) as the direction says.
    template <typename Load, typename Store> void plain(Load load, Store store);
    template <typename T>
    void realNumber(ControlId id, T& v, double min, double max, int32_t digits);

    ControlSet& controls_;
    IPromptService& prompts_;
    bool toData_;
    bool failed_ = false;
};

// Our wording of the range messages.
std::string wholeNumberMessage(int64_t min, int64_t max);
std::string realNumberMessage(double min, double max);
std::string maxCharsMessage(size_t maxLength);

} // namespace tbxui
