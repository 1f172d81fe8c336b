/*
 * Builds the HTML around the report sections: the head with banner and site links, the optional
 * table of abstract fields, the table of links between pages, and the foot. The builders return
 * strings; only WriteHtmlPageHead and AppendToPage touch the page. WriteHtmlPageHead creates or
 * empties it, so it has to come before AppendToPage, which needs an existing file. Dates in the
 * abstract go through ParseDate and DayOfWeek. Names and links are escaped here, whereas text for
 * AppendToPage and rows for HtmlLinkTable must arrive as finished HTML.
 */
#include "host/views/html_page_frame.h"

#include "host/results/dao_base_set.h"
#include "host/views/export_text.h"
#include "host/views/grid_page_writer.h"
#include "tbx/com/hresult.h"
#include "tbx/settings/profile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace host {
namespace {

namespace profile = tbx::settings::profile;

constexpr std::size_t kSettingBuffer = 1024;
constexpr const char* kSiteSection = "HTML";

// These are positions in the HtmlAbstract array that the snap-in hands over, so renumbering them
// would put values under the wrong labels.
enum AbstractField : std::size_t {
    kUserName = 0,
    kPhone = 1,
    kEmail = 2,
    kDepartment = 3,
    kCompany = 4,
    kDateOfTest = 5,
    kDeviceUnderTest = 6,
    kComments = 7,
};

constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Two-digit years below this belong to the 2000s, the others to the 1900s.
constexpr int kTwoDigitYearPivot = 30;

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// Reads exactly `count` digits at `pos`.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int& value) {
    // pos moves only when every digit was read, so a failed call can be followed by another try at
    // the same place; value may then hold a partial number.
    if (pos + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
}

// Consumes c when it is there and otherwise leaves pos alone, which lets ReadTimeTail test for
// optional seconds.
bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[static_cast<std::size_t>(m - 1)];
}

// " hh:mm" or " hh:mm:ss" after the date, or nothing.
bool ReadTimeTail(std::string_view text, std::size_t pos) {
    if (pos == text.size()) {
        return true;
    }
    int h = 0;
    int m = 0;
    int s = 0;
    if (!Expect(text, pos, ' ') || !ReadDigits(text, pos, 2, h) || !Expect(text, pos, ':') ||
        !ReadDigits(text, pos, 2, m)) {
        return false;
    }
    // Without a second colon the seconds stay 0; with one, two digits must follow. The final size
    // test rejects trailing text, so " 13:05" passes and " 13:05 x" fails.
    if (Expect(text, pos, ':') && !ReadDigits(text, pos, 2, s)) {
        return false;
    }
    return pos == text.size() && h < 24 && m < 60 && s < 60;
}

std::optional<CivilDate> ParseDate(std::string_view text) {
    CivilDate d;
    std::size_t pos = 0;
    // Four digits at the start select the yyyy-mm-dd form. In "03/15/99" the slash stops the read
    // at the third character, and the text is tried as mm/dd/yy instead.
    if (ReadDigits(text, pos, 4, d.year)) {
        if (!Expect(text, pos, '-') || !ReadDigits(text, pos, 2, d.month) ||
            !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, d.day)) {
            return std::nullopt;
        }
    } else {
        pos = 0;
        if (!ReadDigits(text, pos, 2, d.month) || !Expect(text, pos, '/') ||
            !ReadDigits(text, pos, 2, d.day) || !Expect(text, pos, '/') ||
            !ReadDigits(text, pos, 2, d.year)) {
            return std::nullopt;
        }
        // 29 becomes 2029 and 30 becomes 1930. The pivot applies to this form alone.
        d.year += d.year < kTwoDigitYearPivot ? 2000 : 1900;
    }
    // The month is tested before DaysInMonth uses it as an array index, so the order of these
    // conditions matters.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month) ||
        !ReadTimeTail(text, pos)) {
        return std::nullopt;
    }
    return d;
}

// 0 Sunday .. 6 Saturday (Sakamoto's rule).
int DayOfWeek(CivilDate d) {
    constexpr std::array<int, 12> kOffsets = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as part of the previous year, so a leap day falls at its end. For
    // 29 February 2024 the sum is 2023 + 505 - 20 + 5 + 3 + 29 = 2545, and the remainder 4 is
    // Thursday.
    int y = d.year - (d.month < 3 ? 1 : 0);
    return (y + y / 4 - y / 100 + y / 400 + kOffsets[static_cast<std::size_t>(d.month - 1)] +
            d.day) %
           7;
}

