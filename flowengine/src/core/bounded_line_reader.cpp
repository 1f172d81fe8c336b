#include "core/bounded_line_reader.h"

namespace RillwayApi {

namespace {

constexpr int kEof = std::char_traits<char>::eof();

} // namespace

BoundedLineReader::BoundedLineReader(std::istream& stream, size_t maxChars)
    : buffer_(stream.rdbuf()), max_(maxChars) {}

int BoundedLineReader::Take() {
    if (!ahead_.empty()) {
        const auto c = static_cast<unsigned char>(ahead_.back());
        ahead_.pop_back();
        return c;
    }
    return buffer_ == nullptr ? kEof : buffer_->sbumpc();
}

void BoundedLineReader::PutBack(int c) {
    if (c != kEof) {
        ahead_.push_back(static_cast<char>(c));
    }
}

bool BoundedLineReader::Next(std::string& piece) {
    piece.clear();
    int c = Take();
    if (c == kEof) {
        return false;
    }
    while (c != '\n' && c != kEof) {
        if (piece.size() == max_) {
            // A CR right before the line end belongs to the line end, not to a next piece.
            if (c == '\r') {
                const int after = Take();
                if (after == '\n' || after == kEof) {
                    lineEnded_ = true;
                    return true;
                }
                PutBack(after);
            }
            PutBack(c);
            lineEnded_ = false;
            return true;
        }
        piece.push_back(static_cast<char>(c));
        c = Take();
    }
    if (!piece.empty() && piece.back() == '\r') {
        piece.pop_back();
    }
    lineEnded_ = true;
    return true;
}

} // namespace RillwayApi
