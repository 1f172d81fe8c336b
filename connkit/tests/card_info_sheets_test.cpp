// The controller and card information dialog on hand-made lists, with the chassis library's
// version reads answered by a table: which ports each sheet counts and lists, the version texts,
// the red and black marks of the required model's firmware, the extra version columns (empty for
// a card whose read fails), the controllers sheet, sheet selection, the close button's place, and
// the application object showing the dialog.
#include "connkit/form_card_version.h"
#include "connkit/port.h"
#include "connkit/port_list.h"
#include "connkit/qv10.h"
#include "connkit/tarnbox.h"
#include "connkit/tarnbox_list.h"
#include "connkit/ui_services.h"
#include "connkit/utility.h"
#include "connkit_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace com = tbx::com;
using namespace connkit;
using namespace tbxui;

namespace {

constexpr int32_t kGigaSheet = 2, kAtmSheet = 3, kTokenSheet = 4, kMeasurantSheet = 5,
                  kFrameRelaySheet = 6, kFastSheet = 7, kPosSheet = 8;

// What a card answers, by hub and slot.
struct Card {
    int16_t release = 0; // 0: a release version
    int16_t major = 1, minor = 0, build = 0;
    std::vector<int16_t> words;    // the structure record's 16-bit values
    std::vector<int32_t> hardware; // the hardware version values
    bool readFails = false;
};
std::map<std::pair<int32_t, int32_t>, Card> cards;
std::vector<int32_t> typesAsked;

int32_t fakeFirmware(void* record, int32_t hub, int32_t slot, int32_t) {
    const Card& c = cards[{hub, slot}];
    const int16_t words[4] = {c.release, c.major, c.minor, c.build};
    std::memcpy(record, words, sizeof words);
    return 0;
}

int32_t fakeStructure(int32_t type, int32_t, int32_t, int32_t, void* record, int32_t size,
                      int32_t hub, int32_t slot, int32_t) {
    typesAsked.push_back(type);
    const Card& c = cards[{hub, slot}];
    if (c.readFails) {
        return -1;
    }
    const size_t bytes = std::min(size_t(size), c.words.size() * 2);
    std::memcpy(record, c.words.data(), bytes);
    return 0;
}

int32_t fakeHardware(int32_t* versions, int32_t hub, int32_t slot, int32_t) {
    const Card& c = cards[{hub, slot}];
    if (c.readFails) {
        return -1;
    }
    std::copy(c.hardware.begin(), c.hardware.end(), versions);
    return int32_t(c.hardware.size());
}

struct PortEntry {
    int32_t type;
    const char* model;
    uint8_t hub, slot, port;
    int16_t index = 0;
    int32_t property = 0;
};

class CardSheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        cards.clear();
        typesAsked.clear();
        qv().HTGetCardFWVersion = fakeFirmware;
        qv().HTGetStructure = fakeStructure;
        qv().HTGetHWVersion = fakeHardware;
    }
    void TearDown() override { form.unload(UnloadMode::Code); }

    void addPorts(std::initializer_list<PortEntry> entries) {
        for (const PortEntry& s : entries) {
            const auto p = com::makeObject<Port>();
            p->putCardType(s.type);
            p->putCardModel(s.model);
            p->putHubNum(s.hub);
            p->putSlotNum(s.slot);
            p->putPortNum(s.port);
            p->putPortIndex(s.index);
            p->putCardProperty(s.property);
            ports->Add(p);
        }
    }
    void show() {
        form.setPorts(ports);
        form.show();
    }
    std::string cell(int32_t sheet, int32_t row, int32_t col) {
        Workbook& b = form.book();
        const int32_t was = b.currentSheet();
        b.setCurrentSheet(sheet);
        const std::string text = b.textAt(row, col);
        b.setCurrentSheet(was);
        return text;
    }
    std::string heading(int32_t sheet, int32_t row) {
        Workbook& b = form.book();
        const int32_t was = b.currentSheet();
        b.setCurrentSheet(sheet);
        const std::string text = b.rowHeading(row);
        b.setCurrentSheet(was);
        return text;
    }
    Rgb colour(int32_t sheet, int32_t row, int32_t col) {
        Workbook& b = form.book();
        const int32_t was = b.currentSheet();
        b.setCurrentSheet(sheet);
        const Rgb c = b.fontAt(row, col).colour;
        b.setCurrentSheet(was);
        return c;
    }

    connkit_test::LibraryOverride library;
    FormCardVersion form;
    com::Ref<IPortList> ports = com::makeObject<PortList>();
};

