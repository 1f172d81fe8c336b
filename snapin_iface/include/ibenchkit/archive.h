// CArchive: the serialisation archive over a profile's set-up file. The host opens it over
// "setup.bin" (or, for a profile without one, over "setup.ini"); the snap-in writes or reads its
// whole set-up through it. A loading archive over no file holds nothing (a new profile).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace ibenchkit {

class CArchive {
public:
    enum Mode { store, load };

    // Loading reads the file whole at once (an empty path: nothing to read); storing writes it
    // at Close().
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
    // Writes a storing archive to its file; false when that failed.
    bool Close() {
        if (mode_ != store || path_.empty()) {
            return true;
        }
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
        return static_cast<bool>(out.flush());
    }

private:
    // The file's bytes in one sized read; a file that cannot be read, or changes size while it
    // is read, gives the bytes that could be read.
    void ReadWhole() {
        std::ifstream in(path_, std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        if (size <= 0 || !in.seekg(0)) {
            return;
        }
        bytes_.resize(static_cast<size_t>(size));
        in.read(bytes_.data(), static_cast<std::streamsize>(size));
        bytes_.resize(static_cast<size_t>(in.gcount()));
    }

    std::string path_;
    Mode mode_;
    std::vector<char> bytes_;
    size_t position_ = 0;
};

} // namespace ibenchkit
