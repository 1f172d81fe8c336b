// The HTML report of all tests in a real browser: the document writes the report from the fixture
// snap-in's results of every test (chart pictures drawn off screen), then headless Chromium opens
// "index.htm", follows every link, and every page must load, every anchor a link names must be
// there and every picture must decode. A screenshot of the index page is kept for review. Without
// Chromium the test says so and fails.
#include "host/document/results_view_link.h"
#include "report_document_fixture.h"
#include "ui/core/prompt.h"
#include "ui/qt/chart_view.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace host_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBrowser = "chromium";
// Virtual time the checker page may take to walk the report, in milliseconds.
constexpr int32_t kCheckerBudget = 60000;

// Walks the report from the index page in a frame: every page linked from a page of the report,
// its named anchors, and every picture decoded; the findings go to the "result" block, one a line.
// On the index page it also reads what each test's summary section shows: the rows of its table,
// a "No Data found" note, and for each chart picture the pixels drawn in colour (a chart without
// data is black, grey and white).
constexpr const char* kCheckerPage = R"(<!doctype html>
<html><body><pre id="result">RUNNING</pre>
<iframe id="page" width="1000" height="800"></iframe>
<script>
const start = new URL(START).href;
const queue = [start];
const seen = new Set(queue);
const anchors = new Map();
const wanted = [];
const lines = [];
const frame = document.getElementById('page');
function finish() {
  for (const [url, name] of wanted) {
    const names = anchors.get(url);
    if (!names || !names.has(name)) lines.push('NOANCHOR ' + url + '#' + name);
  }
  document.getElementById('result').textContent = 'DONE\n' + lines.join('\n');
}
function colouredPixels(img) {
  const canvas = document.createElement('canvas');
  canvas.width = img.naturalWidth;
  canvas.height = img.naturalHeight;
  const g = canvas.getContext('2d');
  g.drawImage(img, 0, 0);
  let data;
  try { data = g.getImageData(0, 0, canvas.width, canvas.height).data; } catch (e) { return -1; }
  let n = 0;
  for (let i = 0; i < data.length; i += 4) {
    const hi = Math.max(data[i], data[i + 1], data[i + 2]);
    const lo = Math.min(data[i], data[i + 1], data[i + 2]);
    if (hi - lo > 80) n++;
  }
  return n;
}
function sections(doc) {
  let current = null;
  for (const el of doc.body.querySelectorAll('*')) {
    if (el.tagName === 'HR') {
      current = null;
    } else if (el.tagName === 'A' && el.name && el.name.endsWith(' Summary Report')) {
      if (!current) current = { test: el.name.slice(0, -15), rows: 0, nodata: 0, values: 0, charts: [] };
      if (!current.listed) { current.listed = true; sectionList.push(current); }
    } else if (!current) {
      continue;
    } else if (el.tagName === 'TABLE' && !el.textContent.includes('Top of Page')) {
      current.rows = Math.max(current.rows, el.rows.length);
      // Measured values: the data cells (below the heading row, right of the names) that show
      // more than "N/A".
      for (let r = 1; r < el.rows.length; r++) {
        for (let c = 1; c < el.rows[r].cells.length; c++) {
          const text = el.rows[r].cells[c].textContent.trim();
          if (text !== '' && text !== 'N/A') current.values++;
        }
      }
    } else if (el.tagName === 'B' && el.textContent.trim() === 'No Data found') {
      current.nodata = 1;
    } else if (el.tagName === 'IMG' && /_Chart[^/]*\.jpg$/.test(el.src) && !/Bandwidth|Pie/.test(el.src)) {
      current.charts.push([colouredPixels(el), el.src.slice(el.src.lastIndexOf('/') + 1)]);
    }
  }
  for (const s of sectionList) {
    lines.push('SECTION ' + s.test + '\t' + s.rows + '\t' + s.nodata + '\t' + s.values);
    for (const [n, src] of s.charts) lines.push('CHART ' + s.test + '\t' + n + '\t' + src);
  }
}
const sectionList = [];
function visit(url) {
  let doc = null;
  try { doc = frame.contentDocument; } catch (e) { doc = null; }
  if (!doc || !doc.body || doc.URL !== url) { lines.push('MISSING ' + url); return; }
  lines.push('PAGE ' + url);
  if (url === start) sections(doc);
  anchors.set(url, new Set([...doc.querySelectorAll('a[name]')].map(a => a.name)));
  for (const link of doc.querySelectorAll('a[href]')) {
    const target = new URL(link.getAttribute('href'), url);
    if (target.protocol !== 'file:') continue;
    const hash = decodeURIComponent(target.hash.slice(1));
    target.hash = '';
    if (hash) wanted.push([target.href, hash]);
    if (!seen.has(target.href)) { seen.add(target.href); queue.push(target.href); }
  }
  // The frame's load event came after every picture of the page loaded or failed.
  for (const img of doc.images) {
    if (img.complete && img.naturalWidth > 0) {
      lines.push('IMAGE ' + img.naturalWidth + 'x' + img.naturalHeight + ' ' + img.src);
    } else {
      lines.push('BROKEN ' + img.src);
    }
  }
}
function next() {
  if (queue.length === 0) { finish(); return; }
  const url = queue.shift();
  frame.onload = () => { visit(url); setTimeout(next, 0); };
  frame.src = url;
}
next();
</script></body></html>
)";

