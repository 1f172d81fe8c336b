#include "pretest/route_file.h"

#include "core/flow_errors.h"
#include "core/text_log.h"

#include <arpa/inet.h>

#include <charconv>
#include <fstream>
#include <optional>

namespace RillwayApi {

namespace {

constexpr uint32_t kMaxPrefixLength = 32;
constexpr char kBlanks[] = " \t\r";

std::optional<routeproxy::RouteRange> ParseRoute(std::string_view text) {
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string address(text.substr(0, slash));
    in_addr parsed{};
    if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1) {
        return std::nullopt;
    }
    const std::string_view lengthText = text.substr(slash + 1);
    uint32_t length = 0;
    const auto [end, error] =
        std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    if (error != std::errc() || end != lengthText.data() + lengthText.size() || length == 0 ||
        length > kMaxPrefixLength) {
        return std::nullopt;
    }
    return routeproxy::RouteRange{ntohl(parsed.s_addr), static_cast<uint8_t>(length), 1};
}

std::nullopt_t Refuse(const std::string& text) {
    RaiseFlowError(text, kSeverityError, kErrorOutOfRange, true);
    return std::nullopt;
}

} // namespace

std::optional<std::vector<routeproxy::RouteRange>> ReadRouteFile(const std::string& path) {
    if (path.size() > kMaxEnginePath) {
        return Refuse("Absolute path of route file is too long");
    }
    std::ifstream file(path);
    if (!file) {
        return Refuse("Cannot open route file: " + path);
    }
    std::vector<routeproxy::RouteRange> routes;
    std::string line;
    while (std::getline(file, line)) {
        const size_t first = line.find_first_not_of(kBlanks);
        if (first == std::string::npos) {
            continue;
        }
        const std::string_view text =
            std::string_view(line).substr(first, line.find_last_not_of(kBlanks) - first + 1);
        const auto route = ParseRoute(text);
        if (!route) {
            return Refuse("Invalid route in route file: " + std::string(text));
        }
        if (routes.size() == routeproxy::kMaxRangesPerSet) {
            return Refuse("Too many routes in route file: " + path);
        }
        routes.push_back(*route);
    }
    return routes;
}

} // namespace RillwayApi
