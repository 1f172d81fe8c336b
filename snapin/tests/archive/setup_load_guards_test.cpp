// Loads that end early keep the previous set-up: a refused port-list question, the host's own
// settings file, and damaged archives whose counts the file cannot hold. An archive of a later
// version loads after a notice.
#include "old_layout_writer.h"

namespace {

using namespace wickmere;
using namespace wickmere_test;

// Checks that a load which is cancelled, skipped or broken off leaves the object's set-up
// untouched, and that loads which should go through do. EarlyEnds builds a set-up whose flow
// points into an IMIX table and remembers the addresses of its parts. A test then loads prepared
// bytes and calls ExpectPreviousSetUp, which compares the addresses and then stores the set-up and
// loads it into a second object. The flow limit test at the end uses the plain fixture instead.
constexpr int32_t kCancel = 2;

class EarlyEnds : public SetupArchiveTest {
protected:
    void SetUp() override {
        SetupArchiveTest::SetUp();
        // These two ports have the keys "0, 0, 2" and "0, 0, 3" (hub, slot, port). An archive with
        // just these keys loads without the port-list question.
        AddHostPort(kEthernetCard, 0, 0, 2);
        AddHostPort(kEthernetCard, 0, 0, 3);
        CWickmereIn& o = NewObject();
        auto table = std::make_unique<ImixTable>(true);
        table->name = "Kept";
        o.GetSetup().Tables().imix.push_back(std::move(table));
        auto flow = std::make_unique<CFlowData>("F1", 1003, 0, 1);
        flow->imixFlag = 1;
        flow->imixStep = o.GetSetup().Tables().imix[0]->steps[2].get();
        o.GetSetup().Tables().imix[0]->steps[2]->useCounts[0] = 1;
        o.GetSetup().Flows().AddFlow(std::move(flow));
        // Differs from the "0000" that the test archives carry by default, so a block taken over
        // by mistake would show.
        o.GetSetup().Ports().entries[0]->SetBackgroundPattern("5555");
        object_ = &o;
        Remember();
    }
    void Remember() {
        // Addresses are kept, not copies: a set-up that was thrown away and rebuilt with equal
        // values would still fail the comparison.
        entries_ = {object_->GetSetup().Ports().entries[0].get(),
                    object_->GetSetup().Ports().entries[1].get()};
        step_ = object_->GetSetup().Flows().at(0)->imixStep;
        flow_ = object_->GetSetup().Flows().at(0);
    }
    // The previous set-up as it was, and still usable: it stores and loads again.
    void ExpectPreviousSetUp() {
        CWickmereIn& o = *object_;
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(o.GetSetup().Ports().entries.size(), 2u);
        EXPECT_EQ(o.GetSetup().Ports().entries[0].get(), entries_[0]);
        EXPECT_EQ(o.GetSetup().Ports().entries[1].get(), entries_[1]);
        EXPECT_STREQ(o.GetSetup().Ports().entries[0]->BackgroundPattern(), "5555");
        ASSERT_EQ(o.GetSetup().Flows().size(), 1u);
        EXPECT_EQ(o.GetSetup().Flows().at(0), flow_);
        ASSERT_EQ(o.GetSetup().Tables().imix.size(), 1u);
        EXPECT_EQ(o.GetSetup().Flows().at(0)->imixStep, step_);
        EXPECT_EQ(step_->owner, o.GetSetup().Tables().imix[0].get());
        EXPECT_EQ(step_->useCounts.at(0), 1);
        EXPECT_EQ(o.GetSetup().Ports().records.size(), 2u);
        // Undoes what the test changed on the host. With `samePath` still 1, for example, the load
        // below would read nothing and the copy would have no flows.
        SetVersion("0560005");
        host_.samePath = 0;
        host_.answer = 1;
        const Bytes again = Store(o);
        // NewObject clears the host's boxes, so a test has to check its own boxes before it calls
        // this helper.
        CWickmereIn& copy = NewObject();
        Load(copy, again);
        ASSERT_EQ(copy.GetSetup().Flows().size(), 1u);
        EXPECT_EQ(copy.GetSetup().Flows().at(0)->imixStep,
                  copy.GetSetup().Tables().imix[0]->steps[2].get());
    }

