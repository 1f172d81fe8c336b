// The constant look-ups with arbitrary texts and values: names read from callers' buffers of
// exact sizes, unterminated ones included, and names copied into buffers of every small size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "catalogue/constant_table.h"
#include "fuzz_support.h"

namespace {

// The table's own answer, by a plain scan in table order.
const qvtbx::ConstantRow* ScanByName(std::string_view name) {
    for (const qvtbx::ConstantRow& row : qvtbx::ConstantRows()) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

// Takes the expected row from ScanByName, then holds both FindConstant and LookupConstant to it,
// so the two look-ups are also checked against each other.
void LookUpText(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The name ends at the first zero byte, or is the whole input if there is none: "AB\0C" is
    // looked up as "AB".
    const std::string_view name = text.substr(0, text.find('\0'));
    const qvtbx::ConstantRow* row = ScanByName(name);
    const auto found = qvtbx::FindConstant(name);
    fuzz::Check(found.has_value() == (row != nullptr) && (!found || *found == row->value),
                "FindConstant answers what the table holds");

    // The caller's buffer holds exactly the text, without a terminator of its own.
    fuzz::ExactBuffer buffer(size);
    // An empty input may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size > 0) {
        std::memcpy(buffer.data(), data, size);
    }
    // The buffer is both the name read and the place the number is written, so the expected row
    // has to come from the untouched input.
    const int32_t replaced = qvtbx::LookupConstant(buffer.chars(), size);
    fuzz::Check(replaced == (size > 0 && row != nullptr ? 1 : 0), "LookupConstant's answer");
    if (size > 0) {
        fuzz::Check(buffer.Terminated(), "the number is terminated inside the buffer");
        // An unknown name still expects the text "0", the same as a constant whose value is 0;
        // only the answer tells them apart.
        const std::string number = std::to_string(row != nullptr ? row->value : 0);
        // The room for the number is the length of the input: three bytes hold two digits and the
        // terminator, so 1234 is cut to "12".
        fuzz::Check(fuzz::IsBoundedCopy(buffer.chars(), number, size),
                    "the buffer holds the value's number cut to it");
    }
}

void LookUpValue(int32_t value, std::size_t bufferSize) {
    const char* name = qvtbx::FirstConstantNamed(value);
    for (const qvtbx::ConstantRow& row : qvtbx::ConstantRows()) {
        if (row.value == value) {
            fuzz::Check(name == row.name, "the first constant of a value is named");
            // Several rows may share a value, and only the first in table order counts.
            break;
        }
    }
    fuzz::ExactBuffer buffer(bufferSize);
    const int32_t copied = qvtbx::LookupConstantName(value, buffer.chars(), bufferSize);
    // A zero-sized buffer must give 0 even for a value that has a name.
    fuzz::Check(copied == (name != nullptr && bufferSize > 0 ? 1 : 0),
                "LookupConstantName's answer");
    if (copied == 1) {
        fuzz::Check(buffer.Terminated() && fuzz::IsBoundedCopy(buffer.chars(), name, bufferSize),
                    "the buffer holds the name cut to it");
    }
    for (auto naming : {qvtbx::CardModelNaming::TextLink, qvtbx::CardModelNaming::MessageLink}) {
        const char* model = qvtbx::CardModelConstantName(value, naming);
        fuzz::Check(model == nullptr || std::strncmp(model, "CM_", 3) == 0,
                    "a card model's name is a CM_ name");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    LookUpText(data, size);
    // Four bytes give the value and the fifth the buffer size, 0 to 63; the same bytes have
    // already served as text.
    if (size >= 5) {
        int32_t value = 0;
        std::memcpy(&value, data, sizeof value);
        LookUpValue(value, data[4] % 64);
    }
    return 0;
}
