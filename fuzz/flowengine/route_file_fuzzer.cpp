// The flow engine's reader of the route file "routes.txt" over arbitrary bytes: a file is either
// read whole into valid routes or refused with a message that quotes only printable text, cut
// short; nothing in between.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "bgp/route_file.h"
#include "core/flow_errors.h"
#include "fuzz_support.h"

namespace {

// The longest message a refusal may give: the fixed text, a quote of 40 bytes (four characters
// each when escaped) and the path of the input.
constexpr std::size_t kMaxMessage = 256;
constexpr uint32_t kMaxPrefixLength = 32;

bool Printable(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            return false;
        }
    }
    return true;
}

int32_t Ignore(FlowErrorRecord*) { return RillwayApi::kAnswerIgnore; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::InputFile file;
    static const bool quiet = [] {
        RillwayApi::SetErrorCallback(Ignore);
        return true;
    }();
    (void)quiet;
    file.Write(data, size);

    RillwayApi::ErrorRecord().text[0] = '\0';
    const int32_t errorsBefore = RillwayApi::ErrorCount();
    const auto routes = RillwayApi::ReadRouteFile(file.Path());
    const std::string_view message(
        RillwayApi::ErrorRecord().text,
        strnlen(RillwayApi::ErrorRecord().text, sizeof RillwayApi::ErrorRecord().text));
    if (routes) {
        fuzz::Check(RillwayApi::ErrorCount() == errorsBefore, "a file read whole raises nothing");
        fuzz::Check(routes->size() <= routeproxy::kMaxRangesPerSet, "routes the proxy keeps");
        for (const routeproxy::RouteRange& route : *routes) {
            fuzz::Check(route.prefixLength >= 1 && route.prefixLength <= kMaxPrefixLength,
                        "a prefix length of an IPv4 network");
        }
        // Routes are digits, dots and slashes between blanks: no other byte passes, NUL and
        // control bytes included.
        const std::string_view text(reinterpret_cast<const char*>(data), size);
        fuzz::Check(text.find_first_not_of("0123456789./ \t\r\n") == std::string_view::npos,
                    "only route text is read");
    } else {
        fuzz::Check(RillwayApi::ErrorCount() == errorsBefore + 1, "a refusal raises one error");
        fuzz::Check(!message.empty() && message.size() <= kMaxMessage, "a short message");
        fuzz::Check(Printable(message), "the message quotes only printable text");
    }
    return 0;
}
