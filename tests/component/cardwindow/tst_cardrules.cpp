// The card window's rules that need no card: the music box volume level, the plate
// style table, the photo crop (in device pixels too), the placement beside the cursor on
// the pointer's screen, the renewal strip's text, the page addresses, and the photo
// strip's list on a card built from the layout.
#include "cardaudioplayer.h"
#include "cardscreen.h"
#include "cardsites.h"
#include "glimmerixtestmain.h"
#include "glimmerixwindow.h"
#include "platestyle.h"
#include "userimageshowcontroller.h"

#include "kivfw/kivframewindow.h"
#include "kivfw/kivimagewidget.h"
#include "kivfw/kivlayoutreader.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString kImages = QStringLiteral(":/theme/entglimmerix/resources/image/");
const QString kCardLayout = QStringLiteral(":/theme/entglimmerix/resources/layout/GlimmerixTitle.xml");

// A picture whose left half is red and right half blue, top to bottom green at the
// middle row: the crop's position shows in the colours at its corners.
QPixmap striped(int width, int height)
{
    // The colour depends on x alone: at width 262, columns 0 to 130 are red and 131 to 261 blue.
    // All rows are alike, so a shift up or down does not show here; coverCropOffsets uses pictures
    // of its own for that.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x < width / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return QPixmap::fromImage(image);
}

} // namespace

