// A host that records the message boxes the snap-in shows and answers each with a set button.
#pragma once

#include "object/wickmere_in.h"
#include "tbx/com/unknown.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wickmere_test {

// Answers each call the snap-in makes on its host with success and keeps what the tests want to
// look at in public vectors. A test sets the answering fields first, binds the object through
// BindHost, drives it, and then reads the vectors, whose order is the order of the calls. Nothing
// is reset between calls, so a test that runs several cases clears the vectors itself. Result
// blocks become the host's property on arrival, while the rows inside them stay the test's to
// delete.
class RecordingHost final : public tbx::com::Object<ibenchkit::ILoomhall> {
public:
    using HRESULT = tbx::com::HRESULT;
    HRESULT CompareSetupPath(int32_t* same) override {
        *same = samePath;
        return tbx::com::S_OK;
    }
    HRESULT SetDocumentModified(int32_t modified) override {
        modifiedCalls.push_back(modified);
        return tbx::com::S_OK;
    }
    HRESULT GetControllerID(int32_t* id) override {
        *id = controllerId;
        return tbx::com::S_OK;
    }
    HRESULT GetSetupInt(const char* section, const char* key, int32_t dflt,
                        int32_t* value) override {
        // Section and key must not be null, because both go into a std::string. A key absent from
        // the map gives the caller's default.
        const auto it = setupInts.find(std::string(section) + "/" + key);
        *value = it != setupInts.end() ? it->second : dflt;
        return tbx::com::S_OK;
    }
    HRESULT GetSetupString(const char* section, const char* key, const char* dflt,
                           std::string* value) override {
        // A null default is turned into an empty text, since a std::string cannot be built from
        // null.
        const auto it = setupStrings.find(std::string(section) + "/" + key);
        *value = it != setupStrings.end() ? it->second : std::string(dflt != nullptr ? dflt : "");
        return tbx::com::S_OK;
    }
    // Written values are dropped: a later GetSetupInt still answers from setupInts or the default.
    HRESULT WriteSetupInt(const char*, const char*, int32_t) override { return tbx::com::S_OK; }
    HRESULT WriteSetupString(const char*, const char*, const char*) override {
        return tbx::com::S_OK;
    }
    HRESULT SetStatusText(const char* text) override {
        statusTexts.emplace_back(text);
        // The text is recorded before the callback runs, so a callback that looks at statusTexts
        // already finds it there.
        if (onStatus) {
            onStatus(statusTexts.back());
        }
        return tbx::com::S_OK;
    }
    HRESULT ShowMessageBox(const char* text, int32_t* result, int32_t type) override {
        // The box is recorded first because its position picks the answer. With answers {6, 7} the
        // first box takes index min(1, 2) - 1 = 0, and the third takes min(3, 2) - 1 = 1, so 7
        // repeats. Clearing boxes starts the sequence again.
        boxes.emplace_back(text, type);
        *result = answers.empty() ? answer : answers[std::min(boxes.size(), answers.size()) - 1];
        return tbx::com::S_OK;
    }
    HRESULT ShowProgress(const char*) override { return tbx::com::S_OK; }
    HRESULT HideProgress() override { return tbx::com::S_OK; }
    HRESULT TestComplete(int32_t test, int32_t status) override {
        completed.emplace_back(test, status);
        return tbx::com::S_OK;
    }
    HRESULT SetRunState(int32_t state) override {
        runStates.push_back(state);
        return tbx::com::S_OK;
    }
    HRESULT HoldViewUpdates(int32_t) override { return tbx::com::S_OK; }
    // Reports success without writing the path, so the caller keeps what it had there.
    HRESULT GetResultPath(int16_t, std::string*, int32_t, int32_t) override {
        return tbx::com::S_OK;
    }
    HRESULT UpdateVariantInfo(int16_t test) override {
        variantUpdates.push_back(test);
        return tbx::com::S_OK;
    }
    HRESULT EnableVariantControls(int32_t test) override {
        variantControls.push_back(test);
        return tbx::com::S_OK;
    }
    HRESULT QueueResults(int32_t, ibenchkit::CResultsData* block) override {
        // The unique_ptr takes the block over.
        blocks.emplace_back(block);
        return tbx::com::S_OK;
    }
    HRESULT IsDocumentModified(int32_t*) override { return tbx::com::S_OK; }

    std::vector<std::pair<std::string, int32_t>> boxes;
    std::vector<std::string> statusTexts;                         // each SetStatusText
    std::vector<std::pair<int32_t, int32_t>> completed;           // each TestComplete: test, status
    std::vector<std::unique_ptr<ibenchkit::CResultsData>> blocks; // rows freed by the test
    std::vector<int32_t> answers;       // per box in order, the last repeated; empty: `answer`
    std::vector<int32_t> modifiedCalls; // each SetDocumentModified
    std::vector<int32_t> runStates;     // each SetRunState
    std::function<void(const std::string&)> onStatus; // told of each status text
    std::vector<int32_t> variantControls;             // each EnableVariantControls
    std::vector<int16_t> variantUpdates;              // each UpdateVariantInfo
    int32_t answer = 1;                               // OK
    int32_t samePath = 0;                             // CompareSetupPath's answer
    int32_t controllerId = 0;                         // GetControllerID's answer
    std::map<std::string, std::string> setupStrings;  // "section/key" to the profile's text
    std::map<std::string, int32_t> setupInts;         // "section/key" to the profile's number
};

// Binds the object to the host as the host's Initialize call does.
inline void BindHost(wickmere::CWickmereIn& object, RecordingHost& host,
                     ibenchkit::VantaPortArray& ports) {
    // The property record lives for this call alone, but it carries the addresses of host and
    // ports, which must outlive the object bound to them.
    ibenchkit::SNAPINPROPERTY p;
    p.pLoomhall = &host;
    p.pPorts = &ports;
    object.Initialize(&p);
}

} // namespace wickmere_test
