// A document that writes HTML reports: the pages' support files beside the program, every
// results view drawing its chart pictures through `PictureWriter`, and the prompts answered by
// policy.
#pragma once

#include "document_fixture.h"
#include "host/document/results_view_link.h"
#include "ui/core/prompt.h"

#include <filesystem>
#include <memory>

namespace host_test {

template <class PictureWriter> class ReportDocumentTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The pages' support files ship beside the program.
        std::filesystem::copy(HTML_SUPPORT_DIR, dir_ / "bin" / "HTML_Files");
        doc_.reset();
        host::DocumentServices services;
        services.viewFactory = [this](int32_t index) {
            return std::make_unique<host::ResultsViewLink>(
                *doc_, index, host::ResultsViewServices{nullptr, nullptr, nullptr, &pictures_});
        };
        MakeDocument(std::move(services));
        ASSERT_TRUE(doc_->OnNewDocument());
        tbxui::installPrompts(&prompts_);
    }
    void TearDown() override {
        tbxui::installPrompts(nullptr);
        DocumentTest::TearDown();
    }

    PictureWriter pictures_;
    tbxui::PolicyPrompt prompts_;
};

} // namespace host_test
