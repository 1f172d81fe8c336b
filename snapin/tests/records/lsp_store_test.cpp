// The label-switched path record and its hops: the archive layout field by field, the hop list
// in the persistent object form, the later copy of a repeated value, and archives that cannot
// hold a path.
#include "core/lsp_store.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using wickmere::ArchiveCodec;
using wickmere::CHop;
using wickmere::CLSPStore;

class LspStore : public RecordsTest {};

// A record's bytes from its first field up to the hop list.
ByteWriter Head(const std::string& name, const std::string& port, int32_t setup, int32_t hold) {
    ByteWriter w;
    w.text(name).text(port).i32(1).i32(0).i32(64).i32(0);
    w.f32(1000.0F).f32(15000.0F).f32(10000.0F).i32(1).i32(255).i32(setup).i32(hold);
    return w;
}

// The bytes after the hop list.
ByteWriter& Tail(ByteWriter& w, const std::string& session, int32_t setup, int32_t hold) {
    w.text(session).i32(setup).i32(hold).u8(0x30).u8(10).u8(0).u8(0).u8(9);
    return w.i32(1).i32(1).i32(0).i32(0);
}

std::unique_ptr<CHop> Hop(const std::string& ip, int32_t prefix, int32_t strict) {
    auto hop = std::make_unique<CHop>();
    hop->hopIp = ip;
    hop->networkPrefix = prefix;
    hop->strict = strict;
    return hop;
}

TEST_F(LspStore, NewRecordArchivesAsItsDefaults) {
    ArchiveFile file(dir_ / "new-lsp.bin");
    CLSPStore lsp;
    const Bytes stored = file.Store([&](ArchiveCodec& c) { lsp.Serialize(c); });
    ByteWriter expected = Head("", "", 7, 7);
    expected.u16(0).text("").i32(7).i32(7).u8(0x30).u32(0).i32(1).i32(1).i32(0).i32(0);
    EXPECT_EQ(stored, expected.bytes);
    EXPECT_EQ(stored.size(), 78u);
}

TEST_F(LspStore, HopsArchiveAsTaggedObjectsAndReadBackInOrder) {
    ArchiveFile file(dir_ / "hops.bin");
    CLSPStore lsp;
    lsp.labelName = "Core";
    lsp.ingressPort = "3-1";
    lsp.sessionName = "Core";
    lsp.egressIp = {10, 0, 0, 9};
    lsp.hops.push_back(Hop("10.1.1.1", 32, 1));
    lsp.hops.push_back(Hop("10.2.0.0", 16, 0));
    lsp.hops[1]->reserved = 5; // copied through as it is
    lsp.addedToEngine = 1;
    const Bytes stored = file.Store([&](ArchiveCodec& c) { lsp.Serialize(c); });

    ByteWriter expected = Head("Core", "3-1", 7, 7);
    expected.u16(2).u16(0xFFFF).u16(1).u16(4).raw({'C', 'H', 'o', 'p'});
    expected.text("10.1.1.1").i32(32).i32(1).u8(0);
    expected.u16(0x8001).text("10.2.0.0").i32(16).i32(0).u8(5);
    EXPECT_EQ(stored, Tail(expected, "Core", 7, 7).bytes);

    CLSPStore loaded;
    loaded.engineLspReference = 42;
    file.Load(stored, ArchiveCodec::kNewestVersion, [&](ArchiveCodec& c) { loaded.Serialize(c); });
    EXPECT_EQ(loaded.labelName, "Core");
    EXPECT_EQ(loaded.ingressPort, "3-1");
    EXPECT_EQ(loaded.egressIp, lsp.egressIp);
    ASSERT_EQ(loaded.hops.size(), 2u);
    EXPECT_EQ(loaded.hops[0]->hopIp, "10.1.1.1");
    EXPECT_EQ(loaded.hops[1]->hopIp, "10.2.0.0");
    EXPECT_EQ(loaded.hops[1]->networkPrefix, 16);
    EXPECT_EQ(loaded.hops[1]->strict, 0);
    EXPECT_EQ(loaded.hops[1]->reserved, 5);
    EXPECT_EQ(loaded.addedToEngine, 0); // run-time fields are not archived
    EXPECT_EQ(loaded.engineLspReference, 42);
    EXPECT_EQ(file.Store([&](ArchiveCodec& c) { loaded.Serialize(c); }), stored);

    const CLSPStore copy(loaded); // owns hops of its own
    loaded.hops[0]->hopIp = "changed";
    EXPECT_EQ(copy.hops[0]->hopIp, "10.1.1.1");
}

