// The framework on the desktops people have: theme pictures in device pixels above a
// ratio of 1, a window's shape where nothing composites, and labels that draw outside
// texts without direction controls and tip the whole of a cut text.
#include "glimmerixtestmain.h"

#include <kivfw/kivframewindow.h>
#include <kivfw/kivimagewidget.h>
#include <kivfw/kivlabelwidget.h>
#include <kivfw/kivtheme.h>
#include <kivfw/kivthemepicture.h>
#include <kivfw/kivwinapi.h>

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

const QString kClose = QStringLiteral(":/theme/kivfw/close_normal.png");

// A 20 x 10 picture at ratio 2 (40 x 20 pixels) of four coloured quarters.
QPixmap quartered()
{
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, colours[(y / 10) * 2 + x / 20]);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(2);
    return pixmap;
}

QImage canvas(const QSize& size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// What a label of this text and width draws.
QImage drawnLabel(const QString& text, qreal width = 200)
{
    QGraphicsScene scene(0, 0, width, 20);
    auto* label = new KivLabelWidget;
    scene.addItem(label);
    label->setText(text);
    label->resize(width, 20);
    QImage image = canvas(QSize(int(width), 20), 1);
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, width, 20), QRectF(0, 0, width, 20));
    return image;
}

} // namespace

class TestKivDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesCoverTheirLogicalSizeInDevicePixels_data();
    void picturesCoverTheirLogicalSizeInDevicePixels();
    void themePictureTakesItsTwiceSizeFormAboveRatioOne();
    void aPictureIsReadWhenFirstPainted();
    void opaqueRegionHoldsTheHalfOpaquePixels();
    void offscreenDesktopComposites();
    void directionControlsAreNotDrawn_data();
    void directionControlsAreNotDrawn();
    void cutTextCarriesTheWholeTextAsTip();
    void aLongTextIsCutAsTheWholeTextWouldBe_data();
    void aLongTextIsCutAsTheWholeTextWouldBe();
};

void TestKivDesktop::picturesCoverTheirLogicalSizeInDevicePixels_data()
{
    QTest::addColumn<int>("frameType");
    QTest::newRow("one piece") << int(KivFrameOnePiece);
    QTest::newRow("tiled") << int(KivFrameOnePieces);
    QTest::newRow("nine pieces") << int(KivFrameNinePieces);
    QTest::newRow("three pieces across") << int(KivFrameThreePiecesH);
    QTest::newRow("three pieces down") << int(KivFrameThreePiecesV);
    QTest::newRow("fit") << int(KivFrameFit);
    QTest::newRow("centre") << int(KivFrameCenter);
}

// A picture of ratio 2 drawn into its own logical size at ratio 2 lands pixel for pixel:
// neither twice as large nor a quarter of it.
void TestKivDesktop::picturesCoverTheirLogicalSizeInDevicePixels()
{
    QFETCH(int, frameType);
    const QPixmap picture = quartered();
    QImage image = canvas(QSize(30, 20), 2);
    {
        QPainter painter(&image);
        KivTheme::drawImage(&painter, QRectF(2, 2, 20, 10), picture, frameType);
    }
    const QImage expected = picture.toImage().convertToFormat(image.format());
    QImage drawn = image.copy(4, 4, 40, 20);
    drawn.setDevicePixelRatio(expected.devicePixelRatio());
    QCOMPARE(drawn, expected);
    QCOMPARE(image.pixel(3, 3), 0u);   // nothing before the target
    QCOMPARE(image.pixel(44, 24), 0u); // nor after it
}

