#pragma once

#include "connkit/interfaces.h"

#include "tbx/com/type_library.h"

namespace connkit {

const com::TypeLibDescription& connkitTypeLibrary();

} // namespace connkit
