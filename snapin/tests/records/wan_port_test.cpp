#include "core/credentials.h"
#include "core/port_data.h"
#include "core/wan_port.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using wickmere::CChannel;
using wickmere::CPortData;
using wickmere::CWANPort;
using wickmere_test::ArchiveFile;
using wickmere_test::Bytes;

class WanPort : public wickmere_test::RecordsTest {
protected:
    ArchiveFile File() { return ArchiveFile(dir_ / "wan.arc"); }
    Bytes Store(CWANPort& port) {
        return File().Store([&port](wickmere::ArchiveCodec& c) { port.Serialize(c); });
    }
    std::unique_ptr<CWANPort> Load(const Bytes& bytes) {
        auto port = std::make_unique<CWANPort>();
        File().Load(bytes, wickmere::ArchiveCodec::kNewestVersion,
                    [&port](wickmere::ArchiveCodec& c) { port->Serialize(c); });
        return port;
    }
    static bool Contains(const Bytes& bytes, const std::string& text) {
        return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
    }
};

TEST_F(WanPort, NewPortHasOneChannelWithOnePvc) {
    CWANPort port("W", 0, 6, 0, wickmere::kLambda630A);
    ASSERT_EQ(port.lines.size(), 28u);
    EXPECT_EQ(port.lines[27]->lineIndex, 27);
    EXPECT_EQ(port.lines[0]->ds0Count, 24);
    ASSERT_EQ(port.channelList.size(), 1u);
    const CChannel& ch = *port.channelList[0];
    EXPECT_EQ(ch.name, "Ch1");
    EXPECT_EQ(ch.line, port.lines[0].get());
    EXPECT_EQ(ch.ds0s, std::vector<uint32_t>{0});
    EXPECT_EQ(ch.dataLink, wickmere::kDataLinkFrameRelay);
    ASSERT_EQ(ch.pvcs.size(), 1u);
    EXPECT_EQ(ch.pvcs[0]->name, "PVC16");
    EXPECT_EQ(ch.pvcs[0]->dlci, 16);
    EXPECT_EQ(ch.pvcs[0]->address, (std::array<uint8_t, 4>{10, 1, 1, 2}));
    EXPECT_EQ(ch.pvcs[0]->netmask, (std::array<uint8_t, 4>{255, 255, 255, 0}));
    EXPECT_STREQ(ch.ppp.block.passwordOut, "Quillet"); // the shipped default credential
    // The next channel takes the next DLCI; another card keeps 16.
    port.lines[1]->AddChannel(std::make_unique<CChannel>(port.lines[1].get()));
    EXPECT_EQ(port.channelList[1]->pvcs[0]->dlci, 17);
    EXPECT_EQ(port.channelList[1]->pvcs[0]->name, "PVC17");
    EXPECT_EQ(port.channelList[1]->name, "Ch2");
    CWANPort other("O", 0, 7, 0, wickmere::kLambda620A);
    other.lines[1]->AddChannel(std::make_unique<CChannel>(other.lines[1].get()));
    EXPECT_EQ(other.channelList[1]->pvcs[0]->dlci, 16);
    EXPECT_EQ(other.lines[0]->encoding, 2);
    EXPECT_EQ(other.lines[0]->ds0Count, 1);
}

