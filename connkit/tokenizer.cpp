#include "connkit/tokenizer.h"

#include "tbx/ck/error.h"

namespace connkit {

void Tokenizer::Tokenize(const std::string& str, const std::string& delim) {
    tokens_.assign(1, std::string());
    if (str.size() > kMaxText || delim.size() > kMaxText) {
        ck::raise(ck::Overflow);
    }
    bool first = true;
    size_t p = 0;
    while (p < str.size()) {
        const size_t n = str.find_first_of(delim, p);
        if (n == p) {
            ++p; // a delimiter stands here: no token
            continue;
        }
        if (!first) {
            tokens_.emplace_back();
        }
        first = false;
        if (n == std::string::npos) {
            tokens_.back() = str.substr(p);
            return;
        }
        tokens_.back() = str.substr(p, n - p);
        p = n + 1;
    }
}

std::vector<std::string> splitTokens(const std::string& str, const std::string& delim) {
    Tokenizer tokenizer;
    tokenizer.Tokenize(str, delim);
    return tokenizer.getTokens();
}

} // namespace connkit
