// The component's bundle and its card layout as the reader builds it. The card as the
// card window fills it is tested with the card window.
#include "glimmerixtestmain.h"
#include "widgets/entglimmerixkivsliderwidgetext.h"

#include <kivfw/kivframeitem.h>
#include <kivfw/kivframewindow.h>
#include <kivfw/kivimagewidget.h>
#include <kivfw/kivlabelwidget.h>
#include <kivfw/kivlayoutreader.h>
#include <kivfw/kivpushbutton.h>
#include <kivfw/kivtheme.h>

#include <QDirIterator>
#include <QImageReader>
#include <QResource>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// The trailing slash belongs to the prefix: paths are built by plain joining, and cutting
// kRoot.size() characters off a found path leaves a name such as "image/lv.png".
const QString kRoot = QStringLiteral(":/theme/entglimmerix/resources/");
const QString kImages = kRoot + QStringLiteral("image/");
const QString kCardLayout = kRoot + QStringLiteral("layout/GlimmerixTitle.xml");

// Deletes the frame when its FramePtr goes out of scope, which also covers the early return that a
// failed QVERIFY or QCOMPARE makes from a test.
struct FrameDeleter
{
    void operator()(KivFrameWindow* frame) const { delete frame; }
};
using FramePtr = std::unique_ptr<KivFrameWindow, FrameDeleter>;

// Returns null when the layout cannot be built, with the reader's message as a warning, so the
// caller has to check the result before using it.
FramePtr buildCard()
{
    QString error;
    FramePtr frame(KivLayoutReader::createFromXml(kCardLayout, QString(), nullptr, &error));
    if (!frame)
        qWarning() << error;
    return frame;
}

// Gives the rectangle in coordinates of the whole card rather than of the parent box. An unknown
// name yields a rectangle of -1s, which matches no expected row, so a wrong name fails the
// comparison instead of crashing.
QRectF sceneRect(KivFrameWindow* frame, const QString& name)
{
    auto* widget = frame->findChild<QGraphicsWidget*>(name);
    return widget ? widget->mapRectToScene(widget->rect()) : QRectF(-1, -1, -1, -1);
}

