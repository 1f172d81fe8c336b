// Overwriting the bytes of a text that held a password before its memory is given back.
#pragma once

#include <cstddef>
#include <string>

namespace tbxui {

// Through a volatile pointer, so that the stores are not left out as dead.
inline void WipeBytes(char* bytes, std::size_t size) {
    volatile char* to = bytes;
    for (std::size_t i = 0; i < size; ++i) {
        to[i] = '\0';
    }
}

// Every byte the text's buffer holds, beyond its length too; the text is left empty.
inline void WipeString(std::string& text) {
    text.resize(text.capacity());
    WipeBytes(text.data(), text.size());
    text.clear();
}

} // namespace tbxui