TEST(CardVersionTexts, FormatTheFirmwareAndTheHundredths) {
    const struct {
        bool release;
        const char *major, *minor, *build;
        const char* text;
    } firmware[] = {
        {false, "12", "0", "3", "V12.00 Beta build 03"},
        {true, "3", "5", "7", "V3.05 Release build 07"},
        {true, "0", "-1", "x7", "V0.-01 Release build x7"},
    };
    for (const auto& k : firmware) {
        const auto p = com::makeObject<Port>();
        p->putReleaseVer(k.release);
        p->SetCardVersionString(k.major, k.minor, k.build);
        EXPECT_EQ(CardVersionText(*p), k.text);
    }
    const std::pair<int32_t, const char*> hundredths[] = {
        {305, "V 3.05"}, {0, "V 0.00"}, {-250, "V -2.50"}, {5, "V 0.05"}};
    for (const auto& [value, text] : hundredths) {
        EXPECT_EQ(HundredthsText(value), text) << value;
    }
}

TEST_F(CardSheetsTest, GigabitPortsGetARowEachHeadedByTheirIndex) {
    addPorts({{CT_GIGABIT, "Omega-900", 0, 3, 0, 5},
              {CT_GIGABIT, "Omega-900", 0, 3, 1, 9},
              {0, "Omega-900", 0, 4, 0, 11}}); // another user's slot
    cards[{0, 3}].words = {0, 305, 0, 7, -250, 1, 9, 12345};
    cards[{0, 3}].major = 3;
    cards[{0, 3}].minor = 5;
    show();
    EXPECT_EQ(form.rowCount(kGigaSheet), 2);
    const std::vector<std::string> row1 = {cell(kGigaSheet, 1, 1), cell(kGigaSheet, 1, 2),
                                           cell(kGigaSheet, 1, 3), cell(kGigaSheet, 1, 4)};
    EXPECT_EQ(row1, (std::vector<std::string>{"1", "4", "1", "Omega-900"}));
    EXPECT_EQ(cell(kGigaSheet, 2, 3), "2");
    EXPECT_EQ(heading(kGigaSheet, 1), "5");
    EXPECT_EQ(heading(kGigaSheet, 2), "9");
    EXPECT_EQ(cell(kGigaSheet, 1, 5), "V3.05 Release build 00");
    const std::vector<std::string> extra = {cell(kGigaSheet, 1, 6), cell(kGigaSheet, 1, 7),
                                            cell(kGigaSheet, 1, 8), cell(kGigaSheet, 1, 9),
                                            cell(kGigaSheet, 1, 10)};
    EXPECT_EQ(extra,
              (std::vector<std::string>{"V 3.05", "V 0.00", "V -2.50", "V 0.01", "V 123.45"}));
    EXPECT_EQ(cell(kGigaSheet, 3, 1), "");
}

// The ATM sheet reads the card information record; a card whose read fails shows empty extra
// cells, never the values of the card before it.
TEST_F(CardSheetsTest, ExtraColumnsComeFromEachCardsOwnRead) {
    addPorts({{CT_ATM_SIGNALING, "Psi-600", 0, 1, 0},
              {CT_ATM_SIGNALING, "Psi-600", 0, 2, 0},
              {CT_TOKENRING, "Rho-400", 0, 5, 0},
              {CT_TOKENRING, "Rho-400", 0, 6, 0},
              {CT_WAN_FRAME_RELAY, "Phi-300", 0, 7, 0}});
    cards[{0, 1}].words = {0, 101, 102, 103, 104, 105, 0, 0, 0, 0, 0, 0};
    cards[{0, 2}].readFails = true;
    cards[{0, 5}].hardware = {0, 210, 320};
    cards[{0, 6}].readFails = true;
    cards[{0, 7}].words = {0, 150, 260};
    show();
    EXPECT_NE(std::find(typesAsked.begin(), typesAsked.end(), ATM_CARD_INFO), typesAsked.end());
    EXPECT_EQ(cell(kAtmSheet, 1, 6), "V 1.01");
    EXPECT_EQ(cell(kAtmSheet, 1, 10), "V 1.05");
    for (int32_t col = 6; col <= 10; ++col) {
        EXPECT_EQ(cell(kAtmSheet, 2, col), "") << col;
    }
    EXPECT_EQ(cell(kAtmSheet, 2, 5), "V1.00 Release build 00"); // the rest of the row is there
    EXPECT_EQ(cell(kTokenSheet, 1, 6), "V 2.10");
    EXPECT_EQ(cell(kTokenSheet, 1, 7), "V 3.20");
    EXPECT_EQ(cell(kTokenSheet, 2, 6), "");
    EXPECT_EQ(cell(kFrameRelaySheet, 1, 6), "V 1.50");
    EXPECT_EQ(cell(kFrameRelaySheet, 1, 7), "V 2.60");
}

