// A file opened for binary access by the forms run time, with put and get of byte-array
// records: a 2-byte type 0x2011, a 10-byte array descriptor (dimension count 1 in 16 bits,
// then the element count and the lower bound in 32 bits each), then the bytes; little-endian.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tbx/ck/variant.h"

namespace tbx::ck {

class BinaryFile {
public:
    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Opens for reading and writing, creating the file when missing, never truncating it, at
    // its first byte. False when the file cannot be opened (a file already open stays open).
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Writes one record at the current position, which then lies behind it (bytes behind it
    // stay). Error 52 ("Bad file name or number") when no file is open, 57 on a write error.
    void putByteArray(std::span<const uint8_t> bytes);
    // Reads the record at the current position. Error 62 at the end of the file or for a
    // record cut short, Error 13 for a record that is not a one-dimensional byte array.
    Bytes getByteArray();

private:
    void writeAll(std::span<const uint8_t> bytes);
    void readAll(uint8_t* into, std::size_t count);

    int fd_ = -1;
};

} // namespace tbx::ck
