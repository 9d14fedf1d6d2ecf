// The framework's widgets, anchors, tooltips, window placement and create table.
#include "glimmerixtestmain.h"
#include <kivfw/kivanchorlayout.h>
#include <kivfw/kivbuttongroup.h>
#include <kivfw/kivdynamiccreate.h>
#include <kivfw/kivframeitem.h>
#include <kivfw/kivframewindow.h>
#include <kivfw/kivimagewidget.h>
#include <kivfw/kivpushbutton.h>
#include <kivfw/kivradiobutton.h>
#include <kivfw/kivtheme.h>
#include <kivfw/kivtooltip.h>
#include <kivfw/kivwinapi.h>

#include <QDirIterator>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImageReader>
#include <QSignalSpy>
#include <QtTest>

#include <climits>
#include <optional>

namespace {

// Hands a left-button event straight to the item, without the scene's search for the item under
// the pointer. A release therefore reaches a button even when its position lies outside it. The
// position is in the item's coordinates; the screen position matters only to tests that drag a
// window.
void sendMouse(QGraphicsScene& scene, QGraphicsItem* item, QEvent::Type type, const QPointF& pos,
               const QPoint& screen = QPoint())
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(Qt::LeftButton);
    // button() names the button that caused the event and buttons() those still held, which after
    // a release is none.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setPos(pos);
    // Mapped through the item, so the item must already have its place in the scene.
    event.setScenePos(item->mapToScene(pos));
    event.setScreenPos(screen);
    scene.sendEvent(item, &event);
}

} // namespace

// The tests share no members: each builds its own widgets, and those that need a scene or window
// make one. Only KivTheme's picture cache outlives a test, which is why the measuring test clears
// it.
class TestKivWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anchorsResolve_data();
    void anchorsResolve();
    void badAnchorsAreRefused_data();
    void badAnchorsAreRefused();
    void buttonClicksOnlyWhenReleasedInside();
    void dragWindowMovesTheWindow();
    void radioButtonsInAGroupExcludeEachOther();
    void colorizeSkipsUncolorableWidgets();
    void missingPictureDrawsNothing();
    void pngHeaderGivesThePictureSize_data();
    void pngHeaderGivesThePictureSize();
    void everyThemePictureMeasuresAsItsReaderDoes();
    void nullPixmapKeepsThePlaceholder();
    void tooltipFollowsTheWidget();
    void setWindowPosRaisesWithoutMoving();
    void tableHoldsTheFrameworkClasses();
};

// An anchor has four items, for the left, right, top and bottom edges in that order. Each names
// the parent's side it is measured from and the distance inwards from that side.
void TestKivWidgets::anchorsResolve_data()
{
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QRectF>("parent");
    QTest::addColumn<QRectF>("expected");
    const QRectF card(0, 0, 270, 201);
    QTest::newRow("from the left and top") << "Left:4|Left:64|Top:0|Top:66" << card << QRectF(4, 0, 60, 66);
    // Both edges count back from the right: 270 - 39 = 231 and 270 - 10 = 260, so the width is 29.
    QTest::newRow("band from the right") << "Right:39|Right:10|Top:55|Top:103" << card << QRectF(231, 55, 29, 48);
    // The top edge is 201 - 34 = 167, and the bottom edge is the parent's own.
    QTest::newRow("full width, bottom band") << "Left:0|Right:0|Bottom:34|Bottom:0" << card << QRectF(0, 167, 270, 34);
    // The result stays in the parent's coordinate system, origin included: the bottom edge is 5 +
    // 51 - 4 = 52, so the height is 52 - 5 = 47.
    QTest::newRow("offset parent") << "Left:0|Right:0|Top:0|Bottom:4" << QRectF(69, 5, 201, 51)
                                   << QRectF(69, 5, 201, 47);
    // The right edge (10) falls left of the left edge (50). The left edge is kept and the width
    // becomes 0, not -40.
    QTest::newRow("crossed edges collapse") << "Left:50|Left:10|Top:0|Top:0" << card << QRectF(50, 0, 0, 0);
}

void TestKivWidgets::anchorsResolve()
{
    QFETCH(QString, anchor);
    QFETCH(QRectF, parent);
    QFETCH(QRectF, expected);
    const std::optional<KivAnchor> parsed = KivAnchor::parse(anchor);
    QVERIFY(parsed);
    QCOMPARE(parsed->resolve(parent), expected);
}

