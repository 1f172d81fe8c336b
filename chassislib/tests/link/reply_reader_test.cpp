// The one-pass reader of controller replies: every field form the replies use reads exactly as
// the C library's scan conversions read it (they are the oracle here), in field-by-field and in
// scan-format use; and the port address text of the command lines.
#include "link/link_port.h"
#include "link/reply_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using qvtbx::ReplyReader;

// What "%x" or "%u" makes of the field: {converted, value}.
std::pair<bool, uint32_t> Scanned(const std::string& field, int32_t base) {
    uint32_t value = 0xDEADBEEF;
    const int read = std::sscanf(field.c_str(), base == 16 ? "%" SCNx32 : "%" SCNu32, &value);
    return {read == 1, read == 1 ? value : 0u};
}

TEST(ReplyReader, NumberFieldsReadAsTheScanConversions) {
    const struct {
        const char* field;
        int32_t base;
        bool read;
        uint32_t value; // checked beside the oracle where the form matters most
    } cases[] = {
        // Plain words of LED, LES and CARD replies, in both cases, with what may follow them.
        {"000003FF", 16, true, 0x3FF},
        {"7ff", 16, true, 0x7FF},
        {"A0B1c2D3\r", 16, true, 0xA0B1C2D3},
        {"0", 16, true, 0},
        {"00000010", 10, true, 10},
        {"4294967295", 10, true, 0xFFFFFFFF},
        // Leading white space that a field split at blanks and line feeds can still hold.
        {"\r5", 16, true, 5},
        {"\v\f 12", 10, true, 12},
        // Sign and prefix.
        {"0x1F", 16, true, 0x1F},
        {"0X", 16, true, 0},
        {"0xg", 16, true, 0},
        {"0x1F", 10, true, 0},
        {"-1", 16, true, 0xFFFFFFFF},
        {"+7", 10, true, 7},
        {"-0", 10, true, 0},
        // Bad digits: a field with none reads nothing; the first bad one ends the number.
        {"", 16, false, 0},
        {"zz", 16, false, 0},
        {"-", 16, false, 0},
        {"+x1", 16, false, 0},
        {"x1", 16, false, 0},
        {"G1", 16, false, 0},
        {"1A", 10, true, 1},
        {"12g4", 16, true, 0x12},
        {"9.5", 10, true, 9},
        // Over-long fields: the low 32 bits of a 64-bit value, all ones past 64 bits.
        {"123456789", 16, true, 0x23456789},
        {"100000000", 16, true, 0},
        {"FFFFFFFFFFFFFFFF", 16, true, 0xFFFFFFFF},
        {"10000000000000000", 16, true, 0xFFFFFFFF},
        {"4294967296", 10, true, 0},
        {"18446744073709551615", 10, true, 0xFFFFFFFF},
        {"99999999999999999999999", 10, true, 0xFFFFFFFF},
        {"-99999999999999999999999", 10, true, 0xFFFFFFFF},
        {"00000000000000000000000000000000000000000001", 16, true, 1},
    };
    for (const auto& c : cases) {
        uint32_t value = 0;
        const bool read = qvtbx::ReadNumberField(c.field, c.base, value);
        const auto [scan_read, scan_value] = Scanned(c.field, c.base);
        EXPECT_EQ(read, scan_read) << c.field << " base " << c.base;
        EXPECT_EQ(read, c.read) << c.field << " base " << c.base;
        if (read) {
            EXPECT_EQ(value, scan_value) << c.field << " base " << c.base;
            EXPECT_EQ(value, c.value) << c.field << " base " << c.base;
        }
    }
}

