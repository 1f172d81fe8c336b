// The byte editor and address windows shown by Qt on the offscreen platform: keys, mouse and
// painting reach the models.
#include "../../qt/control_widgets.h"
#include "../../qt/hex_printer.h"

#include "tbxctrls/exports.h"
#include "ui/qt/application.h"

#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

using tbxctrls::qt::HexEditorWidget;
using tbxctrls::qt::Ip4Widget;

// The application comes from the layer's shared test environment; the controls take the Qt
// services.
class QtControls : public ::testing::Test {
protected:
    void SetUp() override { tbxctrls::qt::installQtControlServices(); }
};

TEST_F(QtControls, ByteEditorTakesKeysAndPaintsItsSelection) {
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* hex = new HexEditorWidget(&dialog);
    layout->addWidget(hex);
    dialog.resize(640, 240);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    const uint8_t frame[20] = {0x00, 0x11, 0x22, 0x33};
    TbxHexWndSetData(hex, frame, 20);
    hex->setFocus();
    QTest::keyClicks(hex, "ab");
    EXPECT_EQ(TbxHexWndGetData(hex)[0], 0xAB);
    EXPECT_EQ(TbxHexWndGetCursorOffset(hex, nullptr, nullptr), 1u);
    QTest::keyClick(hex, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(hex, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(TbxHexWndHasSelection(hex), 1);
    QTest::keyClick(hex, Qt::Key_Z, Qt::ControlModifier); // undo the typed byte
    EXPECT_EQ(TbxHexWndGetData(hex)[0], 0xA0);

    // A click on the first byte's cell puts the cursor there.
    const auto& editor = hex->editor();
    const int x = editor.margins().left + editor.offsetColumnWidth() + 1;
    QTest::mouseClick(hex, Qt::LeftButton, {}, QPoint(x, editor.margins().top + 2));
    EXPECT_EQ(editor.cursor(), 0u);

    TbxHexWndSetSelection(hex, 0, 0);
    const QImage image = hex->grab().toImage();
    const QColor selected = image.pixelColor(x + 1, editor.margins().top + 1);
    EXPECT_EQ(selected, QColor(0x40, 0x40, 0xC0)); // the blue of the standard palette
}

TEST_F(QtControls, AddressWindowTakesDigitsAndTabs) {
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* address = new Ip4Widget(&dialog);
    auto* after = new QWidget(&dialog);
    after->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(address);
    layout->addWidget(after);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    after->setFocus();
    address->setFocus(Qt::TabFocusReason); // the first field selected
    ASSERT_TRUE(address->window().hasSelection());
    QTest::keyClicks(address, "10.1.20.3");
    char text[16];
    TbxIP4WndGetText(address, text, sizeof text);
    EXPECT_STREQ(text, "10.1.20.3");
    QTest::keyClicks(address, "x-");
    TbxIP4WndGetText(address, text, sizeof text);
    EXPECT_STREQ(text, "10.1.20.3");
    QTest::keyClick(address, Qt::Key_Tab); // in the last field: the focus leaves
    EXPECT_TRUE(after->hasFocus());
    EXPECT_FALSE(address->grab().isNull());
}

} // namespace

namespace {

TEST_F(QtControls, PrintingWritesPagesAndCancelStops) {
    const QString file = QDir::temp().filePath(QStringLiteral("tbxhex-%1.pdf").arg(getpid()));
    tbxctrls::qt::QtHexPrinter printer;
    printer.setOutputFile(file);
    tbxctrls::HexEditor& editor = tbxctrls::hexEditorFor(&printer);
    std::vector<uint8_t> data(16 * 150, 0x41);
    editor.setData(data.data(), uint32_t(data.size()));
    EXPECT_EQ(tbxctrls::printHexRequest(editor, &printer, {}), 1);
    EXPECT_GE(printer.pagesPrinted(), 2);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(4) == "%PDF");
    pdf.close();

    printer.onPage = [&printer](int32_t) { printer.cancel(); };
    EXPECT_EQ(tbxctrls::printHexRequest(editor, &printer, {}), 1); // the user's cancel
    EXPECT_EQ(printer.pagesPrinted(), 1);
    tbxctrls::windowDestroyed(&printer);
    QFile::remove(file);
}

} // namespace

namespace {

// Bytes 0x80-0x9F are the code page's own characters (0x80 is the euro sign), both ways.
TEST_F(QtControls, ByteEditorShowsAndTakesCodePageCharacters) {
    HexEditorWidget hex;
    hex.resize(640, 120);
    hex.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hex));

    TbxHexWndSetEnableTips(&hex, 1);
    TbxHexWndSetTipMessage(&hex, "\x80 5 \x93ok\x94");
    QHelpEvent tip(QEvent::ToolTip, QPoint(4, 4), hex.mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(&hex, &tip);
    EXPECT_EQ(QToolTip::text(), QStringLiteral(u"\u20AC 5 \u201Cok\u201D"));

    const uint8_t frame[4] = {0x41, 0x41, 0x41, 0x41};
    TbxHexWndSetData(&hex, frame, 4);
    TbxHexWndSetCursorOffset(&hex, 0, 0, 1);
    hex.setFocus();
    for (char16_t c : {u'\u20AC', u'\u2122', u'\u4E00'}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(&hex, &press);
    }
    const uint8_t* data = TbxHexWndGetData(&hex);
    EXPECT_EQ(data[0], 0x80);
    EXPECT_EQ(data[1], 0x99);
    EXPECT_EQ(data[2], 0x41); // a character the code page lacks is not typed
}

} // namespace