TEST_F(WanPort, Ds0RunsAndLineRecords) {
    CWANPort port("W", 0, 6, 0, wickmere::kLambda630A);
    auto second = std::make_unique<CChannel>(port.lines[0].get());
    second->ds0s = {2};
    CChannel* secondChannel = second.get();
    port.lines[0]->AddChannel(std::move(second));
    std::vector<int32_t> run;
    EXPECT_EQ(port.lines[0]->FindFreeDs0Run(3, run), 3);
    EXPECT_EQ(run, (std::vector<int32_t>{3, 4, 5}));
    secondChannel->ds0s = {2, 5};
    port.RebuildDs0Maps();
    EXPECT_EQ(port.lines[0]->FindFreeDs0Run(0, run), 0);
    EXPECT_TRUE(run.empty());
    EXPECT_EQ(port.lines[0]->FindFreeDs0Run(25, run), -1);
    EXPECT_EQ(port.FindLineWithFreeDs0s(0, 22, run), port.lines[1].get());
    WanLineRecord record{};
    port.lines[0]->FillEngineLine(&record);
    EXPECT_EQ(record.ds0Channels[0], 0);
    EXPECT_EQ(record.ds0Channels[5], 1); // held by the line's second channel
    EXPECT_EQ(record.ds0Channels[1], -1);
    auto* pppChannel = port.channelList[1];
    ASSERT_NE(port.RemoveChannel(pppChannel), nullptr);
    EXPECT_EQ(port.channelList.size(), 1u);
}

TEST_F(WanPort, ClearChannelAsksAndKeepsTheFirstChannel) {
    CWANPort port("W630", 0, 6, 0, wickmere::kLambda630A);
    for (const int32_t line : {1, 2}) {
        port.lines[size_t(line)]->AddChannel(
            std::make_unique<CChannel>(port.lines[size_t(line)].get()));
    }
    std::string asked;
    auto cancel = [&asked](const std::string& text) {
        asked = text;
        return false;
    };
    EXPECT_EQ(port.SetClearChannel(1, cancel), 0);
    EXPECT_EQ(asked, "3  Channels have been defined on port W630.\nChannel Ch1 will be kept.\n"
                     "All other channels will be removed.");
    EXPECT_EQ(port.lines.size(), 28u);
    EXPECT_EQ(port.channelList.size(), 3u);
    EXPECT_EQ(port.SetClearChannel(1, [](const std::string&) { return true; }), 1);
    ASSERT_EQ(port.lines.size(), 1u);
    EXPECT_EQ(port.lines[0]->lineIndex, -1);
    ASSERT_EQ(port.channelList.size(), 1u);
    EXPECT_EQ(port.channelList[0]->name, "Ch1");
    EXPECT_EQ(port.GetChannelCount(), 1);
    CPortData record(wickmere::kLambda630A);
    port.FillEngineWanPort(&record);
    EXPECT_EQ(record.engine.medium.wan.lineModeFlag, 1);
    EXPECT_EQ(record.engine.medium.wan.lineCount, 0u);
    EXPECT_EQ(record.engine.medium.wan.lines, nullptr);
    EXPECT_EQ(record.engine.medium.wan.channelCount, 1u);
    // And back: lines 0 to 27, the kept channel on line 0.
    EXPECT_EQ(port.SetClearChannel(0), 1);
    ASSERT_EQ(port.lines.size(), 28u);
    EXPECT_EQ(port.lines[0]->lineIndex, 0);
    EXPECT_EQ(port.lines[0]->channels.size(), 1u);
    EXPECT_EQ(port.channelList[0]->lineIndex, 0);
}

