// The component exports its entry function and nothing else of its own.

#include <QtTest>

class TestExports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyCreateComInstanceIsExported()
    {
        QProcess nm;
        nm.start(QStringLiteral(GLIMMERIX_NM),
                 {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(GLIMMERIX_COMPONENT_PATH)});
        QVERIFY(nm.waitForFinished(60000));
        QCOMPARE(nm.exitCode(), 0);

        QStringList names;
        const QList<QByteArray> lines = nm.readAllStandardOutput().split('\n');
        for (const QByteArray& line : lines) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 3)
                names << QString::fromLatin1(fields.last());
        }
        QCOMPARE(names, QStringList{QStringLiteral("createComInstance")});
    }
};

QTEST_APPLESS_MAIN(TestExports)
#include "tst_exports.moc"
