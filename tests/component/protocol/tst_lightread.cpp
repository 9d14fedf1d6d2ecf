/*
 * Compares the quick reading of a single plugin property with a reference that unpacks the whole
 * property blob and applies the C library's number parsing. Each row goes through both, and they
 * must agree on whether the key was found and on the level. Further tests check that a found value
 * points into the blob itself, and that numbers beyond int come out as the library would give
 * them.
 */
#include <QtTest>

#include <cstdlib>

#include "protocol/lightread.h"
#include "protocol/pluginextentprops.h"
#include "rawbytes.h"

using namespace sox;

namespace {

// The reference: a full unpack, then the libc reading of the value.
bool fullUnpackLevel(const QByteArray& blob, std::uint16_t key, int& level)
{
    // Set before parsing, so a blob that fails or lacks the key leaves 0, and the quick reader is
    // held to the same result.
    level = 0;
    PluginExtentProps props;
    try {
        Unpack up(blob.constData(), size_t(blob.size()));
        props.unmarshal(up);
    } catch (const UnpackError&) {
        return false;
    }
    const auto it = props.props.find(key);
    if (it == props.props.end())
        return false;
    // c_str() makes the reading end at the first NUL, as in the "nul inside" row.
    level = std::atoi(it->second.c_str());
    return true;
}

QByteArray entry(std::uint16_t key, const QByteArray& value)
{
    return RawBytes().u16(key).str16(value).bytes();
}

// The count is given apart from the entries, so rows can state more or fewer than follow. One
// array may also hold several entries, as "others" below holds two.
QByteArray blob(std::uint32_t count, std::initializer_list<QByteArray> entries)
{
    RawBytes b;
    b.u32(count);
    for (const QByteArray& e : entries)
        b.raw(e);
    return b.bytes();
}

} // namespace

class TestLightRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agreesWithFullUnpack_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("level");

        const QByteArray others = entry(1, "abc") + entry(53, "4");
        QTest::newRow("plain") << blob(3, {others, entry(20, "12")}) << 20 << true << 12;
        // Unlike the 32-bit property maps, a repeated key takes its last value here, so the quick
        // reader cannot stop at the first match.
        QTest::newRow("later wins") << blob(3, {entry(20, "1"), entry(53, "2"), entry(20, "7")}) << 20 << true << 7;
        QTest::newRow("noble key") << blob(3, {others, entry(20, "12")}) << 53 << true << 4;
        QTest::newRow("missing") << blob(2, {others}) << 20 << false << 0;
        QTest::newRow("zero text") << blob(1, {entry(20, "0")}) << 20 << true << 0;
        QTest::newRow("digits then text") << blob(1, {entry(20, "12abc")}) << 20 << true << 12;
        QTest::newRow("negative") << blob(1, {entry(20, "-3")}) << 20 << true << -3;
        QTest::newRow("blanks and sign") << blob(1, {entry(20, " \t+5")}) << 20 << true << 5;
        QTest::newRow("no digits") << blob(1, {entry(20, "x9")}) << 20 << true << 0;
        QTest::newRow("empty value") << blob(1, {entry(20, "")}) << 20 << true << 0;
        // The octal escape takes three digits, so the literal is '5', NUL, '7'. The size 3 is
        // needed because construction from a plain literal would stop at the NUL.
        QTest::newRow("nul inside") << blob(1, {entry(20, QByteArray("5\0007", 3))}) << 20 << true << 5;
        QTest::newRow("trailing bytes ignored") << blob(1, {entry(20, "8"), "\x01\x02\x03"}) << 20 << true << 8;
        QTest::newRow("count zero") << blob(0, {entry(20, "8")}) << 20 << false << 0;
        QTest::newRow("empty blob") << QByteArray() << 20 << false << 0;
        QTest::newRow("short count") << QByteArray("\x01\x00\x00", 3) << 20 << false << 0;
        // Key 20 is present and intact, but the third counted entry is missing. The reference
        // rejects the whole blob, so a value seen earlier must not be reported.
        QTest::newRow("count beyond entries") << blob(3, {entry(20, "8"), entry(53, "1")}) << 20 << false << 0;
        // The second entry is 7 bytes long; keeping 5 leaves its key, a length of 3 and one byte
        // of text.
        QTest::newRow("value cut short") << blob(2, {entry(20, "8"), entry(53, "123").left(5)}) << 20 << false << 0;
        QTest::newRow("key cut short") << blob(2, {entry(20, "8"), "\x35"}) << 20 << false << 0;
        QTest::newRow("length cut short") << blob(2, {entry(20, "8"), "\x35\x00\x01"}) << 20 << false << 0;
    }

    void agreesWithFullUnpack()
    {
        QFETCH(QByteArray, blob);
        QFETCH(int, key);
        QFETCH(bool, found);
        QFETCH(int, level);

        // Starting from -1 shows that a failed reading really writes 0 and does not just leave the
        // variable alone.
        int expectedLevel = -1;
        QCOMPARE(fullUnpackLevel(blob, std::uint16_t(key), expectedLevel), found);
        QCOMPARE(expectedLevel, level);

        int read = -1;
        QCOMPARE(readPluginExtentLevel(blob.constData(), size_t(blob.size()), std::uint16_t(key), read), found);
        QCOMPARE(read, level);
    }

    void valueIsAViewIntoTheBlob()
    {
        const QByteArray b = blob(1, {entry(20, "hello")});
        std::string_view value;
        QVERIFY(findPluginExtentValue(b.constData(), size_t(b.size()), 20, value));
        // The text starts after the 4-byte count, the 2-byte key and the 2-byte length.
        QCOMPARE(value.data(), b.constData() + 8);
        QCOMPARE(value.size(), size_t(5));
    }

    void atoiOutOfRange_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("int max") << QByteArray("2147483647");
        QTest::newRow("int max + 1") << QByteArray("2147483648");
        QTest::newRow("int min") << QByteArray("-2147483648");
        // Narrowing keeps the low 32 bits: with a 64-bit long, 99999999999 becomes 1215752191, and
        // a number beyond long is first clamped to its maximum and then becomes -1.
        QTest::newRow("beyond int") << QByteArray("99999999999");
        QTest::newRow("beyond long") << QByteArray("99999999999999999999999");
        QTest::newRow("below long") << QByteArray("-99999999999999999999999");
        QTest::newRow("long min") << QByteArray("-9223372036854775808");
    }

    void atoiOutOfRange()
    {
        QFETCH(QByteArray, text);
        // glibc's atoi is strtol narrowed to int.
        const int expected = static_cast<int>(std::strtol(text.constData(), nullptr, 10));
        QCOMPARE(atoiBytes(std::string_view(text.constData(), size_t(text.size()))), expected);
    }
};

QTEST_APPLESS_MAIN(TestLightRead)
#include "tst_lightread.moc"
