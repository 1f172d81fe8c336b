// Reads a text stream line by line, never holding more than a fixed number of characters of a
// line: a longer line comes in pieces of that length, as the C library's fgets hands it over.
// A line ends at LF; a CR before the LF is dropped. Time and memory are linear in what is read,
// whatever the length of the lines.
#pragma once

#include <istream>
#include <string>

namespace RillwayApi {

class BoundedLineReader {
public:
    BoundedLineReader(std::istream& stream, size_t maxChars);

    // The next piece of at most maxChars characters; false at the end of the stream.
    bool Next(std::string& piece);
    // Whether the last piece ended its line (false when the line goes on in the next piece).
    bool LineEnded() const { return lineEnded_; }

private:
    int Take();
    void PutBack(int c);

    std::streambuf* buffer_;
    size_t max_;
    bool lineEnded_ = true;
    std::string ahead_; // characters read ahead, the next one last (two at most)
};

} // namespace RillwayApi
