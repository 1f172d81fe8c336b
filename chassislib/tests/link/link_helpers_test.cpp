// Helpers of the call frame and the link that need no controller: text helpers, result names,
// hub addressing, reply numbers, transfer times and buffer sizes.
#include "base/text_helpers.h"
#include "link/card_model_table.h"
#include "link/link_port.h"
#include "session/call_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Apply(void (*helper)(char*), const char* text) {
    char buffer[64];
    std::strcpy(buffer, text);
    helper(buffer);
    return buffer;
}

TEST(TextHelpers, TrimRemoveAndUpperCase) {
    EXPECT_EQ(Apply(qvtbx::TrimWhitespace, "  ab  "), "ab");
    EXPECT_EQ(Apply(qvtbx::TrimWhitespace, "   "), "");
    EXPECT_EQ(Apply(qvtbx::TrimWhitespace, "ab\x85"), "ab");
    EXPECT_EQ(Apply(qvtbx::TrimWhitespace, "\t\xe9t\xe9 "), "\xe9t"); // only trailing high bytes go
    EXPECT_EQ(Apply([](char* t) { qvtbx::RemoveChar(' ', t); }, "a b  c"), "abc");
    EXPECT_EQ(Apply([](char* t) { qvtbx::TrimChar('"', t); }, "\"value\""), "value");
    EXPECT_EQ(Apply([](char* t) { qvtbx::TrimChar('"', t); }, "\"\"\""), "");
    EXPECT_EQ(Apply(qvtbx::UpperCase, "Mode ef"), "MODE EF");
    qvtbx::TrimWhitespace(nullptr);
    qvtbx::RemoveChar('x', nullptr);
}

TEST(CallFrameHelpers, ErrorNamesAndHubAddressing) {
    char name[32] = "untouched";
    EXPECT_EQ(qvtbx::GetErrorName(-5, name), 0);
    EXPECT_STREQ(name, "untouched");
    qvtbx::GetErrorName(-27, name);
    EXPECT_STREQ(name, "SOCKET_TIMEOUT");
    qvtbx::GetErrorName(-28, name);
    EXPECT_STREQ(name, "COMMAND_RESPONSE_ERROR");

    EXPECT_EQ(qvtbx::HubToLinkIndex(7), 1);
    EXPECT_EQ(qvtbx::HubWithinLink(7), 3);
    EXPECT_EQ(qvtbx::HubToLinkIndex(-1), 0);
    EXPECT_EQ(qvtbx::HubWithinLink(-5), -1);
    // Hub 4 with no second link open is refused in both hub-access modes.
    EXPECT_EQ(qvtbx::BeginHubCall(4), -2);
    qvtbx::State().hub_access_mode = 1;
    EXPECT_EQ(qvtbx::BeginHubCall(4), -2);
    qvtbx::State().hub_access_mode = 0;
}

TEST(TextProtocolHelpers, ReplyNumbersAndAddresses) {
    EXPECT_EQ(qvtbx::LinkPort::ParseReplyNumber("\r\n00000010\r\n", 16), 16u);
    EXPECT_EQ(qvtbx::LinkPort::ParseReplyNumber("\r\n00000010\r\n", 10), 10u);
    EXPECT_EQ(qvtbx::LinkPort::ParseReplyNumber("\r\n0000000F", 16), 0u); // nothing after it
    EXPECT_EQ(qvtbx::LinkPort::ParseReplyNumber("mode ff 1234 0000000F \r\n", 16), 15u);
    EXPECT_EQ(qvtbx::LinkPort::ParseReplyNumber((std::string(90, 'x') + " 00000001 ").c_str(), 16),
              0u); // the scan ends in an overlong piece
    EXPECT_EQ(qvtbx::LinkPort::FormatHubSlotPort(1, 19, 3), "1 13 3");
}

TEST(LinkSizes, TransferTimesAndWorkBuffers) {
    EXPECT_EQ(qvtbx::TransferTimeMs(200, 9600), 208);
    EXPECT_EQ(qvtbx::TransferTimeMs(3, 5), 6); // a rate below 10 counts as 4800
    EXPECT_EQ(qvtbx::LinkPort::GetWorkBufferSize(0), 79);
    EXPECT_EQ(qvtbx::LinkPort::GetWorkBufferSize(100), 8043);
}

TEST(CardModelTable, LookupsByIdentificationAndCode) {
    EXPECT_EQ(qvtbx::CardModelRows().size(), 54u);
    EXPECT_EQ(qvtbx::FindCardModelById("Rho730")->model_code, 7);
    EXPECT_EQ(qvtbx::FindCardModelByCode(7)->model_name, "Eta-670");
    EXPECT_EQ(qvtbx::FindCardModelByCode(10)->model_name, "Theta-750");
    EXPECT_EQ(qvtbx::FindCardModelById("Zeta-520S")->model_code, 12); // first row wins
    EXPECT_EQ(qvtbx::FindCardModelById(""), nullptr);
    EXPECT_EQ(qvtbx::FindCardModelById("eta660"), nullptr); // case-sensitive
    EXPECT_EQ(qvtbx::FindCardModelByCode(40), nullptr);
    EXPECT_EQ(qvtbx::CardTypeOfModel(40), 0);
    EXPECT_EQ(qvtbx::PortLetterOfModel(40), 'N');
    EXPECT_EQ(qvtbx::PortLetterOfModel(8), 'T');
    EXPECT_EQ(qvtbx::PortsOfModel(43), 4);
    EXPECT_EQ(qvtbx::PortsOfModel(0), 0);
}

} // namespace
