// The length-prefixed framing both ends of the wire use.
#include "glimmerixwire/framedecoder.h"

#include <QtTest>

namespace {

QByteArray le32(quint32 v)
{
    return FrameDecoder::littleEndian32(v);
}

} // namespace

// Each row feeds a list of byte pieces to a fresh decoder and compares the frames that come out
// and whether it ended in TooLarge.
class TestFraming : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frameDecoder_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<bool>("tooLarge");

        // Three frames in 17 bytes: 4+3, 4+0 and 4+2. The zero length must come out as an empty
        // frame, not be skipped.
        const QByteArray two = le32(3) + "abc" + le32(0) + le32(2) + "xy";
        // One-byte pieces also cut through the length prefixes, so the decoder has to keep partial
        // prefixes between appends.
        QList<QByteArray> bytewise;
        for (char c : two)
            bytewise.append(QByteArray(1, c));
        QTest::newRow("one piece") << QList<QByteArray>{two} << QList<QByteArray>{"abc", "", "xy"} << false;
        QTest::newRow("byte by byte") << bytewise << QList<QByteArray>{"abc", "", "xy"} << false;
        // Five bytes are announced and two arrive, so no frame is due and this is not an error.
        QTest::newRow("half a frame") << QList<QByteArray>{le32(5) + "ab"} << QList<QByteArray>{} << false;
        // The good frame in front must still be delivered before the oversized length is reported.
        QTest::newRow("over the limit after a frame")
            << QList<QByteArray>{le32(1) + "z" + le32(FrameDecoder::kMaxFrameSize + 1)} << QList<QByteArray>{"z"}
            << true;
        // The limit itself is allowed. With no payload behind the prefix the decoder just waits
        // for more.
        QTest::newRow("largest length announced")
            << QList<QByteArray>{le32(FrameDecoder::kMaxFrameSize)} << QList<QByteArray>{} << false;
    }

    void frameDecoder()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QList<QByteArray>, frames);
        QFETCH(bool, tooLarge);
        FrameDecoder decoder;
        QList<QByteArray> got;
        FrameDecoder::Status status = FrameDecoder::Status::NeedMore;
        for (const QByteArray& piece : pieces) {
            decoder.append(piece);
            std::string frame;
            // One piece may hold several frames, so drain until the status is something else; that
            // last status is what the final check looks at.
            while ((status = decoder.next(&frame)) == FrameDecoder::Status::Frame)
                got.append(QByteArray::fromStdString(frame));
            // Stop feeding here, or a later piece could overwrite the TooLarge status.
            if (status == FrameDecoder::Status::TooLarge)
                break;
        }
        QCOMPARE(got, frames);
        QCOMPARE(status == FrameDecoder::Status::TooLarge, tooLarge);
    }
};

QTEST_APPLESS_MAIN(TestFraming)
#include "tst_framing.moc"