TEST_F(CardSheetsTest, TheRequiredModelsFirmwareCellsAreRedWhenTooOld) {
    addPorts({{0, "Delta-120A", 0, 0, 0},
              {0, "Delta-120A", 0, 1, 0},
              {0, "Delta-120A", 0, 2, 0},
              {0, "Delta-110A", 0, 3, 0}});
    const int16_t versions[][2] = {{3, 4}, {3, 5}, {4, 0}, {1, 0}};
    for (uint8_t slot = 0; slot < 4; ++slot) {
        cards[{0, slot}].major = versions[slot][0];
        cards[{0, slot}].minor = versions[slot][1];
    }
    const Rgb red{255, 0, 0};
    const Rgb black{0, 0, 0};
    form.SetVersionNumbersToCheck("Delta-120A", 3, 5, 0);
    show();
    EXPECT_EQ(form.rowCount(kMeasurantSheet), 4);
    EXPECT_EQ(colour(kMeasurantSheet, 1, 5), red);
    EXPECT_EQ(colour(kMeasurantSheet, 2, 5), black);
    EXPECT_EQ(colour(kMeasurantSheet, 3, 5), black);
    EXPECT_EQ(colour(kMeasurantSheet, 4, 5), black);
    EXPECT_EQ(colour(kMeasurantSheet, 1, 4), black); // only the firmware cell
    form.unload(UnloadMode::Code);

    form.SetVersionNumbersToCheck("delta-120a", 3, 5, 0); // another letter case marks nothing
    show();
    EXPECT_EQ(colour(kMeasurantSheet, 1, 5), black);
}

TEST_F(CardSheetsTest, SheetsByModelCountAndListAsTheirLists) {
    addPorts({{0, "Delta-410A", 0, 0, 0},
              {0, "Delta-120A", 0, 1, 0, 2},
              {0, "Chi-800B", 0, 2, 0, 3},
              {CT_FASTX, "Delta-100A", 0, 3, 0, 4},
              {CT_FASTX, "Delta-110A", 0, 4, 0, 5, 0x100}}); // it can route: not counted
    show();
    // The 410A counts but is not listed: the sheet ends with an empty row. The sheet goes by
    // model, so the routing 110A is there.
    EXPECT_EQ(form.rowCount(kMeasurantSheet), 3);
    EXPECT_EQ(cell(kMeasurantSheet, 1, 4), "Delta-120A");
    EXPECT_EQ(cell(kMeasurantSheet, 2, 4), "Delta-110A");
    EXPECT_EQ(cell(kMeasurantSheet, 3, 4), "");
    EXPECT_EQ(form.rowCount(kPosSheet), 1);
    EXPECT_EQ(cell(kPosSheet, 1, 4), "Chi-800B");
    EXPECT_EQ(heading(kPosSheet, 1), "3");
    EXPECT_EQ(form.rowCount(kFastSheet), 1);
    EXPECT_EQ(cell(kFastSheet, 1, 4), "Delta-100A");
    EXPECT_EQ(form.rowCount(kGigaSheet), 0);
}

TEST_F(CardSheetsTest, ControllersOfThreeChassisAndNoCards) {
    const com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
    for (const char* stored : {"1 IP 10.0.0.1 Port 16385    Lab",
                               "1 IP 10.0.0.2 Port 16385    Rack", "1 COM 2 Speed 9600    Bench"}) {
        const auto t = com::makeObject<Tarnbox>();
        t->AssignProperties(stored);
        list->Add(t);
    }
    list->Item(1)->putControllerType("TBX 40");
    list->Item(1)->putFirmwareVersion("A0012640");
    list->Item(1)->putSerialNumber("00040640");
    form.setBTXList(list);
    show();
    EXPECT_EQ(form.book().currentSheet(), 1);
    EXPECT_EQ(form.book().sheetName(1), "Tarnbox Controllers");
    EXPECT_EQ(form.rowCount(1), 3);
    EXPECT_EQ(cell(1, 1, 1), "TBX 40");
    EXPECT_EQ(cell(1, 1, 2), "A0012640");
    EXPECT_EQ(cell(1, 1, 3), "00040640");
    EXPECT_EQ(cell(1, 1, 4), "IP 10.0.0.1 Port 16385    Lab");
    // Never connected: empty controller texts, the connection text.
    EXPECT_EQ(cell(1, 3, 1) + cell(1, 3, 2) + cell(1, 3, 3), "");
    EXPECT_EQ(cell(1, 3, 4), "COM 2 Speed 9600    Bench");
    for (int32_t sheet = 2; sheet <= FormCardVersion::kSheets; ++sheet) {
        EXPECT_EQ(form.rowCount(sheet), 0) << sheet;
    }
}