// Most slots are run once for each row of the slot with the same name and the ending _data. The
// rules are called directly with plain values, so a row holds both the input and the result worked
// out by hand. Only photoList builds a window, because the photo strip works on a widget of the
// layout.
class TestCardRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void volumeLevel_data()
    {
        // The accepted rows above 0 lie on a straight line from -3000 to 0, cut towards zero: 5000
        // gives -1500, and 1 gives -2999.7, so -2999. Volume 0 leaves the line and goes to -10000.
        QTest::addColumn<int>("volume");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("level");
        QTest::newRow("full") << 10000 << true << 0;
        QTest::newRow("half") << 5000 << true << -1500;
        QTest::newRow("one") << 1 << true << -2999;
        QTest::newRow("silence") << 0 << true << -10000;
        QTest::newRow("too loud") << 10001 << false << 0;
    }
    void volumeLevel()
    {
        QFETCH(int, volume);
        QFETCH(bool, accepted);
        QFETCH(int, level);
        // Empty for a volume out of range. The player has to refuse the same volumes that this
        // function refuses, so both are checked against one column.
        const std::optional<long> computed = CardAudioPlayer::volumeLevel(volume);
        QCOMPARE(computed.has_value(), accepted);
        CardAudioPlayer player;
        QVERIFY(player.isInitialised());
        QCOMPARE(player.setVolume(volume), accepted);
        // A refused volume has no level to read, and the level in its row is only a filler.
        if (accepted) {
            QCOMPARE(*computed, long(level));
            QCOMPARE(player.outputLevel(), long(level));
        }
        player.stop();
        QCOMPARE(player.outputStopCount(), 1);
        player.release();
        QVERIFY(!player.isInitialised());
        // 5000 is accepted in the row "half", so it is the release that makes the player refuse it
        // here.
        QVERIFY(!player.setVolume(5000)); // no output after release
    }

    void plateStyle_data()
    {
        // A style is found by type and level together. A pair the table does not know falls back
        // to lp01 with white bold Arial, while (-1, -1) has an entry of its own. That entry shares
        // the picture lp09 with (2, 7) but not the text colour or the font, so the picture alone
        // does not identify a style.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        const QColor white(255, 255, 255);
        const QString arial = QStringLiteral("Arial");
        QTest::newRow("(2, 1)") << 2 << 1 << "lp08" << white << arial << true;
        QTest::newRow("(2, 6)") << 2 << 6 << "lp03" << white << arial << true;
        QTest::newRow("(2, 7) black text") << 2 << 7 << "lp09" << QColor(0, 0, 0) << arial << true;
        QTest::newRow("(1, 9): type 1 ignores the level") << 1 << 9 << "lp02" << white << arial << true;
        QTest::newRow("(5, 5): unknown pair") << 5 << 5 << "lp01" << white << arial << true;
        QTest::newRow("(2, 8): unknown level") << 2 << 8 << "lp01" << white << arial << true;
        QTest::newRow("(-1, -1) grey") << -1 << -1 << "lp09" << QColor(175, 174, 174) << QString::fromUtf16(u"宋体")
                                       << false;
    }
    void plateStyle()
    {
        QFETCH(int, type);
        QFETCH(int, level);
        QFETCH(QString, image);
        QFETCH(QColor, color);
        QFETCH(QString, family);
        QFETCH(bool, bold);
        const glimmerix::PlateStyle& style = glimmerix::plateStyle(type, level);
        QCOMPARE(style.image, kImages + QStringLiteral("platepk/%1.png").arg(image));
        QCOMPARE(style.textColor, color);
        QCOMPARE(style.font.family(), family);
        QCOMPARE(style.font.pixelSize(), 12);
        QCOMPARE(style.font.bold(), bold);
        // Compares addresses, not contents: a second call has to return the very same object, so a
        // reference held from an earlier call still names the current style.
        QCOMPARE(&glimmerix::plateStyle(type, level), &style); // built once
    }

    void coverCrop_data()
    {
        // The photo is scaled by the larger of 262 / width and 197 / height, so that it fills the
        // area without bars, and what sticks out is cut evenly from both sides. For 200 x 400 the
        // factors are 1.31 and 0.4925. The first one gives 262 x 524, and of the 327 rows too many
        // 163 go at the top and 164 at the bottom.
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QColor>("topLeft");
        QTest::addColumn<QColor>("topRight");
        // 400 x 200: scaled to 394 x 197, the middle 262 columns from x = 66 (both halves show).
        QTest::newRow("wide") << QSize(400, 200) << QColor(255, 0, 0) << QColor(0, 0, 255);
        // 200 x 400: scaled to 262 x 524, rows from y = 163; every column shows.
        QTest::newRow("tall") << QSize(200, 400) << QColor(255, 0, 0) << QColor(0, 0, 255);
        // Already the size of the area: the factor is 1 and nothing is cut.
        QTest::newRow("exact") << QSize(262, 197) << QColor(255, 0, 0) << QColor(0, 0, 255);
    }
    void coverCrop()
    {
        QFETCH(QSize, photo);
        QFETCH(QColor, topLeft);
        QFETCH(QColor, topRight);
        const QPixmap cropped = UserImageShowController::coverCrop(striped(photo.width(), photo.height()), 262, 197);
        QCOMPARE(cropped.size(), QSize(262, 197));
        const QImage image = cropped.toImage();
        QCOMPARE(QColor(image.pixel(0, 0)), topLeft);
        // Column 261 is the last of 262. In the wide photo the colours change at scaled column
        // 197, which is column 131 of the crop, so both corners keep their colour.
        QCOMPARE(QColor(image.pixel(261, 0)), topRight);
    }

    // The crop offsets themselves: the 400 x 200 photo loses 66 columns on the left, the
    // 200 x 400 one 163 rows at the top.
    void coverCropOffsets()
    {
        // The black edge ends just right of the expected cut: 69 * 0.985 is about 68 columns, and
        // the crop starts at 66. An offset of 68 or more would turn column 0 white, and one of 63
        // or less would leave column 4 black.
        QImage wide(400, 200, QImage::Format_RGB32);
        wide.fill(Qt::white);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 69; ++x)
                wide.setPixel(x, y, qRgb(0, 0, 0)); // 68 scaled columns of black
        const QImage wideCrop = UserImageShowController::coverCrop(QPixmap::fromImage(wide), 262, 197).toImage();
        // The limits 40 and 200 leave room for the blending of black and white that smooth scaling
        // causes near the edge.
        QVERIFY(qRed(wideCrop.pixel(0, 100)) < 40);  // column 66 of 394 is still black
        QVERIFY(qRed(wideCrop.pixel(4, 100)) > 200); // column 70 is white

        // The same check for rows: 126 * 1.31 is about 165 black rows, and the crop starts at row
        // 163, so its row 0 is black and its row 5 white.
        QImage tall(200, 400, QImage::Format_RGB32);
        tall.fill(Qt::white);
        for (int y = 0; y < 126; ++y)
            for (int x = 0; x < 200; ++x)
                tall.setPixel(x, y, qRgb(0, 0, 0)); // rows 0..164 once scaled
        const QImage tallCrop = UserImageShowController::coverCrop(QPixmap::fromImage(tall), 262, 197).toImage();
        QVERIFY(qRed(tallCrop.pixel(131, 0)) < 40);  // row 163 of 524 is black
        QVERIFY(qRed(tallCrop.pixel(131, 5)) > 200); // row 168 is white
    }

    void coverCropKeepsWhatItCannotCrop()
    {
        // No photo gives no photo. An area without width or height gives the photo back in its own
        // size, and a file that cannot be loaded gives a null picture, so callers have to expect
        // both.
        QVERIFY(UserImageShowController::coverCrop(QPixmap(), 262, 197).isNull());
        const QPixmap photo = striped(40, 30);
        QCOMPARE(UserImageShowController::coverCrop(photo, 0, 197).size(), QSize(40, 30));
        QCOMPARE(UserImageShowController::coverCrop(photo, 262, 0).size(), QSize(40, 30));
        QVERIFY(UserImageShowController::coverCrop(QStringLiteral("/nonexistent/photo.png"), 262, 197).isNull());
    }

    void placement_data()
    {
        // The card's left edge is 20 left of the pointer. With the pointer at or above half the
        // screen height, the top is 20 above it: 540 gives 520. Below half, the card goes up and
        // its bottom edge ends 10 under the pointer: 700 - 305 + 10 = 405. Either way the pointer
        // is inside the card.
        QTest::addColumn<QPoint>("hover");
        QTest::addColumn<QSize>("card");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("topLeft");
        const QSize fullHd(1920, 1080);
        QTest::newRow("lower half: above the cursor")
            << QPoint(500, 700) << QSize(270, 305) << fullHd << QPoint(480, 405);
        QTest::newRow("exactly half: below") << QPoint(500, 540) << QSize(270, 305) << fullHd << QPoint(480, 520);
        QTest::newRow("upper half: below") << QPoint(500, 100) << QSize(270, 262) << fullHd << QPoint(480, 80);
        // At x = 1670 the card ends exactly at the screen's edge: 1650 + 270 = 1920. Following the
        // pointer and lining up with the edge give the same 1650 here, so the step between the two
        // rules makes no jump.
        QTest::newRow("right edge reached") << QPoint(1670, 100) << QSize(270, 262) << fullHd << QPoint(1650, 80);
        QTest::newRow("right edge not reached") << QPoint(1669, 100) << QSize(270, 262) << fullHd << QPoint(1649, 80);
        QTest::newRow("odd height halves down")
            << QPoint(10, 500) << QSize(270, 228) << QSize(800, 1001) << QPoint(-10, 480);
    }
    void placement()
    {
        QFETCH(QPoint, hover);
        QFETCH(QSize, card);
        QFETCH(QSize, screen);
        QFETCH(QPoint, topLeft);
        // The width used for the right edge is passed separately from the card's size; in these
        // rows both are 270.
        QCOMPARE(GlimmerixWindow::placement(hover.x(), hover.y(), card, 270, screen), topLeft);
    }

    void coverCropInDevicePixels_data()
    {
        // The area is multiplied by the ratio and cut to whole pixels: at 1.5 the height 197
        // becomes 295.5, so 295, while the width 262 becomes exactly 393.
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("ratio 2") << 2.0 << QSize(524, 394);
        QTest::newRow("ratio 1.5: whole pixels within the area") << 1.5 << QSize(393, 295);
    }
    // Above ratio 1 the photo is cropped from the whole picture in device pixels, and it
    // covers the photo area's logical size.
    void coverCropInDevicePixels()
    {
        QFETCH(qreal, ratio);
        QFETCH(QSize, pixels);
        const QPixmap photo = striped(800, 400);
        const QPixmap crop = UserImageShowController::coverCrop(photo, 262, 197, ratio);
        QCOMPARE(crop.size(), pixels);
        QCOMPARE(crop.devicePixelRatio(), ratio);
        // The reference is a plain crop of the same photo at the device size. A crop made at 262 x
        // 197 and enlarged afterwards would have the right size but not the detail of this one.
        QImage expected = UserImageShowController::coverCrop(photo, pixels.width(), pixels.height()).toImage();
        expected.setDevicePixelRatio(ratio);
        QCOMPARE(crop.toImage(), expected);
        QCOMPARE(UserImageShowController::coverCrop(photo, 262, 197, 1.0).size(), QSize(262, 197));
    }

    void placementOnScreens_data()
    {
        // The pointer is taken relative to the screen's corner, placed as on a single screen, and
        // the corner is added again. For the pointer at (3800, 900) on the right screen, x is
        // 1880; the card would pass the edge, so it goes to 1920 - 270 = 1650, which is 3570 on
        // the desktop. For (-80, 1100) the local point is (1200, 900), and the card goes to (1010,
        // 605), which is (-270, 805).
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("hover");
        QTest::addColumn<QSize>("card");
        QTest::addColumn<QPoint>("topLeft");
        const QRect right(1920, 0, 1920, 1080);
        const QRect lower(0, 1080, 1920, 1080);
        const QRect leftBelow(-1280, 200, 1280, 1024);
        QTest::newRow("side by side: upper half") << right << QPoint(2500, 300) << QSize(270, 305) << QPoint(2480, 280);
        QTest::newRow("side by side: lower half, right edge")
            << right << QPoint(3800, 900) << QSize(270, 305) << QPoint(3570, 605);
        QTest::newRow("stacked: lower screen's upper half")
            << lower << QPoint(500, 1200) << QSize(270, 305) << QPoint(480, 1180);
        QTest::newRow("stacked: lower screen's lower half")
            << lower << QPoint(500, 1700) << QSize(270, 305) << QPoint(480, 1405);
        QTest::newRow("negative x: kept off its right edge")
            << leftBelow << QPoint(-80, 1100) << QSize(270, 305) << QPoint(-270, 805);
        QTest::newRow("negative x: upper half")
            << leftBelow << QPoint(-1000, 400) << QSize(270, 262) << QPoint(-1020, 380);
    }
    // The rule in the screen's own coordinates: wholly on the pointer's screen, the
    // pointer inside the card.
    void placementOnScreens()
    {
        QFETCH(QRect, screen);
        QFETCH(QPoint, hover);
        QFETCH(QSize, card);
        QFETCH(QPoint, topLeft);
        QCOMPARE(GlimmerixWindow::placement(hover.x(), hover.y(), card, 270, screen), topLeft);
        // Checks the expected values themselves as well: a row whose card hung over the screen's
        // edge or missed the pointer would fail here, even if the placement agreed with it.
        const QRect placed(topLeft, card);
        QVERIFY(screen.contains(placed));
        QVERIFY(placed.contains(hover));
    }

    void screenForAPoint_data()
    {
        // A point on no screen goes to the nearest one. (2500, 1000) is 581 right of the first
        // screen but only 281 below the second, so it gets 1. (1950, 1070) is 31 right of the
        // first and 351 below the second, so it gets 0. Column 1920 already belongs to the second
        // screen, as the first ends at 1919.
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("index");
        QTest::newRow("on the first") << QPoint(10, 10) << 0;
        QTest::newRow("on the second, right") << QPoint(1920, 500) << 1;
        QTest::newRow("in the gap below the smaller one: the nearest") << QPoint(2500, 1000) << 1;
        QTest::newRow("in the gap, nearer the first") << QPoint(1950, 1070) << 0;
        QTest::newRow("far left") << QPoint(-500, 300) << 0;
        QTest::newRow("far right") << QPoint(9000, 100) << 1;
    }
    void screenForAPoint()
    {
        QFETCH(QPoint, point);
        QFETCH(int, index);
        const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 720)};
        QCOMPARE(glimmerix::screenIndexFor(point, screens), index);
        // Without any screen the index is -1, so it must be checked before it is used on the list.
        QCOMPARE(glimmerix::screenIndexFor(point, {}), -1);
    }

    void renewalTip_data()
    {
        // A notice appears from 1 to 7 days ahead; later on the same day and from 8 days on there
        // is none. Once the time is reached, the text depends on the level: 5 and 100 get nothing,
        // 105 gets the expired text. An expiry equal to now already counts as reached.
        QTest::addColumn<int>("daysAhead"); // 0 with secondsAhead: later the same day
        QTest::addColumn<int>("secondsAhead");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("nobleName");
        QTest::addColumn<QString>("tip");
        const QString king = QString::fromUtf16(u"王爵");
        const QString expired = QString::fromUtf16(u"您的王爵身份已过期，续费获赠红钻券");
        QTest::newRow("later today") << 0 << 60 << 5 << king << QString();
        QTest::newRow("1 day") << 1 << 0 << 5 << king << QString::fromUtf16(u"王爵身份1天后到期，续费获赠红钻券");
        QTest::newRow("3 days") << 3 << 0 << 5 << king << QString::fromUtf16(u"王爵身份3天后到期，续费获赠红钻券");
        QTest::newRow("7 days") << 7 << 0 << 5 << king << QString::fromUtf16(u"王爵身份7天后到期，续费获赠红钻券");
        QTest::newRow("8 days") << 8 << 0 << 5 << king << QString();
        QTest::newRow("expired, level 5") << -1 << 0 << 5 << king << QString();
        QTest::newRow("expired, level 100") << -1 << 0 << 100 << king << QString();
        QTest::newRow("expired, level 105") << -1 << 0 << 105 << king << expired;
        QTest::newRow("reached now, level 105") << 0 << 0 << 105 << king << expired;
        // A backend name holding placeholders stays as it came, the days in their place.
        QTest::newRow("name with placeholders")
            << 2 << 0 << 5 << QStringLiteral("%2%1") << QString::fromUtf16(u"%2%1身份2天后到期，续费获赠红钻券");
        QTest::newRow("expired, name with placeholders")
            << -1 << 0 << 105 << QStringLiteral("%1") << QString::fromUtf16(u"您的%1身份已过期，续费获赠红钻券");
    }
    void renewalTip()
    {
        QFETCH(int, daysAhead);
        QFETCH(int, secondsAhead);
        QFETCH(int, level);
        QFETCH(QString, nobleName);
        QFETCH(QString, tip);
        // Noon, so that a minute ahead stays the same day.
        const QDateTime now(QDate(2024, 5, 10), QTime(12, 0));
        // The time now is handed in rather than read from the clock, so the rows give the same
        // result on any day.
        const QDateTime expire = now.addDays(daysAhead).addSecs(secondsAhead);
        QCOMPARE(GlimmerixWindow::renewalTip(now, expire, quint32(level), nobleName), tip);
    }

    void pageAddresses()
    {
        // The hosts are given by position: main page, mobile page, feedback. A port is part of the
        // host and is carried into the address, as the mobile root shows.
        CardSites sites{QStringLiteral("www.example.test"), QStringLiteral("m.example.test:8080"),
                        QStringLiteral("fb.example.test")};
        QCOMPARE(sites.mainPage(QStringLiteral("/i/privilege/noble")),
                 QStringLiteral("https://www.example.test/i/privilege/noble"));
        QCOMPARE(sites.mobileRoot(), QStringLiteral("http://m.example.test:8080/"));
        QCOMPARE(sites.feedbackRoot(), QStringLiteral("https://fb.example.test/"));
        const QString album = QStringLiteral("https://www.example.test/u/photo/albums/880001");
        // An address in the mobile host's zone is turned into the album page on the main host.
        // Just the number after /zone/ is kept; the rest of the path and the query are dropped,
        // and both http and https are recognised.
        QCOMPARE(sites.albumPage(QStringLiteral("http://m.example.test:8080/zone/880001/?page=albumList")), album);
        QCOMPARE(sites.albumPage(QStringLiteral("https://m.example.test:8080/zone/880001")), album);
        // Another host's zone is left as it is.
        QCOMPARE(sites.albumPage(QStringLiteral("http://other.test/zone/1")),
                 QStringLiteral("http://other.test/zone/1"));
    }

    void photoList_data()
    {
        // The first photos to arrive win. With limit 3 the second a takes no place, c fills the
        // list and d is dropped instead of pushing a out. A negative limit works like 0.
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("arriving");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("limit 3, a b a c d") << 3 << QStringList{"a", "b", "a", "c", "d"} << QStringList{"a", "b", "c"};
        QTest::newRow("limit 0") << 0 << QStringList{"a", "b"} << QStringList{};
        QTest::newRow("negative limit") << -1 << QStringList{"a"} << QStringList{};
    }
    void photoList()
    {
        QFETCH(int, limit);
        QFETCH(QStringList, arriving);
        QFETCH(QStringList, kept);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Photo "a" is red, every other one blue: the picture must stay red once a came first.
        const auto pathOf = [&](const QString& name) { return folder.filePath(name + QStringLiteral(".png")); };
        // The files are written before the strip gets their paths, since it has to be able to load
        // them. A name that arrives twice is just written again with the same content.
        for (const QString& name : arriving) {
            QImage image(400, 300, QImage::Format_RGB32);
            image.fill(name == QLatin1String("a") ? Qt::red : Qt::blue);
            QVERIFY(image.save(pathOf(name)));
        }
        // Declared before the strip, which is given a plain pointer to the frame: locals are
        // destroyed in reverse order, so the frame outlives the strip.
        std::unique_ptr<KivFrameWindow> frame(KivLayoutReader::createFromXml(kCardLayout, QString(), nullptr));
        QVERIFY(frame);
        auto* picture = frame->findChild<KivImageWidget*>(QStringLiteral("SingerPic"));
        QVERIFY(picture);
        // Gives the widget a known picture first, so that the check for an empty list can tell
        // that the strip did not touch it.
        picture->setImagePath(kImages + QStringLiteral("bg-null.png"));

        UserImageShowController strip(limit, frame.get(), nullptr);
        for (const QString& name : arriving)
            strip.addImage(pathOf(name));
        QStringList expected;
        for (const QString& name : kept)
            expected.append(pathOf(name));
        // Compares the order too: the photos are listed by full path in the order of their first
        // arrival.
        QCOMPARE(strip.photos(), expected);
        if (kept.isEmpty()) {
            QCOMPARE(picture->imagePath(), kImages + QStringLiteral("bg-null.png")); // the placeholder stays
        } else {
            QCOMPARE(picture->pixmap().size(), QSize(262, 197));
            // Still red after the blue b and c were added: later photos join the list without
            // replacing the one shown.
            QCOMPARE(QColor(picture->pixmap().toImage().pixel(100, 100)), QColor(Qt::red));
        }
    }
};

GLIMMERIX_TEST_MAIN(TestCardRules)
#include "tst_cardrules.moc"
