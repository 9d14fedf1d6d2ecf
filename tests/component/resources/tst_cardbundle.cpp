// The component's bundle and its card layout as the reader builds it.
#include "glimmerixtestmain.h"
#include "cardscene.h"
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
#include <QPainter>
#include <QResource>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace cardscene;

namespace {

const QString kRoot = QStringLiteral(":/theme/entglimmerix/resources/");

struct FrameDeleter
{
    void operator()(KivFrameWindow* frame) const { delete frame; }
};
using FramePtr = std::unique_ptr<KivFrameWindow, FrameDeleter>;

FramePtr buildCard()
{
    QString error;
    FramePtr frame(KivLayoutReader::createFromXml(kCardLayout, QString(), nullptr, &error));
    if (!frame)
        qWarning() << error;
    return frame;
}

QRectF sceneRect(KivFrameWindow* frame, const QString& name)
{
    auto* widget = frame->findChild<QGraphicsWidget*>(name);
    return widget ? widget->mapRectToScene(widget->rect()) : QRectF(-1, -1, -1, -1);
}

// The catalogue of pictures: path under image/ -> size.
QHash<QString, QSize> catalogue()
{
    QHash<QString, QSize> sizes;
    for (int i = 0; i <= 50; ++i)
        sizes.insert(QStringLiteral("newlv/small/%1.png").arg(i), QSize(16, 16));
    for (int i = 1; i <= 50; ++i)
        sizes.insert(QStringLiteral("newlv/big/%1.png").arg(i), QSize(50, 50));
    for (int base : {0, 100}) {
        for (int i = 1; i <= 7; ++i) {
            sizes.insert(QStringLiteral("noble/%1.png").arg(base + i), QSize(60, 66));
            sizes.insert(QStringLiteral("nobleWeiDeng/%1.png").arg(base + i), QSize(16, 16));
            sizes.insert(QStringLiteral("nobleIcon/%1.png").arg(base + i), QSize(24, 26));
        }
    }
    for (int code : {11001, 11002, 21001, 21002, 31001, 31002, 41001, 41002})
        sizes.insert(QStringLiteral("nobleWeiDeng/%1.png").arg(code), QSize(16, 16));
    sizes.insert(QStringLiteral("nobleWeiDeng/not_noble.png"), QSize(16, 16));
    for (int i = 1; i <= 9; ++i)
        sizes.insert(QStringLiteral("platepk/lp0%1.png").arg(i), QSize(81, 17));
    sizes.insert(QStringLiteral("xunFei/red-bg.png"), QSize(262, 30));
    for (const char* name : {"btn-xf", "btn-xf-hover", "btn-xf-click"})
        sizes.insert(QStringLiteral("xunFei/%1.png").arg(QLatin1String(name)), QSize(38, 22));
    const struct { const char* names; int w; int h; } flat[] = {
        {"bg-null.png", 262, 197}, {"photo-bg.png", 270, 197}, {"r-photo-bg.png", 270, 201},
        {"music-bg.png", 270, 30}, {"r-music-bg.png", 270, 34},
        {"car-bg.png car-null.png r-car-bg.png r-car-null.png", 270, 158}, {"xz-bg.png", 270, 34},
        {"title-null.png title-2.png title-4.png title-5.png", 270, 56}, {"jw-gw.png", 60, 66}, {"icon-s-gw.png", 24, 25},
        {"icon-notice.png icon-notice-01.png", 89, 12}, {"icon_live_notice_check.png icon_live_notice_uncheck.png", 61, 16},
        {"icon_heart.png", 16, 16}, {"btn_join.png", 75, 26}, {"btn-l.png btn-r.png", 29, 48},
        {"btn-more.png btn-more-hover.png btn-more-click.png", 33, 29}, {"close-01.png close-02.png close-03.png", 22, 22},
        {"space.png", 145, 226}, {"tips-box.png", 160, 72}, {"bg_home.png", 212, 28}, {"bg_music.png", 218, 21},
        {"photo_grey.jpg", 212, 167}, {"line_mic.png", 289, 58},
        {"ChristmasTaillight.png icon-xz.png not_singer.png", 16, 16}, {"icon-play.png icon-stop.png", 14, 14},
        {"lv.png", 15, 11}, {"bg_not_11lv.png", 262, 197}, {"picviewer_loading.gif", 50, 50},
        {"scroll03_purple_1.png scroll03_purple_2.png", 42, 3},
        {"normal_btn_Part1x1.png normal_btn_Part1x2.png normal_btn_Part1x3.png normal_btn_Part1x4.png", 70, 22},
    };
    for (const auto& group : flat) {
        for (const QString& name : QString::fromLatin1(group.names).split(QLatin1Char(' ')))
            sizes.insert(name, QSize(group.w, group.h));
    }
    return sizes;
}

// Draws what the card should show from the pictures and rectangles alone, in stacking order.
void drawPicture(QPainter& painter, const QString& name, const QRectF& rect, int frameType = KivFrameOnePiece)
{
    KivTheme::drawImage(&painter, rect, KivTheme::getImage(kImages + name), frameType);
}

} // namespace

