// A whole set-up stored and loaded into a new object is the same set-up, field by field, and
// stores again to the same bytes.
#include "setup_archive_fixture.h"

#include "core/wan_port.h"
#include "secret/secret_box.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace wickmere;
using wickmere_test::Bytes;
using wickmere_test::kEthernetCard;
using wickmere_test::kPosCard;

// Stores a filled set-up through one object, loads the bytes into a second one, compares the two
// and stores again. SetUp puts two Ethernet ports on the host before any object exists, so
// entries[0] and entries[1] are there in each test and a port that a test adds next becomes
// entries[2]. Fill supplies the values for the whole-layout test, which expects those same values
// by hand, so the two must be changed together. The password tests set only the fields they need,
// and look at the stored bytes as well as at the loaded values.
class SetupRoundTrip : public wickmere_test::SetupArchiveTest {
protected:
    // The ports have to be on the host before a test calls NewObject, because Fill uses entries[0]
    // of a new object with no load in between.
    void SetUp() override {
        SetupArchiveTest::SetUp();
        AddHostPort(kEthernetCard, 0, 0, 2);
        AddHostPort(kEthernetCard, 0, 0, 3);
    }

    static FlowIPv4NetworkEntry Subnet(uint8_t third, uint8_t vlanOn) {
        // The empty braces give the members not set below a defined value, so the stored bytes
        // cannot vary from run to run.
        FlowIPv4NetworkEntry e{};
        const uint8_t gateway[4] = {10, 0, third, 1};
        const uint8_t mask[4] = {255, 255, 255, 0};
        const uint8_t network[4] = {10, 0, third, 0};
        const uint8_t address[4] = {10, 0, third, 7};
        std::memcpy(e.gateway, gateway, 4);
        std::memcpy(e.mask, mask, 4);
        std::memcpy(e.network, network, 4);
        std::memcpy(e.address, address, 4);
        e.vlanListPresent = vlanOn;
        return e;
    }
    // Gives 0A00::last, so addresses differ in byte 15 alone and a mix-up between them shows in
    // the comparison.
    static IPv6Bytes Ip6(uint8_t last) {
        IPv6Bytes a{0x0A, 0x00};
        a[15] = last;
        return a;
    }

