#pragma once

// A wire client written from the framing and the message layouts alone: raw
// little-endian bytes and zlib, nothing of the simulator or the catalogue code.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class QTcpSocket;

namespace rawwire {

QByteArray u8(quint8 v);
QByteArray u32(quint32 v);
QByteArray varstr(const QByteArray& s);   // u16 length + bytes
QByteArray varstr32(const QByteArray& s); // u32 length + bytes
QByteArray envelope(quint32 maxType, quint32 minType, const QByteArray& body);
QByteArray frame(const QByteArray& payload);

// Request envelopes.
QByteArray singerInfoRequest(quint32 uid);
QByteArray nobleInfoRequest(quint32 uid);
QByteArray activityRequest(const QList<quint32>& ascendingUids);
QByteArray subscribeRequest(bool subscribe, quint32 curid, quint32 channelId, quint32 id);

// Inflates with zlib's one-shot uncompress; false on any zlib error.
bool inflate(const QByteArray& stream, quint32 statedLength, QByteArray* out);

// Bounds-checked reader; after a short read ok() is false and reads answer 0.
class Reader
{
public:
    explicit Reader(const QByteArray& bytes);
    quint32 u8();
    quint32 u32();
    QByteArray varstr();
    QByteArray varstr32();
    QMap<quint32, QByteArray> u32StringMap();
    QMap<QByteArray, QByteArray> stringStringMap();
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_bytes.size(); }

private:
    QByteArray take(qsizetype n);
    QByteArray m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

struct Envelope
{
    quint32 maxType = 0;
    quint32 minType = 0;
    QByteArray body;
};
bool readEnvelope(const QByteArray& bytes, Envelope* out);

// A connection that has sent its application id.
class Client
{
public:
    Client();
    ~Client();
    bool connectTo(quint16 port, quint32 appId);
    void sendRaw(const QByteArray& bytes);
    void sendFrame(const QByteArray& envelope) { sendRaw(frame(envelope)); }
    // The next frame's payload, waiting up to timeoutMs; false when none came.
    bool nextFrame(QByteArray* payload, int timeoutMs = 5000);
    bool nextEnvelope(Envelope* out, int timeoutMs = 5000);
    // True once the peer closed, waiting up to timeoutMs.
    bool waitClosed(int timeoutMs = 5000);
    bool isConnected() const;
    void close();

private:
    QTcpSocket* m_socket;
    QByteArray m_buffer;
};

} // namespace rawwire
