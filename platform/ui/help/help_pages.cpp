/*
 * Routes help requests by context: 0 stands for no particular number, so only the file is passed.
 */
#include "ui/help/help_pages.h"

namespace tbxui {

void HelpPages::showHelp(const std::string& helpFile, uint32_t context) {
    if (context == 0) {
        service_.ShowHelpTopic(helpFile);
    } else {
        service_.ShowHelp(helpFile, context);
    }
}

} // namespace tbxui
