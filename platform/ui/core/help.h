// Where the windows' help requests go: the program installs its help service; the default
// records every request (what tests look at).
#pragma once

#include "ui/core/ui_types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tbxui {

// The Help command; F1 and the Help buttons of dialogs raise it.
inline constexpr CommandId ID_HELP = 57670;

class IHelp {
public:
    virtual ~IHelp() = default;
    // Opens the help file at the page of `context`, or at its default topic when context is 0.
    virtual void showHelp(const std::string& helpFile, uint32_t context) = 0;
};

class MemoryHelp : public IHelp {
public:
    struct Request {
        std::string helpFile;
        uint32_t context = 0;
        friend bool operator==(const Request&, const Request&) = default;
    };
    void showHelp(const std::string& helpFile, uint32_t context) override {
        requests.push_back({helpFile, context});
    }
    std::vector<Request> requests;
};

IHelp& help();
void installHelp(IHelp* h); // nullptr: back to the recording default

} // namespace tbxui
