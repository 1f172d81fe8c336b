// The frame every results page shares: head, banner, report abstract and foot; the link table
// of the all-tests index page; and the number format of the page writers.
#pragma once

#include "ibenchkit/vanta_snapin.h"

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace host {

// The web addresses behind the banner pictures and the foot picture (settings; neutral default).
struct HtmlSiteLinks {
    std::string primary = "#TopOfPage";   // the left banner picture and the foot picture
    std::string secondary = "#TopOfPage"; // the right banner picture
};

// Reads the addresses from section "HTML", keys "SiteAddress" and "SecondSiteAddress", of a
// settings file; a missing key keeps the default.
HtmlSiteLinks LoadHtmlSiteLinks(const std::string& settingsFile);

// The user's abstract of the set-up: user name, phone, e-mail, department, company, date of
// test, device under test, comments.
using HtmlAbstract = std::array<std::string, 8>;

// The date of the abstract as the page shows it: "yyyy-mm-dd" or "mm/dd/yy", optionally
// followed by a time "hh:mm" or "hh:mm:ss", written "Monday, March 15, 2004"; anything else
// "Unknown".
std::string AbstractDateText(const std::string& date);

// The head, banner and (when any field but the date is set) the abstract table, every inserted
// text escaped.
std::string HtmlPageHead(const std::string& title, const HtmlSiteLinks& links,
                         const std::optional<HtmlAbstract>& abstract);
// The head and banner alone: what a page keeps when the abstract cannot be read.
std::string HtmlPageBanner(const std::string& title, const HtmlSiteLinks& links);
std::string HtmlPageFoot(const HtmlSiteLinks& links);

// One test's row of the index page's link table; `indexPath` names the index page, whose base
// name starts the other pages' names. A tracking test has a port-detail link.
std::string HtmlLinkRow(const std::string& testName, const std::string& indexPath, bool portDetail);
// The link table around the rows.
std::string HtmlLinkTable(const std::vector<std::string>& rows);

// Creates (or empties) the page and writes its head, the abstract taken from the snap-in's first
// chart description of the test type. False when the page cannot be created (shown with the path
// and the reason); a snap-in failure raises its COM error, the page keeping head and banner.
bool WriteHtmlPageHead(const std::string& path, const std::string& title,
                       const HtmlSiteLinks& links, ibenchkit::IVantaSnapIn& snapIn,
                       int32_t testType);

// Appends the foot or the link table to an existing page; nothing when it cannot be opened.
void AppendToPage(const std::string& path, const std::string& text);

// The value with that many decimals; unless keepZeroFraction, a fraction of all zeros is cut
// (64 gives "64", 0.5 gives "0.5000").
std::string FormatDecimal(double value, int32_t decimals, bool keepZeroFraction);

} // namespace host
