#include "mail/mail_results.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace tbx::mail;
namespace fs = std::filesystem;

class MailTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tbxmailXXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        attachment_ = dir_ / "Full_Report.zip";
        std::ofstream(attachment_, std::ios::binary) << std::string("PK\x03\x04\xff\x00zip", 10);
    }
    void TearDown() override { fs::remove_all(dir_); }

    MailMessage Message() const {
        return {"Copy of FLO file a.flo", "Copy of FLO file a.flo", attachment_.string()};
    }

    fs::path dir_;
    fs::path attachment_;
};

std::vector<unsigned char> DecodeBase64(const std::string& text) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<unsigned char> out;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const size_t v = alphabet.find(c);
        if (v == std::string::npos) {
            continue; // line ends and padding
        }
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<unsigned char>(bits >> count));
        }
    }
    return out;
}

TEST_F(MailTest, ComposesAStandardMultipartMessage) {
    const std::vector<unsigned char> data = {'a', 'b', 'c', 0xFF};
    const std::string mime =
        ComposeMessage({"Subj", "Note", "C:\\Temp\\142501\\x.zip"}, data, "BND");
    EXPECT_EQ(mime, "MIME-Version: 1.0\r\n"
                    "X-Unsent: 1\r\n"
                    "Subject: Subj\r\n"
                    "Content-Type: multipart/mixed; boundary=\"BND\"\r\n"
                    "\r\n"
                    "--BND\r\n"
                    "Content-Type: text/plain; charset=utf-8\r\n"
                    "Content-Transfer-Encoding: base64\r\n\r\n"
                    "Tm90ZQ==\r\n"
                    "--BND\r\n"
                    "Content-Type: application/octet-stream; name=\"x.zip\"\r\n"
                    "Content-Transfer-Encoding: base64\r\n"
                    "Content-Disposition: attachment; filename=\"x.zip\"\r\n\r\n"
                    "YWJj/w==\r\n"
                    "--BND--\r\n");
}

TEST_F(MailTest, HeaderTextsCannotAddHeaderLines) {
    const std::string mime =
        ComposeMessage({"Report\r\nBcc: someone@example.invalid", "n", "/tmp/a\"b.zip"}, {}, "B");
    EXPECT_EQ(mime.find("\r\nBcc:"), std::string::npos);
    EXPECT_NE(mime.find("Subject: =?utf-8?B?"), std::string::npos);
    EXPECT_EQ(AttachmentDisplayName("C:\\dir\\sub/file.zip"), "file.zip");
    EXPECT_EQ(AttachmentDisplayName("plain.zip"), "plain.zip");
}

TEST_F(MailTest, LongAttachmentsWrapAndDecode) {
    std::vector<unsigned char> data(1000);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<unsigned char>(i * 7);
    }
    const std::string lines = Base64Lines(data);
    size_t start = 0;
    for (size_t end = lines.find("\r\n"); end != std::string::npos;
         end = lines.find("\r\n", start)) {
        EXPECT_LE(end - start, 76u);
        start = end + 2;
    }
    EXPECT_EQ(DecodeBase64(lines), data);
}

TEST_F(MailTest, OutboxReceivesTheMessageWithItsAttachment) {
    const auto transport = OpenMailTransport({{}, dir_ / "outbox"});
    std::vector<std::string> shown;
    EXPECT_EQ(MailResults(
                  transport.get(), Message(), [&](const std::string& t) { shown.push_back(t); },
                  "b0undary"),
              kMailSent);
    EXPECT_TRUE(shown.empty());
    const auto saved = fs::directory_iterator(dir_ / "outbox")->path();
    std::ifstream in(saved, std::ios::binary);
    const std::string mime{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The attachment part decodes to the file's bytes.
    const std::string marker = "filename=\"Full_Report.zip\"\r\n\r\n";
    const size_t begin = mime.find(marker) + marker.size();
    const size_t end = mime.find("--b0undary--");
    ASSERT_NE(end, std::string::npos);
    const auto decoded = DecodeBase64(mime.substr(begin, end - begin));
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()),
              std::string("PK\x03\x04\xff\x00zip", 10));
}

TEST_F(MailTest, MailCommandStatusesMapToCodes) {
    struct Row {
        std::vector<std::string> command;
        int code;
    };
    const Row rows[] = {{{"true"}, kMailSent},
                        {{"false"}, kMailCancelled},
                        {{"/nonexistent/mailer"}, kMailFailure}};
    for (const Row& row : rows) {
        const auto transport = OpenMailTransport({row.command, dir_ / "spool"});
        std::vector<std::string> shown;
        EXPECT_EQ(
            MailResults(
                transport.get(), Message(), [&](const std::string& t) { shown.push_back(t); }, "b"),
            row.code)
            << row.command[0];
        EXPECT_EQ(shown.size(), row.code == kMailFailure ? 1u : 0u);
    }
}

TEST_F(MailTest, FailureTexts) {
    std::vector<std::string> shown;
    const auto prompt = [&](const std::string& t) { shown.push_back(t); };
    EXPECT_EQ(MailResults(nullptr, Message(), prompt, "b"), -1);
    EXPECT_EQ(shown.back(), "Unable to locate MAPI32.DLL");

    const auto transport = OpenMailTransport({{}, dir_ / "outbox"});
    MailMessage missing = Message();
    missing.attachmentPath = (dir_ / "gone.zip").string();
    EXPECT_EQ(MailResults(transport.get(), missing, prompt, "b"), kMailAttachmentNotFound);
    EXPECT_EQ(shown.back(),
              "Mail not sent due to \nAttachment not found\n" + missing.attachmentPath);

    struct Row {
        int code;
        const char* text;
    };
    const Row send[] = {{4, "Disk full"},          {5, "Insufficient memory"},
                        {6, "Access denied"},      {8, "Too many email sessions"},
                        {9, "Too many files"},     {10, "Too many recipients"},
                        {14, "Unknown recipient"}, {2, "Unknown"}};
    for (const Row& row : send) {
        EXPECT_EQ(SendFailureText(row.code, "p"),
                  std::string("Mail not sent due to \n") + row.text);
    }
    EXPECT_EQ(SendFailureText(0, "p"), "");
    EXPECT_EQ(SendFailureText(1, "p"), "");
    const Row logon[] = {{5, "There was insufficient memory to proceed."},
                         {3, "Login failure"},
                         {8, "Too many sessions are open"},
                         {2, "Unspecified error"}};
    for (const Row& row : logon) {
        EXPECT_EQ(LogonFailureText(row.code),
                  std::string("Failed to login to MAPI email connection,\n") + row.text);
    }
}

} // namespace
