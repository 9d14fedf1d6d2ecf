/*
 * Exercises the byte layer under the packets: Pack writes numbers, strings and containers through
 * a BlockBuffer, and Unpack reads them back with a cursor. Expected bytes are written by hand, so
 * a mistake made alike in writing and reading still shows. The tests also fix what a failure
 * leaves behind, since callers see both the error text and the state of buffer or cursor.
 * PropertyMap is compared with std::map throughout, whose reading and ordering it has to match.
 */
#include <QtTest>

#include <sstream>

#include "protocol/containers.h"
#include "protocol/packet.h"
#include "protocol/pluginextentprops.h"
#include "rawbytes.h"

using namespace sox;

namespace {

// Takes the bytes from the Pack and not from the buffer, so anything the buffer held before the
// Pack was made is left out.
QByteArray packed(const Pack& p)
{
    return QByteArray(p.data(), int(p.size()));
}

// Catches UnpackError alone; an empty text means success, and an error of another type ends the
// test.
template <class F>
QString unpackErrorOf(F&& f)
{
    try {
        f();
    } catch (const UnpackError& e) {
        return QString::fromLatin1(e.what());
    }
    return QString();
}

// Supplies the two marshalling methods and leaves trace to the base class, whose default output is
// checked in traces.
class Untraced : public Marshallable
{
public:
    void marshal(Pack&) const override {}
    void unmarshal(Unpack&) override {}
};

} // namespace

