/*
 * Turns the document manager's recent list into one command per possible entry, plus a menu range
 * that covers their ids. Commands and range hold a reference to the manager and, for a command, an
 * index instead of a path, so each reads the list at the moment it is used. The manager must
 * outlive the command table.
 */
#include "ui/core/recent_files.h"

namespace tbxui {

void addRecentFileCommands(CommandTable& commands, DocumentManager& documents,
                           std::function<bool()> running) {
    for (size_t i = 0; i < DocumentManager::kRecentFiles; ++i) {
        Command c;
        c.id = ID_FILE_MRU_FIRST + CommandId(i);
        c.handler = [&documents, i] {
            // The list can be shorter than the row of commands: with two files, the command for i
            // = 2 does nothing.
            if (i < documents.recentFiles().size()) {
                const std::string path = documents.recentFiles()[i]; // open changes the list
                documents.open(path);
            }
        };
        c.isEnabled = [&documents, i, running] {
            return i < documents.recentFiles().size() && !(running && running());
        };
        commands.add(std::move(c));
    }
    // The loop copies running into each command, so it may be moved away only here, after the last
    // copy.
    addRecentFileRange(commands, documents, std::move(running));
}

void addRecentFileRange(CommandTable& commands, const DocumentManager& documents,
                        std::function<bool()> running) {
    CommandRange range;
    range.first = ID_FILE_MRU_FIRST;
    range.last = ID_FILE_MRU_LAST;
    range.fill = [&documents, running = std::move(running)] {
        MenuTemplate items = recentFileMenuItems(documents);
        if (running && running()) {
            for (MenuItem& item : items) {
                item.greyed = true;
            }
        }
        return items;
    };
    commands.addRange(std::move(range));
}

MenuTemplate recentFileMenuItems(const DocumentManager& documents) {
    const std::vector<std::string>& files = documents.recentFiles();
    if (files.empty()) {
        MenuTemplate none{menuCommand(ID_FILE_MRU_FIRST, "Recent File")};
        // The command behind this id is disabled as well while the list is empty, since 0 < 0 is
        // false.
        none.front().greyed = true;
        return none;
    }
    MenuTemplate items;
    for (size_t i = 0; i < files.size(); ++i) {
        items.push_back(menuCommand(ID_FILE_MRU_FIRST + CommandId(i),
                                    "&" + std::to_string(i + 1) + " " + files[i]));
    }
    return items;
}

} // namespace tbxui
