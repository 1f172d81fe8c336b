// The local host's IPv4 addresses the BGP page offers as the tester's own address: the host
// name's IPv4 answers first, then the other addresses of the interfaces that are up but not
// loopback, each once and in dotted text.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace wickmere {

using TesterAddressProvider = std::function<std::vector<std::string>()>;

std::vector<std::string> LocalTesterAddresses();

} // namespace wickmere