class TestCardBundle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bundleHoldsTheCatalogue();
    void layoutsAreStoredAsTheyMustBe_data();
    void layoutsAreStoredAsTheyMustBe();
    void everyLayoutBuilds_data();
    void everyLayoutBuilds();
    void cardGeometry_data();
    void cardGeometry();
    void missingPictureShowsNothing();
    void renderedCardMatchesComposedReference();
};

void TestCardBundle::bundleHoldsTheCatalogue()
{
    const QHash<QString, QSize> expected = catalogue();
    QCOMPARE(expected.size(), 215);
    QStringList pictures;
    QStringList layouts;
    QDirIterator it(kRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next().mid(kRoot.size());
        if (path.startsWith(QLatin1String("image/")))
            pictures.append(path.mid(6));
        else
            layouts.append(path);
    }
    QCOMPARE(pictures.size() + layouts.size(), 221);
    layouts.sort();
    QCOMPARE(layouts, QStringList({"layout/GlimmerixSettingWnd.xml", "layout/GlimmerixTips.xml", "layout/GlimmerixTitle.xml",
                                   "layout/GlimmerixWnd.xml", "layout/GlimmerixWnd_gray.xml", "layout/fonts.xml"}));
    for (const QString& picture : std::as_const(pictures)) {
        QVERIFY2(expected.contains(picture), qPrintable(picture));
        QImageReader reader(kRoot + QStringLiteral("image/") + picture);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(picture));
        QCOMPARE(image.size(), expected.value(picture));
    }
    QCOMPARE(pictures.size(), 215);
}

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
    const QResource resource(kRoot + QStringLiteral("layout/") + file);
    QVERIFY(resource.isValid());
    QCOMPARE(resource.compressionAlgorithm(), compressed ? QResource::ZlibCompression : QResource::NoCompression);
}

void TestCardBundle::everyLayoutBuilds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QSize>("size");
    QTest::newRow("card") << "GlimmerixTitle.xml" << "GlimmerixWnd" << QSize(270, 463);
    QTest::newRow("older card") << "GlimmerixWnd.xml" << "GlimmerixFrame" << QSize(220, 243);
    QTest::newRow("older grey card") << "GlimmerixWnd_gray.xml" << "GlimmerixFrame" << QSize(220, 243);
    QTest::newRow("tips") << "GlimmerixTips.xml" << "GlimmerixTipsFrame" << QSize(160, 72);
    QTest::newRow("settings") << "GlimmerixSettingWnd.xml" << "GlimmerixSettingFrame" << QSize(321, 180);
}

void TestCardBundle::everyLayoutBuilds()
{
    QFETCH(QString, file);
    QFETCH(QString, root);
    QFETCH(QSize, size);
    QString error;
    FramePtr frame(KivLayoutReader::createFromXml(kRoot + QStringLiteral("layout/") + file, QString(), nullptr, &error));
    QVERIFY2(frame, qPrintable(error));
    QCOMPARE(frame->objectName(), root);
    QCOMPARE(frame->size(), size);
    QVERIFY(!frame->isVisible());
    if (file == QLatin1String("GlimmerixWnd.xml")) {
        // The slider element, its fixed size and its thumb pictures from the layout.
        auto* slider = frame->findChild<entglimmerixKivSliderWidgetExt*>(QStringLiteral("volSlider"));
        QVERIFY(slider);
        QCOMPARE(slider->size(), QSizeF(45, 10));
        QCOMPARE(slider->thumbPicture(), kImages + QStringLiteral("volSider_thumb.png"));
        QCOMPARE(slider->thumbHoverPicture(), kImages + QStringLiteral("volSider_thumb_hover.png"));
        QCOMPARE(frame->findChild<KivLabelWidget*>(QStringLiteral("lavelText"))->font().family(), QStringLiteral("Georgia"));
    }
}