bool HasAbstract(const HtmlAbstract& a) {
    // Lists every field but kDateOfTest, so a date alone brings no table. A new field has to be
    // added here and in AbstractTable.
    for (AbstractField f :
         {kUserName, kCompany, kDepartment, kPhone, kEmail, kDeviceUnderTest, kComments}) {
        if (!a[f].empty()) {
            return true;
        }
    }
    return false;
}

std::string AbstractTable(const HtmlAbstract& raw) {
    HtmlAbstract a;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        a[i] = HtmlEscape(raw[i]);
    }
    std::string out = "<hr />\n<p align=\"center\">\n<table border=\"0\" width=\"100%\">\n";
    out += "<TR>\n<TD><b>Username</b></TD>\n<TD>" + a[kUserName] +
           "</TD>\n<TD><b>Department</b></TD>\n<TD>" + a[kDepartment] + "</TD>\n</TR>\n";
    out += "<TR>\n<TD><b>Company</b></TD>\n<TD>" + a[kCompany] + "</TD>\n</TR>\n";
    out += "<TR>\n<TD><b>Phone</b></TD>\n<TD>" + a[kPhone] +
           "</TD>\n<TD><b>Email</b></TD>\n<TD><a href=\"mailto:" + a[kEmail] +
           "?subject=Rillway Results\">" + a[kEmail] + "</a></TD>\n</TR>\n";
    // The date comes from raw because ParseDate needs the unescaped text; the result holds only
    // fixed words, digits and punctuation, so it is not escaped.
    out += "<TR>\n<TD><b>Device Under Test </b></TD>\n<TD>" + a[kDeviceUnderTest] +
           "</TD>\n<TD><b>Date of Test</b></TD>\n<TD>" + AbstractDateText(raw[kDateOfTest]) +
           "</TD>\n</TR>\n";
    out += "<TR>\n<TD valign=\"top\"><b>Comments</b></TD>\n<TD colspan=\"3\">" + a[kComments] +
           "</TD>\n</TR>\n</table>\n</p>\n";
    return out;
}

// The abstract table when any field but the date is set, then the end of the head.
std::string AbstractAndHeadEnd(const std::optional<HtmlAbstract>& abstract) {
    std::string out;
    if (abstract && HasAbstract(*abstract)) {
        out += AbstractTable(*abstract);
    }
    out += "<! ------------------------ End of header detail -------------------->\n";
    return out;
}

} // namespace

HtmlSiteLinks LoadHtmlSiteLinks(const std::string& settingsFile) {
    HtmlSiteLinks links;
    links.primary = profile::getString(settingsFile, kSiteSection, "SiteAddress", links.primary,
                                       kSettingBuffer);
    links.secondary = profile::getString(settingsFile, kSiteSection, "SecondSiteAddress",
                                         links.secondary, kSettingBuffer);
    return links;
}

std::string AbstractDateText(const std::string& date) {
    // "03/05/99" gives "Friday, March 05, 1999"; empty or malformed text gives "Unknown". A time
    // after the date is checked but not shown.
    const std::optional<CivilDate> d = date.empty() ? std::nullopt : ParseDate(date);
    if (!d) {
        return "Unknown";
    }
    const std::string day = (d->day < 10 ? "0" : "") + std::to_string(d->day);
    return std::string(kDayNames[static_cast<std::size_t>(DayOfWeek(*d))]) + ", " +
           kMonthNames[static_cast<std::size_t>(d->month - 1)] + " " + day + ", " +
           std::to_string(d->year);
}

std::string HtmlPageBanner(const std::string& title, const HtmlSiteLinks& links) {
    std::string out = "<html>\n<head>\n<title>" + HtmlEscape(title) + "</title>\n";
    out += "<link rel=\"stylesheet\" type=\"text/css\" href=\"stylesheet.css\" />\n";
    // Leaves html and body open; HtmlPageFoot closes them, so the foot must be the last text on
    // the page.
    out += "</head>\n<body>\n";
    out += "<p>\n<a name=\"TopOfPage\">\n<table border=\"0\" width=\"100%\">\n<tr>\n";
    out += "<td align=\"left\"><a href=\"" + HtmlEscape(links.primary) +
           "\"><img border=\"0\" src=\"tarnbox.gif\" ></a></td>\n";
    out += "<td align=\"center\"><h1>Rillway Results</h1></td>\n";
    out += "<td align=\"right\"><a href=\"" + HtmlEscape(links.secondary) +
           "\"><img border=\"0\" src=\"peel2.jpg\" ></a></td>\n";
    out += "</tr>\n</table>\n</p>\n";
    return out;
}

std::string HtmlPageHead(const std::string& title, const HtmlSiteLinks& links,
                         const std::optional<HtmlAbstract>& abstract) {
    return HtmlPageBanner(title, links) + AbstractAndHeadEnd(abstract);
}

