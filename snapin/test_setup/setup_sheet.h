// The nested sheet of the "Test Setup" tab: six pages in a fixed tab order, committed in a
// fixed order of their own. Its window (and the first page's) is made when the tab's window is.
#pragma once

#include "sheet/run_host.h"
#include "test_setup/setup_sheet_page.h"
#include "ui/core/sheet.h"

#include <array>
#include <memory>

namespace wickmere {

class CTestSetupDHCP;
class CTestSetupGeneral;
class CTestSetupIndividualTests;
class CTestSetupLearning;
class CTestSetupPathfinc;
class CTestSetupSampleIteration;

enum SetupSheetPageNumber : int32_t {
    kTestIterationsPage = 0,
    kLearningPage = 1,
    kIndividualTestsPage = 2,
    kPathfinchPage = 3,
    kSampleIterationPage = 4,
    kDhcpPage = 5,
    kSetupSheetPageCount = 6,
};

class CSetupSheet {
public:
    static constexpr const char* kCaption = "Flow";
    // The commits of the tab's data exchange, in order.
    static constexpr std::array<SetupSheetPageNumber, kSetupSheetPageCount> kCommitOrder = {
        kTestIterationsPage,  kLearningPage,  kIndividualTestsPage,
        kSampleIterationPage, kPathfinchPage, kDhcpPage};
    // The commits a save runs again after the exchange.
    static constexpr std::array<SetupSheetPageNumber, 5> kRecommitOrder = {
        kTestIterationsPage, kLearningPage, kIndividualTestsPage, kPathfinchPage, kDhcpPage};

    CSetupSheet(PageContext context, const RunHost& runs);
    ~CSetupSheet();
    CSetupSheet(const CSetupSheet&) = delete;
    CSetupSheet& operator=(const CSetupSheet&) = delete;

    // Another presenter in a page's place, before the window is made.
    void ReplacePage(SetupSheetPageNumber number, std::unique_ptr<SetupSheetPage> page);
    SetupSheetPage& Page(SetupSheetPageNumber number) { return *pages_[size_t(number)]; }
    // The pages by their classes; null where another presenter took the place.
    CTestSetupGeneral* TestIterations();
    CTestSetupIndividualTests* IndividualTests();
    CTestSetupSampleIteration* SampleIteration();
    CTestSetupLearning* Learning();
    CTestSetupPathfinc* Pathfinch();
    CTestSetupDHCP* Dhcp();

    // The window: the six pages added, the first one made and shown.
    void Create();
    bool HasWindow() const { return sheet_ != nullptr; }
    // Null before Create.
    tbxui::Sheet* Sheet() { return sheet_.get(); }
    // The shown page; null without a window.
    SetupSheetPage* ActivePage();

private:
    std::array<std::unique_ptr<SetupSheetPage>, kSetupSheetPageCount> pages_;
    std::unique_ptr<tbxui::Sheet> sheet_;
};

} // namespace wickmere
