// The number reader of controller replies over arbitrary texts in both bases: it takes the first
// eight-character word followed by more text, and nothing else.
//
// Input: the base (byte 0: odd for hexadecimal), then the reply text.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "link/link_port.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const int32_t base = (data[0] & 1) != 0 ? 16 : 10;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    qvtbx::LinkPort::ParseReplyNumber(text.c_str(), base);

    // A text of one eight-digit word and a line end reads as that word.
    if (text.size() >= 8) {
        const std::string word = text.substr(0, 8);
        uint32_t expected = 0;
        const bool plain = word.find_first_of(" \r\n") == std::string::npos &&
                           word.find('\0') == std::string::npos &&
                           word.find_first_not_of(base == 16 ? "0123456789abcdefABCDEF"
                                                             : "0123456789") == std::string::npos;
        if (plain) {
            std::sscanf(word.c_str(), base == 16 ? "%" SCNx32 : "%" SCNu32, &expected);
            fuzz::Check(qvtbx::LinkPort::ParseReplyNumber((word + "\r\n").c_str(), base) ==
                            expected,
                        "an eight-digit word reads as its number");
        }
    }
    return 0;
}
