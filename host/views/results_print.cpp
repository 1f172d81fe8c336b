// The page frame of printed results: a double border, the company line and the test line at the
// top, and at the bottom the report fields the user entered in the snap-in with the profile's
// name. The page is drawn in 0.01 mm with y growing upward; the views print into the body.
#include "host/results/dao_base_set.h"
#include "host/views/html_page_frame.h"
#include "host/views/results_view.h"
#include "host/views/results_view_document.h"
#include "tbx/com/hresult.h"
#include "ui/core/printer.h"

#include <array>

namespace host {

namespace {

constexpr const char* kFace = "Arial";
constexpr int32_t kNormalWeight = 400;
constexpr int32_t kCompanyHeight = 800;
constexpr int32_t kTextHeight = 350;
constexpr const char* kDefaultCompany = "Varnholt Davodedizovize";

// Offsets in 0.01 mm.
constexpr int32_t kBorder = 50;         // between the frames, and around the texts
constexpr int32_t kHeaderY = -2000;     // the header line, from the page's origin
constexpr int32_t kHeaderHeight = 2000; // the body's top below the working area's
constexpr int32_t kTestLineDrop = 1000;
constexpr int32_t kFooterHeight = 2500;
constexpr int32_t kBodyBottomGap = 3300;

// The report fields of the first chart description, in their order there.
enum ReportField : size_t {
    kUserName = 0,
    kPhone = 1,
    kEmail = 2,
    kDepartment = 3,
    kCompany = 4,
    kTestDate = 5,
    kDeviceUnderTest = 6,
    kComments = 7,
};

tbxui::HiRect Shrunk(const tbxui::HiRect& r, int32_t by) {
    return {r.left + by, r.top - by, r.right - by, r.bottom + by};
}

// The print dialog of the panes: they print every page.
constexpr uint32_t kPaneDialogFlags = tbxui::kPrintNoPageNumbers | tbxui::kPrintNoSelection;

} // namespace

void CResultsView::PrintActivePane(bool preview) {
    IResultTab* pane = Pane(activeKind_);
    if (services_.printer == nullptr || pane == nullptr) {
        return;
    }
    const auto draw = [pane](tbxui::IPrintCanvas& canvas) { return pane->Print(canvas); };
    if (preview) {
        services_.printer->preview(testName_, draw);
    } else if (services_.printer->printDialog(kPaneDialogFlags)) {
        services_.printer->print(testName_, draw);
    }
}

void CResultsView::PrintPage(tbxui::IPrintCanvas& canvas, ResultsPrintInfo& info,
                             bool noPageNumber) {
    ibenchkit::IVantaSnapIn& snapIn = document_.ResultsSnapIn();
    ibenchkit::SnapInChartInfoArray charts;
    tbx::com::check(snapIn.GetChartInfo(&charts, static_cast<int16_t>(testType_)),
                    ibenchkit::IVantaSnapIn::iid);
    // A test without chart descriptions prints its fields empty.
    const std::array<std::string, 8> fields =
        charts.empty() ? std::array<std::string, 8>{} : charts.front().UserInfo;

    canvas.save();
    const tbxui::HiRect p = info.drawRect;
    canvas.rectangle({p.left, p.top, p.right - kBorder, p.bottom + kBorder});
    canvas.rectangle(
        {p.left + kBorder, p.top - kBorder, p.right - 2 * kBorder, p.bottom + 2 * kBorder});
    const tbxui::HiRect w{p.left + kBorder, p.top - 2 * kBorder, p.right - 2 * kBorder,
                          p.bottom + 3 * kBorder};

    canvas.setFont(kFace, kCompanyHeight, kNormalWeight, true);
    const std::string& company = fields[kCompany];
    canvas.text({w.left + kBorder, w.top, w.right - kBorder, kHeaderY},
                company.empty() ? kDefaultCompany : company, tbxui::kTextCentred);

    // The variables are asked for after the company line is drawn; a failure leaves the frame
    // as far as it got.
    ibenchkit::SnapInVariantInfoArray variants;
    const tbx::com::HRESULT asked =
        snapIn.GetCurrentVariantInfo(&variants, static_cast<int16_t>(testType_));
    if (tbx::com::failed(asked)) {
        canvas.restore();
        tbx::com::check(asked, ibenchkit::IVantaSnapIn::iid);
    }
    std::string testLine;
    if (!variants.empty() && !variants.front().Current.empty()) {
        testLine = "Frame Size: " + variants.front().Current;
    }
    testLine += "\n" + document_.SnapInTestName(testIndex_) + " Test: " + fields[kDeviceUnderTest];
    canvas.setFont(kFace, kTextHeight, kNormalWeight, false);
    canvas.text({w.left + kBorder, w.top - kTestLineDrop, w.right - kBorder, kHeaderY}, testLine,
                tbxui::kTextCentred);

    const int32_t footerTop = w.bottom + kFooterHeight;
    const int32_t middle = w.left + (w.right - w.left) / 2;
    canvas.line(w.left, kHeaderY, w.right, kHeaderY);
    canvas.line(w.left, footerTop, w.right, footerTop);
    canvas.line(middle, footerTop, middle, w.bottom);

    const std::string left = "User : " + fields[kUserName] + "\nDept.: " + fields[kDepartment] +
                             "\nPhone: " + fields[kPhone] + "\nEmail: " + fields[kEmail] +
                             "\nDate : " + AbstractDateText(fields[kTestDate]);
    canvas.text(Shrunk({w.left, footerTop, middle, w.bottom}, kBorder), left, tbxui::kTextLeftTop);
    std::string right = "File: " + document_.DocumentTitle() + "\nComments: " + fields[kComments];
    if (!noPageNumber) {
        right += "\nPage " + std::to_string(info.currentPage);
    }
    canvas.text(Shrunk({middle, footerTop, w.right, w.bottom}, kBorder), right,
                tbxui::kTextWordBreak);

    info.drawRect = {w.left + kBorder, w.top - kHeaderHeight, w.right - kBorder,
                     w.bottom + kBodyBottomGap};
    canvas.restore();
}

} // namespace host