TEST_F(WanPort, EngineSectionListsEveryKind) {
    CWANPort port("W", 0, 6, 0, wickmere::kLambda630A);
    auto ppp = std::make_unique<CChannel>(port.lines[1].get());
    ppp->dataLink = wickmere::kDataLinkPpp;
    port.lines[1]->AddChannel(std::move(ppp));
    auto hdlc = std::make_unique<CChannel>(port.lines[1].get());
    hdlc->dataLink = wickmere::kDataLinkHdlc;
    hdlc->ds0s = {3};
    port.lines[1]->AddChannel(std::move(hdlc));
    port.ds3Loopback = 2;
    CPortData record(wickmere::kLambda630A);
    port.FillEngineWanPort(&record);
    const auto& w = record.engine.medium.wan;
    EXPECT_EQ(w.keptValue, 2 << 8);
    EXPECT_EQ(w.lineCount, 2u); // lines 0 and 1 hold channels
    EXPECT_EQ(w.channelCount, 3u);
    EXPECT_EQ(w.pvcCount, 1u);
    EXPECT_EQ(w.pppCount, 1u);
    EXPECT_EQ(w.fifthCount, 1u);
    const auto* channels = static_cast<const WanChannelRecord*>(w.channels);
    EXPECT_EQ(channels[2].lineIndex, 1);
    EXPECT_EQ(channels[2].channelPosition, 1);
    const auto* ppps = static_cast<const WanPppRecord*>(w.pppEntries);
    EXPECT_STREQ(ppps[0].ppp.ownPassword, "Quillet");
    EXPECT_EQ(ppps[0].ppp.mru, 4470);
    port.FillEngineWanPort(&record); // a refill releases the first
    EXPECT_EQ(record.engine.medium.wan.channelCount, 3u);
    // A flow's WAN half from its channel.
    FlowWanCircuit circuit{};
    port.channelList[2]->FillFlowWanHeader(&circuit, 1, 17);
    EXPECT_EQ(circuit.line, 1);
    EXPECT_EQ(circuit.channel, 1);
    EXPECT_EQ(circuit.dlci, 17);
    EXPECT_EQ(port.FindFlowChannelIndex(&circuit, true), 2);
}

TEST_F(WanPort, ArchiveRoundTripsWithSealedPasswords) {
    CWANPort port("W", 0, 6, 0, wickmere::kLambda630A);
    CChannel& ch = *port.channelList[0];
    std::strcpy(ch.ppp.block.passwordIn, "typed-secret");
    std::strcpy(ch.ppp.block.userIn, "someone");
    std::strcpy(ch.ppp.block.userOut, "me"); // user names are plain: the default is not one here
    ch.nN1 = 6;
    ch.nN3 = 4;
    const Bytes stored = Store(port);
    EXPECT_FALSE(Contains(stored, "Quillet"));
    EXPECT_FALSE(Contains(stored, "typed-secret"));
    EXPECT_TRUE(Contains(stored, "someone")); // user names stay plain
    // nN1 (6) before nN3 (4), behind LMI and direction.
    const std::string head = std::string("\x03") + "Ch1";
    const auto at = std::search(stored.begin(), stored.end(), head.begin(), head.end());
    ASSERT_NE(at, stored.end());
    const size_t lmiAt = size_t(at - stored.begin()) + head.size() + 1 + 2 + 4;
    EXPECT_EQ(stored[lmiAt + 2], 6);
    EXPECT_EQ(stored[lmiAt + 3], 4);
    auto loaded = Load(stored);
    ASSERT_EQ(loaded->lines.size(), 28u);
    ASSERT_EQ(loaded->channelList.size(), 1u);
    EXPECT_TRUE(loaded->usedDlcis.empty());
    EXPECT_STREQ(loaded->channelList[0]->ppp.block.passwordIn, "typed-secret");
    EXPECT_STREQ(loaded->channelList[0]->ppp.block.passwordOut, "Quillet");
    EXPECT_EQ(loaded->channelList[0]->pvcs[0]->dlci, 16);
    EXPECT_EQ(loaded->channelList[0]->line, loaded->lines[0].get());
    std::string name;
    EXPECT_EQ(loaded->NextFreeDlci(16, &name), 17); // the list is rebuilt on demand
    EXPECT_EQ(wickmere::TakeForeignKeyMessage(), "");
}

