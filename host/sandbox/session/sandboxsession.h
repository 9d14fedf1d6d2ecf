#pragma once

#include "sandboxbackend.h"

#include "links/linkdesk.h"

#include "hostkit/hostkit.h"
#include "hostkit/kitsignals.h"

#include "glimmerixbackend/backenddata.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// One user row of the channel as the sandbox shows it.
struct ChannelUser
{
    UID_T uid = 0;
    QString nick;
    quint32 subChannel = 0;
};

// The host side of the sandbox: the host kit with the channel's user rows, the
// component loaded into it, and what the host panel can do to it (log in as another
// user, enter and leave the channel, change sub-channel, set the mic queue, start and
// stop video together). The pages the component opens go to its link desk: to a
// browser, or only printed, and followed to where they land.
class SandboxSession : public QObject
{
    Q_OBJECT
public:
    struct Config
    {
        QString componentPath;
        bool printLinks = false;
    };

    SandboxSession(Config config, std::unique_ptr<SandboxBackend> backend, glimmerix::backend::BackendData data);
    ~SandboxSession() override;

    HostKit& kit() { return m_kit; }
    KitSignals& signalsOfKit() { return *m_signals; }
    SandboxBackend& backend() { return *m_backend; }
    LinkDesk& links() { return *m_links; }
    const glimmerix::backend::BackendData& data() const { return m_data; }
    QString componentPath() const { return m_config.componentPath; }

    const QList<ChannelUser>& users() const { return m_users; }
    QString nickOf(UID_T uid) const;

    bool isLoaded() const { return m_loaded; }
    bool isInChannel() const { return m_inChannel; }
    UID_T loggedInUser() const { return m_kit.commonService().getUid(); }
    quint32 subChannel() const { return m_subChannel; }
    const QList<UID_T>& micQueue() const;
    UID_T micHolder() const;
    const QList<UID_T>& videoTogether() const { return m_videoTogether; }
    // Why the last load failed, empty after a successful one.
    QString loadError() const { return m_loadError; }

    bool load();
    void unload();
    void enterChannel();
    void leaveChannel();
    void changeSubChannel(quint32 subChannel);
    // Logging in as another user reloads the component (its start-up reads the
    // user), keeping the channel state.
    void setLoggedInUser(UID_T uid);
    // The language of the component's texts, its setting GLIMMERIX_LANGUAGE (empty: the
    // process's languages); a change reloads the component, which reads it at load.
    QString componentLanguage() const;
    void setComponentLanguage(const QString& language);
    void setMicQueue(const QList<UID_T>& uids, UID_T holder);
    void clearMicQueue();
    // The host's ticket action carrying the video stream state.
    void startVideoTogether(const QList<UID_T>& uids);
    void stopVideoTogether();

    // Unloads the component, ends every HTTP transfer and stops the embedded
    // backend: what must happen before the application object goes.
    void shutdown();

Q_SIGNALS:
    void loadedChanged(bool loaded);
    void channelChanged(bool inChannel, quint32 subChannel);
    void loggedInUserChanged(UID_T uid);
    void micQueueChanged();
    void videoTogetherChanged();

private:
    // Unloads the component around a change its load reads, and loads it again.
    void reloadAround(const std::function<void()>& change);
    void addRows();
    void sendVideoStreamState(bool multi, const QList<UID_T>& uids);

    Config m_config;
    std::unique_ptr<SandboxBackend> m_backend;
    glimmerix::backend::BackendData m_data;
    mutable HostKit m_kit; // its accessors are not const
    std::unique_ptr<KitSignals> m_signals;
    std::unique_ptr<LinkDesk> m_links;
    QList<ChannelUser> m_users;
    // Row of each user in m_users: nick names are looked up for every painted row.
    QHash<UID_T, qsizetype> m_userRows;
    QList<UID_T> m_videoTogether;
    QString m_loadError;
    quint32 m_subChannel = 0;
    bool m_loaded = false;
    bool m_inChannel = false;
    bool m_shutDown = false;
};
