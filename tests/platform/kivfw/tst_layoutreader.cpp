// The layout reader on small layouts written for each case.
#include "glimmerixtestmain.h"
#include <kivfw/kivdynamiccreate.h>
#include <kivfw/kivframewindow.h>
#include <kivfw/kivimagewidget.h>
#include <kivfw/kivlabelwidget.h>
#include <kivfw/kivlayoutreader.h>
#include <kivfw/kivpushbutton.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

// A class of the kind a component adds to the table: attributes reach it as properties.
class ProbeWidget : public KivWidget
{
    Q_OBJECT
    Q_PROPERTY(int level READ level WRITE setLevel)
    Q_PROPERTY(bool bright READ bright WRITE setBright)
public:
    using KivWidget::KivWidget;
    int level() const { return m_level; }
    void setLevel(int level) { m_level = level; }
    bool bright() const { return m_bright; }
    void setBright(bool bright) { m_bright = bright; }

private:
    // The defaults differ from the 42 and true that custom.xml sets, so the values found there
    // must have come through the attributes.
    int m_level = 0;
    bool m_bright = false;
};

namespace {

QGraphicsWidget* createProbe(QGraphicsItem* parent)
{
    return new ProbeWidget(parent);
}

const QString kHead = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

} // namespace

// Writes each layout to a temporary folder, builds it through build() and looks at the resulting
// widgets or at the error text. The functions share the folder, the reader's kept layouts and the
// factory table, so a path used by one function must not be reused by another unless the cache is
// cleared: the second would get the first one's layout.
class TestLayoutReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void faultsNameFileLineAndColumn_data();
    void faultsNameFileLineAndColumn();
    void boxLayoutsPlaceChildren();
    void aLabelShownAfterItsLayoutTakesItsTextsWidth();
    void aPictureShownAfterItsLayoutTakesItsSize_data();
    void aPictureShownAfterItsLayoutTakesItsSize();
    void attributesReachTheWidgets();
    void customClassesTakePropertiesAndCanBeRemoved();
    void parsedLayoutsAreKept();
    void preloadedLayoutsBuildWithoutTheFile();
    void windowIsChosenByName();

private:
    QString write(const QString& name, const QString& body);
    std::unique_ptr<KivFrameWindow> build(const QString& path, QString* error = nullptr,
                                          const QString& window = QString());

    // Lives as long as the test object and takes its files with it when destroyed.
    QTemporaryDir m_dir;
    // The factory table stores a pointer to this member, not a copy made here, so the entry has to
    // be removed before the test object goes away.
    KivWidgetFactory::Handler m_probe{QStringLiteral("ProbeWidget"), &createProbe};
};

void TestLayoutReader::initTestCase()
{
    // A failure in initTestCase() makes Qt Test skip the test functions, so none of them runs
    // without a folder to write to.
    QVERIFY(m_dir.isValid());
    KivWidgetFactory::Handlers().insert(m_probe.className, &m_probe);
    // Layouts name this file without a folder, as in "fonts.xml|Plain", and it is found beside
    // them. attributesReachTheWidgets() takes Plain from it, and the row "font not in the file"
    // asks it for Missing. Written here, it is present even when a single function is run.
    write(QStringLiteral("fonts.xml"), kHead
                                           + QStringLiteral("<xmlui-resource>\n  <Font name=\"Plain\" family=\"DejaVu "
                                                            "Sans\" size=\"14\" bold=\"true\"/>\n</xmlui-resource>\n"));
}

// Takes the pointer to m_probe out of the table while m_probe still exists.
void TestLayoutReader::cleanupTestCase()
{
    KivWidgetFactory::Handlers().remove(m_probe.className);
}

// Replaces what the file held before, which the tests that rewrite a path depend on. The file is
// closed when the function returns, so the reader finds the full text. The path comes back even if
// the file could not be opened; that shows up later, in the build.
QString TestLayoutReader::write(const QString& name, const QString& body)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(body.toUtf8());
    return path;
}

