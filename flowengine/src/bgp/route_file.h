// The route file "routes.txt": one route a line, "a.b.c.d/prefix-length"; blank lines are
// skipped.
#pragma once

#include "routeproxy/route_proxy_protocol.h"

#include <optional>
#include <string>
#include <vector>

namespace RillwayApi {

// The file's routes, each a range of one network. A path over 260 characters, a file that cannot
// be read, a line that is no route and more routes than the proxy keeps raise -501 and give
// nothing.
std::optional<std::vector<routeproxy::RouteRange>> ReadRouteFile(const std::string& path);

} // namespace RillwayApi
