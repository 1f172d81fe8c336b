/*
 * Checks abort the process, so a broken promise ends the run at once. An InputFile keeps one
 * descriptor and path for life, and Write must precede each load. Its own system calls go through
 * Check too.
 */
#include "fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

InputFile::InputFile() : fd_(memfd_create("fuzz-input", 0)) {
    Check(fd_ >= 0, "an in-memory file for the input");
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

InputFile::~InputFile() { close(fd_); }

void InputFile::Write(const uint8_t* data, std::size_t size) {
    // Without this, 3 bytes written after an input of 10 would leave 7 old ones behind.
    Check(ftruncate(fd_, 0) == 0, "emptying the input file");
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
        Check(written > 0, "writing the input file");
        done += static_cast<std::size_t>(written);
    }
}

std::vector<std::string> Words(std::string_view input, std::string_view extraBreaks,
                               std::size_t limit, std::size_t longest) {
    std::string breaks = " \t\r\n";
    breaks.append(extraBreaks);
    std::vector<std::string> words;
    std::size_t at = 0;
    while (words.size() < limit) {
        at = input.find_first_not_of(breaks, at);
        if (at == std::string_view::npos) {
            break;
        }
        // The last word has no break after it, so npos becomes the input's size.
        const std::size_t end = std::min(input.find_first_of(breaks, at), input.size());
        std::string word(input.substr(at, std::min(end - at, longest)));
        // Compared after the cut: long words that share their first `longest` bytes count as one.
        if (std::find(words.begin(), words.end(), word) == words.end()) {
            words.push_back(std::move(word));
        }
        // Resumes after the whole word, so a cut-off tail never becomes a word itself.
        at = end;
    }
    return words;
}

ExactBuffer::ExactBuffer(std::size_t size, uint8_t fill) : size_(size), bytes_(new uint8_t[size]) {
    std::memset(bytes_.get(), fill, size);
}

bool ExactBuffer::Terminated() const { return std::memchr(bytes_.get(), 0, size_) != nullptr; }

bool IsBoundedCopy(const char* copy, std::string_view whole, std::size_t size) {
    if (size == 0) {
        return true;
    }
    // With size 5, "abcdef" must arrive as "abcd"; `copy` must be terminated, as strlen reads it.
    const std::size_t expected = std::min(whole.size(), size - 1);
    return std::strlen(copy) == expected && whole.substr(0, expected) == copy;
}

} // namespace fuzz
