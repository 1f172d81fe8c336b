// DbErrorBoxes: the result sets' database errors as the user sees them, each in its message box;
// the document gives it to the sets it opens. ReportDaoError: a status code's report, for the
// views that read a set themselves.
#pragma once

#include "db/db_error.h"
#include "host/results/db_error_reporter.h"

#include <string>

namespace host {

class DbErrorBoxes final : public DbErrorReporter {
public:
    void Report(const std::string& text) override;
    void Warn(const std::string& text) override;
};

// Shows a database error: its status code split into code, facility and severity. Database
// errors carry no help, so no help is offered.
void ReportDaoError(const tbx::db::DbError& error);

} // namespace host
