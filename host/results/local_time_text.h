// A stored date-time as the C library's "%c" text, as the snapshot and tracker views show it.
#pragma once

#include "db/ole_date.h"

#include <string>

namespace host {

std::string LocalTimeText(const tbx::db::OleDate& date);

} // namespace host
