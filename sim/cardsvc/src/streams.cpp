// Transmit stream engines: each engine is a port's stream table file under the card root,
// which the chassis emulator reads when it sends the port's frames.
#include "cardsvc/cardsvc.h"

#include "cardsvc/wire.h"
#include "detail.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace cardsvc::detail {
namespace {

// Holds an open-file-description lock on one slot for the life of the object.
class SlotFile {
public:
    SlotFile(const std::string& file, std::uint32_t stream, bool write) {
        fd_ = ::open(file.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (fd_ < 0)
            return;
        struct stat st {};
        offset_ = static_cast<off_t>(stream) * static_cast<off_t>(wire::kStreamSlotSize);
        if (::fstat(fd_, &st) != 0 ||
            offset_ + static_cast<off_t>(wire::kStreamSlotSize) > st.st_size) {
            Close();
            return;
        }
        struct flock fl {};
        fl.l_type = write ? F_WRLCK : F_RDLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = offset_;
        fl.l_len = static_cast<off_t>(wire::kStreamSlotSize);
        if (::fcntl(fd_, F_OFD_SETLKW, &fl) != 0)
            Close();
    }
    ~SlotFile() { Close(); }
    SlotFile(const SlotFile&) = delete;
    SlotFile& operator=(const SlotFile&) = delete;
    bool Ok() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    off_t Offset() const { return offset_; }

private:
    void Close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
    off_t offset_ = 0;
};

} // namespace

std::optional<std::vector<std::uint8_t>> ReadStreamSlot(const std::string& file,
                                                        std::uint32_t stream) {
    SlotFile slot(file, stream, false);
    if (!slot.Ok())
        return std::nullopt;
    std::uint8_t raw[wire::kStreamSlotSize];
    if (::pread(slot.Fd(), raw, sizeof raw, slot.Offset()) != static_cast<ssize_t>(sizeof raw))
        return std::nullopt;
    std::uint32_t len = wire::GetU32(raw);
    if (len > wire::kPayloadBytes)
        return std::nullopt;
    return std::vector<std::uint8_t>(raw + 4, raw + 4 + len);
}

bool WriteStreamSlot(const std::string& file, std::uint32_t stream,
                     std::span<const std::uint8_t> payload) {
    if (payload.size() > wire::kPayloadBytes)
        return false;
    SlotFile slot(file, stream, true);
    if (!slot.Ok())
        return false;
    std::uint8_t raw[wire::kStreamSlotSize] = {};
    wire::PutU32(raw, static_cast<std::uint32_t>(payload.size()));
    if (!payload.empty())
        std::memcpy(raw + 4, payload.data(), payload.size());
    return ::pwrite(slot.Fd(), raw, sizeof raw, slot.Offset()) == static_cast<ssize_t>(sizeof raw);
}

bool CreateStreamTable(const std::string& file, std::uint32_t streams) {
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::ftruncate(fd, static_cast<off_t>(streams) *
                                  static_cast<off_t>(wire::kStreamSlotSize)) == 0;
    ::close(fd);
    return ok;
}

} // namespace cardsvc::detail

namespace {
std::mutex enginesMutex;
std::vector<std::string> engines; // engine handle = position

std::optional<std::string> EngineFile(str_tx_engine_t engine) {
    std::lock_guard lock(enginesMutex);
    if (engine < 0 || static_cast<std::size_t>(engine) >= engines.size())
        return std::nullopt;
    return engines[static_cast<std::size_t>(engine)];
}
} // namespace

extern "C" {

int str_tx_init(const char* dev, str_tx_engine_t* engine) {
    if (!dev || dev[0] != '/' || !engine || std::strstr(dev, ".."))
        return -1;
    std::string file = cardsvc::detail::UnderRoot(dev);
    if (::access(file.c_str(), R_OK | W_OK) != 0)
        return -1;
    std::lock_guard lock(enginesMutex);
    for (std::size_t i = 0; i < engines.size(); ++i) {
        if (engines[i] == file) {
            *engine = static_cast<str_tx_engine_t>(i);
            return 0;
        }
    }
    engines.push_back(file);
    *engine = static_cast<str_tx_engine_t>(engines.size() - 1);
    return 0;
}

int str_tx_pyld_query(str_tx_engine_t engine, uint32_t stream, uint8_t* buf, uint32_t* len) {
    auto file = EngineFile(engine);
    if (!file || !buf || !len)
        return -1;
    auto payload = cardsvc::detail::ReadStreamSlot(*file, stream);
    if (!payload)
        return -1;
    uint32_t n = std::min<uint32_t>(*len, static_cast<uint32_t>(payload->size()));
    if (n)
        std::memcpy(buf, payload->data(), n);
    *len = n;
    return 0;
}

int str_tx_pyld_config(str_tx_engine_t engine, uint32_t stream, const uint8_t* buf, uint32_t len) {
    auto file = EngineFile(engine);
    if (!file || (!buf && len))
        return -1;
    return cardsvc::detail::WriteStreamSlot(*file, stream, {buf, len}) ? 0 : -1;
}

} // extern "C"
