/*
 * Checks the text of a ksc script against itself and reports problems by line, without touching a
 * chassis. The text is cut into lines, the sections are located by their keywords, and then each
 * section is checked in turn. The passes share sets of defined names: a pass fills the set for its
 * own kind and looks up the names that earlier passes defined, so their order matters. Index names
 * are the exception, as their uses are collected along the way and resolved at the end. The ports
 * and connects found are also returned, for a later check against a real chassis.
 */
#include "ksc_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

namespace kscread {

namespace {

// The grammar file is included twice, and each time one of the two macros turns its words into
// quoted strings while the other expands to nothing. One list of words thus fills both tables, and
// the macros must be undefined in between so that they can be defined anew.
#define KSC_DEFAULT(word) #word,
#define KSC_BLOCK(word)
constexpr std::string_view kDefaultKeys[] = {
#include "ksc_grammar.def"
};
#undef KSC_DEFAULT
#undef KSC_BLOCK
#define KSC_DEFAULT(word)
#define KSC_BLOCK(word) #word,
constexpr std::string_view kBlockKeys[] = {
#include "ksc_grammar.def"
};
#undef KSC_DEFAULT
#undef KSC_BLOCK

constexpr std::string_view kFirstLine = "ksc rillway";
constexpr std::string_view kNote = "Please use 'tbxapi filename.ksc' to run your ksc file.";
constexpr std::string_view kFlowTest = "flowtest";
// The characters that "# " and " #" add around a title. The frame lines are as long as the title
// line: "ports" has 5 letters, so its frame is 9 signs.
constexpr std::size_t kBannerFrame = 4;
// The one line a writer leaves without a line end (the next block starts with one).
constexpr std::string_view kOpenLastLine = "FrameLossFilter";

// The extension headers: the word of their lines, the name they define and the word a flow's
// ipv6exthdr cell names them by.
struct ExtHeaderWord {
    std::string_view lineWord;
    std::string_view name;
    std::string_view cellWord;
};
constexpr ExtHeaderWord kExtHeaderWords[] = {
    {"Ipv6HopByHopHeader", "hop", "hop"},
    {"Ipv6RoutingHeader", "routing", "routing"},
    {"Ipv6FragmentHeader", "frag", "frag"},
    {"Ipv6ESPHeader", "esp", "esp"},
    {"Ipv6AuthenticationHeader", "auth", "authentication"},
    {"Ipv6DestinationHeader", "destination", "destination"},
};
constexpr std::size_t kHexByteDigits = 2;

// The sections in the order a script has them; the optional ones may be left out.
struct SectionRule {
    std::string_view keyword;
    bool required;
};
constexpr SectionRule kSections[] = {
    {"testdefaults", true},
    {"index", false},
    {"ports", true},
    {"resolve_endpoints", true},
    {"defineCustomFlows", false},
    {"defineflows", true},
    {"definegroups", false},
};

// The table lines of the index: each defines the name in its second word, which begins with
// the line's prefix. Ports, endpoints, flows, groups and path sets name them.
struct IndexLine {
    std::string_view keyword;
    std::string_view prefix;
};
// A keyword may stand here twice with different prefixes, as IMIX does; a line is accepted when
// one of the pairs fits both its first and second word.
constexpr IndexLine kIndexLines[] = {
    {"fill", "fillPort"}, {"loads", "ldPort"}, {"framesizes", "fz"}, {"FlowRates", "rate"},
    {"IMIX", "IMIX"},     {"IMIX", "imix_"},   {"xr", "xr"},         {"lspset", "lspIdx"},
    {"atmidx", "atmIdx"}, {"pos", "posIndex"}, {"wanidx", "wanidx"}, {"atmNode", "atmNdIdx"},
};
// The definitions no other line names.
constexpr std::string_view kUnnamedPrefix = "IMIX";
constexpr std::string_view kRouteKeyword = "xr";

using Lines = std::vector<std::string>;

// The index name a word holds: a prefix, then a digit, then digits and "_" ("" when none). A
// word of cells joined by ":" or ending in "," is looked at cell by cell.
std::vector<std::string> IndexNames(const std::string& word) {
    // For "fillPort1:ldPort2_1," the cells are "fillPort1" and "ldPort2_1,"; the second loses its
    // comma and both are returned. "fillPortA" gives nothing, because a digit has to follow the
    // prefix.
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= word.size()) {
        // Without a further colon the cell ends at the word's end. The start then becomes size() +
        // 1, which is what ends the loop.
        const std::size_t end = std::min(word.find(':', start), word.size());
        std::string cell = word.substr(start, end - start);
        while (!cell.empty() && cell.back() == ',')
            cell.pop_back();
        for (const auto& line : kIndexLines) {
            if (line.prefix == kUnnamedPrefix || !cell.starts_with(line.prefix) ||
                cell.size() == line.prefix.size() ||
                !std::isdigit(static_cast<unsigned char>(cell[line.prefix.size()])))
                continue;
            if (cell.find_first_not_of("0123456789_", line.prefix.size()) == std::string::npos) {
                names.push_back(cell);
                break;
            }
        }
        start = end + 1;
    }
    return names;
}

constexpr long kUntaggedVlan = 4096;
constexpr long kLargestVlanPriority = 7;
constexpr std::size_t kTagTypeDigits = 4;

// One tag of a flow line's VLAN cell, "0x<type>:v<id>[+<count>]:<priority>[+<count>]". A count
// is -1 where the cell gives none.
struct VlanTagCell {
    bool read = false;
    long id = 0, idCount = -1, priority = 0, priorityCount = -1;
};

// The decimal number at `at` of `text`, moving `at` past it; nullopt without a digit.
std::optional<long> ReadNumber(const std::string& text, std::size_t& at) {
    const std::size_t from = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0)
        ++at;
    // At most five digits are accepted, enough for 4096 and few enough that stol cannot overflow.
    // A longer run of digits counts as no number.
    if (at == from || at - from > kTagTypeDigits + 1)
        return std::nullopt;
    return std::stol(text.substr(from, at - from));
}

