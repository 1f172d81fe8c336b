// Helpers shared by the fuzz targets: the input as a file the readers can open, words taken from
// the input to look up, buffers sized exactly as a caller would size them, and checks that stop
// the run with a message when a reader breaks one of its promises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Stops the run (a finding of the fuzzer) when `condition` is false.
void Check(bool condition, const char* what);

// One file in memory that holds the current input. Its path opens like any file, as often as a
// reader wants, without touching the disk.
class InputFile {
public:
    InputFile();
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Replaces the file's bytes by exactly these.
    void Write(const uint8_t* data, std::size_t size);
    const std::string& Path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

// Up to `limit` distinct words of the input (runs of bytes between blanks, line ends and any of
// `extraBreaks`), each cut to `longest` bytes, in order of appearance.
std::vector<std::string> Words(std::string_view input, std::string_view extraBreaks,
                               std::size_t limit, std::size_t longest = 64);

// A heap block of exactly `size` bytes, filled with `fill`: any access past it is a finding.
class ExactBuffer {
public:
    explicit ExactBuffer(std::size_t size, uint8_t fill = 0xCC);
    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }
    char* chars() { return reinterpret_cast<char*>(bytes_.get()); }
    std::size_t size() const { return size_; }
    // True when a terminating zero stands inside the block.
    bool Terminated() const;

private:
    std::size_t size_;
    std::unique_ptr<uint8_t[]> bytes_;
};

// True when `copy` is `whole` cut to at most size - 1 characters (what a bounded copy gives).
bool IsBoundedCopy(const char* copy, std::string_view whole, std::size_t size);

} // namespace fuzz
