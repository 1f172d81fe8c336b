// Log-in and card discovery of a text link over arbitrary controller output: the version reply
// (from the controller, or handed over by the caller), the controller model query, the LED and
// WHO replies of discovery, the LED, YOU and CARD replies of the reserved slots, then log-out. The
// controller's side is a loopback connection that has sent the input and closed its sending half,
// so every read ends at once when the input does.
//
// Input: byte 0 bit 0 set: the first reply (up to its ">>") is handed to the log-in as the
// version reply; then what the controller sends.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "link/link_port.h"
#include "session/process_session.h"

namespace {

// A listening socket on 127.0.0.1 that the links of every input connect to.
class Listener {
public:
    Listener() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        fuzz::Check(fd_ >= 0 &&
                        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                        listen(fd_, 4) == 0 &&
                        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0,
                    "a loopback listener");
        port_ = ntohs(address.sin_port);
    }
    int32_t Port() const { return port_; }
    // The controller's end of the connection just made.
    int Accept() const {
        const int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        fuzz::Check(fd >= 0, "the link's connection arrives");
        return fd;
    }

private:
    int fd_;
    int32_t port_ = 0;
};

void SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        fuzz::Check(sent > 0, "the controller's output fits the connection");
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

bool VersionTextFits(const char* text) { return std::strlen(text) <= 8; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const Listener listener;
    if (size < 1) {
        return 0;
    }
    std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string versionReply;
    const bool handedOver = (data[0] & 1) != 0;
    if (handedOver) {
        const std::size_t prompt = stream.find(qvtbx::kPrompt);
        const std::size_t end = prompt == std::string_view::npos ? stream.size() : prompt + 2;
        versionReply.assign(stream.substr(0, end));
        stream.remove_prefix(end);
    }

    qvtbx::LinkPort link(qvtbx::ProcessSession(), "127.0.0.1", listener.Port(), AF_INET,
                         SOCK_STREAM, 0);
    fuzz::Check(link.GetTransportStatus() >= 0, "the link connects");
    const int controller = listener.Accept();
    SendAll(controller, stream);
    shutdown(controller, SHUT_WR);

    link.Connect(handedOver ? versionReply.c_str() : nullptr, 0, 1);
    fuzz::Check(
        VersionTextFits(link.GetHardwareVersion()) && VersionTextFits(link.GetFirmwareVersion()) &&
            VersionTextFits(link.GetFlashVersion()) && VersionTextFits(link.GetSerialNumber()),
        "the version texts fit their fields");
    for (int32_t hub = 0; hub < link.GetNumHubs(); ++hub) {
        for (int32_t slot = 0; slot < link.GetNumSlots(hub); ++slot) {
            fuzz::Check(link.GetNumPorts(hub, slot) >= 0, "a slot's port count");
        }
    }
    link.IdentifyReservedSlots();
    link.Disconnect();
    close(controller);
    return 0;
}
