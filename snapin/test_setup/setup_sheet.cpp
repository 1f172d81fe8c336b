#include "test_setup/setup_sheet.h"

#include "test_setup/dhcp_page.h"
#include "test_setup/individual_tests_page.h"
#include "test_setup/learning_page.h"
#include "test_setup/pathfinch_page.h"
#include "test_setup/sample_iteration_page.h"
#include "test_setup/test_iterations_page.h"

namespace wickmere {

CSetupSheet::CSetupSheet(PageContext context, const RunHost& runs) {
    pages_[kTestIterationsPage] = std::make_unique<CTestSetupGeneral>(context);
    pages_[kIndividualTestsPage] = std::make_unique<CTestSetupIndividualTests>(context);
    pages_[kSampleIterationPage] = std::make_unique<CTestSetupSampleIteration>(context);
    pages_[kLearningPage] = std::make_unique<CTestSetupLearning>(context);
    pages_[kPathfinchPage] = std::make_unique<CTestSetupPathfinc>(context);
    pages_[kDhcpPage] = std::make_unique<CTestSetupDHCP>(context, runs);
}

CSetupSheet::~CSetupSheet() = default;

void CSetupSheet::ReplacePage(SetupSheetPageNumber number, std::unique_ptr<SetupSheetPage> page) {
    if (!HasWindow() && page) {
        pages_[size_t(number)] = std::move(page);
    }
}

CTestSetupGeneral* CSetupSheet::TestIterations() {
    return dynamic_cast<CTestSetupGeneral*>(pages_[kTestIterationsPage].get());
}

CTestSetupIndividualTests* CSetupSheet::IndividualTests() {
    return dynamic_cast<CTestSetupIndividualTests*>(pages_[kIndividualTestsPage].get());
}

CTestSetupSampleIteration* CSetupSheet::SampleIteration() {
    return dynamic_cast<CTestSetupSampleIteration*>(pages_[kSampleIterationPage].get());
}

CTestSetupLearning* CSetupSheet::Learning() {
    return dynamic_cast<CTestSetupLearning*>(pages_[kLearningPage].get());
}

CTestSetupPathfinc* CSetupSheet::Pathfinch() {
    return dynamic_cast<CTestSetupPathfinc*>(pages_[kPathfinchPage].get());
}

CTestSetupDHCP* CSetupSheet::Dhcp() {
    return dynamic_cast<CTestSetupDHCP*>(pages_[kDhcpPage].get());
}

void CSetupSheet::Create() {
    if (HasWindow()) {
        return;
    }
    sheet_ = std::make_unique<tbxui::Sheet>();
    for (auto& page : pages_) {
        sheet_->addPage(*page); // the first page added is made and shown
    }
}

SetupSheetPage* CSetupSheet::ActivePage() {
    if (!HasWindow() || sheet_->activePage() < 0) {
        return nullptr;
    }
    return pages_[size_t(sheet_->activePage())].get();
}

} // namespace wickmere
