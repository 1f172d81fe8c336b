// The HTML report of all tests in a real browser: the document writes the report from the fixture
// snap-in's results of every test (chart pictures drawn off screen), then headless Chromium opens
// "index.htm", follows every link, and every page must load, every anchor a link names must be
// there and every picture must decode. A screenshot of the index page is kept for review. Without
// Chromium the test says so and fails.
#include "host/views/results_view_link.h"
#include "report_document_fixture.h"
#include "ui/core/prompt.h"
#include "ui/qt/chart_view.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

namespace host_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBrowser = "chromium";
// Virtual time the checker page may take to walk the report, in milliseconds.
constexpr int32_t kCheckerBudget = 60000;

// Walks the report from the index page in a frame: every page linked from a page of the report,
// its named anchors, and every picture decoded; the findings go to the "result" block, one a line.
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
function visit(url) {
  let doc = null;
  try { doc = frame.contentDocument; } catch (e) { doc = null; }
  if (!doc || !doc.body || doc.URL !== url) { lines.push('MISSING ' + url); return; }
  lines.push('PAGE ' + url);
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
};

TEST_F(ReportInBrowser, EveryLinkLoadsEveryAnchorIsThereAndEveryPictureDecodes) {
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

    const fs::path checker = dir_ / "checker.html";
    std::string page = kCheckerPage;
    page.replace(page.find("START"), 5, "'file://" + index.string() + "'");
    std::ofstream(checker) << page;
    int status = 0;
    const std::string dom = RunCommand(
        Headless(browser) + "--allow-file-access-from-files --virtual-time-budget=" +
            std::to_string(kCheckerBudget) + " --dump-dom " + Quoted("file://" + checker.string()) +
            " 2>" + Quoted((dir_ / "browser.log").string()),
        status);
    ASSERT_EQ(status, 0) << "the browser failed:\n" << ReadLog();
    std::smatch found;
    ASSERT_TRUE(std::regex_search(dom, found, std::regex("<pre id=\"result\">([^<]*)</pre>")))
        << dom;
    std::istringstream lines(Unescaped(found[1]));
    std::string line;
    std::getline(lines, line);
    ASSERT_EQ(line, "DONE") << "the checker did not finish within its time";
    std::vector<std::string> pages;
    std::vector<std::string> faults;
    std::vector<std::string> charts;
    while (std::getline(lines, line)) {
        if (line.starts_with("PAGE ")) {
            pages.push_back(line.substr(5));
        } else if (line.starts_with("IMAGE ")) {
            if (line.find("_Chart.jpg") != std::string::npos) {
                EXPECT_TRUE(line.starts_with("IMAGE 500x400 ")) << line;
                charts.push_back(line.substr(line.rfind('/') + 1));
            }
        } else {
            faults.push_back(line);
        }
    }
    EXPECT_EQ(faults, std::vector<std::string>{}) << "missing pages, anchors or broken pictures";
    // The index and each test's detail, stray-frame, packet-rate and port-error pages.
    EXPECT_EQ(pages.size(), 1 + 4 * std::size(host_fixture::kTestNames));
    // Each test's picture of each of its two iterations; the throughput summary has a column per
    // frame size (the document's choice), so its one section has one picture without a value.
    EXPECT_EQ(charts.size(), 2 * std::size(host_fixture::kTestNames) - 1)
        << ::testing::PrintToString(charts);
    EXPECT_NE(std::find(charts.begin(), charts.end(), "index_Throughput_Chart.jpg"), charts.end());

    // The index page as a reader sees it, kept for review.
    const fs::path shot = REPORT_SCREENSHOT;
    fs::remove(shot);
    RunCommand(Headless(browser) + "--hide-scrollbars --window-size=1100,1400 --screenshot=" +
                   Quoted(shot.string()) + " " + Quoted("file://" + index.string()) + " 2>>" +
                   Quoted((dir_ / "browser.log").string()),
               status);
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(fs::exists(shot)) << "no screenshot:\n" << ReadLog();
    EXPECT_GT(fs::file_size(shot), 0u);
    std::printf("Screenshot of the report's index page: %s\n", shot.c_str());
}

} // namespace
} // namespace host_test