    // Every item of the layout holds something that is not its default.
    void Fill(CWickmereIn& o) {
        // Only the first port is changed; the second keeps what a new object gives it, so a value
        // that lands on the wrong port is noticed.
        CPortData& p = *o.GetSetup().Ports().entries[0];
        FlowPortRecord& r = p.engine;
        r.speed = 8;
        r.duplex = 1;
        r.recordWord2 = 12345;
        r.recordFlag = 1;
        r.dutType = 2;
        r.flowControl = 1;
        r.loadMode = 1;
        r.randomBackground = 1;
        p.SetBackgroundPattern("AAAA");
        r.mplsSetting2 = 8;
        r.rsvpTeEnable = 1;
        r.ipv6Enable = 1;
        r.igmpVersion = 1;
        r.recordWord = 0;
        // A reserved byte is part of the round trip too: the test expects 0x5A back, so the codec
        // has to carry it and not write zero.
        r.reserved9[0] = 0x5A;
        r.medium.ethernet.sequenceMode = 3;
        r.medium.ethernet.autoNegotiation = 4;
        r.medium.ethernet.vlanTpid = 0x9100;
        // Emptied first, so that the subnets appended next are at indexes 0 and 1 whatever the new
        // object held.
        p.ipv4Networks.Clear();
        p.ipv4Networks.Append(Subnet(1, 1), {10, 20, 4000});
        // VLAN off still goes with an id list, here the single id 1. The flag and the list are
        // stored separately, and neither is worked out from the other.
        p.ipv4Networks.Append(Subnet(2, 0), {1});
        // One flag for each IPv4 subnet appended above. They differ, so swapped flags would be
        // seen.
        p.networkFlags = {0, 1};
        p.ipv6Networks.Clear();
        // The three addresses are, in order, interface, wizard and router: the test reads Ip6(1),
        // Ip6(2) and, from the second subnet, Ip6(6) under those names.
        p.ipv6Networks.Append(48, {Ip6(1), Ip6(2), Ip6(3)}, {7, 8}, true);
        // The opposite case to the subnet before it: no VLAN ids and the flag off, so an empty
        // list has to survive between filled items.
        p.ipv6Networks.Append(64, {Ip6(4), Ip6(5), Ip6(6)}, {}, false);
        o.GetSetup().Ports().state = {2, 0};

        auto table = std::make_unique<ImixTable>(false);
        table->name = "Mix";
        // Each step is given a plain pointer to its table. The pointer stays good after the table
        // is moved into the set-up, since moving a unique_ptr hands over ownership and leaves the
        // table where it is.
        table->steps.push_back(std::make_unique<ImixStep>(128, 60.5, table.get()));
        // kRandomFrameSize stands in place of a fixed size, and the bounds 70 and 900 set below
        // belong to it. The shares 60.5 and 39.5 add up to 100.
        table->steps.push_back(std::make_unique<ImixStep>(kRandomFrameSize, 39.5, table.get()));
        table->steps[0]->useCounts = {{0, 2}, {1, 1}};
        table->steps[1]->randomMin = 70;
        table->steps[1]->randomMax = 900;
        o.GetSetup().Tables().imix.push_back(std::move(table));

        auto f1 = std::make_unique<CFlowData>("F1", 1003, 0, 1);
        f1->imixFlag = 1;
        // Points at a step inside the table the set-up now owns, so the table must be pushed
        // before this line. A plain pointer cannot be stored as such; loading has to find the
        // matching step in the new object.
        f1->imixStep = o.GetSetup().Tables().imix[0]->steps[1].get();
        o.GetSetup().Flows().AddFlow(std::move(f1));
        o.GetSetup().Flows().AddFlow(std::make_unique<CFlowData>("F2", 1003, 1, 0));
        auto group = std::make_unique<CGroupData>("G1");
        // A group names its flows by their position in Flows, so 0 and 1 are F1 and F2 in the
        // order they were added.
        group->AddFlow(0);
        group->AddFlow(1);
        o.GetSetup().Groups().push_back(std::move(group));

        // Row 0 is in use and row 1 is not. Row 1 is still created by the resize to 2 but holds no
        // entries, so an empty row between counts is covered.
        o.GetSetup().Tables().customLoads.usedRows = {1, 0};
        o.GetSetup().Tables().customLoads.randomSequence = {1, 0};
        o.GetSetup().Tables().customLoads.iterations = 3;
        o.GetSetup().Tables().customLoads.sequences.resize(2);
        // Three entries for three iterations: a fixed load, a random one and a last one left
        // untouched, which must come back as kEmptyLoad.
        o.GetSetup().Tables().customLoads.sequences[0].resize(3);
        o.GetSetup().Tables().customLoads.sequences[0][0].load = 25.5;
        o.GetSetup().Tables().customLoads.sequences[0][1].load = tagCustomLoadData::kRandomLoad;
        // The range hangs on the entry only because its load is kRandomLoad. Its upper bound 50000
        // does not fit a signed 16-bit number, so a narrowed field would come back changed.
        o.GetSetup().Tables().customLoads.sequences[0][1].random =
            std::make_unique<RandomRange>(RandomRange{96, 50000, 1, {}, 17});
        o.GetSetup().Tables().iterationsUsed = 3;
        // One row and two iterations here, against two rows and three iterations in the load
        // table, so the two tables cannot be taken for each other.
        o.GetSetup().Tables().frameLengths.usedRows = {1};
        o.GetSetup().Tables().frameLengths.randomSequence = {1};
        o.GetSetup().Tables().frameLengths.iterations = 2;
        o.GetSetup().Tables().frameLengths.sequences.resize(1);
        o.GetSetup().Tables().frameLengths.sequences[0].resize(2);
        o.GetSetup().Tables().frameLengths.sequences[0][0].frameSize = 128;
        o.GetSetup().Tables().frameLengths.sequences[0][1].frameSize = tagFrameLenData::kRandomSize;
        o.GetSetup().Tables().frameLengths.sequences[0][1].random =
            std::make_unique<RandomRange>(RandomRange{64, 1518, 0, {}, 3});

        auto lsp = std::make_unique<CLSPStore>();
        lsp->labelName = "lsp1";
        // The path holds its port as the display name and not as an index, so the name is taken
        // from the set-up itself instead of being written out here.
        lsp->ingressPort = o.GetSetup().GetPortDisplayName(0);
        o.GetSetup().Paths().push_back(std::move(lsp));
        o.GetSetup().Parameters().lspCounter = 4;

        auto multicast = std::make_unique<CMulticastIPGroup>();
        // Each octet is padded to three digits, and the test expects the same padded text back.
        multicast->SetAddress("225.000.000.001");
        multicast->SetPorts({1});
        o.GetSetup().MulticastGroups().push_back(std::move(multicast));
        o.GetSetup().Ports().igmpIds = {0, 1};

        o.GetSetup().Parameters().groupSortOrder = 3;
        o.GetSetup().Parameters().groupRateUnit = 1;
        // Insert is used here for the entry it returns, whose rate is then set. The test has to
        // look it up with the same transmitter key and the same 7.
        o.GetSetup()
            .Tables()
            .tosRates.Insert(CosTransmitterKey(CosPortKey(0, 0, 2), 10), 7)
            .vlanRate = 12.5f;
        // 0.25 has an exact binary form, as have the 12.5 and 60.5 used elsewhere in this method,
        // so the test can compare with plain equality.
        o.GetSetup().Parameters().frameLossFilter = {1, 1, 0.25, 40};
        TrackerFields& t = o.GetSetup().Parameters().trackerFields;
        t.names = {"QoS", "VLAN", "MPLS", "IPv6", "DSCP", "Custom"};
        // 5 is the last position of the six names, the one holding "Custom".
        t.index = 5;
        t.filterIndex = 0;
        t.results = 1;
        t.offsetUnit = 1;
        t.tagKind = 2;
        t.filterOn = 1;
        o.GetSetup().Parameters().tracker = CTracker("Mine", 20, 0x0FF0);
        o.GetSetup().Parameters().trafficFilter =
            CTrafficFilter(0, 112, 2, "86DD", "11111111 11111111");
        o.GetSetup().Parameters().setupOptionWords = {5, 6};
        // Rows of three and of two numbers, so each row needs its own count in the archive.
        o.GetSetup().Tables().rateRows.sequences = {{1, 100, 200}, {0, 10}};
        o.GetSetup().Tables().rateRowsOption = 0;
        o.GetSetup().Tables().frameLenTableFlag = 1;
        auto frame = std::make_unique<tagCustomFrameHdr>();
        frame->name = "ping";
        frame->bytes = {0xDE, 0xAD, 0xBE, 0xEF};
        // The length is set by hand beside the bytes and has to agree with their number, 4.
        frame->length = 4;
        o.GetSetup().Tables().customFrames.push_back(std::move(frame));
    }
};