TEST(ReplyReader, FieldsSplitAtTheSeparatorsOnly) {
    ReplyReader reader(std::string_view("  LED\t0 \n3FF\r\n\n7FF  "));
    constexpr qvtbx::FieldSeparators kSeparators(" \t\n");
    EXPECT_EQ(reader.NextField(kSeparators), "LED");
    EXPECT_EQ(reader.NextField(kSeparators), "0");
    EXPECT_EQ(reader.NextField(kSeparators), "3FF\r");
    EXPECT_EQ(reader.NextField(kSeparators), "7FF");
    EXPECT_EQ(reader.NextField(kSeparators), "");
    EXPECT_EQ(reader.NextField(kSeparators), "");
    // The reader stops at the NUL of a C text.
    ReplyReader c_text("AB\0CD");
    EXPECT_EQ(c_text.NextField(qvtbx::FieldSeparators(" ")), "AB");
    EXPECT_EQ(c_text.NextField(qvtbx::FieldSeparators(" ")), "");
}

// The status reply's form: "%15s %x %x %x", read by the scan reader and by sscanf.
TEST(ReplyReader, ScanFormReadsAsTheScanFormat) {
    const char* replies[] = {
        "LES 0 5 00002000\r\n",
        "\r\nles 1 13 FFFFFFFF",
        "LES 0 5g 3",                  // a bad digit ends the third field: only two numbers
        "LES 0 5",                     // a field missing
        "LES",                         // the numbers missing
        "",                            // nothing at all
        "   \r\n",                     // white space only
        "LESSTATUSWORDOFPORT 0 5 6 7", // a word over 15 characters goes on into the next field
        "ABCDEFGHIJKLMNO12 0 5",       // the cut word's rest is read as the first number
        "LES -1 +2 0x3",
        "LES 123456789ABCDEF01 0 0",
    };
    for (const char* reply : replies) {
        char expected_name[16] = {};
        uint32_t expected[3] = {};
        const int fields = std::sscanf(reply, "%15s %" SCNx32 " %" SCNx32 " %" SCNx32,
                                       expected_name, &expected[0], &expected[1], &expected[2]);
        ReplyReader reader(reply);
        char name[16] = {};
        uint32_t values[3] = {};
        int read = 0;
        if (reader.ScanWord(name, sizeof name)) {
            ++read;
            while (read < 4 && reader.ScanHex(values[read - 1])) {
                ++read;
            }
        }
        EXPECT_EQ(read, fields < 0 ? 0 : fields) << reply;
        if (read >= 1) {
            EXPECT_STREQ(name, expected_name) << reply;
        }
        for (int i = 0; i + 1 < read; ++i) {
            EXPECT_EQ(values[i], expected[i]) << reply << " number " << i;
        }
    }
}

// One conversion at the start of a text, by sscanf with "%n" and by the reader: whether it read,
// the value and where it stopped.
struct Conversion {
    bool read = false;
    int64_t value = 0;
    size_t stop = 0;
    bool operator==(const Conversion&) const = default;
};

Conversion ByScan(const std::string& text, const std::string& conversion) {
    Conversion done;
    int stop = 0;
    uint32_t unsigned_value = 0;
    int32_t signed_value = 0;
    const std::string format = conversion + "%n";
    const bool is_signed = conversion.back() == 'd';
    done.read =
        (is_signed ? std::sscanf(text.c_str(), format.c_str(), &signed_value, &stop)
                   : std::sscanf(text.c_str(), format.c_str(), &unsigned_value, &stop)) == 1;
    if (done.read) {
        done.value = is_signed ? int64_t{signed_value} : int64_t{unsigned_value};
        done.stop = static_cast<size_t>(stop);
    }
    return done;
}