// Each row breaks one rule of an otherwise well-formed anchor. A left or right edge may be tied
// only to a horizontal side, and a top or bottom edge only to a vertical one.
void TestKivWidgets::badAnchorsAreRefused_data()
{
    QTest::addColumn<QString>("anchor");
    QTest::newRow("three items") << "Left:0|Left:1|Top:0";
    QTest::newRow("vertical side for the left edge") << "Top:0|Left:1|Top:0|Top:1";
    QTest::newRow("horizontal side for the bottom edge") << "Left:0|Left:1|Top:0|Right:1";
    QTest::newRow("no offset") << "Left|Left:1|Top:0|Top:1";
    QTest::newRow("offset not a number") << "Left:x|Left:1|Top:0|Top:1";
    QTest::newRow("unknown side") << "Middle:0|Left:1|Top:0|Top:1";
}

void TestKivWidgets::badAnchorsAreRefused()
{
    QFETCH(QString, anchor);
    // A refused anchor is an empty optional, not a partly filled one.
    QVERIFY(!KivAnchor::parse(anchor));
}

void TestKivWidgets::buttonClicksOnlyWhenReleasedInside()
{
    QGraphicsScene scene;
    auto* button = new KivPushButton;
    scene.addItem(button);
    button->resize(30, 20);
    // One string carries several pictures parted by bars, the second being the hover picture. None
    // of these files need exist, as nothing is painted here.
    button->setImagePath(QStringLiteral("n.png|h.png|p.png"));
    QCOMPARE(button->hoverImage(), QStringLiteral("h.png"));
    QSignalSpy clicked(button, &KivWidget::clicked);
    sendMouse(scene, button, QEvent::GraphicsSceneMousePress, QPointF(5, 5));
    QVERIFY(button->isPressed());
    sendMouse(scene, button, QEvent::GraphicsSceneMouseRelease, QPointF(5, 5));
    QCOMPARE(clicked.count(), 1);
    sendMouse(scene, button, QEvent::GraphicsSceneMousePress, QPointF(5, 5));
    // The button is 30 wide, so x = 50 is outside. The count stays at 1, yet the release still
    // ends the pressed state.
    sendMouse(scene, button, QEvent::GraphicsSceneMouseRelease, QPointF(50, 5));
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!button->isPressed());

    // A plain container takes no clicks: the press goes on to what lies below.
    auto* plain = new KivWidget;
    scene.addItem(plain);
    // Built by hand instead of through sendMouse(), because the test has to read the event's
    // accepted flag afterwards.
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    scene.sendEvent(plain, &press);
    QVERIFY(!press.isAccepted());
}

// The window follows the pointer's screen movement: from (105, 105) to (125, 115) is 20 across and
// 10 down, which takes it from (100, 100) to (120, 110). The release at the same point adds
// nothing.
void TestKivWidgets::dragWindowMovesTheWindow()
{
    KivFrameWindow frame;
    frame.setGeometry(100, 100, 50, 50);
    auto* handle = new KivWidget(frame.rootWidget());
    handle->resize(50, 50);
    handle->setDragPolicy(KivWidget::DragWindow);
    sendMouse(*frame.scene(), handle, QEvent::GraphicsSceneMousePress, QPointF(5, 5), QPoint(105, 105));
    sendMouse(*frame.scene(), handle, QEvent::GraphicsSceneMouseMove, QPointF(25, 15), QPoint(125, 115));
    sendMouse(*frame.scene(), handle, QEvent::GraphicsSceneMouseRelease, QPointF(25, 15), QPoint(125, 115));
    QCOMPARE(frame.pos(), QPoint(120, 110));
}

// Checking a button unchecks the other one in its group and leaves a button outside the group
// alone.
void TestKivWidgets::radioButtonsInAGroupExcludeEachOther()
{
    KivButtonGroup group;
    auto* first = new KivRadioButton(&group);
    auto* second = new KivRadioButton(&group);
    KivRadioButton outsider;
    QSignalSpy changed(&group, &KivButtonGroup::checkedChanged);
    first->setChecked(true);
    outsider.setChecked(true);
    second->setChecked(true);
    QVERIFY(!first->isChecked());
    QVERIFY(second->isChecked());
    QVERIFY(outsider.isChecked());
    QCOMPARE(group.checkedButton(), second);
    QCOMPARE(group.buttons().size(), 2);
    // One signal for each newly checked button. Unchecking "first" on the way adds no third, and
    // the outsider does not count.
    QCOMPARE(changed.count(), 2);
}