TEST_F(LspStore, TheLaterCopyOfTheRepeatedPrioritiesStays) {
    ArchiveFile file(dir_ / "priorities.bin");
    ByteWriter bytes = Head("P", "3-1", 1, 2);
    bytes.u16(0);
    CLSPStore lsp;
    file.Load(Tail(bytes, "S", 4, 5).bytes, ArchiveCodec::kNewestVersion,
              [&](ArchiveCodec& c) { lsp.Serialize(c); });
    EXPECT_EQ(lsp.setupPriority, 4);
    EXPECT_EQ(lsp.holdingPriority, 5);
    EXPECT_EQ(lsp.sessionName, "S");
}

TEST_F(LspStore, ArchivesThatCannotHoldAPathFailAndKeepTheRecord) {
    ArchiveFile file(dir_ / "bad-lsp.bin");
    const ByteWriter head = Head("Bad", "3-1", 7, 7);
    const auto withHops = [&](const Bytes& hops) { return ByteWriter(head).raw(hops).bytes; };
    const ByteWriter hopClass = ByteWriter().u16(0xFFFF).u16(1).u16(4).raw({'C', 'H', 'o', 'p'});
    const struct {
        const char* what;
        Bytes bytes;
    } bad[] = {
        {"hop count past the end", withHops(ByteWriter().u16(0xFFFF).u32(1000000).bytes)},
        {"one hop of two", withHops(ByteWriter()
                                        .u16(2)
                                        .raw(hopClass.bytes)
                                        .text("1.1.1.1")
                                        .i32(32)
                                        .i32(1)
                                        .u8(0)
                                        .u16(0x8001)
                                        .text("2.2.2.2")
                                        .bytes)},
        {"hop schema 2", withHops(ByteWriter()
                                      .u16(1)
                                      .u16(0xFFFF)
                                      .u16(2)
                                      .u16(4)
                                      .raw({'C', 'H', 'o', 'p'})
                                      .text("1.1.1.1")
                                      .i32(32)
                                      .i32(1)
                                      .u8(0)
                                      .bytes)},
        {"another class",
         withHops(ByteWriter().u16(1).u16(0xFFFF).u16(1).u16(4).raw({'C', 'H', 'o', 'x'}).bytes)},
        {"name longer than the file", ByteWriter().u8(0xFF).u16(0xFFFF).u32(0x7FFFFFFF).bytes},
        {"ends after the hops", withHops(ByteWriter().u16(0).text("S").i32(7).bytes)},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        CLSPStore lsp;
        lsp.labelName = "Kept";
        lsp.hops.push_back(Hop("10.9.9.9", 24, 0));
        EXPECT_THROW(file.Load(c.bytes, ArchiveCodec::kNewestVersion,
                               [&](ArchiveCodec& codec) { lsp.Serialize(codec); }),
                     wickmere::ArchiveError);
        EXPECT_EQ(lsp.labelName, "Kept");
        ASSERT_EQ(lsp.hops.size(), 1u);
        EXPECT_EQ(lsp.hops[0]->hopIp, "10.9.9.9");
    }
}

TEST_F(LspStore, TheDefaultPathIsKnownByNameWithoutRegardToCase) {
    const auto made = wickmere::MakeDefaultLsp();
    EXPECT_TRUE(made->IsDefault());
    EXPECT_EQ(made->sessionName, "Default LSP");
    EXPECT_EQ(made->ingressPort, "Tx Port");
    CLSPStore other;
    other.labelName = "default lsp";
    EXPECT_TRUE(other.IsDefault());
    other.labelName = "Default LSP2";
    EXPECT_FALSE(other.IsDefault());
}

} // namespace
} // namespace wickmere_test
