#pragma once

// The fixture of the white-box card tests: the component loaded once per program on the
// host kit with its own picture cache, and a channel entered before every test function
// and left after it. Without a backend the service connections stay unready; a test
// feeds answers to the protocol client itself.

#include "cardhost.h"

#include "onaircardrecords.h"

#include <QObject>
#include <QTemporaryDir>

class CGlimmerixProtocol;
class OnAirCardMgr;

namespace cardtest {

constexpr UID_T kMyUid = 10006;
constexpr UID_T kHigh = UID_T(1) << 32;

// Records with only the user set.
SingerInfo singer(std::uint32_t uid);
NobleInfo noble(std::uint32_t uid, bool medals);

} // namespace cardtest

class CardTestCase : public QObject
{
    Q_OBJECT

protected:
    CardHost m_host;
    QTemporaryDir m_cache;

    OnAirCardMgr* mgr() { return m_host.cardMgr(); }
    CGlimmerixProtocol* client() { return m_host.protocol(); }

    // A fixture that needs more calls these from its own slots of the same names.
protected Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
};
