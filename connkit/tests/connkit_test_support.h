// Shared pieces of the connection components' tests: the run-time error an action raises, and a
// prompt service that answers every box with OK and keeps what it was asked.
#pragma once

#include "tbx/ck/error.h"
#include "ui/core/prompt.h"

#include <cstdint>

namespace connkit_test {

// Runs `fn` and answers the number of the run-time error it raised, 0 when it raised none.
template <class Fn> int32_t errorOf(Fn fn) {
    try {
        fn();
    } catch (const tbx::ck::Error& e) {
        return e.code();
    }
    return 0;
}

// Installed for the life of the object: answers OK, records the boxes.
class RecordedPrompts {
public:
    RecordedPrompts() { tbxui::installPrompts(&policy); }
    ~RecordedPrompts() { tbxui::installPrompts(nullptr); }
    RecordedPrompts(const RecordedPrompts&) = delete;
    RecordedPrompts& operator=(const RecordedPrompts&) = delete;
    const std::vector<tbxui::PromptRecord>& asked() const { return policy.asked; }

    tbxui::PolicyPrompt policy;
};

} // namespace connkit_test

#include "connkit/qv10.h"

namespace connkit_test {

// Puts another function in front of one entry of the chassis library table for the life of the
// object; the function may call the library's own through `original()`.
class LibraryOverride {
public:
    LibraryOverride() : saved_(connkit::qv()) {}
    ~LibraryOverride() { connkit::qv() = saved_; }
    LibraryOverride(const LibraryOverride&) = delete;
    LibraryOverride& operator=(const LibraryOverride&) = delete;
    const connkit::ChassisLibrary& original() const { return saved_; }

private:
    connkit::ChassisLibrary saved_;
};

} // namespace connkit_test
