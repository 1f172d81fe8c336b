// Host side of the card services: what the chassis emulator and the tests use to prepare a
// card's root directory, talk to the daemon over the card channel and read the card state the
// daemon changes (transmit stream payloads, interface addresses).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cardsvc {

struct CardDescription {
    std::uint32_t portCount = 2;
    std::string intfPrefix = "eth";
    std::uint32_t linkType = 0; // 0 Ethernet, 1 POS
    std::uint32_t streamLimit = 256;
    std::uint32_t firstIfIndex = 2; // OS interface index of port 0; port n has first + n
};

// Creates the card's directories (usr/tmp, tmp, dev, etc, run), its description and one
// stream table per port. False with errno set when something cannot be created.
bool PrepareCardRoot(const std::string& root, const CardDescription& card);

// The socket path the host listens on and hands the daemon in TBX_CARDSVC_CHANNEL.
std::string DefaultChannelPath(const std::string& root);

// In-process use: the card root that the card services use instead of TBX_CARD_ROOT.
void UseCardRoot(const std::string& root);

struct Answer {
    bool delivered = false; // a complete reply arrived
    bool error = false;     // the daemon sent the error response
    std::vector<std::uint8_t> payload;
    std::uint32_t segments = 0;
};

struct RawReply {
    bool delivered = false;
    bool error = false;
    bool more = false;
    std::uint32_t total = 0;
    std::vector<std::uint8_t> payload;
};

class HostChannel {
public:
    explicit HostChannel(std::string socketPath);
    ~HostChannel();
    HostChannel(const HostChannel&) = delete;
    HostChannel& operator=(const HostChannel&) = delete;

    bool Listening() const { return listenFd_ >= 0; }
    const std::string& Path() const { return path_; }
    bool Accept(std::chrono::milliseconds timeout);
    bool Connected() const { return fd_ >= 0; }

    // Sends a request (in segments when it is long) and gathers every segment of the answer.
    Answer Transact(std::uint16_t type, std::uint16_t portId,
                    std::span<const std::uint8_t> payload);

    // One message each way, for tests of the segment handling itself.
    bool Send(std::uint16_t type, std::uint16_t portId, std::span<const std::uint8_t> segment,
              std::uint8_t continuation, bool more, std::uint32_t total);
    RawReply Receive();

    void Close(); // closes the daemon's connection: its message loop ends
    void SetTimeout(std::chrono::milliseconds t) { timeout_ = t; }

private:
    bool ReadAll(std::uint8_t* p, std::size_t n);
    std::string path_;
    int listenFd_ = -1;
    int fd_ = -1;
    std::chrono::milliseconds timeout_{10000};
};

// The transmit stream table of one port, shared with the daemon's stream engines.
class StreamTable {
public:
    StreamTable(const std::string& root, std::uint32_t port);
    std::optional<std::vector<std::uint8_t>> Read(std::uint32_t stream) const;
    bool Write(std::uint32_t stream, std::span<const std::uint8_t> payload);

private:
    std::string file_;
};

struct InterfaceConfig {
    std::uint8_t address[4];
    std::uint8_t broadcast[4];
    std::uint8_t mask[4];
};
// What the daemon gave the named network interface through card_config_intf.
std::optional<InterfaceConfig> ReadInterfaceConfig(const std::string& root,
                                                   const std::string& name);

} // namespace cardsvc