void TestCardBundle::cardGeometry_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRectF>("rect");
    const QString as = QStringLiteral("as built");
    QTest::newRow("title box") << as << "TitleBox" << QRectF(0, 0, 270, 70);
    QTest::newRow("badge") << as << "BglvImage" << QRectF(4, 0, 60, 66);
    QTest::newRow("title band") << as << "Title" << QRectF(0, 14, 270, 56);
    QTest::newRow("title row inside the margins") << as << "Title1" << QRectF(69, 19, 201, 25);
    QTest::newRow("nick to the band's foot") << as << "nickScroller" << QRectF(69, 44, 190, 26);
    QTest::newRow("renewal strip below the title") << as << "xuFeiContainer" << QRectF(0, 70, 270, 30);
    QTest::newRow("renewal button") << as << "xuFeiBtn" << QRectF(220, 75, 38, 22);
    QTest::newRow("close button") << as << "closeBtn" << QRectF(234, 20, 22, 22);
    QTest::newRow("singer box") << as << "SingerBox" << QRectF(0, 70, 270, 201);
    QTest::newRow("photo inset") << as << "SingerPic" << QRectF(4, 70, 262, 197);
    QTest::newRow("previous photo") << as << "preImgBtn" << QRectF(14, 125, 29, 48);
    QTest::newRow("next photo from the right") << as << "nextImgBtn" << QRectF(227, 125, 29, 48);
    QTest::newRow("music band from the bottom") << as << "MusicBox" << QRectF(0, 237, 270, 34);
    QTest::newRow("notice") << as << "Notice" << QRectF(164, 246, 89, 12);
    QTest::newRow("activity strip") << as << "activityTipContainer" << QRectF(4, 207, 262, 30);
    QTest::newRow("join from the right") << as << "activityJoinBtn" << QRectF(181, 210, 75, 26);
    QTest::newRow("car box") << as << "CarBox" << QRectF(0, 271, 270, 158);
    QTest::newRow("car") << as << "Car" << QRectF(66, 319, 150, 80);
    QTest::newRow("plate from the right") << as << "CarTypeBg" << QRectF(175, 395, 81, 17);
    QTest::newRow("plate text") << as << "CarType" << QRectF(177, 395, 77, 17);

    const QString singer = QStringLiteral("singer card");
    QTest::newRow("singer: medal row follows the photo") << singer << "XzBox" << QRectF(0, 271, 270, 34);
    QTest::newRow("singer: medal label keeps its width") << singer << "XzLabel" << QRectF(16, 280, 120, 16);
    QTest::newRow("singer: more") << singer << "More" << QRectF(220, 271, 33, 28);
    for (int i = 0; i < 6; ++i)
        QTest::addRow("singer: medal %d", i) << singer << QStringLiteral("xz%1").arg(i) << QRectF(44 + 22 * i, 278, 16, 18);

    const QString noble = QStringLiteral("noble card");
    QTest::newRow("noble: car box follows the title") << noble << "CarBox" << QRectF(0, 70, 270, 158);
    QTest::newRow("noble: car") << noble << "Car" << QRectF(66, 118, 150, 80);
    QTest::newRow("noble: medal row") << noble << "XzBox" << QRectF(0, 228, 270, 34);
}

void TestCardBundle::cardGeometry()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QRectF, rect);
    FramePtr frame = buildCard();
    QVERIFY(frame);
    QCOMPARE(frame->size(), QSize(270, 463));
    const QStringList medals{kImages + QStringLiteral("icon-xz.png")};
    int height = 463;
    if (kind == QLatin1String("singer card"))
        height = fillSinger(frame.get(), SingerCard{20, QStringLiteral("nick"), QString(), false, false, medals});
    else if (kind == QLatin1String("noble card"))
        height = fillNoble(frame.get(), NobleCard{5, QStringLiteral("nick"), QString(), QString(), QString(), QString(), medals});
    frame->setRealFrameGeometry(QRect(0, 0, 270, height));
    QCOMPARE(sceneRect(frame.get(), name), rect);
}