void TestKivDesktop::themePictureTakesItsTwiceSizeFormAboveRatioOne()
{
    QCOMPARE(KivTheme::twiceSizePath(kClose), QStringLiteral(":/theme@2x/kivfw/close_normal.png"));
    QVERIFY(KivTheme::twiceSizePath(QStringLiteral("/tmp/photo.png")).isEmpty());
    KivThemePicture picture;
    picture.setPath(kClose);
    QImage one = canvas(QSize(20, 20), 1);
    QImage two = canvas(QSize(20, 20), 2);
    QPainter atOne(&one);
    QPainter atTwo(&two);
    QCOMPARE(picture.forPainter(&atOne).size(), QSize(20, 20));
    QCOMPARE(picture.forPainter(&atTwo).size(), QSize(40, 40));
    QCOMPARE(picture.forPainter(&atTwo).devicePixelRatio(), 2.0);
    QCOMPARE(picture.size(), QSizeF(20, 20));

    // A file on disk has no twice-size form; a picture set without a path is drawn as it is.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("photo.png"));
    QVERIFY(QImage(kClose).save(file));
    picture.setPath(file);
    QCOMPARE(picture.forPainter(&atTwo).size(), QSize(20, 20));
    picture.setPixmap(quartered());
    QCOMPARE(picture.forPainter(&atOne).size(), QSize(40, 20));
    QCOMPARE(picture.size(), QSizeF(20, 10));
}

// Setting a path reads nothing: a file written after its path was set is what the first
// paint shows, at either ratio, as it would had it been there before.
void TestKivDesktop::aPictureIsReadWhenFirstPainted()
{
    QTemporaryDir folder;
    const QString before = folder.filePath(QStringLiteral("before.png"));
    QVERIFY(QImage(kClose).save(before));
    for (const qreal ratio : {1.0, 2.0}) {
        const QString later = folder.filePath(QStringLiteral("later-%1.png").arg(ratio));
        const auto paint = [ratio](const QString& path, const std::function<void()>& beforePaint) {
            QGraphicsScene scene(0, 0, 20, 20);
            auto* image = new KivImageWidget;
            scene.addItem(image);
            image->setFrameType(KivFrameOnePiece);
            image->setImagePath(path);
            image->setGeometry(QRectF(0, 0, 20, 20));
            beforePaint();
            QImage drawn = canvas(QSize(20, 20), ratio);
            QPainter painter(&drawn);
            scene.render(&painter, QRectF(0, 0, 20, 20), QRectF(0, 0, 20, 20));
            return drawn;
        };
        const QImage expected = paint(before, [] {});
        QCOMPARE(paint(later, [&] { QVERIFY(QImage(kClose).save(later)); }), expected);
        QVERIFY(expected.pixel(10 * int(ratio), 10 * int(ratio)) != 0);
    }
}

void TestKivDesktop::opaqueRegionHoldsTheHalfOpaquePixels()
{
    QImage image(4, 1, QImage::Format_ARGB32);
    const int alphas[] = {0, 127, 128, 255};
    for (int x = 0; x < 4; ++x)
        image.setPixel(x, 0, qRgba(10, 20, 30, alphas[x]));
    QCOMPARE(KivFrameWindow::opaqueRegion(image), QRegion(2, 0, 2, 1));
    QVERIFY(KivFrameWindow::opaqueRegion(QImage()).isEmpty());
}

// Only X can lack a compositor: elsewhere a translucent window stays unshaped.
void TestKivDesktop::offscreenDesktopComposites()
{
    KivFrameWindow window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(40, 40);
    QVERIFY(KivWinAPI::desktopComposites(&window));
    window.updateShape();
    QVERIFY(window.mask().isEmpty());
}

void TestKivDesktop::directionControlsAreNotDrawn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clean");
    QTest::addColumn<int>("direction");
    const auto text = [](const char16_t* utf16) { return QString::fromUtf16(utf16); };
    QTest::newRow("right-to-left override") << text(u"Ab\u202Edc") << "Abdc" << int(Qt::LeftToRight);
    QTest::newRow("every control") << text(u"\u202A\u202B\u202C\u202D\u202Ex\u2066\u2067\u2068\u2069") << "x"
                                   << int(Qt::LeftToRight);
    QTest::newRow("an override before Latin letters") << text(u"\u202Eabc") << "abc" << int(Qt::LeftToRight);
    QTest::newRow("Hebrew keeps its own direction")
        << text(u"\u05E9\u05DC\u05D5\u05DD!") << text(u"\u05E9\u05DC\u05D5\u05DD!") << int(Qt::RightToLeft);
    QTest::newRow("marks stay") << text(u"a\u200Fb") << text(u"a\u200Fb") << int(Qt::LeftToRight);
}

