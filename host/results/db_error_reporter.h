// DbErrorReporter: how a result record set tells the user that the database refused what it
// asked. The sets show nothing themselves; the document that owns them (IResultsDocument) hands
// them the reporter of the floor that shows windows.
#pragma once

#include <string>

namespace host {

class DbErrorReporter {
public:
    virtual ~DbErrorReporter() = default;
    // A database error, its text in a plain box with an OK button.
    virtual void Report(const std::string& text) = 0;
    // A database error the user is warned of: its text in a box with an exclamation mark.
    virtual void Warn(const std::string& text) = 0;
};

} // namespace host