    CWickmereIn* object_ = nullptr;
    std::array<CPortData*, 2> entries_{};
    ImixStep* step_ = nullptr;
    CFlowData* flow_ = nullptr;
};

TEST_F(EarlyEnds, CancelOnThePortListQuestionKeepsThePreviousFlowsAndPorts) {
    // The third block has no port on the host, which brings up the question. The first two carry
    // the pattern "0000", so even a partly applied load would change the "5555" of the first port.
    const Bytes bytes = OldArchive(
        560005, {{.key = "0, 0, 2"}, {.key = "0, 0, 3"}, {.key = "0, 0, 4", .pattern = "AAAA"}});
    host_.answer = kCancel;
    Load(*object_, bytes);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].first, kPortListMismatch);
    EXPECT_EQ(host_.boxes[0].second, 49);
    EXPECT_EQ(object_->GetSetup().Ports().mismatch, 0);
    ExpectPreviousSetUp();
}

TEST_F(EarlyEnds, OkOnThePortListQuestionLoadsTheArchive) {
    const Bytes bytes = OldArchive(
        560005, {{.key = "0, 0, 2", .pattern = "AAAA"}, {.key = "0, 0, 3"}, {.key = "0, 0, 4"}});
    Load(*object_, bytes);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].second, 49);
    // The block without a host port is not lost: it is kept under its key in `saved`.
    EXPECT_EQ(object_->GetSetup().Ports().saved.count("0, 0, 4"), 1u);
    EXPECT_STREQ(object_->GetSetup().Ports().entries[0]->BackgroundPattern(), "AAAA");
    // The archive holds no flows, so the earlier flow is gone once the load goes through.
    EXPECT_TRUE(object_->GetSetup().Flows().flows.empty());
    EXPECT_EQ(object_->GetSetup().Ports().mismatch, 0);
}

TEST_F(EarlyEnds, TheHostsOwnSettingsFileReadsNothingAfterTheVersion) {
    host_.samePath = 1;
    // Read as an archive, these bytes would claim 0x7FFFFFFF ports and end in an ArchiveError, as
    // in the first hostile case. That nothing is thrown shows they were not read.
    Load(*object_, {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3});
    EXPECT_TRUE(host_.boxes.empty());
    ExpectPreviousSetUp();
}

TEST_F(EarlyEnds, AnArchiveOfALaterVersionLoadsAfterANotice) {
    // Just the version string is later. The bytes keep the 560005 layout, and the load reads them
    // as such after the notice.
    SetVersion("0570000");
    Load(*object_, OldArchive(560005, {{.key = "0, 0, 2", .pattern = "AAAA"}, {.key = "0, 0, 3"}}));
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].second, 48);
    EXPECT_NE(host_.boxes[0].first.find("0570000"), std::string::npos);
    EXPECT_NE(host_.boxes[0].first.find("0560005"), std::string::npos);
    EXPECT_NE(host_.boxes[0].first.find("dropped when the file is saved"), std::string::npos);
    EXPECT_STREQ(object_->GetSetup().Ports().entries[0]->BackgroundPattern(), "AAAA");
    EXPECT_TRUE(object_->GetSetup().Flows().flows.empty());
}

// The head of a current port block up to its subnet count.
Stream BlockHead() {
    Stream s;
    // Follows WriteOldBlock field by field for version 560005, so that the next number appended is
    // read as the subnet count. If the layout gains a field before that count, it has to be added
    // here too, or the cases below would damage some other field.
    s.text("0, 0, 2").i32(kEthernetCard).i32(8).i32(0).i16(1).i32(1).i32(0).i32(3).u8(0).i32(0);
    s.text("0000").i32(0).text("010000000007").i32(0).i32(0).text("010000000001");
    return s;
}

Bytes WithCustomFrame() {
    Bytes bytes = OldArchive(560005, {{.key = "0, 0, 2"}, {.key = "0, 0, 3"}});
    bytes.resize(bytes.size() - 4); // the empty frame count
    // Claims one frame of 65535 bytes. Its two-byte length and eight zeros are the ten bytes left.
    Stream s;
    s.raw(bytes.data(), bytes.size()).i32(1).u16(65535).zeros(8);
    return s.bytes;
}

// Holds a function rather than the bytes, so each archive is built when its turn comes. Lambdas
// without captures convert to this pointer type.
struct HostileCase {
    const char* name;
    Bytes (*bytes)();
};

