// The slider widget: value, clicks, drags and hover, its thumb pictures and its entry in
// the framework's dynamic-create table.
#include "glimmerixtestmain.h"
#include "widgets/entglimmerixkivsliderwidgetext.h"

#include <kivfw/kivdynamiccreate.h>
#include <kivfw/kivframeitem.h>
#include <kivfw/kivimagewidget.h>
#include <ktbase/perflog.h>

#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

namespace {

// Delivers the event straight to the item, without a view or hit testing, so pos is in the item's
// own coordinates and the scene position is derived from it. Moves are sent with the left button
// held, and only a release reports no button down.
void sendMouse(QGraphicsScene& scene, QGraphicsItem* item, QEvent::Type type, const QPointF& pos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setPos(pos);
    event.setScenePos(item->mapToScene(pos));
    scene.sendEvent(item, &event);
}

// Press and release at one point with no move between, so a value change comes from the click and
// not from a drag.
void click(QGraphicsScene& scene, QGraphicsItem* item, const QPointF& pos)
{
    sendMouse(scene, item, QEvent::GraphicsSceneMousePress, pos);
    sendMouse(scene, item, QEvent::GraphicsSceneMouseRelease, pos);
}

} // namespace

// Each test builds its own slider, so values and pictures set in one do not reach another. Sliders
// that need mouse or hover events are put into a scene, which then owns and deletes them; the
// others live on the stack.
class TestSlider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshSliderIsFull();
    void clickOutsideThumbJumpsOnce();
    void setValueClamps_data();
    void setValueClamps();
    void thumbImageTakesExactlyTwoPaths_data();
    void thumbImageTakesExactlyTwoPaths();
    void thumbDragAndHover();
    void sliderIsCreatedThroughTheTable();
};

void TestSlider::freshSliderIsFull()
{
    entglimmerixKivSliderWidgetExt slider;
    slider.resize(45, 10);
    QCOMPARE(slider.value(), 1.0);
    // The 3 px bars are centred in the height of 10: (10 - 3) / 2 = 3.5. At full value the
    // selected part reaches 47 and the thumb 46, both slightly past the width of 45.
    QCOMPARE(slider.backgroundItem()->geometry(), QRectF(0, 3.5, 45, 3));
    QCOMPARE(slider.selectedItem()->geometry(), QRectF(0, 3.5, 47, 3));
    QCOMPARE(slider.thumbItem()->geometry(), QRectF(36, 0, 10, 10));
    QCOMPARE(slider.thumbPicture(), QStringLiteral(":/theme/kivfw/slider_thumb.png"));
    QCOMPARE(slider.dragPolicy(), 2);
}

void TestSlider::clickOutsideThumbJumpsOnce()
{
    QGraphicsScene scene;
    auto* slider = new entglimmerixKivSliderWidgetExt;
    scene.addItem(slider);
    slider->resize(45, 10);
    QSignalSpy changed(slider, &entglimmerixKivSliderWidgetExt::valueChanged);
    // The full slider has its thumb at 36 to 46, so x = 9 lies outside it and the press jumps to 9
    // / 45 = 0.2.
    click(scene, slider, QPointF(9, 5));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toReal(), 0.2);
    QCOMPARE(slider->value(), 0.2);
    QCOMPARE(slider->thumbItem()->geometry().x(), 9.0);
    // The thumb now starts at x = 9, so the same point hits the thumb instead of the bar. The
    // value stays, and no second signal may come.
    click(scene, slider, QPointF(9, 5));
    QCOMPARE(changed.count(), 1);
}

// Each row starts from a fresh slider at 1.0, which decides the signal column: 1.7 is clamped to
// 1.0, the value already held, so nothing is emitted, while -3.0 ends at 0.0 and is a change. Not
// a number has a row of its own because every ordered comparison with it is false, so clamping by
// comparisons alone need not catch it.
void TestSlider::setValueClamps_data()
{
    QTest::addColumn<qreal>("input");
    QTest::addColumn<qreal>("stored");
    QTest::addColumn<bool>("emits");
    QTest::newRow("above one") << 1.7 << 1.0 << false;
    QTest::newRow("below zero") << -3.0 << 0.0 << true;
    QTest::newRow("not a number") << std::numeric_limits<qreal>::quiet_NaN() << 0.0 << true;
    QTest::newRow("inside") << 0.5 << 0.5 << true;
    QTest::newRow("within the tolerance of the current value") << 1.0 - 1e-14 << 1.0 << false;
}

void TestSlider::setValueClamps()
{
    QFETCH(qreal, input);
    QFETCH(qreal, stored);
    QFETCH(bool, emits);
    entglimmerixKivSliderWidgetExt slider;
    slider.resize(45, 10);
    QSignalSpy changed(&slider, &entglimmerixKivSliderWidgetExt::valueChanged);
    slider.setValue(input);
    // QCOMPARE on doubles is itself tolerant, so it would accept 1 - 1e-14 as 1.0. For that row it
    // is the signal count below that tells whether the change was ignored.
    QCOMPARE(slider.value(), stored);
    QCOMPARE(changed.count(), emits ? 1 : 0);
    // The property used from layouts has to agree with the getter after clamping, not give back
    // the raw input.
    QCOMPARE(slider.property("progressValue").toReal(), stored);
}