// Runs a command and answers its standard output; the exit status goes to `status`.
std::string RunCommand(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return out;
    }
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    status = ::pclose(pipe);
    return out;
}

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

std::string Unescaped(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities) {
        for (size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + 1)) {
            text.replace(at, std::strlen(entity), plain);
        }
    }
    return text;
}

// What a walk of the report found.
struct Walk {
    std::vector<std::string> pages;
    std::vector<std::string> faults;
    std::vector<std::string> charts; // the summary charts' pictures, "IMAGE WxH name"
    // Each summary section: its test, its table's rows, whether it says "No Data found".
    struct Section {
        std::string test;
        int32_t rows = 0;
        bool noData = false;
        int32_t values = 0;                                  // data cells that show more than "N/A"
        std::vector<std::pair<int32_t, std::string>> charts; // coloured pixels, picture
    };
    std::vector<Section> sections;
};

std::vector<std::string> SplitTabs(const std::string& text) {
    std::vector<std::string> fields;
    std::istringstream in(text);
    for (std::string field; std::getline(in, field, '\t');) {
        fields.push_back(field);
    }
    return fields;
}

// Pixels in colour a chart with data has at the least (its bars or lines); a bare chart has a
// few in its legend's swatches.
constexpr int32_t kLeastDataPixels = 800;

class ReportInBrowser : public ReportDocumentTest<tbxui::qt::QtChartImageWriter> {
protected:
    // The browser's path, empty when it is not installed.
    static std::string Browser() {
        int status = 0;
        std::string path =
            RunCommand(std::string("command -v ") + kBrowser + " 2>/dev/null", status);
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) {
            path.pop_back();
        }
        return status == 0 ? path : std::string();
    }
    // The headless browser's command line with a profile of its own.
    std::string Headless(const std::string& browser) const {
        return Quoted(browser) +
               " --headless --no-sandbox --disable-gpu --disable-dev-shm-usage --no-first-run " +
               "--user-data-dir=" + Quoted((dir_ / "browser-profile").string()) + " ";
    }

    std::string ReadLog() const {
        std::ifstream in(dir_ / "browser.log");
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // Walks the report from `index` in the browser.
    void WalkReport(const std::string& browser, const fs::path& index, Walk& walk) {
        const fs::path checker = dir_ / "checker.html";
        std::string page = kCheckerPage;
        page.replace(page.find("START"), 5, "'file://" + index.string() + "'");
        std::ofstream(checker) << page;
        int status = 0;
        const std::string dom =
            RunCommand(Headless(browser) + "--allow-file-access-from-files --virtual-time-budget=" +
                           std::to_string(kCheckerBudget) + " --dump-dom " +
                           Quoted("file://" + checker.string()) + " 2>" +
                           Quoted((dir_ / "browser.log").string()),
                       status);
        ASSERT_EQ(status, 0) << "the browser failed:\n" << ReadLog();
        // The result block by hand: a regular expression recurses once a character of it.
        const std::string open = "<pre id=\"result\">";
        const size_t start = dom.find(open);
        ASSERT_NE(start, std::string::npos) << dom;
        const size_t end = dom.find('<', start + open.size());
        ASSERT_EQ(dom.compare(end, 6, "</pre>"), 0) << dom;
        std::istringstream lines(
            Unescaped(dom.substr(start + open.size(), end - start - open.size())));
        std::string line;
        std::getline(lines, line);
        ASSERT_EQ(line, "DONE") << "the checker did not finish within its time";
        while (std::getline(lines, line)) {
            if (line.starts_with("PAGE ")) {
                walk.pages.push_back(line.substr(5));
            } else if (line.starts_with("IMAGE ")) {
                if (line.find("_Chart.jpg") != std::string::npos) {
                    EXPECT_TRUE(line.starts_with("IMAGE 500x400 ")) << line;
                    walk.charts.push_back(line.substr(line.rfind('/') + 1));
                }
            } else if (line.starts_with("SECTION ")) {
                const std::vector<std::string> f = SplitTabs(line.substr(8));
                ASSERT_EQ(f.size(), 4u) << line;
                walk.sections.push_back({f[0], std::stoi(f[1]), f[2] == "1", std::stoi(f[3]), {}});
            } else if (line.starts_with("CHART ")) {
                const std::vector<std::string> f = SplitTabs(line.substr(6));
                ASSERT_EQ(f.size(), 3u) << line;
                ASSERT_FALSE(walk.sections.empty()) << line;
                walk.sections.back().charts.emplace_back(std::stoi(f[1]), f[2]);
            } else {
                walk.faults.push_back(line);
            }
        }
        EXPECT_EQ(walk.faults, std::vector<std::string>{})
            << "missing pages, anchors or broken pictures";
    }

    // Every test of the fixture has a summary section, and each shows its results: a table of
    // rows under its heading and charts drawn with data.
    static void ExpectEveryTestsResults(const Walk& walk) {
        for (const char* test : host_fixture::kTestNames) {
            SCOPED_TRACE(test);
            int32_t sections = 0;
            int32_t charts = 0;
            for (const Walk::Section& s : walk.sections) {
                if (s.test != test) {
                    continue;
                }
                ++sections;
                EXPECT_FALSE(s.noData) << "the summary says \"No Data found\"";
                EXPECT_GE(s.rows, 2) << "the summary table has no rows";
                EXPECT_GE(s.values, 1) << "every value of the summary reads \"N/A\"";
                for (const auto& [pixels, picture] : s.charts) {
                    ++charts;
                    EXPECT_NE(pixels, -1) << picture << " could not be read";
                    EXPECT_GE(pixels, kLeastDataPixels) << picture << " shows no data";
                }
            }
            EXPECT_GE(sections, 1) << "no summary section";
            EXPECT_GE(charts, 1) << "no chart";
        }
    }
};

