// Splits a text into tokens at delimiter characters: every character of the delimiter set
// separates on its own, and leading, repeated and trailing delimiters give no empty tokens.
#pragma once

#include "connkit/interfaces.h"

namespace connkit {

class Tokenizer final : public com::Object<ITokenizer> {
public:
    // The longest text (and delimiter set) the positions of the run time can count.
    static constexpr size_t kMaxText = 32767;

    void Tokenize(const std::string& str, const std::string& delim) override;
    std::vector<std::string> getTokens() const override { return tokens_; }
    int16_t getTokenCount() const override { return static_cast<int16_t>(tokens_.size()); }

private:
    std::vector<std::string> tokens_{std::string()};
};

// The tokens of one split, for the component's own code.
std::vector<std::string> splitTokens(const std::string& str, const std::string& delim);

} // namespace connkit