TEST(ReplyReader, WidthsSignedNumbersAndCharactersReadAsTheScanConversions) {
    const struct {
        const char* text;
        const char* conversion; // "%x", "%2x", "%4x", "%u" or "%d"
    } cases[] = {
        {"1A0100", "%2x"},
        {"0x12", "%2x"},
        {"-1F", "%2x"},
        {"+", "%2x"},
        {"  7F", "%2x"},
        {"F", "%2x"},
        {"00A5Z", "%4x"},
        {"0X1234", "%4x"},
        {"-0x1", "%4x"},
        {"G", "%4x"},
        {"12 34", "%x"},
        {"0x", "%x"},
        {"77\r\n>>", "%u"},
        {"-5", "%d"},
        {"+7", "%d"},
        {"  12x", "%d"},
        {"x", "%d"},
        {"2147483648", "%d"},
        {"-2147483649", "%d"},
        {"9223372036854775807", "%d"},
        {"9223372036854775808", "%d"},
        {"-9223372036854775809", "%d"},
        {"99999999999999999999", "%d"},
    };
    for (const auto& c : cases) {
        const std::string conversion = c.conversion;
        ReplyReader reader(c.text);
        Conversion read;
        if (conversion == "%d") {
            int32_t value = 0;
            read.read = reader.ScanSigned(value);
            read.value = value;
        } else {
            const int32_t width =
                conversion.size() == 3 ? conversion[1] - '0' : ReplyReader::kNoWidth;
            uint32_t value = 0;
            read.read = reader.ScanNumber(conversion.back() == 'x' ? 16 : 10, value, width);
            read.value = value;
        }
        if (read.read) {
            read.stop = std::strlen(c.text) - reader.Rest().size();
        }
        EXPECT_EQ(read, ByScan(c.text, conversion)) << c.text << " as " << conversion;
    }
}

// Reply forms with literal words, characters and widths, read by the reader and by sscanf.
TEST(ReplyReader, StructureUploadAndAddressRepliesReadAsTheirScanForms) {
    const char* uploads[] = {
        "EUL 00 05 01 1A 0100\r\n", "EUL 0 5 1 1A,0100",  "EUL 00 05 01 1A0100",
        "EULX 00 05 01 1A 0100",    "EUL 00 05 01",       "EUL 00 05 01 1A",
        "EUL 123 05 01 1A 0100",    "UPLOADED 1 2 3 4 5",
    };
    for (const char* reply : uploads) {
        char keyword[8] = {}, flag = 0;
        uint32_t numbers[5] = {};
        const int fields = std::sscanf(reply, "%7s %02x %02x %02x %02x%c%04x", keyword, &numbers[0],
                                       &numbers[1], &numbers[2], &numbers[3], &flag, &numbers[4]);
        char read_keyword[8] = {}, read_flag = 0;
        uint32_t read_numbers[5] = {};
        uint32_t* const address[] = {&read_numbers[0], &read_numbers[1], &read_numbers[2],
                                     &read_numbers[3]};
        ReplyReader reader(reply);
        const bool read = reader.ScanWord(read_keyword, sizeof read_keyword) &&
                          reader.ScanHexFields(address, 2) && reader.ScanChar(read_flag) &&
                          reader.ScanHex(read_numbers[4], 4);
        EXPECT_EQ(read, fields == 7) << reply;
        if (read) {
            EXPECT_STREQ(read_keyword, keyword) << reply;
            EXPECT_EQ(read_flag, flag) << reply;
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(read_numbers[i], numbers[i]) << reply << " number " << i;
            }
        }
    }
    // " mag %x %x %x" and six "%02x" on the reply turned to lower case; the reader folds case.
    const char* addresses[] = {"MAG 0 1 0 00A0C9123456\r\n", "\r\nmag 0 1 0 00 a0 c9 12 34 56",
                               "MAG 0 1 0 00A0C91234", "MAGIC 0 1 0 00A0C9123456",
                               "mag 0 1 0 0xA0C9123456"};
    for (const char* reply : addresses) {
        std::string lower = reply;
        for (char& c : lower) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        uint32_t numbers[9] = {};
        const int fields =
            std::sscanf(lower.c_str(), " mag %x %x %x %02x%02x%02x%02x%02x%02x", &numbers[0],
                        &numbers[1], &numbers[2], &numbers[3], &numbers[4], &numbers[5],
                        &numbers[6], &numbers[7], &numbers[8]);
        uint32_t read_numbers[9] = {};
        uint32_t* const echo[] = {&read_numbers[0], &read_numbers[1], &read_numbers[2]};
        uint32_t* const bytes[] = {&read_numbers[3], &read_numbers[4], &read_numbers[5],
                                   &read_numbers[6], &read_numbers[7], &read_numbers[8]};
        ReplyReader reader(reply);
        reader.SkipSpace();
        const bool read = reader.ScanLiteral("mag", true) && reader.ScanHexFields(echo) &&
                          reader.ScanHexFields(bytes, 2);
        EXPECT_EQ(read, fields == 9) << reply;
        for (int i = 0; read && i < 9; ++i) {
            EXPECT_EQ(read_numbers[i], numbers[i]) << reply << " number " << i;
        }
    }
}

