/*
 * Builds request bytes by hand and reads answers back over a plain TCP socket, with RawBytes doing
 * the little-endian writing. The builders nest: a request becomes the varstr of an action, the
 * action the body of an envelope, and sendFrame puts the length in front. On the way back, Client
 * gathers socket data until a whole frame is there, and readEnvelope splits it with a Reader. A
 * Reader's failure sticks, so callers may read a whole layout and test ok() once at the end.
 */
#include "rawwire.h"

#include "rawbytes.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QtTest>

#include <zlib.h>

namespace rawwire {

QByteArray u8(quint8 v)
{
    return RawBytes().u8(v).bytes();
}

QByteArray u32(quint32 v)
{
    return RawBytes().u32(v).bytes();
}

QByteArray varstr(const QByteArray& s)
{
    return RawBytes().str16(s).bytes();
}

QByteArray varstr32(const QByteArray& s)
{
    return RawBytes().str32(s).bytes();
}

// The closing zero is the empty u32-length form of the body, which readEnvelope turns to when the
// u16 form is empty. A body must stay within 65535 bytes to fit its u16 length.
QByteArray envelope(quint32 maxType, quint32 minType, const QByteArray& body)
{
    return u32(maxType) + u32(minType) + varstr(body) + u32(0);
}

// The length leaves out its own four bytes: a 10-byte payload makes a 14-byte frame.
QByteArray frame(const QByteArray& payload)
{
    return u32(static_cast<quint32>(payload.size())) + payload;
}

QByteArray singerInfoRequest(quint32 uid)
{
    return envelope(32, 0, u32(uid));
}

QByteArray nobleInfoRequest(quint32 uid)
{
    return envelope(32, 2, u32(uid) + u32(0));
}

QByteArray activityRequest(const QList<quint32>& ascendingUids)
{
    QByteArray request = u32(20140520) + u32(static_cast<quint32>(ascendingUids.size()));
    for (quint32 uid : ascendingUids)
        request += u32(uid);
    // An empty varstr still takes two bytes, so a request for two uids is 22 bytes long.
    request += u32(0) + varstr(QByteArray());
    // PAppActionEx: svcType, appId, actionType, data, props, extProps.
    const QByteArray action = u32(0) + u32(2013) + u32(14) + varstr(request) + u32(0) + u32(0);
    return envelope(300, 123, action);
}

QByteArray subscribeRequest(bool subscribe, quint32 curid, quint32 channelId, quint32 id)
{
    const QByteArray request = u32(curid) + u32(channelId) + u32(id);
    // This action ends after one property count, whereas PAppActionEx carries two.
    const QByteArray action = u32(2018) + u32(1016) + u32(subscribe ? 1 : 3) + varstr(request) + u32(0);
    return envelope(300, 101, action);
}

bool inflate(const QByteArray& stream, quint32 statedLength, QByteArray* out)
{
    // The stated length is the room given to zlib: a longer result fails, a shorter one is cut to
    // its real size below.
    QByteArray buffer(static_cast<qsizetype>(statedLength), '\0');
    uLongf length = statedLength;
    const int rc = uncompress(reinterpret_cast<Bytef*>(buffer.data()), &length,
                              reinterpret_cast<const Bytef*>(stream.constData()), static_cast<uLong>(stream.size()));
    if (rc != Z_OK)
        return false;
    buffer.truncate(static_cast<qsizetype>(length));
    *out = buffer;
    return true;
}

Reader::Reader(const QByteArray& bytes)
    : m_bytes(bytes)
{
}

QByteArray Reader::take(qsizetype n)
{
    // Comparing with what is left, not with m_pos + n, cannot overflow. A failed take leaves the
    // position where it was.
    if (!m_ok || n < 0 || m_bytes.size() - m_pos < n) {
        m_ok = false;
        return QByteArray();
    }
    const QByteArray part = m_bytes.mid(m_pos, n);
    m_pos += n;
    return part;
}

quint32 Reader::u8()
{
    const QByteArray b = take(1);
    return m_ok ? static_cast<unsigned char>(b[0]) : 0;
}

quint32 Reader::u32()
{
    const QByteArray b = take(4);
    if (!m_ok)
        return 0;
    quint32 v = 0;
    // The last byte is the highest, so d2 04 00 00 gives 0x04d2, or 1234.
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[i]);
    return v;
}

QByteArray Reader::varstr()
{
    const QByteArray b = take(2);
    if (!m_ok)
        return QByteArray();
    const int n = static_cast<unsigned char>(b[0]) | static_cast<unsigned char>(b[1]) << 8;
    return take(n);
}

QByteArray Reader::varstr32()
{
    return take(static_cast<qsizetype>(u32()));
}

QMap<quint32, QByteArray> Reader::u32StringMap()
{
    QMap<quint32, QByteArray> map;
    // Testing m_ok here ends the loop at the first short read, however large the stated count. The
    // first of two equal keys wins.
    for (quint32 count = u32(); m_ok && count > 0; --count) {
        const quint32 key = u32();
        const QByteArray value = varstr();
        if (m_ok && !map.contains(key))
            map.insert(key, value);
    }
    return map;
}

QMap<QByteArray, QByteArray> Reader::stringStringMap()
{
    QMap<QByteArray, QByteArray> map;
    for (quint32 count = u32(); m_ok && count > 0; --count) {
        const QByteArray key = varstr();
        const QByteArray value = varstr();
        if (m_ok && !map.contains(key))
            map.insert(key, value);
    }
    return map;
}

bool readEnvelope(const QByteArray& bytes, Envelope* out)
{
    Reader r(bytes);
    out->maxType = r.u32();
    out->minType = r.u32();
    out->body = r.varstr();
    if (out->body.isEmpty() && r.ok() && !r.atEnd())
        out->body = r.varstr32();
    return r.ok();
}

Client::Client()
    : m_socket(new QTcpSocket)
{
}

Client::~Client()
{
    delete m_socket;
}

bool Client::connectTo(quint16 port, quint32 appId)
{
    m_socket->connectToHost(QHostAddress::LocalHost, port);
    if (!m_socket->waitForConnected(5000))
        return false;
    sendRaw(u32(appId));
    return true;
}

void Client::sendRaw(const QByteArray& bytes)
{
    m_socket->write(bytes);
    m_socket->flush();
}

// Bytes beyond the frame stay in m_buffer for the next call, as does a partial frame after a
// timeout.
bool Client::nextFrame(QByteArray* payload, int timeoutMs)
{
    // The simulator runs in this thread: keep its event loop turning while waiting.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        m_buffer += m_socket->readAll();
        if (m_buffer.size() >= 4) {
            Reader header(m_buffer.left(4));
            const quint32 length = header.u32();
            if (m_buffer.size() - 4 >= static_cast<qsizetype>(length)) {
                *payload = m_buffer.mid(4, length);
                m_buffer.remove(0, 4 + static_cast<qsizetype>(length));
                return true;
            }
        }
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
}

// False means either that no frame came in time or that one came and was too short to parse; the
// latter is already consumed.
bool Client::nextEnvelope(Envelope* out, int timeoutMs)
{
    QByteArray payload;
    return nextFrame(&payload, timeoutMs) && readEnvelope(payload, out);
}

bool Client::waitClosed(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_socket->state() != QAbstractSocket::UnconnectedState) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

bool Client::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void Client::close()
{
    m_socket->abort();
}

} // namespace rawwire
