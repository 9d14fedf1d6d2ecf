// How the host kit finds the component's library: a file name on the program's library
// path (this program's RUNPATH holds the build's component folder), a path as it stands.

#include "hostkit/componentlibrary.h"

#include <QtTest>

class TestComponentLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aFileNameIsFoundOnTheProgramsLibraryPath()
    {
        ComponentLibrary library;
        QVERIFY2(library.load(QString::fromLatin1(ComponentLibrary::kFileName)), qPrintable(library.errorString()));
        QCOMPARE(QFileInfo(library.filePath()).canonicalFilePath(),
                 QFileInfo(QStringLiteral(GLIMMERIX_COMPONENT_PATH)).canonicalFilePath());
        QVERIFY(!library.version().isEmpty());
    }

    void missingLibrariesAreRefusedWithTheReason_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("file name on no folder of the path") << QStringLiteral("libglimmerix-nowhere.so");
        // A path is not searched for: the component's file name in a folder without it.
        QTest::newRow("path") << QDir::temp().filePath(QString::fromLatin1(ComponentLibrary::kFileName));
    }

    void missingLibrariesAreRefusedWithTheReason()
    {
        QFETCH(QString, path);
        ComponentLibrary library;
        QVERIFY(!library.load(path));
        QVERIFY(!library.isLoaded());
        QVERIFY2(library.errorString().contains(QFileInfo(path).fileName()), qPrintable(library.errorString()));
        QVERIFY(library.filePath().isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestComponentLibrary)
#include "tst_componentlibrary.moc"
