/*
 * Maps error codes to message texts and throws them as Error. raise does not return, so callers
 * need no return after it.
 */
#include "tbx/ck/error.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tbx::ck {

namespace {

// The size must match the entries: a missing one would leave a pair of code 0 and empty text,
// which a lookup of 0 would then find.
constexpr std::array<std::pair<int32_t, std::string_view>, 10> texts{{
    {InvalidCall, "Invalid procedure call or argument"},
    {Overflow, "Overflow"},
    {SubscriptOutOfRange, "Subscript out of range"},
    {TypeMismatch, "Type mismatch"},
    {BadFileNumber, "Bad file name or number"},
    {DeviceIOError, "Device I/O error"},
    {InputPastEndOfFile, "Input past end of file"},
    {InvalidPropertyValue, "Invalid property value"},
    {CannotCreateObject, "Can't create object"},
    {DuplicateKey, "This key is already associated with an element of this collection"},
}};

} // namespace

std::string_view errorText(int32_t code) {
    const auto it = std::find_if(texts.begin(), texts.end(),
                                 [code](const auto& entry) { return entry.first == code; });
    return it != texts.end() ? it->second : "Application-defined or object-defined error";
}

// The detail follows the standard text: TypeMismatch with "abc" reads "Type mismatch: abc".
void raise(int32_t code, std::string_view detail) {
    std::string text(errorText(code));
    if (!detail.empty()) {
        text.append(": ").append(detail);
    }
    throw Error(code, text);
}

} // namespace tbx::ck