// The checks by field tell which value was lost; the comparison of bytes at the end covers the
// rest. Checks on sizes use ASSERT because the lines after them index into the list, and going on
// with a short one would read past its end.
TEST_F(SetupRoundTrip, AWholeSetUpLoadsFieldByFieldAndStoresAgainToTheSameBytes) {
    CWickmereIn& first = NewObject();
    Fill(first);
    const Bytes stored = Store(first);

    CWickmereIn& second = NewObject();
    Load(second, stored);
    // A load that finds nothing wrong shows no message box. On failure the text of the first box
    // is printed, which usually names the cause better than the count does.
    EXPECT_TRUE(host_.boxes.empty()) << (host_.boxes.empty() ? "" : host_.boxes[0].first);

    ASSERT_EQ(second.GetSetup().Ports().entries.size(), 2u);
    const CPortData& p = *second.GetSetup().Ports().entries[0];
    const FlowPortRecord& r = p.engine;
    EXPECT_EQ(r.speed, 8);
    EXPECT_EQ(r.duplex, 1);
    EXPECT_EQ(r.recordWord2, 12345);
    EXPECT_EQ(r.dutType, 2);
    EXPECT_EQ(r.loadMode, 1);
    EXPECT_STREQ(p.BackgroundPattern(), "AAAA");
    EXPECT_EQ(r.mplsSetting2, 8);
    EXPECT_EQ(r.ipv6Enable, 1);
    EXPECT_EQ(r.igmpVersion, 1);
    EXPECT_EQ(r.recordWord, 0);
    EXPECT_EQ(r.reserved9[0], 0x5A);
    EXPECT_EQ(r.medium.ethernet.vlanTpid, 0x9100);
    EXPECT_EQ(r.medium.ethernet.autoNegotiation, 4);
    ASSERT_EQ(p.ipv4Networks.size(), 2u);
    EXPECT_EQ(p.ipv4Networks.VlanIds(0), (std::vector<uint16_t>{10, 20, 4000}));
    EXPECT_EQ(p.ipv4Networks[0].vlanListPresent, 1);
    EXPECT_EQ(p.ipv4Networks[1].vlanListPresent, 0);
    EXPECT_EQ(p.ipv4Networks[1].network[2], 2);
    EXPECT_EQ(p.ipv4Networks[1].address[3], 7);
    EXPECT_EQ(p.networkFlags, (std::vector<uint8_t>{0, 1}));
    ASSERT_EQ(p.ipv6Networks.size(), 2u);
    EXPECT_EQ(p.ipv6Networks[0].prefixLength, 48);
    EXPECT_EQ(p.ipv6Networks.VlanIds(0), (std::vector<uint16_t>{7, 8}));
    EXPECT_EQ(p.ipv6Networks.AddressesOf(0).interfaceAddress, Ip6(1));
    EXPECT_EQ(p.ipv6Networks.AddressesOf(0).wizardAddress, Ip6(2));
    EXPECT_EQ(p.ipv6Networks.AddressesOf(1).routerAddress, Ip6(6));
    EXPECT_EQ(second.GetSetup().Ports().state, (std::vector<int32_t>{2, 0}));

    ASSERT_EQ(second.GetSetup().Tables().imix.size(), 1u);
    const ImixTable& mix = *second.GetSetup().Tables().imix[0];
    ASSERT_EQ(mix.steps.size(), 2u);
    EXPECT_EQ(mix.steps[0]->share, 60.5);
    EXPECT_EQ(mix.steps[0]->useCounts, (std::map<int32_t, int32_t>{{0, 2}, {1, 1}}));
    EXPECT_EQ(mix.steps[1]->randomMax, 900);
    ASSERT_EQ(second.GetSetup().Flows().size(), 2u);
    // Compares addresses, not contents: the flow must point at the step owned by the second
    // object, neither at a copy nor at the step of the first object.
    EXPECT_EQ(second.GetSetup().Flows().at(0)->imixStep, mix.steps[1].get());
    ASSERT_EQ(second.GetSetup().Groups().size(), 1u);
    EXPECT_EQ(second.GetSetup().Groups()[0]->flowIndexes, (std::vector<uint32_t>{0, 1}));

    const auto& loads = second.GetSetup().Tables().customLoads;
    ASSERT_EQ(loads.sequences.size(), 2u);
    EXPECT_TRUE(loads.sequences[1].empty());
    ASSERT_EQ(loads.sequences[0].size(), 3u);
    EXPECT_EQ(loads.sequences[0][0].load, 25.5);
    // The range exists only for a random entry, so it is checked for null before it is read.
    ASSERT_NE(loads.sequences[0][1].random, nullptr);
    EXPECT_EQ(loads.sequences[0][1].random->max, 50000);
    EXPECT_EQ(loads.sequences[0][1].random->seed, 17);
    // Fill never set this entry, so it shows that an untouched place in a used row is stored as
    // empty and not dropped.
    EXPECT_EQ(loads.sequences[0][2].load, tagCustomLoadData::kEmptyLoad);
    EXPECT_EQ(second.GetSetup().Tables().iterationsUsed, 3);
    ASSERT_NE(second.GetSetup().Tables().frameLengths.sequences[0][1].random, nullptr);
    EXPECT_EQ(second.GetSetup().Tables().frameLengths.sequences[0][1].random->max, 1518);

    // The count is compared with the first object and the path is read with back(), so the test
    // does not rely on Fill's path being the only one.
    ASSERT_EQ(second.GetSetup().Paths().size(), first.GetSetup().Paths().size());
    EXPECT_EQ(second.GetSetup().Paths().back()->labelName, "lsp1");
    EXPECT_EQ(second.GetSetup().Parameters().lspCounter, 4);
    ASSERT_EQ(second.GetSetup().MulticastGroups().size(), 1u);
    EXPECT_EQ(second.GetSetup().MulticastGroups()[0]->GetAddress(), "225.000.000.001");
    EXPECT_EQ(second.GetSetup().Ports().igmpIds, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(second.GetSetup().Parameters().groupSortOrder, 3);
    EXPECT_EQ(second.GetSetup()
                  .Tables()
                  .tosRates.Lookup(CosTransmitterKey(CosPortKey(0, 0, 2), 10), 7)
                  .vlanRate,
              12.5f);
    EXPECT_EQ(second.GetSetup().Parameters().frameLossFilter.frames, 40u);
    EXPECT_EQ(second.GetSetup().Parameters().frameLossFilter.percent, 0.25);
    EXPECT_EQ(second.GetSetup().Parameters().trackerFields.names[5], "Custom");
    EXPECT_EQ(second.GetSetup().Parameters().trackerFields.index, 5);
    EXPECT_EQ(second.GetSetup().Parameters().trackerFields.tagKind, 2);
    EXPECT_EQ(second.GetSetup().Parameters().trackerFields.filterOn, 1);
    EXPECT_EQ(second.GetSetup().Parameters().tracker, CTracker("Mine", 20, 0x0FF0));
    EXPECT_EQ(second.GetSetup().Parameters().trafficFilter.value, "86DD");
    EXPECT_EQ(second.GetSetup().Parameters().setupOptionWords, (std::array<int32_t, 2>{5, 6}));
    // Compared with the first object as a whole, which covers both the number of rows and the
    // length of each.
    EXPECT_EQ(second.GetSetup().Tables().rateRows.sequences,
              first.GetSetup().Tables().rateRows.sequences);
    EXPECT_EQ(second.GetSetup().Tables().rateRowsOption, 0);
    EXPECT_EQ(second.GetSetup().Tables().frameLenTableFlag, 1);
    ASSERT_EQ(second.GetSetup().Tables().customFrames.size(), 1u);
    EXPECT_EQ(second.GetSetup().Tables().customFrames[0]->name, "ping");
    EXPECT_EQ(second.GetSetup().Tables().customFrames[0]->bytes,
              (std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));

    // Covers values with no check of their own above, such as flowControl and rsvpTeEnable: if
    // loading lost one, the second store would differ. A value that storing leaves out would give
    // equal bytes both times, so a new field needs its own check as well.
    EXPECT_EQ(Store(second), stored);
}

// Looks at the archive as text, to show that the passwords are not readable in it, then loads it
// to show that they come back whole.
TEST_F(SetupRoundTrip, PosPasswordsAreStoredSealedAndReadBack) {
    AddHostPort(kPosCard, 0, 1, 1);
    CWickmereIn& first = NewObject();
    FlowPppSettings& ppp = first.GetSetup().Ports().entries[2]->engine.medium.pos.ppp;
    std::strcpy(ppp.ownPassword, "s3cret-in");
    std::strcpy(ppp.peerPassword, "s3cret-out");
    std::strcpy(ppp.ownUserName, "alice");
    const Bytes stored = Store(first);
    // Built from the iterators, so the string keeps the zero bytes and the search covers the whole
    // archive and not just the part before the first zero.
    const std::string text(stored.begin(), stored.end());
    // Both passwords begin with "s3cret", so one search covers them both.
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    // The user name is stored in the clear. Finding it also proves that the PPP block was written,
    // without which the search above would succeed for nothing.
    EXPECT_NE(text.find("alice"), std::string::npos);

    CWickmereIn& second = NewObject();
    Load(second, stored);
    const FlowPppSettings& loaded = second.GetSetup().Ports().entries[2]->engine.medium.pos.ppp;
    EXPECT_STREQ(loaded.ownPassword, "s3cret-in");
    EXPECT_STREQ(loaded.peerPassword, "s3cret-out");
    EXPECT_STREQ(loaded.ownUserName, "alice");
    EXPECT_EQ(second.GetSetup().Ports().entries[2]->GetPortClass(), kFlowPortPos);
}

// A profile of another user's key opens its passwords empty and says so once, on open.
TEST_F(SetupRoundTrip, PasswordsOfAnotherUsersKeyOpenEmptyWithTheNotice) {
    AddHostPort(kPosCard, 0, 1, 1);
    CWickmereIn& first = NewObject();
    std::strcpy(first.GetSetup().Ports().entries[2]->engine.medium.pos.ppp.ownPassword,
                "s3cret-in");
    Bytes stored = Store(first);
    const auto other = tbx::secret::SecretBox::ForKeyFile(dir_ / "other" / "secret.key");
    int32_t resealed = 0;
    // Walks through the sealed fields: search finds the next marker or answers the end, which
    // stops the loop. The step of kSealedFieldSize passes the whole field, so marker-like bytes
    // inside sealed data are not taken for another field. Overwriting in place works because a
    // sealed field has a fixed size and nothing after it moves.
    for (auto it = stored.begin();
         (it = std::search(it, stored.end(), tbx::secret::kFieldMarker.begin(),
                           tbx::secret::kFieldMarker.end())) != stored.end();
         it += tbx::secret::kSealedFieldSize) {
        const auto theirs = other.SealField("s3cret-in");
        std::copy(theirs.begin(), theirs.end(), it);
        ++resealed;
    }
    // With no field replaced, the rest of the test would be checking an ordinary archive, so it
    // stops here.
    ASSERT_GT(resealed, 0);

    CWickmereIn& second = NewObject();
    Load(second, stored);
    EXPECT_STREQ(second.GetSetup().Ports().entries[2]->engine.medium.pos.ppp.ownPassword, "");
    // One box is expected however many fields were replaced above.
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].first,
              "Stored passwords protected under another user's key were left empty.");
    EXPECT_EQ(host_.boxes[0].second, 48);
    // The user's own profile opens without it.
    host_.boxes.clear();
    // first is stored again under the user's own key, since the bytes in stored now hold the other
    // key's fields.
    CWickmereIn& third = NewObject();
    Load(third, Store(first));
    EXPECT_TRUE(host_.boxes.empty());
}

} // namespace