// Empty parts are dropped before counting, so "a.png,,b.png" still holds two paths. Any other
// count, one or three, leaves both pictures at the default instead of using some of the paths.
void TestSlider::thumbImageTakesExactlyTwoPaths_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("thumb");
    QTest::addColumn<QString>("hover");
    const QString normal = QStringLiteral(":/theme/kivfw/slider_thumb.png");
    QTest::newRow("two") << "a.png,b.png"
                         << "a.png"
                         << "b.png";
    QTest::newRow("empty part between") << "a.png,,b.png"
                                        << "a.png"
                                        << "b.png";
    QTest::newRow("three") << "a.png,b.png,c.png" << normal << normal;
    QTest::newRow("one") << "a.png" << normal << normal;
    QTest::newRow("empty") << "" << normal << normal;
}

void TestSlider::thumbImageTakesExactlyTwoPaths()
{
    QFETCH(QString, value);
    QFETCH(QString, thumb);
    QFETCH(QString, hover);
    entglimmerixKivSliderWidgetExt slider;
    // Goes through the property system by name; setProperty() answers true only for a declared
    // property that accepted the value.
    QVERIFY(slider.setProperty("thumbImage", value));
    QCOMPARE(slider.thumbPicture(), thumb);
    QCOMPARE(slider.thumbHoverPicture(), hover);
    QCOMPARE(slider.thumbItem()->image(), thumb);
    // The property gives no text back after being written, so the result has to be read from the
    // two picture getters.
    QCOMPARE(slider.property("thumbImage").toString(), QString());
}

void TestSlider::thumbDragAndHover()
{
    QGraphicsScene scene;
    auto* slider = new entglimmerixKivSliderWidgetExt;
    scene.addItem(slider);
    const QString normal = QStringLiteral(":/theme/kivfw/slider_thumb.png");
    const QString hover = QStringLiteral(":/theme/kivfw/slider_selected_part.png");
    slider->setThumbImage(normal + QLatin1Char(',') + hover);
    slider->resize(100, 20);
    // A known thumb picture size centres a 10 x 10 thumb.
    QCOMPARE(slider->thumbItem()->geometry(), QRectF(91, 5, 10, 10));
    // At 0.5 the thumb's left edge is at 50, so the press at 53 grabs it 3 px in. The drag keeps
    // that offset: the move to 23 puts the edge at 20, and 20 / 100 = 0.2. Without the offset the
    // value would be 0.23.
    slider->setValue(0.5);
    sendMouse(scene, slider, QEvent::GraphicsSceneMousePress, QPointF(53, 10)); // 3 px into the thumb
    sendMouse(scene, slider, QEvent::GraphicsSceneMouseMove, QPointF(23, 10));
    QCOMPARE(slider->value(), 0.2);
    sendMouse(scene, slider, QEvent::GraphicsSceneMouseRelease, QPointF(23, 10));
    // This move still reports the left button as held, so the value stays only if the slider
    // itself ended the drag at the release.
    sendMouse(scene, slider, QEvent::GraphicsSceneMouseMove, QPointF(80, 10));
    QCOMPARE(slider->value(), 0.2);

    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    scene.sendEvent(slider, &enter);
    QCOMPARE(slider->thumbItem()->image(), hover);
    QGraphicsSceneHoverEvent leave(QEvent::GraphicsSceneHoverLeave);
    scene.sendEvent(slider, &leave);
    QCOMPARE(slider->thumbItem()->image(), normal);

    // One call must colour all three parts, thumb, background and selected bar.
    slider->colorize(qRgb(10, 20, 30));
    QCOMPARE(slider->thumbItem()->colorizeColor(), qRgb(10, 20, 30));
    QCOMPARE(slider->backgroundItem()->colorizeColor(), qRgb(10, 20, 30));
    QCOMPARE(slider->selectedItem()->colorizeColor(), qRgb(10, 20, 30));
}

void TestSlider::sliderIsCreatedThroughTheTable()
{
    const QString name = QStringLiteral("entglimmerixKivSliderWidgetExt");
    const KivWidgetFactory::Handler* handler = KivWidgetFactory::Handlers().value(name);
    QVERIFY(handler);
    QCOMPARE(handler->className, name);
    QStringList scopes;
    // The observer writes into a local list, so it is removed right after create(), before any
    // check can return early and leave it registered with a dangling reference.
    const int observer = CPerfLogProxy::addObserver(
        [&scopes](const char* scope, long long) { scopes.append(QString::fromLatin1(scope)); });
    QGraphicsWidget parent;
    // The new widget becomes a child item of parent, which deletes it at the end of the test.
    QGraphicsWidget* created = handler->create(&parent);
    CPerfLogProxy::removeObserver(observer);
    QVERIFY(qobject_cast<entglimmerixKivSliderWidgetExt*>(created));
    QCOMPARE(created->parentItem(), &parent);
    // Creation must log exactly one scope, with the class name both before and directly after
    // "::dynamicCreateObject".
    QCOMPARE(scopes, QStringList{name + QStringLiteral("::dynamicCreateObject") + name});
}

GLIMMERIX_TEST_MAIN(TestSlider)
#include "tst_slider.moc"