// The catalogue of pictures: path under image/ -> size.
QHash<QString, QSize> catalogue()
{
    QHash<QString, QSize> sizes;
    // Small badges run from 0 and big ones from 1, so these two loops add 51 and 50 names.
    for (int i = 0; i <= 50; ++i)
        sizes.insert(QStringLiteral("newlv/small/%1.png").arg(i), QSize(16, 16));
    for (int i = 1; i <= 50; ++i)
        sizes.insert(QStringLiteral("newlv/big/%1.png").arg(i), QSize(50, 50));
    // The numbers are 1 to 7 and 101 to 107. Fourteen numbers in three folders make 42 pictures.
    for (int base : {0, 100}) {
        for (int i = 1; i <= 7; ++i) {
            sizes.insert(QStringLiteral("noble/%1.png").arg(base + i), QSize(60, 66));
            sizes.insert(QStringLiteral("nobleWeiDeng/%1.png").arg(base + i), QSize(16, 16));
            sizes.insert(QStringLiteral("nobleIcon/%1.png").arg(base + i), QSize(24, 26));
        }
    }
    // These eight codes have a 16 x 16 picture only, with no counterpart in noble/ or nobleIcon/.
    for (int code : {11001, 11002, 21001, 21002, 31001, 31002, 41001, 41002})
        sizes.insert(QStringLiteral("nobleWeiDeng/%1.png").arg(code), QSize(16, 16));
    sizes.insert(QStringLiteral("nobleWeiDeng/not_noble.png"), QSize(16, 16));
    // The zero is a fixed part of the name, so the pattern holds for single digits only: 10 would
    // give lp010.
    for (int i = 1; i <= 9; ++i)
        sizes.insert(QStringLiteral("platepk/lp0%1.png").arg(i), QSize(81, 17));
    sizes.insert(QStringLiteral("xunFei/red-bg.png"), QSize(262, 30));
    for (const char* name : {"btn-xf", "btn-xf-hover", "btn-xf-click"})
        sizes.insert(QStringLiteral("xunFei/%1.png").arg(QLatin1String(name)), QSize(38, 22));
    // Pictures of equal size share a row, their names parted by single spaces. The rows are split
    // at each space, so a name cannot contain one, and a double space would add an empty name. The
    // table holds 50 pictures, which with the 165 above makes 215.
    const struct
    {
        const char* names;
        int w;
        int h;
    } flat[] = {
        {"bg-null.png", 262, 197},
        {"photo-bg.png", 270, 197},
        {"r-photo-bg.png", 270, 201},
        {"music-bg.png", 270, 30},
        {"r-music-bg.png", 270, 34},
        {"car-bg.png car-null.png r-car-bg.png r-car-null.png", 270, 158},
        {"xz-bg.png", 270, 34},
        {"title-null.png title-2.png title-4.png title-5.png", 270, 56},
        {"jw-gw.png", 60, 66},
        {"icon-s-gw.png", 24, 25},
        {"icon-notice.png icon-notice-01.png", 89, 12},
        {"icon_live_notice_check.png icon_live_notice_uncheck.png", 61, 16},
        {"icon_heart.png", 16, 16},
        {"btn_join.png", 75, 26},
        {"btn-l.png btn-r.png", 29, 48},
        {"btn-more.png btn-more-hover.png btn-more-click.png", 33, 29},
        {"close-01.png close-02.png close-03.png", 22, 22},
        {"space.png", 145, 226},
        {"tips-box.png", 160, 72},
        {"bg_home.png", 212, 28},
        {"bg_music.png", 218, 21},
        {"photo_grey.jpg", 212, 167},
        {"line_mic.png", 289, 58},
        {"ChristmasTaillight.png icon-xz.png not_singer.png", 16, 16},
        {"icon-play.png icon-stop.png", 14, 14},
        {"lv.png", 15, 11},
        {"bg_not_11lv.png", 262, 197},
        {"picviewer_loading.gif", 50, 50},
        {"scroll03_purple_1.png scroll03_purple_2.png", 42, 3},
        {"normal_btn_Part1x1.png normal_btn_Part1x2.png normal_btn_Part1x3.png normal_btn_Part1x4.png", 70, 22},
    };
    for (const auto& group : flat) {
        for (const QString& name : QString::fromLatin1(group.names).split(QLatin1Char(' ')))
            sizes.insert(name, QSize(group.w, group.h));
    }
    return sizes;
}

} // namespace

// The tests compare the compiled-in resources with the tables in this file, and so a picture or
// layout added to the bundle needs its entry here and new totals. Slots ending in _data supply the
// rows for the test of the same name, which runs once per row.
class TestCardBundle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bundleHoldsTheCatalogue();
    void twiceSizeBundleDrawsEachPictureAtTwiceItsSize();
    void layoutsAreStoredAsTheyMustBe_data();
    void layoutsAreStoredAsTheyMustBe();
    void everyLayoutBuilds_data();
    void everyLayoutBuilds();
    void cardGeometry_data();
    void cardGeometry();
    void bigBadgesStartAtLevelOne();
};

