// The folder of the module this code is linked into (the snap-in library in the host).
#pragma once

#include <string>

namespace wickmere {

std::string moduleDirectory();

} // namespace wickmere
