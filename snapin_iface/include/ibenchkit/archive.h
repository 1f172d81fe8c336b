// CArchive: the serialisation archive over a profile's set-up file. The host opens it over
// "setup.bin" (or, for a profile without one, over "setup.ini"); the snap-in writes or reads its
// whole set-up through it. A loading archive over no file holds nothing (a new profile).
#pragma once

#include "tbx/settings/whole_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace ibenchkit {

// The largest set-up archive read. The largest set-ups written (100,000 flows) take about 30 MB;
// a file beyond this bound is a damaged or forged one: a profile holding one is refused before
// it is unpacked, and a loading archive over one holds nothing rather than read it whole.
inline constexpr uint64_t kMaxArchiveBytes = uint64_t{256} << 20;

class CArchive {
public:
    enum Mode { store, load };

    // Loading reads the file whole at once (an empty path: nothing to read; a file over
    // kMaxArchiveBytes: nothing read); storing writes it at Close().
    CArchive(std::string path, Mode mode) : path_(std::move(path)), mode_(mode) {
        if (mode_ == load && !path_.empty()) {
            ReadWhole();
        }
    }

    bool IsStoring() const { return mode_ == store; }
    bool IsLoading() const { return mode_ == load; }
    const std::string& Path() const { return path_; }

    void Write(const void* data, size_t size) {
        const auto* p = static_cast<const char*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    // Bytes not read yet (0 when storing).
    size_t Remaining() const { return mode_ == load ? bytes_.size() - position_ : 0; }
    // Reads up to `size` bytes; answers how many it read.
    size_t Read(void* data, size_t size) {
        const size_t n = std::min(size, bytes_.size() - position_);
        if (n > 0) {
            std::memcpy(data, bytes_.data() + position_, n);
        }
        position_ += n;
        return n;
    }
    // A text as a 32-bit length and its bytes.
    void WriteString(const std::string& text) {
        const auto size = static_cast<uint32_t>(text.size());
        Write(&size, sizeof size);
        Write(text.data(), text.size());
    }
    bool ReadString(std::string& text) {
        uint32_t size = 0;
        if (Read(&size, sizeof size) != sizeof size || size > bytes_.size() - position_) {
            return false;
        }
        text.assign(bytes_.data() + position_, size);
        position_ += size;
        return true;
    }
    // Writes a storing archive to its file, through a temporary file renamed over it; false
    // when that failed (the file then keeps what it held).
    bool Close() {
        if (mode_ != store || path_.empty()) {
            return true;
        }
        return tbx::settings::replaceWholeFile(path_, {bytes_.data(), bytes_.size()});
    }

private:
    // The file's bytes in one sized read, when the file is within the bound; a file that
    // cannot be read, or shrinks while it is read, gives the bytes that could be read.
    void ReadWhole() {
        std::ifstream in(path_, std::ios::binary);
        if (!WithinBound(in)) {
            return;
        }
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        if (size <= 0 || !in.seekg(0, std::ios::beg)) {
            return;
        }
        bytes_.resize(static_cast<size_t>(size));
        in.read(bytes_.data(), static_cast<std::streamsize>(size));
        bytes_.resize(static_cast<size_t>(in.gcount()));
    }
    // Whether the stream's file is no larger than the bound; the stream is left at its start.
    static bool WithinBound(std::ifstream& in) {
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        return size >= 0 && static_cast<uint64_t>(size) <= kMaxArchiveBytes;
    }

    std::string path_;
    Mode mode_;
    std::vector<char> bytes_;
    size_t position_ = 0;
};

} // namespace ibenchkit
