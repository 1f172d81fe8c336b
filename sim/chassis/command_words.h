// The words of a controller command line and the hexadecimal numbers in them, as every
// emulated controller reads them.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace chassis_sim {

// The blank-separated words of the text.
inline std::vector<std::string> SplitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// A word of one to eight hexadecimal digits; false for anything else.
inline bool ParseHexWord(const std::string& word, uint32_t& value) {
    if (word.empty() || word.size() > 8 ||
        word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return false;
    }
    value = static_cast<uint32_t>(std::stoul(word, nullptr, 16));
    return true;
}

} // namespace chassis_sim