TEST_F(WanPort, PasswordsOfOldOrForeignArchives) {
    CWANPort port("W", 0, 6, 0, wickmere::kLambda630A);
    const Bytes stored = Store(port);
    // An archive of another user's key: the passwords load empty, and one message says so.
    const auto other = tbx::secret::SecretBox::ForKeyFile(dir_ / "other" / "secret.key");
    Bytes foreign = stored;
    for (auto it = foreign.begin();
         (it = std::search(it, foreign.end(), tbx::secret::kFieldMarker.begin(),
                           tbx::secret::kFieldMarker.end())) != foreign.end();
         it += tbx::secret::kSealedFieldSize) {
        const auto theirs = other.SealField("Quillet");
        std::copy(theirs.begin(), theirs.end(), it);
    }
    auto loaded = Load(foreign);
    EXPECT_STREQ(loaded->channelList[0]->ppp.block.passwordOut, "");
    EXPECT_STREQ(loaded->channelList[0]->ppp.block.userOut, "Quillet");
    EXPECT_EQ(wickmere::TakeForeignKeyMessage(),
              "Stored passwords protected under another user's key were left empty.");
    EXPECT_EQ(wickmere::TakeForeignKeyMessage(), "");
    // An old archive with plain 32-byte password fields loads them, and the next save seals.
    Bytes plain;
    for (size_t i = 0; i < stored.size();) {
        if (i + 4 <= stored.size() &&
            std::equal(tbx::secret::kFieldMarker.begin(), tbx::secret::kFieldMarker.end(),
                       stored.begin() + std::ptrdiff_t(i))) {
            char field[32] = "oldpass";
            plain.insert(plain.end(), field, field + 32);
            i += tbx::secret::kSealedFieldSize;
        } else {
            plain.push_back(stored[i++]);
        }
    }
    ASSERT_TRUE(Contains(plain, "oldpass"));
    auto old = Load(plain);
    EXPECT_STREQ(old->channelList[0]->ppp.block.passwordIn, "oldpass");
    const Bytes resaved = Store(*old);
    EXPECT_FALSE(Contains(resaved, "oldpass"));
    EXPECT_EQ(resaved.size(), stored.size());
}

TEST_F(WanPort, CutArchivesAndBadCountsFail) {
    CWANPort port("W", 0, 6, 0, wickmere::kLambda630A);
    const Bytes stored = Store(port);
    for (const size_t n : {size_t(0), size_t(10), stored.size() / 2, stored.size() - 1}) {
        EXPECT_THROW(Load(Bytes(stored.begin(), stored.begin() + std::ptrdiff_t(n))),
                     wickmere::ArchiveError)
            << n;
    }
    // A DS0 count above the 30 a line record holds.
    Bytes bad = stored;
    const std::string head = std::string("CT1E1Defn");
    const auto at = std::search(bad.begin(), bad.end(), head.begin(), head.end());
    ASSERT_NE(at, bad.end());
    const size_t countAt = size_t(at - bad.begin()) + head.size() + 6 * 4;
    ASSERT_EQ(bad[countAt], 24);
    bad[countAt] = 31;
    EXPECT_THROW(Load(bad), wickmere::ArchiveError);
}

TEST_F(WanPort, DefaultCredentialComesFromTheSettings) {
    EXPECT_EQ(wickmere::DefaultPppCredential(true), "Quillet");
    EXPECT_EQ(wickmere::DefaultPppCredential(false), "Plover");
    tbx::settings::profile::writeString(Object().SettingsFile(), "PPP", "WanCredential",
                                        tbx::secret::SecretBox::ForUser().SealText("Sealed1"));
    tbx::settings::profile::writeString(Object().SettingsFile(), "PPP", "PosCredential", "Plain2");
    EXPECT_EQ(wickmere::DefaultPppCredential(true), "Sealed1");
    EXPECT_EQ(wickmere::DefaultPppCredential(false), "Plain2");
}

} // namespace

