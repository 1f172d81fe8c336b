#include "benchgui/qt/bench_pictures.h"

#include "benchgui/mainwin/picture_ids.h"
#include "benchgui/results/results_window.h"

#include "ui/core/splash.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace benchgui::qt {

namespace {

namespace fs = std::filesystem;

// The product picture: 7575 x 5175 twips at 15 twips a pixel.
constexpr int kProductWidth = 505;
constexpr int kProductHeight = 345;
constexpr int kStatusSize = 16;
constexpr int kIconSize = 32;
constexpr int kArrowsWidth = 60;
constexpr int kArrowsHeight = 80;
constexpr qreal kArrowHead = 9;

// A small picture: a rounded tile of one colour with a short text on it.
struct Tile {
    int32_t id;
    int size;
    QRgb colour;
    const char* text;
};

constexpr QRgb kGreen = 0xFF2E8B3A;
constexpr QRgb kRed = 0xFFC0392B;
constexpr QRgb kBlue = 0xFF2C5AA0;
constexpr QRgb kTeal = 0xFF1F7A7A;
constexpr QRgb kGrey = 0xFF5D6D7E;
constexpr QRgb kAmber = 0xFFB9770E;

constexpr Tile kTiles[] = {
    {kPictureThroughput, kIconSize, kBlue, "T"},
    {kPictureThroughputLoss, kIconSize, kAmber, "T%"},
    {kPictureLatency, kIconSize, kTeal, "L"},
    {kPicturePacketLoss, kIconSize, kRed, "P"},
    {kPictureBack2Back, kIconSize, kGrey, "B"},
    {kPictureInformation, kIconSize, kBlue, "i"},
    // The tool bar, in the order of its buttons.
    {kPictureToolFirst + 0, kToolPictureSize, kAmber, "O"},
    {kPictureToolFirst + 1, kToolPictureSize, kBlue, "S"},
    {kPictureToolFirst + 2, kToolPictureSize, kGrey, "P"},
    {kPictureToolFirst + 3, kToolPictureSize, kGreen, "C"},
    {kPictureToolFirst + 4, kToolPictureSize, kRed, "D"},
    {kPictureToolFirst + 5, kToolPictureSize, kTeal, "L"},
    {kPictureToolFirst + 6, kToolPictureSize, kAmber, "R"},
    {kPictureToolFirst + 7, kToolPictureSize, kBlue, "T"},
    {kPictureToolFirst + 8, kToolPictureSize, kGrey, "A"},
    {kPictureToolFirst + 9, kToolPictureSize, kTeal, "?"},
    // The results window's tool bar, in the order of its buttons.
    {kPictureResultsToolFirst + 0, kToolPictureSize, kAmber, "O"},
    {kPictureResultsToolFirst + 1, kToolPictureSize, kBlue, "S"},
    {kPictureResultsToolFirst + 2, kToolPictureSize, kTeal, "C"},
    {kPictureResultsToolFirst + 3, kToolPictureSize, kGrey, "P"},
    {kPictureResultsToolFirst + 4, kToolPictureSize, kBlue, "T"},
    {kPictureResultsToolFirst + 5, kToolPictureSize, kGrey, "A"},
    {kPictureResultsToolFirst + 6, kToolPictureSize, kRed, "X"},
    {kPictureResultsToolFirst + 7, kToolPictureSize, kGreen, ">"},
    {kPictureResultsToolFirst + 8, kToolPictureSize, kAmber, "G"},
};

// The user's cache folder of the program, private to the user.
fs::path pictureFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    fs::path dir = cache != nullptr && *cache != '\0' ? fs::path(cache)
                   : home != nullptr && *home != '\0' ? fs::path(home) / ".cache"
                                                      : fs::temp_directory_path();
    dir /= "benchkit";
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::permissions(dir, fs::perms::owner_all, ec);
    return dir;
}

void save(const QImage& image, int32_t id, const fs::path& dir) {
    const fs::path file = dir / ("picture" + std::to_string(id) + ".png");
    if (image.save(QString::fromStdString(file.string()), "PNG")) {
        tbxui::registerImage(id, file.string());
    }
}

QImage tile(const Tile& t) {
    QImage image(t.size, t.size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(t.colour));
    const qreal radius = t.size / 5.0;
    p.drawRoundedRect(QRectF(0.5, 0.5, t.size - 1.0, t.size - 1.0), radius, radius);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(t.size * 5 / 8);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, t.size, t.size), Qt::AlignCenter, QString::fromLatin1(t.text));
    return image;
}

// A round lamp: green while connected, red while not.
QImage lamp(QRgb colour) {
    QImage image(kStatusSize, kStatusSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.setBrush(QColor::fromRgba(colour));
    p.drawEllipse(QRectF(2.5, 2.5, kStatusSize - 5.0, kStatusSize - 5.0));
    return image;
}

// Three arrow shafts between the single port (left) and the list (right), the heads at the end
// the traffic goes to.
QImage arrows(bool toSinglePort) {
    QImage image(kArrowsWidth, kArrowsHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2));
    const qreal left = 6;
    const qreal right = kArrowsWidth - 6;
    const qreal mid = kArrowsHeight / 2.0;
    const qreal ends[] = {mid - 28, mid, mid + 28};
    for (const qreal y : ends) {
        p.drawLine(QPointF(left, mid), QPointF(right, y));
        const QPointF tip = toSinglePort ? QPointF(left, mid) : QPointF(right, y);
        const QPointF from = toSinglePort ? QPointF(right, y) : QPointF(left, mid);
        const QLineF shaft(tip, from);
        for (const qreal turn : {25.0, -25.0}) {
            QLineF head = QLineF::fromPolar(kArrowHead, shaft.angle() + turn);
            head.translate(tip);
            p.drawLine(head);
        }
    }
    return image;
}

QImage product() {
    QImage image(kProductWidth, kProductHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kProductHeight);
    sky.setColorAt(0, QColor(0x1B, 0x3A, 0x6B));
    sky.setColorAt(1, QColor(0x4A, 0x7F, 0xB5));
    p.fillRect(image.rect(), sky);
    // A rising throughput curve across the picture.
    QPainterPath curve;
    curve.moveTo(20, kProductHeight - 40);
    curve.cubicTo(180, kProductHeight - 60, 260, 120, kProductWidth - 20, 90);
    p.setPen(QPen(QColor(0xF5, 0xB0, 0x41), 6));
    p.drawPath(curve);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    title.setPixelSize(56);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 150, kProductWidth, 70), Qt::AlignCenter, QStringLiteral("Benchwise"));
    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(18);
    p.setFont(line);
    p.drawText(QRect(0, 220, kProductWidth, 30), Qt::AlignCenter,
               QStringLiteral("Tarnbox device benchmarks"));
    return image;
}

} // namespace

void RegisterBenchPictures() {
    const fs::path dir = pictureFolder();
    save(product(), kPictureProduct, dir);
    save(lamp(kGreen), kPictureConnected, dir);
    save(lamp(kRed), kPictureDisconnected, dir);
    save(arrows(false), kPictureArrowsToList, dir);
    save(arrows(true), kPictureArrowsToSinglePort, dir);
    for (const Tile& t : kTiles) {
        save(tile(t), t.id, dir);
    }
}

} // namespace benchgui::qt
