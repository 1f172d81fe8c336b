// Errors of the forms run time: a number and its text, raised as exceptions.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tbx::ck {

enum ErrorCode : int32_t {
    InvalidCall = 5, // invalid procedure call or argument (also: unknown key)
    Overflow = 6,
    SubscriptOutOfRange = 9,
    TypeMismatch = 13,
    BadFileNumber = 52,
    DeviceIOError = 57,
    InputPastEndOfFile = 62,
    InvalidPropertyValue = 380,
    CannotCreateObject = 429,
    DuplicateKey = 457,
};

class Error : public std::runtime_error {
public:
    Error(int32_t code, const std::string& text) : std::runtime_error(text), code_(code) {}
    int32_t code() const { return code_; }
    std::string text() const { return what(); }

private:
    int32_t code_;
};

// The run time's own text of an error number.
std::string_view errorText(int32_t code);

// Throws Error with the number's own text, or with `detail` appended after ": ".
[[noreturn]] void raise(int32_t code, std::string_view detail = {});

} // namespace tbx::ck
