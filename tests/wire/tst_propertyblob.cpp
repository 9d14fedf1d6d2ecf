// The host's property blob packer against the component's reader of the same blob.
#include "glimmerixwire/propertyblob.h"

#include "protocol/pluginextentprops.h"
#include "rawbytes.h"

#include <QtTest>

#include <stdexcept>

using Props = std::map<std::uint16_t, std::string>;
// Lets the map travel through the test table's columns. The alias is needed because the comma in
// the map type would split the macro's argument.
Q_DECLARE_METATYPE(Props)

class TestPropertyBlob : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void packsWhatTheComponentReads_data()
    {
        QTest::addColumn<Props>("props");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("none") << Props{} << RawBytes().u32(0).bytes();
        // Given as 53 then 20, but the map sorts its keys, so 20 is packed first. Its empty value
        // still gets an entry and counts towards the 2.
        QTest::newRow("key order, empty value")
            << Props{{53, "105"}, {20, ""}} << RawBytes().u32(2).u16(20).str16("").u16(53).str16("105").bytes();
        // 0xFFFF is the largest key and also the largest length that 16 bits can hold.
        QTest::newRow("largest value") << Props{{0xFFFF, std::string(0xFFFF, 'v')}}
                                       << RawBytes().u32(1).u16(0xFFFF).str16(QByteArray(0xFFFF, 'v')).bytes();
    }

    void packsWhatTheComponentReads()
    {
        QFETCH(Props, props);
        QFETCH(QByteArray, bytes);
        const std::string blob = glimmerix::wire::packPropertyBlob(props);
        QCOMPARE(QByteArray::fromStdString(blob), bytes);
        sox::PluginExtentProps read;
        sox::Unpack up(blob.data(), blob.size());
        read.unmarshal(up);
        // Leftover bytes would mean that the two sides disagree about the layout.
        QVERIFY(up.empty());
        QCOMPARE(read.props, props);
        read.props = props;
        // The reverse direction: the component's own packing of the same map must give identical
        // bytes.
        QCOMPARE(sox::packToString(read), blob);
    }

    void valueBeyondTheLengthIsRefused()
    {
        // 0x10000 is one byte more than the largest value accepted above, so the packer must throw
        // rather than wrap the length to 0.
        QVERIFY_THROWS_EXCEPTION(std::length_error,
                                 glimmerix::wire::packPropertyBlob(Props{{1, std::string(0x10000, 'v')}}));
    }
};

QTEST_APPLESS_MAIN(TestPropertyBlob)
#include "tst_propertyblob.moc"
