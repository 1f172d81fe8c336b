// The session of the process: the call state, link table and non-blocking state that every link
// made by the link table, and every link a test or tool makes for itself, is handed.
#pragma once

#include "link/link_session.h"

namespace qvtbx {

LinkSession& ProcessSession();

} // namespace qvtbx