void TestCardBundle::missingPictureShowsNothing()
{
    // Levels start at 1: there is a small badge for level 0 but no big one.
    QVERIFY(!KivTheme::getImage(kImages + QStringLiteral("newlv/small/0.png")).isNull());
    QVERIFY(KivTheme::getImage(kImages + QStringLiteral("newlv/big/0.png")).isNull());

    FramePtr missing = buildCard();
    FramePtr empty = buildCard();
    QVERIFY(missing && empty);
    fillSinger(missing.get(), SingerCard{0, QStringLiteral("nick"), QString(), false, false, {}});
    fillSinger(empty.get(), SingerCard{1, QStringLiteral("nick"), QString(), false, false, {}});
    auto* badge = empty->findChild<KivImageWidget*>(QStringLiteral("BglvImage"));
    badge->setImagePath(QString());
    QVERIFY(missing->findChild<KivImageWidget*>(QStringLiteral("BglvImage"))->pixmap().isNull());
    for (KivFrameWindow* frame : {missing.get(), empty.get()})
        frame->setRealFrameGeometry(QRect(0, 0, 270, 271));
    QCOMPARE(missing->renderToImage(), empty->renderToImage());
}

void TestCardBundle::renderedCardMatchesComposedReference()
{
    FramePtr frame = buildCard();
    QVERIFY(frame);
    const QStringList medals{kImages + QStringLiteral("icon-xz.png"), kImages + QStringLiteral("icon_heart.png")};
    const int height = fillSinger(frame.get(), SingerCard{37, QStringLiteral("星光歌手"), QString(), false, false, medals});
    QCOMPARE(height, 305);
    frame->setRealFrameGeometry(QRect(0, 0, 270, height));
    const QImage rendered = frame->renderToImage();

    QImage reference(270, 305, QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::transparent);
    {
        QPainter painter(&reference);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        drawPicture(painter, QStringLiteral("space.png"), QRectF(0, 0, 270, 305));
        drawPicture(painter, QStringLiteral("photo-bg.png"), QRectF(0, 70, 270, 201));
        drawPicture(painter, QStringLiteral("bg-null.png"), QRectF(4, 70, 262, 197));
        drawPicture(painter, QStringLiteral("music-bg.png"), QRectF(0, 237, 270, 34));
        drawPicture(painter, QStringLiteral("icon-notice.png"), QRectF(164, 246, 89, 12));
        drawPicture(painter, QStringLiteral("title-null.png"), QRectF(0, 14, 270, 56));
        QFont font;
        font.setPixelSize(12);
        KivLabelWidget::drawText(&painter, QRectF(69, 44, 190, 26), QStringLiteral("星光歌手"), font, Qt::white,
                                 Qt::AlignLeft | Qt::AlignVCenter);
        drawPicture(painter, QStringLiteral("newlv/big/37.png"), QRectF(4, 0, 60, 66), KivFrameFit);
        drawPicture(painter, QStringLiteral("xz-bg.png"), QRectF(0, 271, 270, 34));
        KivLabelWidget::drawText(&painter, QRectF(16, 280, 120, 16), QStringLiteral("勋章"), font, QColor(75, 75, 75),
                                 Qt::AlignLeft | Qt::AlignVCenter);
        drawPicture(painter, QStringLiteral("icon-xz.png"), QRectF(44, 278, 16, 18), KivFrameFit);
        drawPicture(painter, QStringLiteral("icon_heart.png"), QRectF(66, 278, 16, 18), KivFrameFit);
        drawPicture(painter, QStringLiteral("btn-more.png"), QRectF(220, 271, 33, 28));
    }
    if (rendered != reference) {
        const QString dir = QDir::tempPath();
        rendered.save(dir + QStringLiteral("/card-rendered.png"));
        reference.save(dir + QStringLiteral("/card-reference.png"));
        QFAIL(qPrintable(QStringLiteral("the card differs from its reference; both are in %1").arg(dir)));
    }
}

GLIMMERIX_TEST_MAIN(TestCardBundle)
#include "tst_cardbundle.moc"