std::string HtmlPageFoot(const HtmlSiteLinks& links) {
    return "<p align=\"center\" >\n<a href=\"" + HtmlEscape(links.primary) +
           "\">\n<img src=\"testby.jpg\" border=\"0\">\n</a>\n</p>\n</body>\n</html>";
}

std::string HtmlLinkRow(const std::string& testName, const std::string& indexPath,
                        bool portDetail) {
    const std::string t = HtmlEscape(testName);
    // For index page run.htm and test T1 the prefix is run_T1_, and the Detail link becomes
    // run_T1_Detail.htm#T1 Detail Report. The part after # must equal the anchor
    // HtmlSectionHeading writes.
    const std::string page =
        HtmlEscape(std::filesystem::path(indexPath).stem().string()) + "_" + t + "_";
    auto link = [&](const char* suffix, const char* report, const char* label) {
        return "<td><a href=\"" + page + suffix + ".htm#" + t + " " + report + "\">" + label +
               "</a></td>\n";
    };
    std::string out = "<tr>\n<td><b>" + t + "</b></td>\n";
    out += "<td><a href=\"#" + t + " Summary Report\">Summary</a></td>\n";
    if (portDetail) {
        out += link("PortDetail", "Port Detail Report", "Port Detail");
    }
    out += link("Detail", "Detail Report", "Detail");
    out += link("StrayFrames", "Stray Frames Report", "Stray Frames");
    out += link("PortErrors", "Port Errors Report", "Port Errors");
    out += link("PacketRate", "Packet Rate Report", "Packet Rate");
    out += "</tr>\n";
    return out;
}

std::string HtmlLinkTable(const std::vector<std::string>& rows) {
    std::string out = "<hr />\n<p>\n<table border=\"0\" align=\"center\" width=\"100%\">\n<tr>\n";
    out += "<td width=\"20%\" align=\"center\"><h2>Fast</h2></td>\n<td width=\"60%\">\n<p>\n";
    out += "<table border=\"1\" align=\"center\" width=\"100%\">\n";
    for (const std::string& row : rows) {
        out += row;
    }
    out += "</table>\n</p>\n</td>\n<td width=\"20%\" align=\"center\"><h2>Access</h2></td>\n";
    out += "</tr>\n</table>\n</p>\n";
    out += "<! ------------------------ End of hot link table -------------------->\n";
    return out;
}

bool WriteHtmlPageHead(const std::string& path, const std::string& title,
                       const HtmlSiteLinks& links, ibenchkit::IVantaSnapIn& snapIn,
                       int32_t testType) {
    std::optional<std::ofstream> file = CreateExportFile(path);
    if (!file) {
        return false;
    }
    *file << HtmlPageBanner(title, links);
    // Puts the banner into the file before the snap-in is called, so it is there whatever that
    // call does.
    file->flush();
    ibenchkit::SnapInChartInfoArray charts;
    tbx::com::check(snapIn.GetChartInfo(&charts, static_cast<int16_t>(testType)),
                    ibenchkit::IVantaSnapIn::iid);
    std::optional<HtmlAbstract> abstract;
    // The first chart's UserInfo stands for the whole page; with no charts the head has no
    // abstract table.
    if (!charts.empty()) {
        abstract = charts.front().UserInfo;
    }
    *file << AbstractAndHeadEnd(abstract);
    return true;
}

void AppendToPage(const std::string& path, const std::string& text) {
    // The page must exist already: the foot and link table never create one.
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (file == nullptr) {
        return;
    }
    // Mode r+b starts at the beginning, so without the seek the text would overwrite the start of
    // the page.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        std::fwrite(text.data(), 1, text.size(), file);
    }
    std::fclose(file);
}

std::string FormatDecimal(double value, int32_t decimals, bool keepZeroFraction) {
    char buffer[512];
    // The # flag keeps the dot even with no decimals: 5 at 0 decimals prints as "5.", and the dot
    // is cut below unless keepZeroFraction is set.
    std::snprintf(buffer, sizeof buffer, "%#.*f", static_cast<int>(decimals), value);
    std::string out = buffer;
    const std::size_t dot = out.find('.');
    // Tests the rounded text, not the value: 1.996 at two decimals is "2.00" and becomes "2",
    // while "2.50" keeps both digits. Infinity and NaN have no dot and pass unchanged.
    if (!keepZeroFraction && dot != std::string::npos &&
        out.find_first_not_of('0', dot + 1) == std::string::npos) {
        out.resize(dot);
    }
    return out;
}

} // namespace host
