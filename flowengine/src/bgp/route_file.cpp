#include "bgp/route_file.h"

#include "core/bounded_line_reader.h"
#include "core/flow_errors.h"
#include "core/text_log.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>

namespace RillwayApi {

namespace {

constexpr uint32_t kMaxPrefixLength = 32;
constexpr char kBlanks[] = " \t\r";
// The longest route, "255.255.255.255/32", is 18 characters; with blanks around it a real line
// stays far below this, so a longer one is refused without being read on.
constexpr size_t kMaxRouteLine = 80;
// A file of more lines than this (blank ones included) is no list of routes the proxy keeps.
constexpr size_t kMaxRouteFileLines = size_t{routeproxy::kMaxRangesPerSet} * 16;
// How much of a refused line the message quotes.
constexpr size_t kMaxQuoted = 40;

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t' && c != '\r') || byte >= 0x7F;
}

bool IsPrintable(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F;
}

// The start of a line as a message may show it: bytes outside printable ASCII (tabs and CRs
// too) as \xHH.
std::string Quoted(std::string_view text) {
    std::string quoted;
    for (const char c : text.substr(0, kMaxQuoted)) {
        if (!IsPrintable(c)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    if (text.size() > kMaxQuoted) {
        quoted += "...";
    }
    return quoted;
}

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
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return Refuse("Cannot open route file: " + path);
    }
    std::vector<routeproxy::RouteRange> routes;
    BoundedLineReader reader(file, kMaxRouteLine);
    std::string line;
    for (size_t lines = 1; reader.Next(line); ++lines) {
        if (!reader.LineEnded()) {
            return Refuse("Line too long in route file: " + Quoted(line));
        }
        if (lines > kMaxRouteFileLines) {
            return Refuse("Too many lines in route file: " + path);
        }
        const size_t first = line.find_first_not_of(kBlanks);
        if (first == std::string::npos) {
            continue;
        }
        const std::string_view text =
            std::string_view(line).substr(first, line.find_last_not_of(kBlanks) - first + 1);
        // The address parser stops at a NUL: "10.1.0.0\0junk/16" must not read as 10.1.0.0/16.
        const bool control =
            std::any_of(text.begin(), text.end(), [](char c) { return IsControl(c); });
        const auto route = control ? std::nullopt : ParseRoute(text);
        if (!route) {
            return Refuse("Invalid route in route file: " + Quoted(text));
        }
        if (routes.size() == routeproxy::kMaxRangesPerSet) {
            return Refuse("Too many routes in route file: " + path);
        }
        routes.push_back(*route);
    }
    return routes;
}

} // namespace RillwayApi