// The label's text stays as given; what it draws is the text without the controls, laid
// out in the direction of its own first strong character.
void TestKivDesktop::directionControlsAreNotDrawn()
{
    QFETCH(QString, text);
    QFETCH(QString, clean);
    QFETCH(int, direction);
    KivLabelWidget label;
    label.resize(200, 20);
    label.setText(text);
    QCOMPARE(label.text(), text);
    QCOMPARE(label.shownText(), clean);
    QCOMPARE(int(KivLabelWidget::shownDirection(label.shownText())), direction);
    QCOMPARE(drawnLabel(text), drawnLabel(clean));
}

void TestKivDesktop::cutTextCarriesTheWholeTextAsTip()
{
    KivLabelWidget label;
    label.setToolTip(QStringLiteral("given"));
    const QString text = QStringLiteral("<b>a long text</b> that is cut at the label's width");
    label.setText(text);
    label.resize(40, 20);
    QVERIFY(label.isElided());
    QVERIFY(label.shownText().endsWith(QChar(0x2026)));
    QCOMPARE(label.text(), text);
    // Escaped: a tooltip may show rich text, the label's text is plain.
    QVERIFY(label.toolTip().contains(QStringLiteral("&lt;b&gt;a long text&lt;/b&gt;")));
    label.resize(600, 20);
    QVERIFY(!label.isElided());
    QCOMPARE(label.toolTip(), QStringLiteral("given"));
    label.resize(40, 20);
    label.setText(QStringLiteral("ok"));
    QVERIFY(!label.isElided());
    QCOMPARE(label.toolTip(), QStringLiteral("given"));
}

void TestKivDesktop::aLongTextIsCutAsTheWholeTextWouldBe_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("width");
    const auto repeated = [](const char16_t* piece, int times) {
        QString text;
        for (int i = 0; i < times; ++i)
            text += QString::fromUtf16(piece);
        return text;
    };
    QTest::newRow("latin, the card's nick width") << repeated(u"N", 512) << 190.0;
    QTest::newRow("latin words") << repeated(u"Aurora Borealis ", 40) << 190.0;
    QTest::newRow("chinese") << repeated(u"王爵身份", 128) << 190.0;
    QTest::newRow("mixed") << repeated(u"Ember王爵 ", 80) << 120.0;
    QTest::newRow("combining marks") << repeated(u"e\u0301", 300) << 60.0;
    QTest::newRow("zero-width runs, then text") << repeated(u"\u200B", 400) + repeated(u"W", 100) << 60.0;
    QTest::newRow("narrow") << repeated(u"il", 300) << 30.0;
    QTest::newRow("just wider than the prefix") << repeated(u"N", 200) << 100.0;
    QTest::newRow("fits") << QStringLiteral("Aurora") << 190.0;
}

// A long text is measured by a prefix; what the label shows is what eliding the whole
// text gives.
void TestKivDesktop::aLongTextIsCutAsTheWholeTextWouldBe()
{
    QFETCH(QString, text);
    QFETCH(qreal, width);
    QFont font;
    font.setPixelSize(12);
    bool elided = false;
    const QString whole = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
    QCOMPARE(KivLabelWidget::shownText(text, font, width, &elided), whole);
    QCOMPARE(elided, whole != text);
}

GLIMMERIX_TEST_MAIN(TestKivDesktop)
#include "tst_kivdesktop.moc"