void TestCardBundle::bundleHoldsTheCatalogue()
{
    const QHash<QString, QSize> expected = catalogue();
    // A hash merges equal keys, so a name entered twice in the catalogue would lower this count.
    QCOMPARE(expected.size(), 215);
    QStringList pictures;
    QStringList layouts;
    QDirIterator it(kRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next().mid(kRoot.size());
        // Six is the length of "image/". What remains has the form of the catalogue's keys, such
        // as "newlv/big/1.png".
        if (path.startsWith(QLatin1String("image/")))
            pictures.append(path.mid(6));
        else
            layouts.append(path);
    }
    // 215 pictures and six layouts. Anything outside image/ is counted as a layout, so a stray
    // file also breaks the list comparison below.
    QCOMPARE(pictures.size() + layouts.size(), 221);
    // QDirIterator promises no order. Sorting is by character code, capitals first, which is why
    // fonts.xml stands last and GlimmerixWnd.xml comes before GlimmerixWnd_gray.xml.
    layouts.sort();
    QCOMPARE(layouts,
             QStringList({"layout/GlimmerixSettingWnd.xml", "layout/GlimmerixTips.xml", "layout/GlimmerixTitle.xml",
                          "layout/GlimmerixWnd.xml", "layout/GlimmerixWnd_gray.xml", "layout/fonts.xml"}));
    for (const QString& picture : std::as_const(pictures)) {
        QVERIFY2(expected.contains(picture), qPrintable(picture));
        // Decodes the picture instead of trusting its name, so a damaged file fails too. For the
        // animated loading picture, read() delivers the first frame.
        QImageReader reader(kRoot + QStringLiteral("image/") + picture);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(picture));
        QCOMPARE(image.size(), expected.value(picture));
    }
    // The loop shows that each bundled picture is in the catalogue. With equal counts the reverse
    // holds as well: none of the catalogue is missing from the bundle.
    QCOMPARE(pictures.size(), 215);
}

namespace {

// The mean difference per colour channel (premultiplied) between two pictures of a size.
double meanDifference(const QImage& a, const QImage& b)
{
    // In premultiplied form a fully transparent pixel is zero in all channels, so colours hidden
    // under zero alpha do not count as a difference.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qint64 sum = 0;
    // The loops run over the size of the first picture, so the second must be at least as large.
    // The caller scales to the catalogue size to make them equal.
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q))
                 + qAbs(qAlpha(p) - qAlpha(q));
        }
    }
    // Four channels per pixel share the sum: pictures that differ by 40 in red alone, at every
    // pixel, give 10. An empty picture would divide by zero, so sizes are checked beforehand.
    return double(sum) / (4.0 * left.width() * left.height());
}

} // namespace