TEST_F(ReportInBrowser, EveryLinkLoadsEveryAnchorIsThereAndEveryTestShowsItsResults) {
    const std::string browser = Browser();
    ASSERT_FALSE(browser.empty())
        << kBrowser << " is not installed, so the report cannot be checked in a browser "
        << "(Debian: apt-get install " << kBrowser << "; ./run test installs it)";

    // Every test of the fixture, two iterations each, reported per iteration.
    ibenchkit::SNAPINVARIANTINFO iteration;
    iteration.Kind = 2;
    iteration.Name = "Iteration";
    iteration.Values = {"1", "2"};
    iteration.Current = "2";
    Fixture().SetVariables({iteration});
    Fixture().SetRunScript(2, false);
    for (size_t t = 0; t < std::size(host_fixture::kTestNames); ++t) {
        doc_->RunTest(host::kRunTestFirst + static_cast<int32_t>(t));
        RunPendingWork();
        CommitPosted();
    }
    ASSERT_TRUE(doc_->ShowView(0));
    const fs::path report = dir_ / "report folder";
    const fs::path index = report / "index.htm";
    ASSERT_TRUE(doc_->WriteSummaryReport(index.string()));

    Walk walk;
    ASSERT_NO_FATAL_FAILURE(WalkReport(browser, index, walk));
    // The index and each test's detail, stray-frame, packet-rate and port-error pages.
    EXPECT_EQ(walk.pages.size(), 1 + 4 * std::size(host_fixture::kTestNames));
    // Each test's picture of each of its two iterations; the throughput summary has a column per
    // frame size (the document's choice), so its one section has one picture without a value.
    EXPECT_EQ(walk.charts.size(), 2 * std::size(host_fixture::kTestNames) - 1)
        << ::testing::PrintToString(walk.charts);
    EXPECT_NE(std::find(walk.charts.begin(), walk.charts.end(), "index_Throughput_Chart.jpg"),
              walk.charts.end());
    ExpectEveryTestsResults(walk);

    // The index page as a reader sees it, kept for review.
    const fs::path shot = REPORT_SCREENSHOT;
    fs::remove(shot);
    int status = 0;
    RunCommand(Headless(browser) + "--hide-scrollbars --window-size=1100,1400 --screenshot=" +
                   Quoted(shot.string()) + " " + Quoted("file://" + index.string()) + " 2>>" +
                   Quoted((dir_ / "browser.log").string()),
               status);
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(fs::exists(shot)) << "no screenshot:\n" << ReadLog();
    EXPECT_GT(fs::file_size(shot), 0u);
    std::printf("Screenshot of the report's index page: %s\n", shot.c_str());
}

// The demo's report (the host-profile example as the project's main job runs it: a test run in a
// new profile, saved, opened again, then the other tests run) shows every test's results.
TEST_F(ReportInBrowser, TheDemoReportShowsEveryTestsResults) {
    const std::string browser = Browser();
    ASSERT_FALSE(browser.empty()) << kBrowser << " is not installed";
    const fs::path report = dir_ / "demo report";
    int status = 0;
    const std::string out =
        RunCommand(Quoted(HOST_PROFILE_PROGRAM) + " " + Quoted(HOST_FIXTURE_SNAPIN) + " " +
                       Quoted(RESULT_TEMPLATE) + " " + Quoted(report.string()) + " 2>&1",
                   status);
    ASSERT_EQ(status, 0) << out;
    Walk walk;
    ASSERT_NO_FATAL_FAILURE(WalkReport(browser, report / "index.htm", walk));
    ExpectEveryTestsResults(walk);
}

} // namespace
} // namespace host_test
