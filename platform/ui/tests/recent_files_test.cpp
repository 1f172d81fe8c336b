/*
 * Drives the recent-file commands and the menu entries built from a DocumentManager's list. A
 * RecordedDocument beneath the manager logs each request, so a test can tell a file that was
 * opened from a command that was refused. Ids run from 57616, one per list position. The running
 * predicate passed at registration is consulted at each query, so flipping the captured bool
 * changes the answers without registering again.
 */
#include "recorded_document.h"
#include "ui/core/recent_files.h"

#include <gtest/gtest.h>

using namespace tbxui;

TEST(RecentFiles, EntriesOpenTheirFileAndAreDisabledWhileRunning) {
    RecordedDocument doc;
    DocumentManager docs(doc);
    docs.setRecentFiles({"/p/b.tbx", "/p/a.tbx"});
    CommandTable commands;
    bool running = false;
    // The lambda captures running by reference, so the flag has to live as long as the commands
    // are used.
    addRecentFileCommands(commands, docs, [&] { return running; });

    EXPECT_TRUE(commands.state(57616).enabled);
    EXPECT_TRUE(commands.state(57617).enabled);
    EXPECT_FALSE(commands.state(57618).enabled); // no third file
    running = true;
    // Greyed state and dispatch are checked separately: a command sent by id, without the menu,
    // must be refused too.
    for (CommandId id : {57616u, 57617u}) {
        EXPECT_FALSE(commands.state(id).enabled) << id;
        EXPECT_FALSE(commands.dispatch(id)) << id;
    }
    EXPECT_TRUE(doc.calls.empty());
    running = false;
    // 57617 - 57616 = 1, the second entry, "/p/a.tbx". The old contents are deleted before the
    // open, and the opened file moves to the front of the list.
    EXPECT_TRUE(commands.dispatch(57617));
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"delete", "open /p/a.tbx"}));
    EXPECT_EQ(docs.recentFiles(), (std::vector<std::string>{"/p/a.tbx", "/p/b.tbx"}));
}

TEST(RecentFiles, MenuShowsNumberedEntriesOrOneGreyedItem) {
    RecordedDocument doc;
    DocumentManager docs(doc);
    // An empty list still yields one item, which carries the first id and cannot be chosen.
    const MenuTemplate none = recentFileMenuItems(docs);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].id, 57616u);
    EXPECT_EQ(none[0].text, "Recent File");
    EXPECT_TRUE(none[0].greyed);
    docs.setRecentFiles({"/p/b.tbx", "/p/a.tbx"});
    const MenuTemplate two = recentFileMenuItems(docs);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].text, "&1 /p/b.tbx");
    EXPECT_EQ(two[1].id, 57617u);
    EXPECT_EQ(two[1].text, "&2 /p/a.tbx");
    EXPECT_FALSE(two[1].greyed);
}

TEST(RecentFiles, FileMenuRunShowsTheListAsItIsNowAndGreysItWhileRunning) {
    RecordedDocument doc;
    DocumentManager docs(doc);
    CommandTable commands;
    bool running = false;
    addRecentFileCommands(commands, docs, [&] { return running; });
    const MenuTemplate file{menuCommand(57601, "&Open..."), menuSeparator(),
                            menuCommand(ID_FILE_MRU_FIRST, "Recent File"), menuSeparator(),
                            menuCommand(57665, "E&xit")};
    auto shown = [&] {
        // Works on a copy because applyCommandStates replaces the single placeholder with the
        // current entries; each run has to start from the unexpanded template.
        MenuTemplate m = file;
        applyCommandStates(m, commands);
        std::vector<std::pair<std::string, bool>> out; // text, greyed
        for (const MenuItem& item : m) {
            out.emplace_back(item.isSeparator() ? "-" : item.text, item.greyed);
        }
        return out;
    };
    using Items = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(shown(), (Items{{"&Open...", false},
                              {"-", false},
                              {"Recent File", true},
                              {"-", false},
                              {"E&xit", false}}));
    // The list changes after registration, and the next run grows from five items to six.
    docs.setRecentFiles({"/p/b.tbx", "/p/a.tbx"});
    EXPECT_EQ(shown(), (Items{{"&Open...", false},
                              {"-", false},
                              {"&1 /p/b.tbx", false},
                              {"&2 /p/a.tbx", false},
                              {"-", false},
                              {"E&xit", false}}));
    running = true;
    EXPECT_EQ(shown(), (Items{{"&Open...", false},
                              {"-", false},
                              {"&1 /p/b.tbx", true},
                              {"&2 /p/a.tbx", true},
                              {"-", false},
                              {"E&xit", false}}));
}