// A number and, after a "+", its count.
bool ReadCounted(const std::string& text, std::size_t& at, long& value, long& count) {
    // Leaves count untouched when there is no "+", so the caller's -1 keeps meaning "no count
    // given". A "+" without a number behind it is a failure.
    const auto number = ReadNumber(text, at);
    if (!number)
        return false;
    value = *number;
    if (at < text.size() && text[at] == '+') {
        const auto more = ReadNumber(text, ++at);
        if (!more)
            return false;
        count = *more;
    }
    return true;
}

// Takes a tag with its type in front; the caller has already seen the "0x", so only the four
// digits after it are tested. In "0x8100:v100+4:3" the type ends at offset 6 and reading starts at
// 8: id 100, idCount 4, priority 3, and no priority count.
VlanTagCell ReadVlanTag(const std::string& text) {
    VlanTagCell cell;
    const std::size_t typeEnd = 2 + kTagTypeDigits;
    // The length test comes first because the comparison and the iterators after it need at least
    // that many characters.
    if (text.size() <= typeEnd + 1 || text.compare(typeEnd, 2, ":v") != 0 ||
        !std::all_of(text.begin() + 2, text.begin() + typeEnd,
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
        return cell;
    std::size_t at = typeEnd + 2;
    if (!ReadCounted(text, at, cell.id, cell.idCount) || at >= text.size() || text[at] != ':')
        return cell;
    ++at;
    // The tag counts as read only if nothing is left over, so "0x8100:v100:3x" is refused.
    cell.read = ReadCounted(text, at, cell.priority, cell.priorityCount) && at == text.size();
    return cell;
}

// Splits at whitespace and never yields an empty word, which is why callers may look at
// words[0][0] once they know the list is not empty.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

bool IsBannerAt(const Lines& lines, std::size_t at, std::string_view title) {
    const std::string frame(title.size() + kBannerFrame, '#');
    return at + 2 < lines.size() && lines[at] == frame &&
           lines[at + 1] == "# " + std::string(title) + " #" && lines[at + 2] == frame;
}

// Holds the state of one check. Line numbers are kept as indexes into lines_, counted from 0, and
// become the reader's numbers only when a problem is written.
class Checker {
public:
    explicit Checker(CheckReport& report) : report_(report) {}

    void Run(const std::string& text) {
        if (!SplitLines(text))
            return;
        // FindSections has to run before the section passes, which find their lines through
        // starts_. Ports come before the endpoints and custom flows that name them, endpoints and
        // extension headers before the flows, flows before groups, and groups before the flowtest
        // blocks. CheckIndexNames stays last because nearly every pass adds to the uses it
        // resolves.
        CheckHeader();
        FindSections();
        CheckDefaults();
        CheckIndex();
        CheckPorts();
        CheckEndpoints();
        CheckCustomFlows();
        CheckFlows();
        CheckGroups();
        CheckBlocks();
        CheckIndexNames();
    }

private:
    void Problem(std::size_t line, const std::string& what) {
        report_.problems.push_back("line " + std::to_string(line + 1) + ": " + what);
    }

    // Returns false only for an empty text, and the run must then stop, as CheckHeader reads
    // lines_[0] without asking. A wrong line end is reported, but the line is kept, so the other
    // checks still see it.
    bool SplitLines(const std::string& text) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\n')
                continue;
            if (i == 0 || text[i - 1] != '\r')
                Problem(lines_.size(), "the line does not end with CR LF");
            // Drops the CR from the stored line: in "ports\r\n" the LF is at 6 and the line ends
            // at 5. The test against start comes first, so text[i - 1] is not read at i = 0.
            const std::size_t end = i > start && text[i - 1] == '\r' ? i - 1 : i;
            lines_.push_back(text.substr(start, end - start));
            start = i + 1;
        }
        if (start != text.size()) {
            const std::string last = text.substr(start);
            if (Words(last).empty() || Words(last)[0] != kOpenLastLine)
                Problem(lines_.size(), "the last line does not end with CR LF");
            lines_.push_back(last);
        }
        if (lines_.empty()) {
            report_.problems.emplace_back("line 1: the script is empty");
            return false;
        }
        return true;
    }

    void CheckHeader() {
        // Two openings are accepted: the banner on the first three lines with the first line's
        // words on the fourth, or those words first, then an empty line and the banner from the
        // third line on.
        const bool plain =
            IsBannerAt(lines_, 0, kNote) && lines_.size() > 3 && lines_[3] == kFirstLine;
        const bool rsvpTe = lines_[0] == kFirstLine && lines_.size() > 1 && lines_[1].empty() &&
                            IsBannerAt(lines_, 2, kNote);
        if (!plain && !rsvpTe)
            Problem(0, "the script does not begin with the note's banner and \"ksc rillway\"");
    }

    // A section begins with an empty line, its banner, an empty line and its keyword.
    void FindSections() {
        // One more than the highest place in kSections met so far. After defineflows, at place 5,
        // it is 6, so a ports section at place 2 is out of order; a second defineflows is reported
        // as well, as 5 is less than 6.
        std::size_t order = 0;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            for (std::size_t k = 0; k < std::size(kSections); ++k) {
                if (lines_[i] != kSections[k].keyword)
                    continue;
                // Counted back from the keyword at i, the empty line is at i - 1, the banner at i
                // - 4 to i - 2 and the other empty line at i - 5. The test of i < 5 keeps these
                // indexes from wrapping below zero.
                if (i < 5 || !lines_[i - 1].empty() || !lines_[i - 5].empty() ||
                    !IsBannerAt(lines_, i - 4, kSections[k].keyword))
                    Problem(i, "section " + lines_[i] + " lacks its banner");
                if (k < order)
                    Problem(i, "section " + lines_[i] + " is out of order");
                order = std::max(order, k + 1);
                starts_[std::string(kSections[k].keyword)] = i;
            }
            // The first flowtest banner wins, and its three lines are stepped over. The result is
            // at least 3, which leaves 0 free to mean that no banner was found.
            if (IsBannerAt(lines_, i, kFlowTest) && flowTest_ == 0)
                flowTest_ = i + 3;
        }
        for (const auto& rule : kSections) {
            if (rule.required && !starts_.contains(std::string(rule.keyword)))
                report_.problems.push_back("section " + std::string(rule.keyword) + " is missing");
        }
        if (flowTest_ == 0)
            report_.problems.emplace_back("the flowtest banner is missing");
    }

    // The lines of a section after its keyword, up to the empty line before the next banner.
    std::vector<std::size_t> Body(std::string_view keyword) const {
        std::vector<std::size_t> body;
        const auto at = starts_.find(std::string(keyword));
        if (at == starts_.end())
            return body;
        for (std::size_t i = at->second + 1; i < lines_.size(); ++i) {
            // An empty line ends the section only when the next line consists of nothing but "#",
            // as a banner's frame does; otherwise it belongs to the body.
            if (i + 1 < lines_.size() && lines_[i].empty() && !lines_[i + 1].empty() &&
                lines_[i + 1].find_first_not_of('#') == std::string::npos)
                break;
            body.push_back(i);
        }
        return body;
    }

    void CheckDefaults() {
        for (std::size_t i : Body("testdefaults")) {
            const auto words = Words(lines_[i]);
            if (!words.empty() && std::find(std::begin(kDefaultKeys), std::end(kDefaultKeys),
                                            words[0]) == std::end(kDefaultKeys))
                Problem(i, "testdefaults has no key " + words[0]);
        }
    }

    // Records each table under its name with all its words, and reports lines that fit no pair of
    // keyword and prefix as well as names defined twice.
    void CheckIndex() {
        const auto body = Body("index");
        for (std::size_t k = 0; k < body.size(); ++k) {
            std::size_t i = body[k];
            auto words = Words(lines_[i]);
            if (words.empty() || words[0][0] == '#')
                continue;
            words = Continued(i, words);
            while (k + 1 < body.size() && body[k + 1] <= i)
                ++k;
            const IndexLine* kind = nullptr;
            for (const auto& line : kIndexLines) {
                if (line.keyword == words[0] && words.size() > 1 &&
                    words[1].starts_with(line.prefix))
                    kind = &line;
            }
            if (kind == nullptr) {
                Problem(body[k], "index has no line " + words[0] +
                                     (words.size() > 1 ? " " + words[1] : std::string()));
                continue;
            }
            // Each flow of a path set writes its route: the same route again is no fault.
            const auto [at, added] = indexNames_.emplace(words[1], words);
            if (!added && (words[0] != kRouteKeyword || at->second != words))
                Problem(body[k], "the index defines " + words[1] + " twice");
            // Of the index lines only lspset refers to other tables, so only its words are
            // collected as uses.
            if (words[0] == "lspset")
                NameIndex(body[k], words);
        }
    }

    // The index names a line's words hold, to be checked once the whole index is known.
    void NameIndex(std::size_t line, const std::vector<std::string>& words) {
        // An lspset line starts at word 2, behind the keyword and the name it defines itself;
        // other lines are searched from their first word.
        for (std::size_t w = words[0] == "lspset" ? 2 : 0; w < words.size(); ++w) {
            for (auto& name : IndexNames(words[w]))
                indexUses_.emplace_back(line, std::move(name));
        }
    }

    // Runs after the other passes, so a name may be used above the line that defines it, for
    // instance by an lspset line.
    void CheckIndexNames() {
        for (const auto& [line, name] : indexUses_) {
            if (!indexNames_.contains(name))
                Problem(line, name + " is no table of the index");
        }
    }

    void CheckPorts() {
        for (std::size_t i : Body("ports")) {
            const auto words = Words(lines_[i]);
            if (words.empty() || words[0][0] == '#')
                continue;
            PortRow row;
            row.line = static_cast<int>(i) + 1;
            row.classWord = words[0];
            char colon = 0;
            // A missing second word becomes an empty stream, so the read below fails and the row
            // is reported instead of words[1] being read out of range.
            std::istringstream place(words.size() > 1 ? words[1] : "");
            if (!(place >> row.hub >> colon >> row.slot >> colon >> row.port))
                Problem(i, "a ports row without hub:slot:port");
            int reals = 0;
            // The speed word is found by what precedes it: the first word after two words that
            // hold a dot. In "eth 0:1:2 x 1.1 2.2 100 p1" it is "100". With fewer than two such
            // words it stays empty.
            for (std::size_t w = 2; w < words.size() && row.speedWord.empty(); ++w) {
                if (reals == 2)
                    row.speedWord = words[w];
                else if (words[w].find('.') != std::string::npos)
                    ++reals;
            }
            row.name = words.back();
            NameIndex(i, words);
            // The name is recorded even when the row's place could not be read, so the lines that
            // use the port are not reported on top of it.
            ports_.insert(row.name);
            report_.ports.push_back(row);
        }
    }

    // Takes one id or a range: "5:8" defines 5, 6, 7 and 8. It stops at the first id already
    // taken, so overlapping ranges give one problem rather than one for each shared id.
    void DefineIds(std::size_t line, const std::string& ids) {
        int first = 0;
        int last = 0;
        if (!Range(ids, first, last)) {
            Problem(line, "the endpoint id " + ids + " is no number");
            return;
        }
        for (int id = first; id <= last; ++id) {
            if (!ids_.insert(id).second) {
                Problem(line, "endpoint " + std::to_string(id) + " is defined twice");
                return;
            }
        }
    }

    // Reads "5" as 5 to 5 and "5:8" as 5 to 8. Another separator, a colon without a number after
    // it or a falling range such as "8:5" gives false.
    static bool Range(const std::string& text, int& first, int& last) {
        std::istringstream in(text);
        if (!(in >> first))
            return false;
        last = first;
        char colon = 0;
        if (in >> colon && (colon != ':' || !(in >> last)))
            return false;
        return last >= first;
    }

    void NamePort(std::size_t line, const std::string& port) {
        if (!ports_.contains(port))
            Problem(line, port + " is no port of the ports section");
    }

    void CheckEndpoints() {
        for (std::size_t i : Body("resolve_endpoints")) {
            const auto words = Words(lines_[i]);
            if (words.size() >= 3 && words[0] == "node") {
                DefineIds(i, words[1]);
                NamePort(i, words[2]);
                NameIndex(i, words);
            } else if (words.size() >= 2 && words[0] == "mcgp") {
                DefineIds(i, words[1]);
                // Continued moves the index it is given, so it works on a copy and problems are
                // still reported at the line where the group begins.
                std::size_t last = i;
                const auto all = Continued(last, words);
                // The hosts start at the fourth word. The minimum keeps the iterator within a line
                // that has only two or three words.
                groupHosts_.emplace_back(
                    i, std::vector<std::string>(all.begin() + std::min<std::size_t>(3, all.size()),
                                                all.end()));
            }
        }
        // Hosts are looked up only after the whole section is read, so a group may list nodes that
        // are defined below it.
        for (const auto& [line, hosts] : groupHosts_) {
            for (const auto& host : hosts)
                UseIds(line, host);
        }
    }

    static bool IsHexRow(const std::vector<std::string>& words) {
        return !words.empty() && std::all_of(words.begin(), words.end(), [](const std::string& w) {
            return w.size() == kHexByteDigits && std::all_of(w.begin(), w.end(), [](char c) {
                       return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                   });
        });
    }

    // A custom header's content runs on over the rows that hold only bytes.
    void DefineCustomHeader(const std::vector<std::size_t>& body, std::size_t& k) {
        const std::size_t i = body[k];
        const auto words = Words(lines_[i]);
        if (words.size() < 4 || words[2] != "c" + words[1]) {
            Problem(i, "a CustomHeader line without its index, name c<index> and length");
            return;
        }
        // The keyword, index, name and length are the four words that are no bytes. A header line
        // with 16 bytes and one further row of 4 holds 20, and its length word must read exactly
        // "20".
        std::size_t bytes = words.size() - 4;
        while (k + 1 < body.size() && IsHexRow(Words(lines_[body[k + 1]])))
            bytes += Words(lines_[body[++k]]).size();
        if (std::to_string(bytes) != words[3])
            Problem(i, "CustomHeader " + words[2] + " holds " + std::to_string(bytes) +
                           " bytes, not " + words[3]);
        // Recorded even if the length was wrong, so the flows that use the header add no further
        // problems.
        customHeaders_.insert(words[2]);
    }

    void DefineExtHeader(std::size_t i, const std::vector<std::string>& words,
                         const ExtHeaderWord& kind) {
        if (words.size() < 3 || words[2] != std::string(kind.name) + words[1]) {
            Problem(i, "an extension header line not named " + std::string(kind.name) +
                           (words.size() > 1 ? words[1] : std::string("<n>")));
            return;
        }
        // Kept under the word a flow's cell uses, which can differ from the name on the line:
        // "Ipv6AuthenticationHeader 0 auth0" is stored as "authentication0".
        if (!extHeaders_.insert(std::string(kind.cellWord) + words[1]).second)
            Problem(i, "extension header " + words[2] + " is defined twice");
    }

    void CheckCustomFlows() {
        const auto body = Body("defineCustomFlows");
        std::vector<std::size_t> flowLines;
        for (std::size_t k = 0; k < body.size(); ++k) {
            const std::size_t i = body[k];
            const auto words = Words(lines_[i]);
            if (words.empty() || words[0][0] == '#')
                continue;
            const auto* ext =
                std::find_if(std::begin(kExtHeaderWords), std::end(kExtHeaderWords),
                             [&](const ExtHeaderWord& w) { return w.lineWord == words[0]; });
            if (words[0] == "CustomHeader") {
                DefineCustomHeader(body, k);
            } else if (words[0] == "ATMHeader" && words.size() >= 6 &&
                       words[2] == "atm" + words[1]) {
                atmHeaders_.insert(words[2]);
            } else if (ext != std::end(kExtHeaderWords)) {
                DefineExtHeader(i, words, *ext);
            } else if (words[0] == "CFlow" && words.size() >= 4) {
                // Flow lines wait until the section has been read through, so a CFlow may stand
                // above the headers it uses. The four words required here are what
                // CheckCustomFlowLine relies on when it takes words[1] and words[2].
                flowLines.push_back(i);
            } else {
                Problem(i, "defineCustomFlows has no line " + words[0]);
            }
        }
        for (std::size_t i : flowLines)
            CheckCustomFlowLine(i, Words(lines_[i]));
    }

    void CheckCustomFlowLine(std::size_t i, const std::vector<std::string>& words) {
        const auto arrow = words[1].find("->");
        if (arrow == std::string::npos) {
            Problem(i, "a CFlow line without its ports");
        } else {
            NamePort(i, words[1].substr(0, arrow));
            NamePort(i, words[1].substr(arrow + 2));
        }
        if (!flows_.insert(words[2]).second)
            Problem(i, "flow " + words[2] + " is defined twice");
        // The last word lists the headers, as in "atm0[1],c0[2]". Each name ends at its bracket,
        // or at the item's end if there is none, and its first letters decide which set it is
        // looked up in: "atm0" among the ATM headers, "c0" among the custom ones.
        std::istringstream items(words.back());
        for (std::string item; std::getline(items, item, ',');) {
            const std::string name = item.substr(0, item.find('['));
            const bool atm = name.rfind("atm", 0) == 0;
            if (!(atm ? atmHeaders_ : customHeaders_).contains(name))
                Problem(i, name + (atm ? " is no ATM header" : " is no custom header") +
                               " of defineCustomFlows");
        }
    }

    // "ipv6exthdr = routing1[1], frag1[1]": every item names an extension header line.
    void UseExtHeaders(std::size_t line, const std::vector<std::string>& words) {
        const auto at = std::find(words.begin(), words.end(), "ipv6exthdr");
        if (at == words.end())
            return;
        for (auto item = at + 1; item != words.end(); ++item) {
            if (*item == "=")
                continue;
            // Cutting at the bracket also removes the comma behind it: "routing1[1]," becomes
            // "routing1". All words up to the line's end are taken as items.
            const std::string name = item->substr(0, item->find('['));
            if (!extHeaders_.contains(name))
                Problem(line, name + " is no extension header of defineCustomFlows");
        }
    }

    // The counterpart of DefineIds for lines that use endpoints. It stops at the first undefined
    // id, so a range that is wholly unknown gives a single problem.
    void UseIds(std::size_t line, const std::string& ids) {
        int first = 0;
        int last = 0;
        if (!Range(ids, first, last)) {
            Problem(line, "the endpoints " + ids + " are no ids");
            return;
        }
        for (int id = first; id <= last; ++id) {
            if (!ids_.contains(id)) {
                Problem(line, "endpoint " + std::to_string(id) + " is not defined");
                return;
            }
        }
    }

    void CheckFlows() {
        for (std::size_t i : Body("defineflows")) {
            const auto words = Words(lines_[i]);
            if (words.size() < 2 || words[0][0] == '#')
                continue;
            // The flow's name is the second word, or the third when the second holds the
            // endpoints: "1->2" makes the lookups for 1 and 2 and moves the name to words[2].
            std::size_t name = 1;
            if (const auto arrow = words[1].find("->"); arrow != std::string::npos) {
                UseIds(i, words[1].substr(0, arrow));
                UseIds(i, words[1].substr(arrow + 2));
                name = 2;
            }
            if (name < words.size())
                flows_.insert(words[name]);
            // These flows share one set with the CFlow lines, so groups can name either kind. The
            // calls from here on search the whole line for its index names, extension headers and
            // VLAN tags.
            NameIndex(i, words);
            UseExtHeaders(i, words);
            CheckVlanTags(i, words);
        }
    }

    // The VLAN cell of a flow line: tags "type:vid:pri" joined by ", ", the flow's own tag last
    // and without its type when it is the only one; a cyclic flow's varied id or priority carries
    // "+" and its value count. Only a flow whose cyclic cell says "yes:" varies a tag.
    void CheckVlanTags(std::size_t line, const std::vector<std::string>& words) {
        bool counted = false;
        bool cyclic = false;
        for (std::string word : words) {
            cyclic = cyclic || word.starts_with("yes:");
            if (word.ends_with(','))
                word.pop_back();
            const bool typed = word.starts_with("0x") && word.find(":v") != std::string::npos;
            const bool bare = word.size() > 1 && word[0] == 'v' &&
                              std::isdigit(static_cast<unsigned char>(word[1])) != 0;
            if (!typed && !bare)
                continue;
            // A bare tag gets a type put in front so that one reader handles both forms: "v100:3"
            // is read as "0x8100:v100:3". The type itself is not used afterwards.
            const VlanTagCell cell = ReadVlanTag(typed ? word : "0x8100:" + word);
            if (!cell.read) {
                Problem(line, word + " is no VLAN tag");
                continue;
            }
            // Ids 1 to 4095 fit both forms. 4096 marks an untagged flow and is accepted only in a
            // tag without a type; 0 is refused in both.
            if (cell.id < 1 || cell.id > kUntaggedVlan || (cell.id == kUntaggedVlan && typed))
                Problem(line, word + " has no VLAN id of a tag");
            if (cell.priority > kLargestVlanPriority)
                Problem(line, word + " has no VLAN priority of a tag");
            // Only a written "+0" is caught here, since a tag without a count holds -1.
            if (cell.idCount == 0 || cell.priorityCount == 0)
                Problem(line, word + " varies a field by no value");
            counted = counted || cell.idCount > 0 || cell.priorityCount > 0;
        }
        // Tested after the loop because the "yes:" cell may stand before or after the tags.
        if (counted && !cyclic)
            Problem(line, "a flow that is not cyclic varies a VLAN tag");
    }

    void NameFlow(std::size_t line, const std::string& flow) {
        if (!flows_.contains(flow))
            Problem(line, flow + " is no flow of the flows sections");
    }

    // Names that follow a line ending in a backslash carry on that line.
    std::vector<std::string> Continued(std::size_t& i, std::vector<std::string> words) const {
        while (!words.empty() && words.back().back() == '\\' && i + 1 < lines_.size()) {
            words.back().pop_back();
            if (words.back().empty())
                words.pop_back();
            const auto next = Words(lines_[++i]);
            words.insert(words.end(), next.begin(), next.end());
        }
        return words;
    }

    void CheckGroups() {
        const auto body = Body("definegroups");
        for (std::size_t k = 0; k < body.size(); ++k) {
            std::size_t i = body[k];
            auto words = Words(lines_[i]);
            if (words.empty() || words[0][0] == '#')
                continue;
            // Keeps the line where the group starts, because Continued moves i and the problems
            // should point at the beginning.
            const std::size_t first = i;
            words = Continued(i, words);
            while (k + 1 < body.size() && body[k + 1] <= i)
                ++k;
            if (words[0] == "cflowgroup" && words.size() >= 2) {
                groups_.insert(words[1]);
                for (std::size_t w = 2; w < words.size(); ++w)
                    NameFlow(first, words[w]);
                continue;
            }
            if (words[0] != "group" || words.size() < 2) {
                Problem(first, "definegroups has no line " + words[0]);
                continue;
            }
            groups_.insert(words[1]);
            // Flow names start at word 2, or at word 4 when "IMIX" and a share list come first, as
            // in "group g1 IMIX imix_1 f1:f2".
            std::size_t w = 2;
            if (words.size() > 3 && words[2] == "IMIX") {
                w = 4;
                if (!words[3].starts_with("imix_"))
                    Problem(first, words[3] + " is no IMIX share list");
                // Entered directly and not through NameIndex, so the whole word has to be a table
                // of the index, even where no digit follows its prefix.
                indexUses_.emplace_back(first, words[3]);
            }
            // A word that begins with "#" starts a remark and ends the list of flows. A pair
            // "f1:f2" is looked up as two flows; without a colon the whole word is one.
            for (; w < words.size() && words[w][0] != '#'; ++w) {
                const auto colon = words[w].find(':');
                NameFlow(first, words[w].substr(0, colon));
                if (colon != std::string::npos)
                    NameFlow(first, words[w].substr(colon + 1));
            }
        }
    }

    void CheckBlocks() {
        if (flowTest_ == 0)
            return;
        std::set<std::string> connects;
        for (std::size_t i = flowTest_; i < lines_.size(); ++i) {
            auto words = Words(lines_[i]);
            if (words.empty())
                continue;
            const std::size_t first = i;
            // Here the loop's own index is moved, so the joined lines are skipped without further
            // bookkeeping.
            words = Continued(i, words);
            if (words[0] == kFlowTest && words.size() == 2)
                continue;
            if (std::find(std::begin(kBlockKeys), std::end(kBlockKeys), words[0]) ==
                std::end(kBlockKeys)) {
                Problem(first, "a flowtest block has no line " + words[0]);
                continue;
            }
            // Each address is recorded once, in the order first met. That order matters outside
            // this class: CheckChassis works out a connect's hub numbers from its place in the
            // list.
            if (words[0] == "connect" && words.size() >= 2 && words[1][0] != '#' &&
                connects.insert(words[1]).second)
                report_.connects.push_back(words[1]);
            if (words[0] == "includegroups") {
                for (std::size_t w = 1; w < words.size(); ++w) {
                    if (!groups_.contains(words[w]))
                        Problem(first, words[w] + " is no group of definegroups");
                }
            }
            if (words[0] == "Tx_with_NoSignature") {
                for (std::size_t w = 1; w < words.size(); ++w)
                    NameFlow(first, words[w]);
            }
        }
    }

    // Only referred to, so the report has to outlive the checker.
    CheckReport& report_;
    Lines lines_;
    // The keyword of a section and the index of its line; for a repeated section the last one
    // stays.
    std::map<std::string, std::size_t> starts_;
    std::size_t flowTest_ = 0;
    std::set<std::string> ports_;
    std::set<int> ids_;
    std::set<std::string> flows_;
    std::set<std::string> groups_;
    std::map<std::string, std::vector<std::string>> indexNames_; // name: its line's words
    // The line that uses an index name, and the name, held until CheckIndexNames.
    std::vector<std::pair<std::size_t, std::string>> indexUses_;
    std::set<std::string> customHeaders_;
    std::set<std::string> atmHeaders_;
    std::set<std::string> extHeaders_; // by the cell's word and n, as "authentication0"
    std::vector<std::pair<std::size_t, std::vector<std::string>>> groupHosts_;
};

} // namespace

// Problems do not stop the check or throw; they come back in the report beside the ports and
// connects, and an empty list of problems means that nothing was found. The temporary checker is
// gone before the report is returned.
CheckReport CheckScript(const std::string& text) {
    CheckReport report;
    Checker(report).Run(text);
    return report;
}

} // namespace kscread
