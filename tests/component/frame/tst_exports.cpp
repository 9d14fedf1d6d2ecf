// The component exports its entry function and its version text, nothing else of its own.

#include "hostkit/componentlibrary.h"

#include <QtTest>

class TestExports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyTheEntryAndTheVersionAreExported()
    {
        QProcess nm;
        nm.start(QStringLiteral(GLIMMERIX_NM),
                 {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(GLIMMERIX_COMPONENT_PATH)});
        QVERIFY(nm.waitForFinished(60000));
        QCOMPARE(nm.exitCode(), 0);

        // name -> nm's symbol kind: T code, R read-only data
        QMap<QString, QString> symbols;
        const QList<QByteArray> lines = nm.readAllStandardOutput().split('\n');
        for (const QByteArray& line : lines) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 3)
                symbols.insert(QString::fromLatin1(fields.last()), QString::fromLatin1(fields.at(1)));
        }
        const QMap<QString, QString> expected{{QStringLiteral("createComInstance"), QStringLiteral("T")},
                                              {QStringLiteral("entglimmerix_version"), QStringLiteral("R")}};
        QCOMPARE(symbols, expected);
    }

    // What a host reads from the library file is the project's version.
    void aHostReadsTheProjectVersion()
    {
        ComponentLibrary library;
        QVERIFY2(library.load(QStringLiteral(GLIMMERIX_COMPONENT_PATH)), qPrintable(library.errorString()));
        QCOMPARE(library.version(), QStringLiteral(GLIMMERIX_VERSION));
        QCOMPARE(QFileInfo(library.filePath()).canonicalFilePath(),
                 QFileInfo(QStringLiteral(GLIMMERIX_COMPONENT_PATH)).canonicalFilePath());
    }
};

QTEST_APPLESS_MAIN(TestExports)
#include "tst_exports.moc"
