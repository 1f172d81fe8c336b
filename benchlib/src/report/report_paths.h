// Where a classic test's reports go: the report path rule for the caller's file names, the HTML
// report of the run with its row in the HTML index page, and the copy of a report into the
// caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace benchlib {

// The name reports get when the caller's name cannot be used.
inline constexpr char kDefaultLogName[] = "DefaultLog";

// The report path rule for a fixed text field of `size` bytes: "~" is replaced by HOME (and the
// result written to standard output); a text that starts with a character below 128 stays as
// it is; an empty text, one starting with a character of 128 or more, one without terminator in
// its field and one that would grow beyond 259 characters give "DefaultLog".
std::string BenchResolveReportPath(const char* source, size_t size);

// The suffix of an HTML report's name.
inline constexpr char kHtmlSuffix[] = ".html";

// Checks an HTML directory: one that does not exist is made (with its parents), one that still
// cannot be entered is dropped; a separator is added when it ends without one (a path it then
// makes too long is refused where the path is composed).
void BenchNormaliseHtmlDirectory(std::string& directory);

// Creates the index page's head and closing line when the page at `path` is empty; false when it
// cannot be opened.
bool BenchPrepareHtmlIndex(const std::string& path);

// Names the row that a new report gets in the index page at `indexPath`. The row (of the test
// type current when it is added) goes before the page's closing line once the report's page is
// written (BenchNoteHtmlPageWritten): a run stopped before its first page leaves no row linking
// a page that was never written. A later new report replaces a row still waiting.
void BenchAwaitHtmlPage(const std::string& indexPath, const std::string& fileName);

// The current report's page has been written: its waiting row, if any, is added to the index.
void BenchNoteHtmlPageWritten();

// The current HTML report path, kept between test objects.
std::string& BenchCurrentHtmlReportPath();

// The local time's month, day (a blank before days 1 to 9), hours, minutes and seconds run
// together ("Jan 5083015"), followed by `suffix`. 0; -2 when `destination` is null; -1 when the
// stamp and the suffix would reach 260 characters (then only the stamp is in `destination`).
int32_t BenchTimeStampName(std::string* destination, std::string_view suffix);

// The 24-character date of the local time: weekday, month, day padded with a blank, time and
// year ("Thu Jan  5 08:30:15 2026").
std::string BenchDateText();

// The whole text of the report at `path`, read in text mode; "Report Failed!" when the file
// cannot be opened for reading and update.
std::string BenchReportText(const std::string& path);

// Copies the report at `path` and a terminator into `buffer`, which must hold them; nothing
// with a null buffer.
void BenchCopyReportText(char* buffer, const std::string& path);

} // namespace benchlib