// Every picture has its twice-size form in a root of its own, which holds nothing else;
// halved, it is the same artwork as the picture (drawn whole, not a corner of it: the
// small badges, mostly text, differ most, by about 12 per channel).
void TestCardBundle::twiceSizeBundleDrawsEachPictureAtTwiceItsSize()
{
    const QString twiceRoot = QStringLiteral(":/theme@2x/entglimmerix/resources/image/");
    const QHash<QString, QSize> expected = catalogue();
    int pictures = 0;
    QDirIterator it(QStringLiteral(":/theme@2x/entglimmerix/resources/"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Checked first because the next line cuts off the prefix by length, which gives a
        // meaningful name only if the path starts with it.
        QVERIFY2(path.startsWith(twiceRoot), qPrintable(path));
        QVERIFY2(expected.contains(path.mid(twiceRoot.size())), qPrintable(path));
        ++pictures;
    }
    // All names found are in the catalogue, so reaching the full count means that each picture has
    // its larger form.
    QCOMPARE(pictures, 215);
    for (auto entry = expected.cbegin(); entry != expected.cend(); ++entry) {
        const QImage twice(twiceRoot + entry.key());
        QCOMPARE(twice.size(), entry.value() * 2);
        // The theme's own mapping from the normal path to the larger one must lead to the same
        // file this test opens.
        QCOMPARE(KivTheme::twiceSizePath(kImages + entry.key()), twiceRoot + entry.key());
        // Scaled to the exact catalogue size, for example from 120 x 132 to 60 x 66. Smooth
        // scaling blends neighbouring pixels; picking single ones would raise the difference at
        // edges.
        const QImage halved = twice.scaled(entry.value(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double difference = meanDifference(halved, QImage(kImages + entry.key()));
        QVERIFY2(difference < 20, qPrintable(QStringLiteral("%1: %2").arg(entry.key()).arg(difference)));
    }
}

// The tips layout and fonts.xml are stored uncompressed, the other four layouts with zlib.
void TestCardBundle::layoutsAreStoredAsTheyMustBe_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("compressed");
    QTest::newRow("card") << "GlimmerixTitle.xml" << true;
    QTest::newRow("older card") << "GlimmerixWnd.xml" << true;
    QTest::newRow("older grey card") << "GlimmerixWnd_gray.xml" << true;
    QTest::newRow("settings") << "GlimmerixSettingWnd.xml" << true;
    QTest::newRow("tips") << "GlimmerixTips.xml" << false;
    QTest::newRow("fonts") << "fonts.xml" << false;
}

void TestCardBundle::layoutsAreStoredAsTheyMustBe()
{
    QFETCH(QString, file);
    QFETCH(bool, compressed);
    // QResource gives access to the stored form. Reading through QFile would unpack the data on
    // the way and hide how it was stored.
    const QResource resource(kRoot + QStringLiteral("layout/") + file);
    QVERIFY(resource.isValid());
    QCOMPARE(resource.compressionAlgorithm(), compressed ? QResource::ZlibCompression : QResource::NoCompression);
}

// The rows name the file, the object name its root must carry and the size it is built with. Both
// older cards share root name and size, and fonts.xml has no row because it is not built as a
// frame here.
void TestCardBundle::everyLayoutBuilds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QSize>("size");
    QTest::newRow("card") << "GlimmerixTitle.xml"
                          << "GlimmerixWnd" << QSize(270, 463);
    QTest::newRow("older card") << "GlimmerixWnd.xml"
                                << "GlimmerixFrame" << QSize(220, 243);
    QTest::newRow("older grey card") << "GlimmerixWnd_gray.xml"
                                     << "GlimmerixFrame" << QSize(220, 243);
    QTest::newRow("tips") << "GlimmerixTips.xml"
                          << "GlimmerixTipsFrame" << QSize(160, 72);
    QTest::newRow("settings") << "GlimmerixSettingWnd.xml"
                              << "GlimmerixSettingFrame" << QSize(321, 180);
}

void TestCardBundle::everyLayoutBuilds()
{
    QFETCH(QString, file);
    QFETCH(QString, root);
    QFETCH(QSize, size);
    QString error;
    FramePtr frame(
        KivLayoutReader::createFromXml(kRoot + QStringLiteral("layout/") + file, QString(), nullptr, &error));
    QVERIFY2(frame, qPrintable(error));
    QCOMPARE(frame->objectName(), root);
    QCOMPARE(frame->size(), size);
    // Building a layout must not put a window on the screen; showing it is left to the caller.
    QVERIFY(!frame->isVisible());
    // Brings the layout up to date before the slider's size is read below.
    frame->updateLayoutNow();
    if (file == QLatin1String("GlimmerixWnd.xml")) {
        // The slider element, its fixed size and its thumb pictures from the layout.
        auto* slider = frame->findChild<entglimmerixKivSliderWidgetExt*>(QStringLiteral("volSlider"));
        QVERIFY(slider);
        QCOMPARE(slider->size(), QSizeF(45, 10));
        // These compare the paths the slider took from the layout; no picture is loaded.
        QCOMPARE(slider->thumbPicture(), kImages + QStringLiteral("volSider_thumb.png"));
        QCOMPARE(slider->thumbHoverPicture(), kImages + QStringLiteral("volSider_thumb_hover.png"));
        // The label is looked up by the exact spelling "lavelText"; correcting the name here alone
        // would make the lookup return null.
        QCOMPARE(frame->findChild<KivLabelWidget*>(QStringLiteral("lavelText"))->font().family(),
                 QStringLiteral("Georgia"));
    }
}

void TestCardBundle::cardGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRectF>("rect");
    // The rectangles are x, y, width and height within the 270 x 463 card. Children are given in
    // card coordinates too, so moving a box shifts the rows of everything inside it.
    QTest::newRow("title box") << "TitleBox" << QRectF(0, 0, 270, 70);
    QTest::newRow("badge") << "BglvImage" << QRectF(4, 0, 60, 66);
    QTest::newRow("title band") << "Title" << QRectF(0, 14, 270, 56);
    QTest::newRow("title row inside the margins") << "Title1" << QRectF(69, 19, 201, 25);
    // Ends at 44 + 26 = 70, the foot of the title box.
    QTest::newRow("nick to the band's foot") << "nickScroller" << QRectF(69, 44, 190, 26);
    // Starts at 70 like the singer box below, so the strip lies over the top 30 pixels of that box
    // and does not push it down.
    QTest::newRow("renewal strip below the title") << "xuFeiContainer" << QRectF(0, 70, 270, 30);
    QTest::newRow("renewal button") << "xuFeiBtn" << QRectF(220, 75, 38, 22);
    QTest::newRow("close button") << "closeBtn" << QRectF(234, 20, 22, 22);
    QTest::newRow("singer box") << "SingerBox" << QRectF(0, 70, 270, 201);
    QTest::newRow("photo inset") << "SingerPic" << QRectF(4, 70, 262, 197);
    QTest::newRow("previous photo") << "preImgBtn" << QRectF(14, 125, 29, 48);
    // Ends at 227 + 29 = 256, which leaves 14 to the card's right edge, the same as the previous
    // button has on the left.
    QTest::newRow("next photo from the right") << "nextImgBtn" << QRectF(227, 125, 29, 48);
    // The singer box ends at 70 + 201 = 271, and 271 - 34 gives the band's top at 237.
    QTest::newRow("music band from the bottom") << "MusicBox" << QRectF(0, 237, 270, 34);
    QTest::newRow("notice") << "Notice" << QRectF(164, 246, 89, 12);
    // Ends at 207 + 30 = 237, exactly where the music band begins, so the two do not overlap.
    QTest::newRow("activity strip") << "activityTipContainer" << QRectF(4, 207, 262, 30);
    QTest::newRow("join from the right") << "activityJoinBtn" << QRectF(181, 210, 75, 26);
    // Follows directly on the singer box at 271 and ends at 429, which leaves 34 of the card's 463
    // below it.
    QTest::newRow("car box") << "CarBox" << QRectF(0, 271, 270, 158);
    QTest::newRow("car") << "Car" << QRectF(66, 319, 150, 80);
    QTest::newRow("plate from the right") << "CarTypeBg" << QRectF(175, 395, 81, 17);
    // Sits 2 pixels in from the plate on either side: 177 to 254 within 175 to 256.
    QTest::newRow("plate text") << "CarType" << QRectF(177, 395, 77, 17);
}

void TestCardBundle::cardGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRectF, rect);
    FramePtr frame = buildCard();
    QVERIFY(frame);
    // The size is checked before any geometry is set, so it is the one the layout itself gives;
    // setting the geometry then settles the positions read afterwards.
    QCOMPARE(frame->size(), QSize(270, 463));
    frame->setRealFrameGeometry(QRect(0, 0, 270, 463));
    QCOMPARE(sceneRect(frame.get(), name), rect);
}

void TestCardBundle::bigBadgesStartAtLevelOne()
{
    // Levels start at 1: there is a small badge for level 0 but no big one.
    QVERIFY(!KivTheme::getImage(kImages + QStringLiteral("newlv/small/0.png")).isNull());
    // A picture that is not bundled must come back null and not as some substitute, so code
    // showing big badges has to treat level 0 separately.
    QVERIFY(KivTheme::getImage(kImages + QStringLiteral("newlv/big/0.png")).isNull());
    QVERIFY(!KivTheme::getImage(kImages + QStringLiteral("newlv/big/1.png")).isNull());
}

GLIMMERIX_TEST_MAIN(TestCardBundle)
#include "tst_cardbundle.moc"
