/*
 * Stores byte arrays as records in a file, each one a 12-byte header followed by the raw bytes.
 * putByteArray and getByteArray work at the current file position, so records come back in the
 * order they were written once the file is reopened at its start. Both build on writeAll and
 * readAll, which finish partial transfers and turn failures into raised errors.
 */
#include "tbx/ck/binary_file.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tbx/ck/error.h"

namespace tbx::ck {

namespace {

constexpr uint16_t byteArrayType = 0x2011;
constexpr std::size_t headerSize = 12; // type, dimension count, element count, lower bound

// The bytes are shifted out low first, so the file layout does not depend on the machine: 0x2011
// is stored as 11 20.
void put16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}
uint16_t get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
uint32_t get32(const uint8_t* at) {
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

} // namespace

BinaryFile::~BinaryFile() { close(); }

bool BinaryFile::open(const std::string& path) {
    // Without O_TRUNC an existing file keeps its content, and reading or writing starts at offset
    // 0.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    // The old file is closed after the new one has opened, so a failed open leaves the current
    // file in use.
    close();
    fd_ = fd;
    return true;
}

void BinaryFile::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void BinaryFile::writeAll(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A result of 0 counts as an error too, as retrying it could loop forever.
        if (n <= 0) {
            raise(DeviceIOError);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
}

void BinaryFile::readAll(uint8_t* into, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::read(fd_, into, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            raise(DeviceIOError);
        }
        if (n == 0) {
            raise(InputPastEndOfFile);
        }
        into += n;
        count -= static_cast<std::size_t>(n);
    }
}

void BinaryFile::putByteArray(std::span<const uint8_t> bytes) {
    if (!isOpen()) {
        raise(BadFileNumber);
    }
    if (bytes.size() > INT32_MAX) {
        raise(Overflow);
    }
    // Three bytes give the header 11 20, 01 00, 03 00 00 00, 00 00 00 00.
    std::array<uint8_t, headerSize> header{};
    put16(&header[0], byteArrayType);
    put16(&header[2], 1);
    put32(&header[4], static_cast<uint32_t>(bytes.size()));
    put32(&header[8], 0);
    writeAll(header);
    writeAll(bytes);
}

Bytes BinaryFile::getByteArray() {
    if (!isOpen()) {
        raise(BadFileNumber);
    }
    std::array<uint8_t, headerSize> header{};
    readAll(header.data(), header.size());
    if (get16(&header[0]) != byteArrayType || get16(&header[2]) != 1) {
        raise(TypeMismatch, "record is not a byte array");
    }
    const uint32_t count = get32(&header[4]);
    // Check the count against what the file still holds before allocating for it.
    struct stat st {};
    // Moving by 0 just reports the position, here the first byte after the header. In a 20-byte
    // file with one record at the start 8 bytes remain, so a count of 9 is refused.
    const off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    if (::fstat(fd_, &st) != 0 || pos < 0 || count > static_cast<uint64_t>(st.st_size - pos)) {
        raise(InputPastEndOfFile);
    }
    Bytes bytes(count);
    readAll(bytes.data(), bytes.size());
    return bytes;
}

} // namespace tbx::ck