// The policy exempts only the widget that carries it. Colouring still passes through "fixed" to
// the child below it, so the walk must not stop at an exempt widget.
void TestKivWidgets::colorizeSkipsUncolorableWidgets()
{
    KivWidget root;
    auto* colourable = new KivFrameItem(&root);
    auto* fixed = new KivImageWidget(&root);
    fixed->setColorizePolicy(KivWidget::UnColorableFlag);
    auto* below = new KivWidget(fixed);
    root.colorize(qRgb(1, 2, 3));
    QCOMPARE(colourable->colorizeColor(), qRgb(1, 2, 3));
    // Zero is the colour of a widget that has not been colorized.
    QCOMPARE(fixed->colorizeColor(), QRgb(0));
    QCOMPARE(below->colorizeColor(), qRgb(1, 2, 3));
    // The QObject tree follows the item tree, for lookups by name.
    below->setObjectName(QStringLiteral("below"));
    QCOMPARE(root.findChild<KivWidget*>(QStringLiteral("below")), below);
}

void TestKivWidgets::missingPictureDrawsNothing()
{
    KivFrameWindow frame;
    frame.resize(40, 30);
    auto* image = new KivImageWidget(frame.rootWidget());
    image->setGeometry(0, 0, 40, 30);
    image->setImagePath(QStringLiteral(":/no/such/picture.png"));
    QVERIFY(KivTheme::getImage(QStringLiteral(":/no/such/picture.png")).isNull());
    QImage blank(40, 30, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    // The comparison covers the size as well as the pixels, so the rendered image has to be 40 x
    // 30 and fully transparent.
    QCOMPARE(frame.renderToImage(), blank);
    // The framework's own pictures are there.
    QCOMPARE(KivTheme::getImage(QStringLiteral(":/theme/kivfw/slider_thumb.png")).size(), QSize(10, 10));
    QVERIFY(!KivTheme::getImage(QStringLiteral(":/theme/kivfw/close_down.png")).isNull());
}

// The rows cut or patch a real PNG. Its size can be read from the first 24 bytes: the signature,
// the first chunk's length, its type at offset 12, then width at 16 and height at 20, four bytes
// each with the highest first.
void TestKivWidgets::pngHeaderGivesThePictureSize_data()
{
    QFile file(QStringLiteral(":/theme/kivfw/slider_thumb.png"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray picture = file.readAll();
    // Works on a copy and replaces as many bytes as it is given, so the length stays the same and
    // each row starts from the intact picture.
    const auto changed = [&](int at, const QByteArray& bytes) {
        return QByteArray(picture).replace(at, bytes.size(), bytes);
    };
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::newRow("a whole picture") << picture << QSize(10, 10);
    QTest::newRow("the header's fields alone") << picture.left(24) << QSize(10, 10);
    // With 23 bytes the last byte of the height is missing, so no size may be given.
    QTest::newRow("one byte short") << picture.left(23) << QSize();
    QTest::newRow("nothing") << QByteArray() << QSize();
    QTest::newRow("another signature") << changed(1, "QNG") << QSize();
    QTest::newRow("data before the header") << changed(12, "IDAT") << QSize();
    // A zero width or height yields the invalid QSize(), not a size with one side of 0.
    QTest::newRow("no width") << changed(16, QByteArray(4, '\0')) << QSize();
    QTest::newRow("no height") << changed(20, QByteArray(4, '\0')) << QSize();
    // The length is passed explicitly because the bytes contain zeros; without it the array would
    // end after the first byte. Read as a signed 32-bit number, this width would be negative.
    QTest::newRow("a width past 2^31 - 1") << changed(16, QByteArray("\x80\0\0\0", 4)) << QSize();
    // The greatest width still accepted, 2^31 - 1, is just what an int can hold. The height is
    // untouched and stays 10.
    QTest::newRow("the widest a picture can be")
        << changed(16, QByteArray("\x7f\xff\xff\xff", 4)) << QSize(INT_MAX, 10);
}

void TestKivWidgets::pngHeaderGivesThePictureSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QCOMPARE(KivTheme::pngHeaderSize(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size()), size);
}

// A layout measures pictures by their headers before they are decoded: every compiled-in
// entry, however rcc stored it and whether it is a picture or not, measures as the image
// reader finds it.
void TestKivWidgets::everyThemePictureMeasuresAsItsReaderDoes()
{
    // Earlier tests load theme pictures, so the cache is emptied to make the sizes come from the
    // entries themselves.
    KivTheme::clearCache();
    int pictures = 0;
    QDirIterator entries(QStringLiteral(":/theme"), QDir::Files, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        // The reader gives an invalid size for an entry that is not a picture, and imageSize() has
        // to give the same.
        const QSize read = QImageReader(path).size();
        QCOMPARE(KivTheme::imageSize(path), read);
        pictures += read.isValid() ? 1 : 0;
    }
    // Without this the test would pass if the theme resources were absent and the loop never ran.
    QVERIFY(pictures > 0);
}

// A photo that could not be read (a null picture) leaves the placeholder shown until a
// real picture comes.
void TestKivWidgets::nullPixmapKeepsThePlaceholder()
{
    const QString placeholder = QStringLiteral(":/theme/kivfw/slider_thumb.png");
    KivFrameWindow frame;
    frame.resize(10, 10);
    auto* image = new KivImageWidget(frame.rootWidget());
    image->setGeometry(0, 0, 10, 10);
    image->setImagePath(placeholder);
    // The reference image: the placeholder as drawn before any pixmap is set.
    const QImage shown = frame.renderToImage();
    image->setPixmap(QPixmap());
    QCOMPARE(image->imagePath(), placeholder);
    QCOMPARE(frame.renderToImage(), shown);
    QPixmap photo(10, 10);
    photo.fill(Qt::red);
    image->setPixmap(photo);
    // A real picture takes the placeholder's place, so the path is dropped along with it.
    QVERIFY(image->imagePath().isEmpty());
    QCOMPARE(frame.renderToImage().pixel(5, 5), qRgb(255, 0, 0));
}

// Attaching moves the text from the widget to the tip and leaves the widget accepting hover. The
// widget's own tooltip ends up empty, so Qt has none to show beside this one.
void TestKivWidgets::tooltipFollowsTheWidget()
{
    KivTextToolTip tip;
    KivImageWidget widget;
    widget.setToolTip(QStringLiteral("意见反馈"));
    KivToolTip2::attatchWidget(&widget, &tip);
    KivToolTip2::attatchWidget(&widget, &tip); // attaching twice connects once
    QVERIFY(widget.acceptHover());
    QVERIFY(widget.toolTip().isEmpty());
    // Emitted by hand, since the widget is in no scene and gets no hover events.
    Q_EMIT widget.entered();
    QVERIFY(tip.isShown());
    QCOMPARE(tip.text(), QStringLiteral("意见反馈"));
    Q_EMIT widget.leaved();
    QVERIFY(!tip.isShown());
}

void TestKivWidgets::setWindowPosRaisesWithoutMoving()
{
    QWidget window;
    window.setGeometry(30, 40, 120, 90);
    window.show();
    // The four zeros are ignored because of NoMove and NoSize; the geometry check below would fail
    // if either flag were disregarded.
    QVERIFY(KivWinAPI::setWindowPos(&window, KivWinAPI::TopMost, 0, 0, 0, 0,
                                    KivWinAPI::NoMove | KivWinAPI::NoSize | KivWinAPI::NoActivate));
    QCOMPARE(window.geometry(), QRect(30, 40, 120, 90));
    // A null window is refused with false.
    QVERIFY(!KivWinAPI::setWindowPos(nullptr, KivWinAPI::Top, 0, 0, 0, 0, 0));
}

// Checks that each listed name has a handler and that the handler builds the class of that name.
// The layout of a window names its widgets by these strings, so a renamed class has to keep its
// entry in step.
void TestKivWidgets::tableHoldsTheFrameworkClasses()
{
    const auto& table = KivWidgetFactory::Handlers();
    for (const char* name :
         {"KivWidget", "KivFrameItem", "KivFrameItemEx", "KivImageWidget", "KivLabelWidget", "KivPushButton",
          "KivSpacerItem", "KivThemeColorWidget", "KivButtonGroup", "KivRadioButton"}) {
        const KivWidgetFactory::Handler* handler = table.value(QLatin1String(name));
        QVERIFY2(handler, name);
        // Made anew in each round. The created widget becomes its child item and is deleted with
        // it, so the test frees nothing itself.
        KivWidget parent;
        QGraphicsWidget* widget = handler->create(&parent);
        // The name comes from the meta-object, so a class without its own Q_OBJECT would show up
        // here under its base class's name.
        QCOMPARE(widget->metaObject()->className(), name);
        QCOMPARE(widget->parentItem(), &parent);
    }
}

GLIMMERIX_TEST_MAIN(TestKivWidgets)
#include "tst_kivwidgets.moc"