class TestMarshalling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void integersAreLittleEndian()
    {
        BlockBuffer buffer;
        Pack p(buffer);
        // 258 is 0x0102, so its two low bytes differ and the order shows: 02 01, with two zero
        // bytes after them in the 32-bit case.
        p.push_uint32(258).push_uint16(258).push_uint8(7).push_bool(true);
        QCOMPARE(packed(p), hexBytes("02010000"
                                     "0201"
                                     "07"
                                     "01"));
    }

    void emptyStrings()
    {
        BlockBuffer buffer;
        Pack p(buffer);
        // An empty string still writes its length, two bytes in one form and four in the other.
        p.push_varstr(std::string()).push_varstr32(std::string());
        QCOMPARE(packed(p), hexBytes("0000"
                                     "00000000"));
    }

    void varstrLimit()
    {
        BlockBuffer buffer;
        Pack p(buffer);
        const std::string largest(65535, 'x');
        p.push_varstr(largest);
        // 65535 is the largest length 16 bits can hold; with the two length bytes the total is
        // 65537.
        QCOMPARE(p.size(), size_t(65537));
        QCOMPARE(QByteArray(p.data(), 2), hexBytes("ffff"));
        QVERIFY(std::string(p.data() + 2, 65535) == largest);

        const std::string tooBig(65536, 'y');
        try {
            p.push_varstr(tooBig);
            QFAIL("no PackError");
        } catch (const PackError& e) {
            QCOMPARE(QString(e.what()), QStringLiteral("push_varstr: varstr too big"));
        }
        // The refused string must not leave a length behind, so both the Pack and its buffer keep
        // the size they had.
        QCOMPARE(p.size(), size_t(65537));
        QCOMPARE(buffer.size(), 65537u);
    }

    void varstr32HasNoLimitOfItsOwn()
    {
        BlockBuffer buffer;
        Pack p(buffer);
        p.push_varstr32(std::string(70000, 'z'));
        // 70000 is 0x11170, stored low byte first as 70 11 01 00.
        QCOMPARE(QByteArray(p.data(), 4), hexBytes("70110100"));
        QCOMPARE(p.size(), size_t(70004));
    }

    void blockGrowth()
    {
        BlockBuffer buffer;
        // Appending nothing succeeds without allocating, so data() stays null until the first real
        // byte.
        QVERIFY(buffer.append("", 0));
        QVERIFY(buffer.data() == nullptr);
        QCOMPARE(buffer.blocks(), 0u);

        const std::string block(16383, 'a');
        QVERIFY(buffer.append("a", 1));
        QCOMPARE(buffer.blocks(), 1u);
        // 1 + 16383 bytes fill the first block of 16384 exactly; a second block is due only with
        // the next byte.
        QVERIFY(buffer.append(block.data(), block.size()));
        QCOMPARE(buffer.size(), 16384u);
        QCOMPARE(buffer.blocks(), 1u);
        QVERIFY(buffer.append("b", 1));
        QCOMPARE(buffer.blocks(), 2u);
        // Exactly as many blocks as needed, in one step.
        QVERIFY(buffer.increase_capacity(3 * 16384));
        QCOMPARE(buffer.blocks(), 5u);
        QCOMPARE(buffer.size(), 16385u);
        QCOMPARE(buffer.data()[16384], 'b');
    }

    void blockLimit()
    {
        BlockBuffer buffer;
        // The limit is 65536 blocks of 16384 bytes. One byte more is refused before anything is
        // allocated.
        QVERIFY(!buffer.increase_capacity(std::size_t(65536) * 16384 + 1));
        QCOMPARE(buffer.blocks(), 0u);
        buffer.append("abc", 3);
        // The bytes in use count too: 3 plus the limit less 2 is one over, though the request
        // alone would fit.
        QVERIFY(!buffer.increase_capacity(std::size_t(65536) * 16384 - 2));
        QCOMPARE(buffer.blocks(), 1u);

        // The refusal comes before any byte of the source is read.
        Pack p(buffer);
        try {
            // The source is a tiny literal, so copying before the size check would read far
            // outside it.
            p.push_bytes("x", std::size_t(65536) * 16384);
            QFAIL("no PackError");
        } catch (const PackError& e) {
            QCOMPARE(QString(e.what()), QStringLiteral("append buffer overflow"));
        }
        QCOMPARE(buffer.size(), 3u);
    }

    void appendFromItself()
    {
        BlockBuffer buffer;
        // Exactly one full block, so that the append below cannot fit and has to move the data.
        const std::string first(16384, 'q');
        buffer.append(first.data(), first.size());
        // Growing releases the old block the source points into.
        QVERIFY(buffer.append(buffer.data(), buffer.size()));
        QCOMPARE(buffer.size(), 32768u);
        QCOMPARE(std::string(buffer.data() + 16384, 16384), first);

        Pack p(buffer);
        // The buffer is full again at 32768 bytes, so this push also grows it while its source
        // lies inside. The Pack began at that size, which puts the length at p.data() and the text
        // two bytes on.
        p.push_varstr(buffer.data(), 100);
        QCOMPARE(std::string(p.data() + 2, 100), std::string(100, 'q'));
    }

    void packStartsAtBufferSize()
    {
        BlockBuffer buffer;
        buffer.append("head", 4);
        Pack p(buffer);
        p.push_uint16(1);
        // The four bytes of "head" are in the buffer but not part of the Pack.
        QCOMPARE(packed(p), hexBytes("0100"));
    }

    void shortReads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("remainingAfter");

        QTest::newRow("u8 of nothing") << QByteArray() << 0 << "pop_uint8: not enough data" << 0;
        QTest::newRow("u16 of 1") << hexBytes("01") << 1 << "pop_uint16: not enough data" << 1;
        QTest::newRow("u32 of 3") << hexBytes("aabbcc") << 2 << "pop_uint32: not enough data" << 3;
        // The length 0a00 is 10 and five bytes follow. Reading the length has moved the cursor by
        // two, so those five remain.
        QTest::newRow("varstr 10 of 5") << hexBytes("0a00"
                                                    "0102030405")
                                        << 3 << "pop_fetch_ptr: not enough data" << 5;
        QTest::newRow("varstr32 short") << hexBytes("05000000"
                                                    "01")
                                        << 4 << "pop_fetch_ptr: not enough data" << 1;
        // One byte cannot hold the 16-bit length, so the integer pop fails and the byte stays
        // unread.
        QTest::newRow("varstr no length") << hexBytes("05") << 3 << "pop_uint16: not enough data" << 1;
    }

    void shortReads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, op);
        QFETCH(QString, error);
        QFETCH(int, remainingAfter);

        Unpack up(bytes.constData(), size_t(bytes.size()));
        const QString thrown = unpackErrorOf([&] {
            // The numbers are the op column of the rows: 0 to 2 for the integers by width, 3 and 4
            // for the strings by length size.
            switch (op) {
            case 0:
                up.pop_uint8();
                break;
            case 1:
                up.pop_uint16();
                break;
            case 2:
                up.pop_uint32();
                break;
            case 3:
                up.pop_varstr();
                break;
            case 4:
                up.pop_varstr32();
                break;
            }
        });
        QCOMPARE(thrown, error);
        // A failed integer pop leaves the cursor; a string's length is already consumed.
        QCOMPARE(int(up.size()), remainingAfter);
        if (remainingAfter > 0)
            QCOMPARE(up.pop_uint8(),
                     std::uint32_t(static_cast<unsigned char>(bytes.at(bytes.size() - remainingAfter))));
    }

    void readsValues()
    {
        const QByteArray bytes = hexBytes("feffffff"
                                          "3412"
                                          "00"
                                          "02"
                                          "0300616263");
        Unpack up(bytes.constData(), size_t(bytes.size()));
        QCOMPARE(up.pop_uint32(), 0xfffffffeu);
        QCOMPARE(up.pop_uint16(), 0x1234u);
        QCOMPARE(up.pop_bool(), false);
        QCOMPARE(up.pop_bool(), true); // any non-zero byte
        QCOMPARE(up.pop_varstr(), std::string("abc"));
        QVERIFY(up.empty());
    }

    void mapsKeepTheFirstValue()
    {
        const std::string bytes = RawBytes().u32(2).u32(9).str16("first").u32(9).str16("second").u8(0xEE).str();
        Unpack up(bytes.data(), bytes.size());
        std::map<std::uint32_t, std::string> m;
        unmarshal_container(up, m);
        QCOMPARE(m.size(), size_t(1));
        QCOMPARE(m.at(9), std::string("first"));
        // The second value is dropped but must still be read past, or the cursor would stand
        // inside it instead of at the extra byte.
        QCOMPARE(up.size(), size_t(1)); // bytes after the container stay for the caller
    }

    // The flat property map must read exactly as a std::map does, whatever order a peer
    // sends the keys in, also into a filled map and when the input runs short.
    void propertyMapReadsLikeAMap_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("prefilled");
        // Read into an empty map this gives 1 "d", 3 "b" and 9 "a", the repeated 9 losing to the
        // first.
        const RawBytes descending =
            RawBytes().u32(4).u32(9).str16("a").u32(3).str16("b").u32(9).str16("c").u32(1).str16("d");
        QTest::newRow("descending with a repeat") << descending.bytes() << false;
        QTest::newRow("ascending") << RawBytes().u32(3).u32(1).str16("x").u32(2).str16("").u32(7).str16("z").bytes()
                                   << false;
        // The filled map already has 3 "kept" and 100 "old"; existing keys win, so the result is 1
        // "d", 3 "kept", 9 "a" and 100 "old".
        QTest::newRow("into a filled map") << descending.bytes() << true;
        // The third entry's key is read, then its length of 5 finds no bytes.
        QTest::newRow("short after two entries")
            << RawBytes().u32(3).u32(9).str16("a").u32(3).str16("b").u32(1).u16(5).bytes() << false;
        QTest::newRow("empty") << RawBytes().u32(0).bytes() << true;
    }

    void propertyMapReadsLikeAMap()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, prefilled);
        std::map<std::uint32_t, std::string> expected;
        PropertyMap flat;
        if (prefilled) {
            expected = {{3, "kept"}, {100, "old"}};
            flat = expected;
        }
        Unpack upMap(bytes.constData(), size_t(bytes.size()));
        const QString mapError = unpackErrorOf([&] { unmarshal_container(upMap, expected); });
        // Needs a reader of its own, as the first one's cursor has already moved.
        Unpack upFlat(bytes.constData(), size_t(bytes.size()));
        QCOMPARE(unpackErrorOf([&] { unmarshal_container(upFlat, flat); }), mapError);
        using Entries = std::vector<std::pair<std::uint32_t, std::string>>;
        // Runs after a failed reading as well, so the entries taken in before the error must match
        // too. Comparing sequences also checks the flat map's ascending order.
        QVERIFY(Entries(flat.begin(), flat.end()) == Entries(expected.begin(), expected.end()));
        for (const auto& [key, value] : expected)
            QCOMPARE(flat.find(key)->second, value);
        // No row uses key 4, although smaller and larger keys are present, so the search has to
        // notice a gap.
        QVERIFY(flat.find(4) == flat.end());
    }

    void propertyMapWritesLikeAMap()
    {
        // A repeated key in the initializer list keeps its first value, as in std::map.
        PropertyMap m{{20, "first"}, {5, "b"}, {20, "second"}};
        QCOMPARE(m.at(20), std::string("first"));
        // insert leaves an existing value alone and says so with false, while the assignment
        // through [] further down replaces it.
        QVERIFY(!m.insert({5, "again"}).second);
        QVERIFY(m.emplace(1, "a").second);
        m[30] = "d";
        m[5] = "replaced";
        QCOMPARE(m.erase(7), size_t(0));
        BlockBuffer buffer;
        Pack p(buffer);
        marshal_container(p, m);
        QCOMPARE(packed(p), RawBytes()
                                .u32(4)
                                .u32(1)
                                .str16("a")
                                .u32(5)
                                .str16("replaced")
                                .u32(20)
                                .str16("first")
                                .u32(30)
                                .str16("d")
                                .bytes());
        QCOMPARE(m.count(30), size_t(1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, m.at(2));
    }

    void pluginExtentPropsKeepTheLaterValue()
    {
        const std::string bytes = RawBytes().u32(2).u16(20).str16("1").u16(20).str16("7").str();
        PluginExtentProps props;
        Unpack up(bytes.data(), bytes.size());
        props.unmarshal(up);
        // Both entries are counted in the input, but the second overwrites the first. PropertyMap,
        // by contrast, keeps the earlier value.
        QCOMPARE(props.props.size(), size_t(1));
        QCOMPARE(props.props.at(20), std::string("7"));
    }

    void emptyMapConsumesTheCount()
    {
        const std::string bytes = RawBytes().u32(0).u32(0x11223344).str();
        Unpack up(bytes.data(), bytes.size());
        std::map<std::string, std::string> m;
        unmarshal_container(up, m);
        QVERIFY(m.empty());
        // The four count bytes are used up even though no entry follows; the next field remains
        // for the caller.
        QCOMPARE(up.size(), size_t(4));
    }

    void containersRoundTrip()
    {
        // The set is written in ascending order, 3 then 9, whereas the vector of pairs keeps its
        // own order.
        std::set<std::uint32_t> s{9, 3};
        std::vector<std::pair<std::string, std::string>> pairs{{"a", "b"}, {"", "c"}};
        std::vector<PropertyMap> maps{{{16, "5"}}, {}};
        BlockBuffer buffer;
        Pack p(buffer);
        marshal_container(p, s);
        marshal_container(p, pairs);
        marshal_container(p, maps);
        QCOMPARE(packed(p), RawBytes()
                                .u32(2)
                                .u32(3)
                                .u32(9)
                                .u32(2)
                                .str16("a")
                                .str16("b")
                                .str16("")
                                .str16("c")
                                .u32(2)
                                .u32(1)
                                .u32(16)
                                .str16("5")
                                .u32(0)
                                .bytes());

        Unpack up(p.data(), p.size());
        std::set<std::uint32_t> s2;
        std::vector<std::pair<std::string, std::string>> pairs2;
        std::vector<PropertyMap> maps2;
        // The bytes carry no type marks, so the containers must be read back in the order they
        // were written.
        unmarshal_container(up, s2);
        unmarshal_container(up, pairs2);
        unmarshal_container(up, maps2);
        QVERIFY(s2 == s);
        QVERIFY(pairs2 == pairs);
        QVERIFY(maps2 == maps);
    }

    void countLargerThanData()
    {
        const std::string bytes = RawBytes().u32(1000000).u32(1).u32(2).str();
        Unpack up(bytes.data(), bytes.size());
        std::map<std::uint32_t, std::uint32_t> m;
        // The count is not checked in advance: one pair is read, and the second key then finds no
        // data. The error is the usual one for a short read.
        QCOMPARE(unpackErrorOf([&] { unmarshal_container(up, m); }), QStringLiteral("pop_uint32: not enough data"));
    }

    void pluginExtentPropsMarshal()
    {
        PluginExtentProps props;
        props.props[53] = "3";
        props.props[20] = "12";
        QCOMPARE(QByteArray::fromStdString(packToString(props)),
                 RawBytes().u32(2).u16(20).str16("12").u16(53).str16("3").bytes());
    }

    void traces()
    {
        PluginExtentProps props;
        std::ostringstream empty;
        props.trace(empty);
        QCOMPARE(empty.str(), std::string());

        props.props[20] = "ab";
        props.props[0x1ab] = std::string(300, 'x');
        std::ostringstream os;
        props.trace(os) << 10;
        // Keys are printed in hexadecimal and lengths in decimal: 20 gives 14 and 0x1ab gives 1ab.
        // The closing 10 shows that trace leaves the stream in decimal; otherwise it would print
        // as a.
        QCOMPARE(os.str(), std::string("(14,2)\n(1ab,300)\n10"));

        std::ostringstream base;
        Untraced().trace(base);
        // The text is compared letter by letter, spelling included.
        QCOMPARE(base.str(), std::string("trace Marshallable [ not immplement ]"));
    }
};

QTEST_APPLESS_MAIN(TestMarshalling)
#include "tst_marshalling.moc"