TEST_F(CardSheetsTest, TheDesignedSheetsAndTheirHeadings) {
    const char* names[] = {"Tarnbox Controllers", "GigaBit Cards", "ATM Cards",     "Token Ring",
                           "Measurant",           "Frame Relay",   "Fast Ethernet", "POS"};
    ASSERT_EQ(form.book().sheetCount(), 8);
    for (int32_t s = 1; s <= 8; ++s) {
        EXPECT_EQ(form.book().sheetName(s), names[s - 1]);
    }
    form.book().setCurrentSheet(1);
    EXPECT_EQ(form.book().colHeading(1), "Controller\r\nType");
    EXPECT_EQ(form.book().colWidth(4), 8558);
    form.book().setCurrentSheet(kAtmSheet);
    EXPECT_EQ(form.book().colHeading(10), "BptrgFpga\r\nVersion");
    EXPECT_EQ(form.book().colWidth(5), 4864);
}

TEST_F(CardSheetsTest, SelectingASheetLoadsTheDialogAndIgnoresUnknownNumbers) {
    form.SelectVersionSheet(connkitSheetATM);
    EXPECT_TRUE(form.loaded());
    EXPECT_TRUE(form.book().sheetSelected(kAtmSheet));
    EXPECT_TRUE(form.book().sheetSelected(1)); // selected at the end of the load
    EXPECT_EQ(form.book().currentSheet(), 1);
    EXPECT_NO_THROW(form.SelectVersionSheet(9));
}

TEST(CardVersionDialog, ResizingCentresTheCloseButtonAndWidensTheGrid) {
    FormCardVersion form;
    form.resize(3000, 4170);
    EXPECT_EQ(form.placement().closeLeft, 968); // 1500 - 532.5, the half to the even side
    EXPECT_EQ(form.placement().gridWidth, 2900);
    EXPECT_EQ(form.placement().closeTop, 4170 - 360 - 50);
    EXPECT_EQ(form.placement().gridHeight, 4170 - 100 - 360);
    form.resize(3001, 1000);
    EXPECT_EQ(form.placement().closeLeft, 968); // 968.0
}

TEST(CardVersionDialog, TheReleaseFlagFollowsTheOptionalArgument) {
    FormCardVersion form;
    form.SetVersionNumbersToCheck("Delta-120A", 3, 5, 0, true);
    EXPECT_TRUE(form.releaseFlag());
    form.SetVersionNumbersToCheck("Delta-120A", 3, 5, 0);
    EXPECT_FALSE(form.releaseFlag());
}

TEST_F(CardSheetsTest, TheApplicationObjectKeepsTheEarlierConnectionList) {
    MemoryFormRunner runner;
    componentUi().runner = &runner;
    const com::Ref<Utility> utility = com::makeObject<Utility>();
    com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
    const auto t = com::makeObject<Tarnbox>();
    t->AssignProperties("1 IP 10.0.0.1 Port 16385    Lab");
    list->Add(t);
    std::vector<int32_t> controllerRows;
    const auto close = [&](Form& f) {
        auto& dialog = dynamic_cast<FormCardVersion&>(f);
        controllerRows.push_back(dialog.rowCount(1));
        f.controls().userClick(IDC_CARDVER_COMMANDCLOSE);
    };
    runner.then(close).then(close).then(close);
    utility->ShowControllerAndCardInfoDialogEx(list, ports, "Delta-120A", 3, 5, 0);
    EXPECT_EQ(formCardVersion().MajorCardModel(), "Delta-120A");
    EXPECT_FALSE(formCardVersion().releaseFlag());
    com::Ref<IPortList> none = com::makeObject<PortList>();
    utility->ShowCardVersionDialog(none);
    EXPECT_EQ(controllerRows, (std::vector<int32_t>{1, 1}));
    EXPECT_FALSE(formCardVersion().loaded());
    componentUi().runner = nullptr;
}

} // namespace