// Each case is sound up to one count and then claims more than the bytes behind it can hold, at a
// different depth of the archive.
const HostileCase kHostile[] = {
    {"port count 0x7FFFFFFF", [] { return Stream().i32(0x7FFFFFFF).zeros(16).bytes; }},
    {"subnet count 60000",
     [] {
         Stream s;
         // The pointer and the size come from two separate BlockHead calls. They agree because it
         // returns the same bytes each time, and both temporaries live until the end of the
         // statement.
         s.i32(1).raw(BlockHead().bytes.data(), BlockHead().bytes.size()).i32(60000).zeros(32);
         return s.bytes;
     }},
    {"VLAN count beyond the bytes left",
     [] {
         Stream s;
         s.i32(1).raw(BlockHead().bytes.data(), BlockHead().bytes.size()).i32(1);
         s.text("010000000001").text("010000000000").text("255255255000");
         // 5000 ids would need 10000 bytes, but 22 follow the count: the flag and 20 zeros.
         s.u16(5000).i16(1).zeros(20);
         return s.bytes;
     }},
    {"IMIX frame count beyond the bytes left",
     [] {
         Stream s;
         // Two complete blocks that match the host's ports, so the load gets past them without a
         // question and reaches the IMIX tables, the first item after the blocks.
         s.i32(2);
         WriteOldBlock(s, 560005, {.key = "0, 0, 2"});
         WriteOldBlock(s, 560005, {.key = "0, 0, 3"});
         s.i32(1).text("Mix").i32(0x10000000).zeros(24);
         return s.bytes;
     }},
    {"custom frame of 65535 bytes in 10 bytes", WithCustomFrame},
};

// Rows beyond the table's word list hold nothing: as many as the test set-up's tables have
// columns load as absent rows and store again, more end the load.
TEST_F(EarlyEnds, RowsBeyondTheWordListLoadAsAbsentRowsUpToTheTablesColumns) {
    const std::vector<OldBlock> blocks = {{.key = "0, 0, 2"}, {.key = "0, 0, 3"}};
    Load(*object_, OldArchive(560005, blocks, {}, 100));
    // 100 is the highest count accepted, and 101 below is the first refused.
    ASSERT_EQ(object_->GetSetup().Tables().customLoads.sequences.size(), 100u);
    EXPECT_TRUE(object_->GetSetup().Tables().customLoads.sequences[99].empty());
    const Bytes stored = Store(*object_);
    CWickmereIn& copy = NewObject();
    Load(copy, stored);
    EXPECT_EQ(copy.GetSetup().Tables().customLoads.sequences.size(), 100u);
    EXPECT_THROW(Load(copy, OldArchive(560005, blocks, {}, 101)), ArchiveError);
    // The refused load left the copy with the 100 rows it had before.
    EXPECT_EQ(copy.GetSetup().Tables().customLoads.sequences.size(), 100u);
}

TEST_F(EarlyEnds, DamagedArchivesEndWithTheArchivesErrorAndKeepThePreviousSetUp) {
    // All cases run on the same object, so the set-up has to survive one failed load after
    // another.
    for (const HostileCase& c : kHostile) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Load(*object_, c.bytes()), ArchiveError);
        ExpectPreviousSetUp();
        host_.boxes.clear();
    }
}

} // namespace

namespace {

using namespace wickmere;
using namespace wickmere_test;

// Shares the fixture but not the set-up of EarlyEnds, so the object starts without flows.
class FlowLimit : public SetupArchiveTest {};

// The old platforms' limit never applies here; with its flag set, 32,000 flows are told of it
// and still load.
TEST_F(FlowLimit, MoreThan31999FlowsOnAnOldPlatformAreToldAndStillLoad) {
    AddHostPort(kEthernetCard, 0, 0, 2);
    AddHostPort(kEthernetCard, 0, 0, 3);
    CWickmereIn& source = NewObject();
    // One more than the 31999 the limit allows.
    constexpr int32_t kFlows = 32000;
    for (int32_t i = 0; i < kFlows; ++i) {
        source.GetSetup().Flows().AddFlow(std::make_unique<CFlowData>("F", 1003, 0, 1));
    }
    const Bytes bytes = Store(source);
    CWickmereIn& o = NewObject();
    EXPECT_FALSE(o.GetSetup().Parameters().oldPlatformFlowLimit);
    // Set by hand before the load, after the line above has shown that a new object starts with it
    // off.
    o.GetSetup().Parameters().oldPlatformFlowLimit = true;
    Load(o, bytes);
    EXPECT_EQ(o.GetSetup().Flows().size(), size_t(kFlows));
    // NewObject cleared the boxes, so this one comes from the load alone. The flow count above
    // shows that the notice cut nothing off.
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].first, kFlowLimitNotice);
    EXPECT_EQ(host_.boxes[0].second, 48);
}

} // namespace
