/*
 * Checks JSON reading from two sides: KTJsonDocument and KTJsonObject are walked by position,
 * while KTJsonRW is asked by key and answers in a string. The tests compare names, types and texts
 * on the way down, and expect an invalid object or false for a bad position, a missing key or
 * refused input. One test also bounds the process's peak memory while a deeply nested text is
 * loaded.
 */
#include "ktutility/ktjson.h"

#include <QtTest>

#include <sys/resource.h>

namespace {

// JSON written with ' for " to keep the cases readable.
QByteArray json(const char* text)
{
    // Every apostrophe is turned into a quote, so a case cannot hold an apostrophe of its own.
    return QByteArray(text).replace('\'', '"');
}

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux this is in KiB and is the highest value so far. It does not fall when memory is
    // freed, so a difference shows only growth beyond the earlier peak.
    return usage.ru_maxrss;
}

} // namespace

class TestKtJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void levelReplyByPosition()
    {
        KTJsonDocument doc;
        QVERIFY(doc.loadFromData(json("{'result':'0','levelOrderMap':[{'N':[{'noble':'3','expire_date':"
                                      "'2015-03-09 08:00:00','is_singer':'true','max_level':'7',"
                                      "'min_level':'3'}]}]}")));

        // Document order, not key order.
        const KTJsonObject result = doc.getObject(0);
        QVERIFY(result.isValid());
        QCOMPARE(result.name(), QStringLiteral("result"));
        QCOMPARE(result.value(), QStringLiteral("0"));
        const KTJsonObject map = doc.getObject(1);
        QCOMPARE(map.name(), QStringLiteral("levelOrderMap"));
        QVERIFY(!doc.getObject(2).isValid());
        QVERIFY(!doc.getObject(-1).isValid());

        // Two steps: the first enters the array's only element, an object, and the second takes
        // that object's first member, N.
        const KTJsonObject user = map.getChildObject(0).getChildObject(0);
        QVERIFY(user.isValid());
        QCOMPARE(user.name(), QStringLiteral("N"));
        // Compares with the bare number. N holds an array, so together with the array row of
        // valueTypes this fixes the value of json_array at 0.
        QCOMPARE(int(user.type()), 0);

        const KTJsonObject fields = user.getChildObject(0);
        QVERIFY(fields.isValid());
        QStringList walked;
        for (int i = 0; i < fields.getChildCount(); ++i)
            walked << fields.getChildObject(i).name() + QLatin1Char('=') + fields.getChildObject(i).value();
        QCOMPARE(walked, (QStringList{"noble=3", "expire_date=2015-03-09 08:00:00", "is_singer=true", "max_level=7",
                                      "min_level=3"}));
        QVERIFY(!fields.getChildObject(5).isValid());
        // Asking an invalid object for a child has to give another invalid object, so that callers
        // can chain steps and check only the last.
        QVERIFY(!fields.getChildObject(5).getChildObject(0).isValid());
    }

    void valueTypes_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("children");

        // Only direct children count: 1 and [2] make two, and the inner 2 is not added. The text
        // of a container is its source, spaces included.
        QTest::newRow("array") << QByteArray("[1, [2]]") << int(json_array) << QStringLiteral("[1, [2]]") << 2;
        QTest::newRow("object") << json("{'a':{}}") << int(json_object) << QStringLiteral("{\"a\":{}}") << 1;
        // Strings come back decoded: the escapes stand for a quote, a backslash, a slash, é and a
        // line feed, and the outer quotes are gone.
        QTest::newRow("string escapes") << QByteArray("\"a\\\"\\\\\\/\\u00e9\\n\"") << int(json_string)
                                        << QString::fromUtf8("a\"\\/é\n") << 0;
        QTest::newRow("surrogate pair") << json("'\\ud83d\\ude00'") << int(json_string) << QString::fromUtf8("😀") << 0;
        // A number keeps its spelling; going through a double would turn this one into -125.
        QTest::newRow("number as written")
            << QByteArray("-12.50e1") << int(json_number) << QStringLiteral("-12.50e1") << 0;
        // This is 2^64 - 1, too large for a signed 64-bit integer and not exact in a double.
        QTest::newRow("big integer") << QByteArray("18446744073709551615") << int(json_number)
                                     << QStringLiteral("18446744073709551615") << 0;
        QTest::newRow("false") << QByteArray("false") << int(json_bool) << QStringLiteral("false") << 0;
        QTest::newRow("null") << QByteArray("null") << int(json_null) << QString() << 0;
    }

    void valueTypes()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(int, children);

        KTJsonDocument doc;
        // The blanks and the line break around the value must stay out of its text, and finding z
        // afterwards shows that the value ended where it should.
        QVERIFY(doc.loadFromData(QByteArray(" { \"k\" :\n ") + value + QByteArray(" , \"z\": 1 } ")));
        const KTJsonObject member = doc.getObject(0);
        QCOMPARE(member.name(), QStringLiteral("k"));
        QCOMPARE(int(member.type()), type);
        QCOMPARE(member.value(), text);
        QCOMPARE(member.getChildCount(), children);
        QCOMPARE(doc.getObject(1).name(), QStringLiteral("z"));
    }

    // A long text nested deep, as a server may send it: each level's text is read from
    // the one document, not copied per level (257 KiB nested 1000 deep took 500 MiB).
    void deepNestingKeepsOneCopyOfTheText()
    {
        const int depth = 1000;
        const QByteArray payload = '"' + QByteArray(256 * 1024, 'x') + '"';
        const QByteArray text = "{\"a\":" + QByteArray(depth, '[') + payload + QByteArray(depth, ']') + '}';
        // Taken after the input is built, so the input's own memory is already part of the
        // starting peak.
        const long before = peakResidentKiB();
        KTJsonDocument doc;
        QVERIFY(doc.loadFromData(text));
        QVERIFY2(peakResidentKiB() - before < 64 * 1024, qPrintable(QString::number(peakResidentKiB() - before)));

        KTJsonObject level = doc.getObject(0);
        // Skips the five characters of {"a": and leaves out the closing brace, six in all.
        QCOMPARE(level.value(), QString::fromLatin1(text.mid(5, text.size() - 6)));
        // The member's value is already the outermost array, so 999 steps lead to the innermost of
        // the 1000, which holds just the payload.
        for (int i = 1; i < depth; ++i) {
            QCOMPARE(level.getChildCount(), 1);
            level = level.getChildObject(0);
        }
        QCOMPARE(level.value(), QString::fromLatin1('[' + payload + ']'));
        QCOMPARE(level.getChildObject(0).value(), QString(256 * 1024, u'x'));
    }

    void rootArrayAndRefusedDocuments()
    {
        KTJsonDocument doc;
        QVERIFY(doc.loadFromData(QString::fromUtf8(json("['a', {'b': 1}]"))));
        QCOMPARE(doc.getObjectCount(), 2);
        QCOMPARE(doc.getObject(0).value(), QStringLiteral("a"));
        QCOMPARE(doc.getObject(0).name(), QString());

        // The bare number and string are valid JSON but refused as a root; the others are empty,
        // cut short, or have a trailing comma, a missing colon or text after the end.
        for (const char* bad : {"", "{", "5", "\"x\"", "{\"a\":1,}", "{\"a\" 1}", "[1] x"}) {
            QVERIFY2(!doc.loadFromData(QByteArray(bad)), bad);
            // The document held two elements before the loop, so a refused load must also drop
            // what was loaded earlier.
            QVERIFY(!doc.getObject(0).isValid());
        }
        QCOMPARE(int(KTJsonObject().type()), int(json_invalid));
    }

    void readByKey()
    {
        KTJsonRW rw;
        QVERIFY(rw.load(json("{'BMultiVideo':'True','flag':true,'n':4294967296,'f':1.5,"
                             "'VideoTogetherUids':['11','22',33,{},null],'o':{}}")));
        QString value;
        QVERIFY(rw.get(QStringLiteral("BMultiVideo"), value));
        // A string keeps its own case, while the literal true below reads as lower-case text.
        QCOMPARE(value, QStringLiteral("True"));
        QVERIFY(rw.get(QStringLiteral("flag"), value));
        QCOMPARE(value, QStringLiteral("true"));
        QVERIFY(rw.get(QStringLiteral("n"), value));
        // 2^32 does not fit in 32 bits, so a narrower integer on the way would lose it.
        QCOMPARE(value, QStringLiteral("4294967296"));
        QVERIFY(rw.get(QStringLiteral("f"), value));
        QCOMPARE(value, QStringLiteral("1.5"));
        QVERIFY(!rw.get(QStringLiteral("missing"), value));
        // The key exists, but an object has no plain text to give, so get fails as it does for a
        // missing key.
        QVERIFY(!rw.get(QStringLiteral("o"), value));

        QCOMPARE(rw.getarraycount(QStringLiteral("VideoTogetherUids")), 5);
        QCOMPARE(rw.getarraycount(QStringLiteral("BMultiVideo")), 0);
        QCOMPARE(rw.getarraycount(QStringLiteral("missing")), 0);
        QStringList elements;
        for (int i = -1; i <= 5; ++i)
            elements << (rw.getarray(QStringLiteral("VideoTogetherUids"), i, value) ? value : QStringLiteral("-"));
        // Seven tries from -1 to 5: both ends are out of range, the number 33 is read as text, and
        // {} and null fail although getarraycount includes them.
        QCOMPARE(elements, (QStringList{"-", "11", "22", "33", "-", "-", "-"}));

        // A root array has no keys to read by, so this reader refuses what KTJsonDocument accepts.
        QVERIFY(!rw.load("[1]"));
        QVERIFY(!rw.load("{oops"));
        QVERIFY(!rw.get(QStringLiteral("BMultiVideo"), value));
    }
};

QTEST_APPLESS_MAIN(TestKtJson)
#include "tst_ktjson.moc"