namespace {

// A set-up stored again unchanged stores the same bytes, its sealed POS and WAN passwords
// included; loaded and stored again it still does; a password changed is sealed afresh, the
// others keep their bytes.
TEST_F(SetupRoundTrip, AnUnchangedSetUpWithPasswordsStoresTheSameBytes) {
    // The POS port becomes entries[2], while the WAN card is reached through Ports().wan, so both
    // places that hold PPP passwords take part.
    AddHostPort(kPosCard, 0, 1, 1);
    AddHostPort(wickmere::kLambda630A, 0, 2, 0);
    CWickmereIn& first = NewObject();
    FlowPppSettings& ppp = first.GetSetup().Ports().entries[2]->engine.medium.pos.ppp;
    std::strcpy(ppp.ownPassword, "s3cret-in");
    std::strcpy(ppp.peerPassword, "s3cret-out");
    ASSERT_EQ(first.GetSetup().Ports().wan.size(), 1u);
    wickmere::CChannel& channel = *first.GetSetup().Ports().wan[0]->channelList.at(0);
    std::strcpy(channel.ppp.block.passwordIn, "wan-secret");
    const Bytes stored = Store(first);
    // Storing must leave the object in a state that stores alike: sealing an unchanged password
    // must give the bytes it gave before.
    EXPECT_EQ(Store(first), stored);

    CWickmereIn& second = NewObject();
    Load(second, stored);
    ASSERT_EQ(second.GetSetup().Ports().wan.size(), 1u);
    EXPECT_STREQ(second.GetSetup().Ports().wan[0]->channelList.at(0)->ppp.block.passwordIn,
                 "wan-secret");
    // The loaded object has to give the same sealed bytes too, although it met the passwords only
    // in their stored form.
    EXPECT_EQ(Store(second), stored);

    std::strcpy(second.GetSetup().Ports().entries[2]->engine.medium.pos.ppp.peerPassword,
                "changed");
    const Bytes changed = Store(second);
    // "changed" is shorter than "s3cret-out", yet the archive keeps its size because a sealed
    // field does not grow or shrink with its text. The loop below also relies on equal sizes when
    // it indexes both.
    ASSERT_EQ(changed.size(), stored.size());
    size_t differing = 0;
    for (size_t i = 0; i < stored.size(); ++i) {
        differing += stored[i] != changed[i] ? 1 : 0;
    }
    EXPECT_GT(differing, 0u);
    // At most one field may differ, less its marker, which is the same in each field. If the other
    // passwords were sealed afresh as well, their bytes would add to the count.
    EXPECT_LE(differing, tbx::secret::kSealedFieldSize - tbx::secret::kFieldMarker.size());
}

} // namespace
