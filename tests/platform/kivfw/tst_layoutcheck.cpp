// Layout and font files read without building anything, as the fuzz targets read them.
#include "glimmerixtestmain.h"

#include <kivfw/kivlayoutcheck.h>

#include <QBuffer>
#include <QtTest>

// Hands layout and font texts from memory to KivLayoutCheck and compares the verdict and the
// message with a table. Each row of files_data() gives a flag, a text and an expected error;
// files() runs once per row and the flag picks checkFonts() or checkLayout(). A refused text must
// also give a message that starts with the path and a colon.
class TestLayoutCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void files_data()
    {
        QTest::addColumn<bool>("fonts"); // a font file, else a layout
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error"); // how it ends; empty: taken
        QTest::newRow("layout") << false
                                << QByteArray("<xmlui><KivFrameWindow fixSize=\"10,10\" layout=\"VBox\">"
                                              "<KivWidget/></KivFrameWindow></xmlui>")
                                << QString();
        QTest::newRow("layout with an unknown element")
            << false << QByteArray("<xmlui><KivFrameWindow layout=\"VBox\"><NoSuchWidget/></KivFrameWindow></xmlui>")
            << "unknown element NoSuchWidget";
        QTest::newRow("fonts") << true
                               << QByteArray("<xmlui-resource><Font name=\"Plain\" family=\"DejaVu Sans\" "
                                             "size=\"14\"/></xmlui-resource>")
                               << QString();
        QTest::newRow("fonts of another root") << true << QByteArray("<xmlui/>") << "xmlui-resource";
    }

    void files()
    {
        QFETCH(bool, fonts);
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        // QBuffer reads text in place, so text has to outlive it.
        QBuffer file(&text);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString why;
        // Serves as the label in front of the message; the content comes from the buffer.
        const QString path = QStringLiteral("/nonexistent/checked.xml");
        const bool taken =
            fonts ? KivLayoutCheck::checkFonts(file, path, &why) : KivLayoutCheck::checkLayout(file, path, &why);
        // One column gives both answers: an empty error means the text must be taken.
        QCOMPARE(taken, error.isEmpty());
        if (!taken) {
            QVERIFY2(why.startsWith(path + QLatin1Char(':')), qPrintable(why));
            QVERIFY2(why.contains(error), qPrintable(why));
        }
    }
};

GLIMMERIX_TEST_MAIN(TestLayoutCheck)
#include "tst_layoutcheck.moc"
