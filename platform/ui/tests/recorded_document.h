// A document for tests: records what the document manager asks of it, in order.
#pragma once

#include "ui/core/application.h"

#include <string>
#include <vector>

namespace tbxui {

struct RecordedDocument : IDocument {
    std::vector<std::string> calls; // "delete", "new", "open <path>", "save <path>"
    bool openWorks = true;
    bool saveWorks = true;
    void deleteContents() override { calls.push_back("delete"); }
    bool onNew() override {
        calls.push_back("new");
        return true;
    }
    bool onOpen(const std::string& path) override {
        calls.push_back("open " + path);
        return openWorks;
    }
    bool onSave(const std::string& path) override {
        calls.push_back("save " + path);
        return saveWorks;
    }
};

} // namespace tbxui
