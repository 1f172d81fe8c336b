// rtproxy PORT [LOG]: the route proxy program that the flow engine starts. It listens on the
// loopback address only and serves until it is ended.
#include "proxy_server.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

int main(int argc, char** argv) {
    uint16_t port = routeproxy::kProxyPort;
    if (argc > 1) {
        const char* text = argv[1];
        const auto [end, error] = std::from_chars(text, text + std::strlen(text), port);
        if (error != std::errc() || *end != '\0' || port == 0) {
            std::fprintf(stderr, "rtproxy: invalid port %s\n", text);
            return 2;
        }
    }
    std::unique_ptr<std::ofstream> log;
    if (argc > 2) {
        log = std::make_unique<std::ofstream>(argv[2], std::ios::app);
    }
    routeproxy::SteadyProxyClock clock;
    routeproxy::ProxyServer server(clock, log && *log ? log.get() : nullptr);
    if (!server.Listen(port)) {
        std::fprintf(stderr, "rtproxy: cannot listen on 127.0.0.1:%u\n", unsigned{port});
        return 1;
    }
    server.Serve();
    return 0;
}
