// A host installation with the fixture snap-in, the template result database beside the
// program, and a document on it whose run thread's work waits until the test lets it run.
#pragma once

#include "fixture_snapin.h"
#include "host/document/loomhall_doc.h"
#include "host_fixture.h"
#include "test_paths.h"

#include <functional>
#include <memory>

namespace host_test {

class DocumentTest : public HostInstallationTest {
protected:
    void SetUp() override {
        HostInstallationTest::SetUp();
        InstallFixtureSnapIn();
        std::filesystem::copy_file(RESULT_TEMPLATE, dir_ / "bin" / host::kDatabaseName);
        app_ = std::make_unique<host::CLoomhallApp>(
            Installation(), std::vector<std::string>{}, [] { return true; }, runner_);
        ASSERT_TRUE(app_->InitInstance());
        MakeDocument({});
    }
    void TearDown() override {
        RunPendingWork();
        doc_.reset();
        app_.reset();
        HostInstallationTest::TearDown();
    }

    void MakeDocument(host::DocumentServices services) {
        services.connect = [] { return true; };
        services.startThread = [this](std::function<void()> work) {
            pending_ = std::move(work);
            return std::thread();
        };
        doc_ = std::make_unique<host::CLoomhallDoc>(*app_, frame_, std::move(services));
    }
    // The run thread's work, run now on this thread.
    void RunPendingWork() {
        if (pending_) {
            auto work = std::move(pending_);
            pending_ = nullptr;
            work();
        }
    }
    // The script interface of the document's snap-in (the document holds the object).
    host_fixture::IFixtureSnapIn& Fixture() {
        void* out = nullptr;
        doc_->HostObject()->SnapIn().queryInterface(host_fixture::IFixtureSnapIn::iid, &out);
        auto* fixture = static_cast<host_fixture::IFixtureSnapIn*>(out);
        fixture->release();
        return *fixture;
    }
    // Saves a new profile with one run's committed results as "open.flo" in the test's folder
    // and keeps it open; answers its path.
    std::string SaveProfileWithOneRun() {
        app_->SetDocument(doc_.get(), [] {});
        EXPECT_TRUE(doc_->OnNewDocument());
        Fixture().SetRunScript(1, false);
        doc_->RunTest(host::kRunTestFirst);
        RunPendingWork();
        CommitPosted();
        const std::string path = (dir_ / "open.flo").string();
        EXPECT_TRUE(doc_->OnFileSaveAs(path));
        return path;
    }
    // Commits every block the run posted, in the order posted.
    void CommitPosted() {
        for (ibenchkit::CResultsData* block : frame_.posted) {
            doc_->CommitResults(block);
        }
        frame_.posted.clear();
    }
    std::filesystem::path SessionRoot() const { return dir_ / "bin" / "session"; }

    std::unique_ptr<host::CLoomhallApp> app_;
    FakeFrame frame_;
    std::unique_ptr<host::CLoomhallDoc> doc_;
    std::function<void()> pending_;
};

} // namespace host_test