// Returns the window, owned by the caller, or null when the layout was refused. A caller that
// passes error gets the message and nothing is printed here; without it a failure is printed as a
// warning, so that the test log tells why. An empty window name takes the first window in the
// file.
std::unique_ptr<KivFrameWindow> TestLayoutReader::build(const QString& path, QString* error, const QString& window)
{
    QString problem;
    std::unique_ptr<KivFrameWindow> frame(KivLayoutReader::createFromXml(path, window, nullptr, &problem));
    // Also assigned after a success, so text left from an earlier call does not survive.
    if (error)
        *error = problem;
    else if (!frame)
        qWarning() << problem;
    return frame;
}

// Each row holds a body with a fault, the position expected straight after the path, and a piece
// of the message, mostly the name of the attribute or element at fault.
void TestLayoutReader::faultsNameFileLineAndColumn_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("says");
    const QString open = QStringLiteral("<xmlui>\n<KivFrameWindow fixSize=\"10,10\" layout=\"VBox\">\n");
    const QString close = QStringLiteral("</KivFrameWindow>\n</xmlui>\n");
    QTest::newRow("unclosed element") << open + "  <KivWidget>\n" + close << ":4:"
                                      << "mismatch";
    // The column is that of the tag's end, not its start: two spaces and the 15 characters of
    // <NoSuchWidget/> make 17.
    QTest::newRow("unknown element") << open + "  <KivWidget/>\n  <NoSuchWidget/>\n" + close << ":4:17:"
                                     << "unknown element NoSuchWidget";
    // The row's name becomes part of the path. A message put together by repeated arg() calls
    // after the path was inserted would replace this %2, and the comparison with the whole path
    // would fail.
    QTest::newRow("a %2 in the file name") << open + "  <KivWidget/>\n  <NoSuchWidget/>\n" + close << ":4:17:"
                                           << "unknown element NoSuchWidget";
    QTest::newRow("bad size") << open + "  <KivWidget fixSize=\"10\"/>\n" + close << ":3:"
                              << "fixSize";
    // The four parts are the left, right, top and bottom edges in that order, as in
    // attributes.xml. Here the left edge is tied to Top, which lies on the other axis; Top:6 in
    // the last place is fine, since a bottom edge may hang from the parent's top.
    QTest::newRow("anchor edge on the wrong axis")
        << open + "  <KivWidget anchor=\"Top:0|Left:4|Top:0|Top:6\"/>\n" + close << ":3:"
        << "anchor";
    QTest::newRow("bad flag") << open + "  <KivWidget visible=\"yes\"/>\n" + close << ":3:"
                              << "visible";
    // 300 is above 255, the largest value of a colour part.
    QTest::newRow("bad colour") << open + "  <KivLabelWidget textColor=\"300,0,0\"/>\n" + close << ":3:"
                                << "textColor";
    // Every attribute with a reader of its own refuses a bad value under its own name.
    QTest::newRow("negative height") << open + "  <KivWidget fixHeight=\"-1\"/>\n" + close << ":3:"
                                     << "fixHeight";
    QTest::newRow("three margins") << open + "  <KivWidget margins=\"1,2,3\"/>\n" + close << ":3:"
                                   << "margins";
    QTest::newRow("font size zero") << open + "  <KivLabelWidget fontSize=\"0\"/>\n" + close << ":3:"
                                    << "fontSize";
    QTest::newRow("unknown alignment") << open + "  <KivLabelWidget alignment=\"AlignMiddle\"/>\n" + close << ":3:"
                                       << "alignment";
    QTest::newRow("framed window") << open + "  <KivWidget frameStyle=\"Framed\"/>\n" + close << ":3:"
                                   << "frameStyle";
    QTest::newRow("unknown colorize policy") << open + "  <KivWidget colorizePolicy=\"Tinted\"/>\n" + close << ":3:"
                                             << "colorizePolicy";
    QTest::newRow("unknown drag policy") << open + "  <KivWidget dragPolicy=\"Drag\"/>\n" + close << ":3:"
                                         << "dragPolicy";
    QTest::newRow("effect that is no flag") << open + "  <KivWidget dropShadow=\"1\"/>\n" + close << ":3:"
                                            << "dropShadow";
    QTest::newRow("unknown layout") << open + "  <KivWidget layout=\"Grid\"/>\n" + close << ":3:"
                                    << "layout";
    QTest::newRow("font not in the file") << open + "  <KivLabelWidget font=\"fonts.xml|Missing\"/>\n" + close << ":3:"
                                          << "Missing";
    // The element is known, but it is accepted as a window directly under the root, not as a child
    // of a widget.
    QTest::newRow("window inside a widget") << open + "  <KivWidget><KivFrameWindow/></KivWidget>\n" + close << ":3:"
                                            << "KivFrameWindow";
    QTest::newRow("wrong root") << QString("<layout/>\n") << ":1:"
                                << "xmlui";
    QTest::newRow("no window") << QString("<xmlui/>\n") << ":1:"
                               << "no KivFrameWindow";
    QTest::newRow("text after the root") << open + close + "<junk"
                                         << ":5:"
                                         << "";
    // Numbers that no widget can measure are refused where they are read.
    QTest::newRow("nan colour part") << open + "  <KivLabelWidget textColor=\"nan,0,0\"/>\n" + close << ":3:"
                                     << "textColor";
    // 1e308 is still a finite double, so a check for infinity alone would let it through; a bound
    // on the size is needed.
    QTest::newRow("huge size") << open + "  <KivWidget fixSize=\"1e308,10\"/>\n" + close << ":3:"
                               << "fixSize";
    QTest::newRow("infinite width") << open + "  <KivWidget fixWidth=\"inf\"/>\n" + close << ":3:"
                                    << "fixWidth";
    // Comparisons with NaN are false, so a test for too small or too large does not catch it.
    QTest::newRow("nan anchor offset") << open + "  <KivWidget anchor=\"Left:nan|Right:0|Top:0|Bottom:0\"/>\n" + close
                                       << ":3:"
                                       << "anchor";
    QTest::newRow("huge z") << open + "  <KivWidget z=\"-1e300\"/>\n" + close << ":3:"
                            << "z";
    // A file nested 10,000 deep is refused at depth 65 instead of overflowing the stack.
    QTest::newRow("nested 10,000 deep") << open + QStringLiteral("<KivWidget>").repeated(10000)
                                               + QStringLiteral("</KivWidget>").repeated(10000) + "\n" + close
                                        << ":3:"
                                        << "deeper than 64 levels";
}

