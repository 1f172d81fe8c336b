#include "base/text_helpers.h"

#include <cctype>
#include <cstring>

namespace qvtbx {
namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Keeps text[first, last) and moves it to the start.
void Keep(char* text, size_t first, size_t last) {
    std::memmove(text, text + first, last - first);
    text[last - first] = '\0';
}

} // namespace

void TrimWhitespace(char* text) {
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    size_t last = std::strlen(text);
    size_t first = 0;
    while (first < last && IsSpace(text[first])) {
        ++first;
    }
    while (last > first && (IsSpace(text[last - 1]) || IsHigh(text[last - 1]))) {
        --last;
    }
    Keep(text, first, last);
}

void TrimChar(char c, char* text) {
    if (text == nullptr) {
        return;
    }
    size_t last = std::strlen(text);
    size_t first = 0;
    while (first < last && text[first] == c) {
        ++first;
    }
    while (last > first && text[last - 1] == c) {
        --last;
    }
    Keep(text, first, last);
}

void RemoveChar(char c, char* text) {
    if (text == nullptr) {
        return;
    }
    size_t write = 0;
    for (size_t read = 0; text[read] != '\0'; ++read) {
        if (text[read] != c) {
            text[write++] = text[read];
        }
    }
    text[write] = '\0';
}

void UpperCase(char* text) {
    if (text == nullptr) {
        return;
    }
    for (char* p = text; *p != '\0'; ++p) {
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    }
}

} // namespace qvtbx
