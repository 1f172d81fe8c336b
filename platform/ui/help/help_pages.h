// The windows' help requests opened as the program's HTML help pages.
#pragma once

#include "help/help_service.h"
#include "ui/core/help.h"

namespace tbxui {

class HelpPages : public IHelp {
public:
    explicit HelpPages(tbx::help::HelpService& service) : service_(service) {}
    void showHelp(const std::string& helpFile, uint32_t context) override;

private:
    tbx::help::HelpService& service_;
};

} // namespace tbxui