// Runs once per row. Besides the message, it checks that a refused layout is reported as a warning
// and leaves no window behind.
void TestLayoutReader::faultsNameFileLineAndColumn()
{
    QFETCH(QString, body);
    QFETCH(QString, position);
    QFETCH(QString, says);
    // A file of its own per row: "bad size" becomes fault-bad-size.xml, without spaces in the
    // name.
    const QString path =
        write(QStringLiteral("fault-%1.xml").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')),
              body);
    // Counted before the build, to be compared after it: a window created before the fault was met
    // must have been destroyed again.
    const int windowsBefore = QApplication::topLevelWidgets().size();
    QString error;
    // Has to be set before the build. Qt Test also fails the function if the expected warning
    // never comes, so this line checks that the reader warns.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("layout not built")));
    QVERIFY(!build(path, &error));
    QVERIFY2(error.startsWith(path + position), qPrintable(error));
    // Most rows give the line alone, such as ":3:"; this makes sure a column follows it.
    QVERIFY2(QRegularExpression(QStringLiteral("^.*:\\d+:\\d+: ")).match(error).hasMatch(), qPrintable(error));
    QVERIFY2(error.contains(says), qPrintable(error));
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
}

// Checks box, spacer, margin and anchor arithmetic on one window of 100 by 80. Its margins 2,3,4,5
// stand for left, top, right and bottom, which leaves the area from (2,3) to (96,75), 94 wide and
// 72 high.
void TestLayoutReader::boxLayoutsPlaceChildren()
{
    const QString path = write(QStringLiteral("boxes.xml"), kHead + QStringLiteral(R"(<xmlui>
<KivFrameWindow objectName="Boxes" fixSize="100,80" layout="VBox" margins="2,3,4,5" spacing="1">
  <KivWidget objectName="top" fixHeight="20" layout="HBox" spacing="4">
    <KivWidget objectName="left" fixSize="10,10"/>
    <KivSpacerItem/>
    <KivWidget objectName="right" fixSize="10,10"/>
  </KivWidget>
  <KivWidget objectName="gone" fixHeight="7" visible="false"/>
  <KivWidget objectName="rest" layout="Anchor" margins="10,0,0,0">
    <KivWidget objectName="corner" anchor="Right:20|Right:0|Bottom:10|Bottom:0"/>
  </KivWidget>
</KivFrameWindow>
</xmlui>
)"));
    auto frame = build(path);
    QVERIFY(frame);
    // Laid out at the next event, once the tree is complete.
    QCoreApplication::sendPostedEvents();
    // Gives a widget's rectangle in scene coordinates, so nested widgets can be compared with
    // numbers counted from the window's corner. An unknown name gives an empty rectangle, which
    // fails the comparison instead of crashing.
    const auto rect = [&frame](const char* name) {
        auto* widget = frame->findChild<QGraphicsWidget*>(QLatin1String(name));
        return widget ? widget->mapRectToScene(widget->rect()) : QRectF();
    };
    QCOMPARE(rect("top"), QRectF(2, 3, 94, 20));
    QCOMPARE(rect("left").topLeft(), QPointF(2, 3));
    // The spacer takes up the slack in the row, pushing this widget against the right margin at
    // 100 - 4 = 96.
    QCOMPARE(rect("right").topRight(), QPointF(96, 3));
    // A hidden widget gives its place up.
    QCOMPARE(rect("rest"), QRectF(2, 24, 94, 51));
    // Both horizontal edges hang from the right side and both vertical ones from the bottom: 96 -
    // 20 = 76 and 75 - 10 = 65, so the size is 20 by 10. The left margin of 10 in the parent does
    // not matter to them.
    QCOMPARE(rect("corner"), QRectF(76, 65, 20, 10));
}

// A label hidden when its window is first laid out is measured when it is shown: it
// takes the place it would have taken had it been shown from the start.
void TestLayoutReader::aLabelShownAfterItsLayoutTakesItsTextsWidth()
{
    const QString path = write(QStringLiteral("shownlater.xml"), kHead + QStringLiteral(R"(<xmlui>
<KivFrameWindow objectName="Later" fixSize="400,20" layout="HBox">
  <KivLabelWidget objectName="nick" text="Aurora Borealis" fontSize="12"/>
  <KivLabelWidget objectName="later" text="Marquis of the night" fontSize="12" visible="false"/>
  <KivSpacerItem/>
</KivFrameWindow>
</xmlui>
)"));
    auto frame = build(path);
    QVERIFY(frame);
    QCoreApplication::sendPostedEvents();
    auto* later = frame->findChild<KivLabelWidget*>(QStringLiteral("later"));
    // By now the window has been laid out once with the label hidden, so the next round of events
    // has to measure it anew.
    later->setVisible(true);
    QCoreApplication::sendPostedEvents();
    // Measured with the label's own font, so the expected width follows whatever font the machine
    // supplies.
    const QFontMetricsF metrics(later->font());
    // The label's width is a whole number, rounded up: an advance of 100.2 would need 101, as 100
    // would be too narrow for the text.
    QCOMPARE(later->size().width(), std::ceil(metrics.horizontalAdvance(later->text())));
    QCOMPARE(later->shownText(), later->text());
}

// A picture in a hidden box is not measured; shown later, inside its box, it takes its
// picture's size as it would have had it been shown from the start.
void TestLayoutReader::aPictureShownAfterItsLayoutTakesItsSize_data()
{
    QTest::addColumn<QString>("widget");
    QTest::newRow("image") << QStringLiteral("KivImageWidget");
    QTest::newRow("button") << QStringLiteral("KivPushButton");
}

// Builds the same window twice, with the box hidden and with it shown, then shows the hidden box
// and expects both windows to agree in geometry and in pixels.
void TestLayoutReader::aPictureShownAfterItsLayoutTakesItsSize()
{
    QFETCH(QString, widget);
    // Fills in the widget class as %1 and the box's visibility as %2, then writes, builds and lays
    // out the window.
    const auto built = [&](bool shown) {
        const QString body = QStringLiteral(R"(<xmlui>
<KivFrameWindow objectName="Later" fixSize="200,40" layout="HBox">
  <KivWidget objectName="box" layout="HBox" visible="%2">
    <%1 objectName="picture" imagePath=":/theme/kivfw/close_normal.png"/>
  </KivWidget>
  <KivSpacerItem/>
</KivFrameWindow>
</xmlui>
)");
        // The flag is part of the name, 0 or 1. With one path for both, the second build would get
        // the kept layout of the first, with the wrong visibility.
        const QString name = QStringLiteral("picture-%1-%2.xml").arg(widget).arg(shown);
        auto frame =
            build(write(name, kHead + body.arg(widget, shown ? QStringLiteral("true") : QStringLiteral("false"))));
        // Forces the layout while the box has its initial visibility, so that showing it later is
        // a change to a finished layout.
        frame->updateLayoutNow();
        QCoreApplication::sendPostedEvents();
        return frame;
    };
    auto later = built(false);
    auto atOnce = built(true);
    QVERIFY(later && atOnce);
    // The box is shown, not the picture: the picture's own visible attribute was never set, so the
    // news has to reach it through its parent.
    later->findChild<KivWidget*>(QStringLiteral("box"))->setVisible2(true);
    QCoreApplication::sendPostedEvents();
    const auto* picture = later->findChild<KivWidget*>(QStringLiteral("picture"));
    // A fixed number beside the comparison of the two windows, which would also pass if both were
    // wrong in the same way.
    QCOMPARE(picture->size().width(), 20.0);
    QCOMPARE(picture->geometry(), atOnce->findChild<KivWidget*>(QStringLiteral("picture"))->geometry());
    QCOMPARE(later->renderToImage(1.0), atOnce->renderToImage(1.0));
}

// One window carries many attributes, each read back through the getter of its widget. Values are
// chosen to be recognisable, and several checks cover effects an attribute has beyond its own
// property.
void TestLayoutReader::attributesReachTheWidgets()
{
    const QString path = write(QStringLiteral("attributes.xml"), kHead + QStringLiteral(R"(<xmlui>
<KivFrameWindow objectName="Attrs" fixSize="50,40" layout="Anchor" backgroundColor="1,2,3,4">
  <KivLabelWidget objectName="label" anchor="Left:0|Right:0|Top:0|Top:20" text="你好" textColor="10,20,30" fontSize="13"
                  alignment="AlignCenter" toolTip="tip" z="7" colorizePolicy="UnColorableFlag" link="https://example.org/"/>
  <KivLabelWidget objectName="fonted" font="fonts.xml|Plain"/>
  <KivPushButton objectName="button" imagePath="a.png|b.png|c.png" acceptHover="false" dragPolicy="DragWindow"/>
  <KivPushButton objectName="single" imagePath="one.png"/>
  <KivImageWidget objectName="image" imagePath="" handHover="true" hoverColor="0,0,0,40" frameType="NinePieces"/>
</KivFrameWindow>
</xmlui>
)"));
    auto frame = build(path);
    QVERIFY(frame);
    // A fourth number is the alpha part; textColor below has three and stays opaque.
    QCOMPARE(frame->backgroundColor(), QColor(1, 2, 3, 4));
    auto* label = frame->findChild<KivLabelWidget*>(QStringLiteral("label"));
    QVERIFY(label);
    // The text survives the trip through UTF-8, in which write() stores it and which the XML
    // header declares.
    QCOMPARE(label->text(), QStringLiteral("你好"));
    QCOMPARE(label->textColor(), QColor(10, 20, 30));
    // fontSize counts pixels, not points, so the size does not depend on the screen's resolution.
    QCOMPARE(label->font().pixelSize(), 13);
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    QCOMPARE(label->toolTip(), QStringLiteral("tip"));
    QCOMPARE(label->zValue(), 7.0);
    QCOMPARE(label->colorizePolicy(), KivWidget::UnColorableFlag);
    QCOMPARE(label->link(), QStringLiteral("https://example.org/"));
    // The layout does not ask for clicks; giving the label a link turns them on.
    QVERIFY(label->acceptClick());
    auto* fonted = frame->findChild<KivLabelWidget*>(QStringLiteral("fonted"));
    QCOMPARE(fonted->font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(fonted->font().pixelSize(), 14);
    QVERIFY(fonted->font().bold());
    auto* button = frame->findChild<KivPushButton*>(QStringLiteral("button"));
    // The bars in imagePath separate the normal, hover and pressed pictures, in this order.
    QCOMPARE(button->normalImage(), QStringLiteral("a.png"));
    QCOMPARE(button->hoverImage(), QStringLiteral("b.png"));
    QCOMPARE(button->pressedImage(), QStringLiteral("c.png"));
    QVERIFY(!button->acceptHover());
    // The getter returns an int, and QCOMPARE needs both sides to be of one type, hence the cast.
    QCOMPARE(button->dragPolicy(), int(KivWidget::DragWindow));
    auto* single = frame->findChild<KivPushButton*>(QStringLiteral("single"));
    // With a single path in imagePath, the same picture also serves the pressed state.
    QCOMPARE(single->pressedImage(), QStringLiteral("one.png"));
    auto* image = frame->findChild<KivImageWidget*>(QStringLiteral("image"));
    QVERIFY(image->handHover());
    // Set through handHover; the layout has no acceptHover for this widget.
    QVERIFY(image->acceptHover());
    QCOMPARE(image->hoverColor(), QColor(0, 0, 0, 40));
    QCOMPARE(image->frameType(), int(KivFrameNinePieces));
}

// Builds a class known to the reader through its table entry alone, then takes the entry away and
// expects the same file to be refused.
void TestLayoutReader::customClassesTakePropertiesAndCanBeRemoved()
{
    const QString path = write(QStringLiteral("custom.xml"), kHead + QStringLiteral(R"(<xmlui>
<KivFrameWindow fixSize="20,20" layout="VBox">
  <ProbeWidget objectName="probe" level="42" bright="true" note="kept as a dynamic property"/>
</KivFrameWindow>
</xmlui>
)"));
    {
        // The block ends the window's life before the entry is removed below.
        auto frame = build(path);
        QVERIFY(frame);
        auto* probe = frame->findChild<ProbeWidget*>(QStringLiteral("probe"));
        QVERIFY(probe);
        // The attribute is text; the property takes it as the number 42.
        QCOMPARE(probe->level(), 42);
        QVERIFY(probe->bright());
        // ProbeWidget declares no property of this name, so the value is stored as a dynamic
        // property and not refused.
        QCOMPARE(probe->property("note").toString(), QStringLiteral("kept as a dynamic property"));
    }
    // Without its entry the class cannot be built, even from the kept layout.
    KivWidgetFactory::Handlers().remove(m_probe.className);
    QString error;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("layout not built")));
    QVERIFY(!build(path, &error));
    QVERIFY2(error.startsWith(path + QStringLiteral(":4:")) && error.contains(QStringLiteral("ProbeWidget")),
             qPrintable(error));
    // The table outlasts this function, so the entry is put back for whatever runs next.
    KivWidgetFactory::Handlers().insert(m_probe.className, &m_probe);
}

void TestLayoutReader::parsedLayoutsAreKept()
{
    const QString path =
        write(QStringLiteral("kept.xml"),
              kHead + QStringLiteral("<xmlui><KivFrameWindow objectName=\"First\" fixSize=\"5,5\"/></xmlui>"));
    // The temporary window lives to the end of the statement, long enough for its name to be read.
    QCOMPARE(build(path)->objectName(), QStringLiteral("First"));
    write(QStringLiteral("kept.xml"),
          kHead + QStringLiteral("<xmlui><KivFrameWindow objectName=\"Second\" fixSize=\"5,5\"/></xmlui>"));
    // The file already says Second; the old name shows that the second build did not read it
    // again.
    QCOMPARE(build(path)->objectName(), QStringLiteral("First"));
    // After this the next build has to go back to the file.
    KivLayoutReader::clearCache();
    QCOMPARE(build(path)->objectName(), QStringLiteral("Second"));
}

void TestLayoutReader::preloadedLayoutsBuildWithoutTheFile()
{
    const QString path =
        write(QStringLiteral("preloaded.xml"),
              kHead + QStringLiteral("<xmlui><KivFrameWindow objectName=\"Early\" fixSize=\"5,5\"/></xmlui>"));
    // Filled beforehand, so the check for an empty string proves that a successful preload clears
    // it.
    QString error = QStringLiteral("stale");
    QVERIFY(KivLayoutReader::preload(path, &error));
    QVERIFY(error.isEmpty());
    // With the file gone, the build below can succeed only from what preload() kept.
    QVERIFY(QFile::remove(path));
    QCOMPARE(build(path)->objectName(), QStringLiteral("Early"));

    // A layout that cannot be read is not kept: its build reads it again and says why.
    const QString broken = write(QStringLiteral("preload-broken.xml"), kHead + QStringLiteral("<xmlui><KivFrame"));
    QVERIFY(!KivLayoutReader::preload(broken, &error));
    QVERIFY2(error.startsWith(broken + QStringLiteral(":")), qPrintable(error));
    write(QStringLiteral("preload-broken.xml"),
          kHead + QStringLiteral("<xmlui><KivFrameWindow objectName=\"Mended\" fixSize=\"5,5\"/></xmlui>"));
    // The build succeeds on the mended text, so the earlier failure was not remembered for this
    // path.
    QCOMPARE(build(broken)->objectName(), QStringLiteral("Mended"));
}

void TestLayoutReader::windowIsChosenByName()
{
    const QString path =
        write(QStringLiteral("two.xml"),
              kHead
                  + QStringLiteral("<xmlui><KivFrameWindow objectName=\"One\" fixSize=\"5,5\"/><KivFrameWindow "
                                   "objectName=\"Two\" fixSize=\"6,6\"/></xmlui>"));
    // No name given: the first window in the file is built.
    QCOMPARE(build(path)->objectName(), QStringLiteral("One"));
    // The sizes differ, 5 by 5 against 6 by 6, so the size alone tells which window was built.
    QCOMPARE(build(path, nullptr, QStringLiteral("Two"))->size(), QSize(6, 6));
    QString error;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("layout not built")));
    QVERIFY(!build(path, &error, QStringLiteral("Three")));
    // The message has to repeat the name that was asked for.
    QVERIFY(error.contains(QStringLiteral("Three")));
}

GLIMMERIX_TEST_MAIN(TestLayoutReader)
#include "tst_layoutreader.moc"