// The GPS date and time replies, "%d/%d/%d" and "%d:%d:%d", read as sscanf reads them.
TEST(ReplyReader, GpsRepliesReadAsTheirScanForms) {
    const char* replies[] = {
        "12/31/2026\r\n", "\r\n 1/ 2/3", "1 /2/3",          "-1/+2/0x3", "12/31",
        "12-31-2026",     "23:59:58",    "99999999999/1/1", "",          "/1/2"};
    for (int32_t which = 0; which < 2; ++which) {
        const char* format = which == 0 ? "%d/%d/%d" : "%d:%d:%d";
        for (const char* reply : replies) {
            int32_t numbers[3] = {};
            const bool scanned =
                std::sscanf(reply, format, &numbers[0], &numbers[1], &numbers[2]) == 3;
            qvtbx::LinkPort::GpsTime record{};
            EXPECT_EQ(qvtbx::LinkPort::ReadGPSReply(reply, which, &record), scanned ? 0 : -7)
                << reply;
            const int32_t read[3] = {which == 0 ? record[4] : record[2],
                                     which == 0 ? record[3] : record[1],
                                     which == 0 ? record[5] : record[0]};
            for (int i = 0; scanned && i < 3; ++i) {
                EXPECT_EQ(read[i], numbers[i]) << reply << " number " << i;
            }
        }
    }
}

TEST(ReplyReader, WordsCompareWithoutRegardToCase) {
    EXPECT_TRUE(qvtbx::EqualsNoCase("LeD", "led"));
    EXPECT_FALSE(qvtbx::EqualsNoCase("LEDS", "led"));
    EXPECT_FALSE(qvtbx::EqualsNoCase("LE", "led"));
    EXPECT_FALSE(qvtbx::EqualsNoCase("L[D", "l{d")); // only letters fold
}

TEST(ReplyReader, ReplyNumbersTakeTheScanFormsOfTheirWord) {
    using qvtbx::LinkPort;
    EXPECT_EQ(LinkPort::ParseReplyNumber("mode ff 0x00001F\r\n", 16), 0x1Fu);
    EXPECT_EQ(LinkPort::ParseReplyNumber("\r\n-0000001\r\n", 10), 0xFFFFFFFFu);
    EXPECT_EQ(LinkPort::ParseReplyNumber("\r\n\t0000010 >>", 16), 0x10u);
    EXPECT_EQ(LinkPort::ParseReplyNumber("\r\nGGGGGGGG 00000001\r\n", 16),
              0u); // the first word counts
    EXPECT_EQ(LinkPort::ParseReplyNumber("\r\n0000001Z\r\n", 16), 1u);
}

TEST(ReplyReader, PortAddressIsUpperCaseHexadecimalWithoutLeadingZeros) {
    const struct {
        int32_t hub, slot, port;
    } cases[] = {{0, 0, 0}, {1, 19, 3}, {3, 10, 15}, {-1, 0xABCDEF, 16}, {0x10, 0x7FFFFFFF, 1}};
    for (const auto& c : cases) {
        char expected[40];
        std::snprintf(expected, sizeof expected, "%X %X %X", static_cast<uint32_t>(c.hub),
                      static_cast<uint32_t>(c.slot), static_cast<uint32_t>(c.port));
        EXPECT_EQ(qvtbx::LinkPort::FormatHubSlotPort(c.hub, c.slot, c.port), expected);
    }
}

} // namespace
