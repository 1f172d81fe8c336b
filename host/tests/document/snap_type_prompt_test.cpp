// The prompt that picks the snap-in of a new profile: the editions sorted, the first selected,
// and a double click takes the clicked one.
#include "host/document/snap_type_prompt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace host_test {
namespace {

TEST(SnapTypePrompt, ListsEditionsSortedAndTakesTheDoubleClickedOne) {
    host::CSnapTypePrompt prompt({"Voice Edition", "Flow Edition"});
    prompt.begin();
    ASSERT_EQ(prompt.List().itemCount(), 2);
    EXPECT_EQ(prompt.List().text(0, 0), "Flow Edition");
    EXPECT_EQ(prompt.List().selectedItems(), std::vector<int32_t>{0});
    prompt.List().setSelected(0, false);
    prompt.List().setSelected(1, true);
    prompt.List().userDoubleClick(1);
    EXPECT_FALSE(prompt.isOpen());
    EXPECT_EQ(prompt.Selection(), "Voice Edition");
}

} // namespace
} // namespace host_test