namespace {

TEST_F(WanPort, WanFlowTakesTheFirstChannelOfItsPorts) {
    AddPort({wickmere::kLambda630A, 0, 6, 0, {0, 0, 0, 0}});
    AddPort({wickmere::kLambda630A, 0, 6, 1, {0, 0, 0, 0}});
    Object().GetSetup().Ports().wan.push_back(std::make_unique<CWANPort>("W0", 0, 6, 0, 34));
    Object().GetSetup().Ports().wan.push_back(std::make_unique<CWANPort>("W1", 0, 6, 1, 34));
    Object().GetSetup().Ports().wan[1]->channelList[0]->pvcs[0]->address = {10, 2, 2, 2};
    wickmere::CFlowData flow("w", 3002, 0, 1);
    const uint8_t src[4] = {10, 1, 1, 2};
    const uint8_t dst[4] = {10, 2, 2, 2};
    EXPECT_EQ(std::memcmp(flow.GetIPv4Header().source, src, 4), 0);
    EXPECT_EQ(std::memcmp(flow.GetIPv4Header().destination, dst, 4), 0);
    EXPECT_EQ(flow.GetWanHeader()->dlci, 16);
    EXPECT_EQ(flow.GetWanHeader()->rxDlci, 16);
    EXPECT_EQ(flow.GetWanHeader()->line, 0);
    EXPECT_EQ(flow.GetFrameOverhead(17), 48);
}

} // namespace

namespace {

TEST_F(WanPort, NewPortIsStoredAsTheFieldsSay) {
    CWANPort port("W", 0, 6, 0, wickmere::kLambda610A);
    wickmere_test::ByteWriter w;
    std::vector<size_t> sealedAt;
    auto field = [&w](const std::string& text) {
        std::string bytes = text;
        bytes.resize(32, '\0');
        w.raw(Bytes(bytes.begin(), bytes.end()));
    };
    auto sealed = [&w, &sealedAt] {
        sealedAt.push_back(w.bytes.size());
        w.raw(Bytes(tbx::secret::kSealedFieldSize, 0));
    };
    auto newClass = [&w](const std::string& name) {
        w.u16(0xFFFF).u16(1).u16(uint32_t(name.size()));
        w.raw(Bytes(name.begin(), name.end()));
    };
    w.i32(0).text("W").i32(0).i32(6).i32(0).i32(44).i32(28).u8(0).u8(0).u8(0).u8(0);
    w.u16(28);
    for (int32_t line = 0; line < 28; ++line) {
        if (line == 0) {
            newClass("CT1E1Defn"); // class 1, object 2
        } else {
            w.u16(0x8001);
        }
        w.i32(line).i32(0).i32(3).i32(2).i32(1).i32(0).i32(1).i32(line == 0 ? 1 : -1).i32(44);
        w.u16(line == 0 ? 1 : 0);
        if (line != 0) {
            continue;
        }
        newClass("CChannel");
        w.i32(1).text("Ch1").u8(1).u16(1).i32(0);
        w.u8(0).u8(0).u8(6).u8(4).u8(10).u8(15).i32(1).i32(0);
        w.text("PPP").u16(0).u16(0).u8(128).u8(1).u8(0);
        field("Quillet");
        w.u8(1).u8(1).u8(1).u8(1);
        sealed();
        field("Quillet");
        w.u8(1).u8(1).u8(1).u8(2);
        sealed();
        w.u16(0).u16(10).u16(5).u16(2).u16(4470).u16(3).u16(1).i32(0).i32(1);
        w.u16(1);
        newClass("CFRDefn");
        w.text("PVC16").i32(16).u8(10).u8(1).u8(1).u8(2).u8(255).u8(255).u8(255).u8(0);
    }
    Bytes stored = Store(port);
    ASSERT_EQ(stored.size(), w.bytes.size());
    for (const size_t at : sealedAt) {
        ASSERT_TRUE(tbx::secret::SecretBox::IsSealedField(std::span(stored).subspan(at, 4)));
        std::fill(stored.begin() + std::ptrdiff_t(at),
                  stored.begin() + std::ptrdiff_t(at + tbx::secret::kSealedFieldSize), 0);
    }
    EXPECT_EQ(stored, w.bytes);
}

} // namespace
