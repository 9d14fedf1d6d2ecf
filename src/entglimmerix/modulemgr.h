#pragma once

#include "globaldef.h"

#include <QObject>
#include <QString>

class EntryApi;
class MiniCardMgr;
class OnAirCardMgr;
class EntProtocol;
class GlimmerixHandle;

// Owns the component's long-lived managers and offers the services the rest of the
// component shares (logged-in user, public numbers, mic holder, page opening).
class ModuleMgr : public QObject
{
    Q_OBJECT

public:
    // Creates the manager unless one exists.
    static void createInstance(EntryApi* entry);
    // The manager or null.
    static ModuleMgr* instance();
    // Destroys the manager, if any.
    static void destroyInstance();

    // Start-up; its answer decides whether the load succeeds.
    bool init();
    // Shut-down, before destruction.
    void uninit();

    // The logged-in user; 0 without the host's authentication interface.
    UID_T getMyUid();
    // The user's public number as the mini card manager knows it; 0 until known.
    qint64 getImid(UID_T uid);
    // The user holding the mic; 0 without the host's mic queue.
    UID_T getCurrentMaixuUid();
    // withTicket false: in the browser directly; true: through the logged-in jump.
    void openUrl(const QString& url, bool withTicket);

    GlimmerixHandle* getGlimmerixHandle() const { return m_pGlimmerixHandle; }
    OnAirCardMgr* getOnAirCardMgr() const { return m_pOnAirCardMgr; }
    MiniCardMgr* getMiniCardMgr() const { return m_pMiniCardMgr; }

private:
    explicit ModuleMgr(EntryApi* entry);
    ~ModuleMgr() override;

    MiniCardMgr* m_pMiniCardMgr = nullptr;
    OnAirCardMgr* m_pOnAirCardMgr = nullptr;
    EntProtocol* m_pEntProtocol = nullptr;
    GlimmerixHandle* m_pGlimmerixHandle = nullptr;
};
