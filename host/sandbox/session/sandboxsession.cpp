/*
 * Plays the host for one component: it fills the kit with the backend data's users, loads and
 * unloads the component, and passes channel, mic queue and video changes on to it. The login, the
 * channel state and the sub-channel are held apart from the loaded component, so they outlive a
 * reload and a fresh component is brought back into the channel. Changes the component reads at
 * start-up run between an unload and a load. Tear-down goes from the component over transfers and
 * link desk to the backend, and runs once.
 */
#include "sandboxsession.h"

#include "samplechannel.h"

#include "hostkit/userdirectory.h"

#include "kivfw/kthttpmanager.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>

#include <cstdio>

namespace {

// The property blob keys the host keeps a user's levels under.
constexpr std::uint16_t kSingerLevelKey = 20;
constexpr std::uint16_t kNobleLevelKey = 53;

// What the host's ticket service tells components about the channel's video streams.
constexpr int kVideoScene = 4;
constexpr int kVideoActionType = 5;

// The embedded simulator's self-signed certificate, which the pages it serves come with.
QSslCertificate trustedCertificate(const SandboxBackend& backend)
{
    if (!backend.isEmbedded())
        return QSslCertificate();
    // A missing or unreadable file gives an empty list, for which value(0) returns a null
    // certificate instead of reading out of range.
    return QSslCertificate::fromPath(glimmerix::backend::BackendSimulator::tlsCertificateFile()).value(0);
}

} // namespace

// Backend and data are moved into members, so the body must read m_backend and m_data, not the
// parameters. The kit is declared before the signals object built on it and therefore exists
// first. The sub-channel list must not be empty, as constFirst needs an element.
SandboxSession::SandboxSession(Config config, std::unique_ptr<SandboxBackend> backend,
                               glimmerix::backend::BackendData data)
    : m_config(std::move(config))
    , m_backend(std::move(backend))
    , m_data(std::move(data))
    , m_signals(std::make_unique<KitSignals>(m_kit))
    , m_subChannel(SampleChannel::subChannels().constFirst().id)
{
    // Only watched through the log pane, which keeps a bounded tail.
    m_kit.logs().setKeeping(false);
    m_kit.logs().setScope(KtLog::ObserverScope::EnabledLevels);
    m_kit.root().setComponentInfo(1, 1);
    m_kit.serviceConnections().setBackend(m_backend->wireHost(), m_backend->wirePort());
    // The link desk shows the pages: the kit starts no browser.
    m_links = std::make_unique<LinkDesk>(*m_signals, m_config.printLinks, trustedCertificate(*m_backend),
                                         m_backend->isEmbedded());
    if (m_config.printLinks) {
        connect(m_signals.get(), &KitSignals::linkOpened, this, [](const QString& url, bool accepted) {
            std::printf("%s %s\n", accepted ? "link:" : "link refused:", qPrintable(url));
            // Output to a pipe is block-buffered, so without the flush a reader would see the
            // links late or only at exit.
            std::fflush(stdout);
        });
    }
    m_kit.commonService().setUid(m_data.loggedInUid());
    addRows();
}

SandboxSession::~SandboxSession()
{
    shutdown();
}

void SandboxSession::addRows()
{
    HostUserDirectory& directory = m_kit.channelService().users();
    for (const glimmerix::backend::UserRecord& record : m_data.users()) {
        std::map<std::uint16_t, std::string> props;
        // A record without a singer or noble part gets no key at all, which differs from a level
        // of 0.
        if (record.singer)
            props[kSingerLevelKey] = std::to_string(record.singer->maxLevel);
        if (record.noble)
            props[kNobleLevelKey] = std::to_string(record.noble->level);
        directory.addUser(record.uid, record.nick, props);
        m_kit.buddyList().setUserInfo(record.uid, {{L"imid", std::to_wstring(SampleChannel::imidOf(record.uid))}});
        // The size is taken before the append and so is the index the new row will have: 0 for the
        // first user, 1 for the second.
        m_userRows.insert(record.uid, m_users.size());
        m_users.append({record.uid, record.nick, SampleChannel::subChannelOf(record.uid)});
    }
}

QString SandboxSession::nickOf(UID_T uid) const
{
    // An unknown user gives an empty string, not an error.
    const auto row = m_userRows.constFind(uid);
    return row == m_userRows.cend() ? QString() : m_users[*row].nick;
}

const QList<UID_T>& SandboxSession::micQueue() const
{
    return m_kit.channelService().micQueue().users();
}

UID_T SandboxSession::micHolder() const
{
    return m_kit.channelService().micQueue().holder();
}

bool SandboxSession::load()
{
    if (m_loaded)
        return true;
    m_loadError.clear();
    // The first step that fails sets the message and keeps the later ones from running. A library
    // or entry the kit already has is used again, so a repeated load goes on from what is there.
    if (!m_kit.library().isLoaded() && !m_kit.loadLibrary(m_config.componentPath))
        m_loadError = QStringLiteral("cannot load %1: %2").arg(m_config.componentPath, m_kit.library().errorString());
    else if (!m_kit.entry() && !m_kit.createEntry())
        m_loadError = QStringLiteral("createComInstance failed");
    else if (!m_kit.onLoad())
        m_loadError = QStringLiteral("onLoad failed");
    // A failed onLoad still counts as loaded: the host unloads it all the same.
    m_loaded = m_kit.entry() != nullptr;
    Q_EMIT loadedChanged(m_loaded);
    // A component loaded now has missed an earlier enterChannel, so the entry is repeated for it
    // with the current sub-channel.
    if (m_loaded && m_inChannel)
        m_kit.enterChannel(SampleChannel::kChannelId, m_subChannel, ChannelDelivery::Both);
    return m_loadError.isEmpty();
}

void SandboxSession::unload()
{
    if (!m_loaded)
        return;
    m_kit.onUnLoad();
    m_loaded = false;
    Q_EMIT loadedChanged(false);
}

void SandboxSession::enterChannel()
{
    if (m_inChannel)
        return;
    // The flag is set whether or not a component is loaded; load reads it to decide whether to
    // enter.
    m_inChannel = true;
    m_kit.enterChannel(SampleChannel::kChannelId, m_subChannel, ChannelDelivery::Both);
    Q_EMIT channelChanged(true, m_subChannel);
}

void SandboxSession::leaveChannel()
{
    if (!m_inChannel)
        return;
    m_inChannel = false;
    m_kit.leaveChannel(ChannelDelivery::Both);
    Q_EMIT channelChanged(false, m_subChannel);
}

void SandboxSession::changeSubChannel(quint32 subChannel)
{
    if (subChannel == m_subChannel)
        return;
    // Remembered outside the channel too, where it becomes the sub-channel of the next entry. The
    // signal goes out in both cases.
    m_subChannel = subChannel;
    if (m_inChannel)
        m_kit.channelService().channel().changeSubChannel(subChannel);
    Q_EMIT channelChanged(m_inChannel, m_subChannel);
}

// The kit is told to leave directly rather than through leaveChannel, which would clear
// m_inChannel and announce a change; with the flag still set, load enters the channel again.
// Whether a component was loaded is noted first because unload resets it. With none loaded, only
// the change runs.
void SandboxSession::reloadAround(const std::function<void()>& change)
{
    const bool wasLoaded = m_loaded;
    if (wasLoaded) {
        // The component leaves the channel on unload; it enters again after the load.
        if (m_inChannel)
            m_kit.leaveChannel(ChannelDelivery::Both);
        unload();
    }
    change();
    if (wasLoaded)
        load();
}

void SandboxSession::setLoggedInUser(UID_T uid)
{
    if (uid == loggedInUser())
        return;
    // The kit and the embedded simulator get the new user while no component is loaded, so both
    // agree on it before the next start-up. An external backend has no simulator here and is not
    // told.
    reloadAround([this, uid] {
        m_kit.commonService().setUid(uid);
        if (glimmerix::backend::BackendSimulator* simulator = m_backend->simulator())
            simulator->data().setLoggedInUid(uid);
        Q_EMIT loggedInUserChanged(uid);
    });
}

QString SandboxSession::componentLanguage() const
{
    return qEnvironmentVariable("GLIMMERIX_LANGUAGE");
}

void SandboxSession::setComponentLanguage(const QString& language)
{
    if (language == componentLanguage())
        return;
    // Capturing by reference is sound because reloadAround calls the function before it returns.
    reloadAround([&language] {
        if (language.isEmpty())
            qunsetenv("GLIMMERIX_LANGUAGE");
        else
            qputenv("GLIMMERIX_LANGUAGE", language.toUtf8());
    });
}

void SandboxSession::setMicQueue(const QList<UID_T>& uids, UID_T holder)
{
    // Users and holder are both in place before the add is raised, so whoever handles it can read
    // the complete new queue.
    HostMicQueue& queue = m_kit.channelService().micQueue();
    queue.setUsers(uids);
    queue.setHolder(holder);
    queue.raiseAdd();
    Q_EMIT micQueueChanged();
}

void SandboxSession::clearMicQueue()
{
    HostMicQueue& queue = m_kit.channelService().micQueue();
    queue.setUsers({});
    queue.setHolder(0);
    queue.raiseRemoveAll();
    Q_EMIT micQueueChanged();
}

void SandboxSession::startVideoTogether(const QList<UID_T>& uids)
{
    m_videoTogether = uids;
    sendVideoStreamState(true, uids);
}

void SandboxSession::stopVideoTogether()
{
    m_videoTogether.clear();
    sendVideoStreamState(false, {});
}

void SandboxSession::sendVideoStreamState(bool multi, const QList<UID_T>& uids)
{
    QJsonArray ids;
    for (UID_T uid : uids)
        ids.append(QString::number(static_cast<quint32>(uid))); // the host sends 32-bit ids
    // The flag is the text "true" or "false", not a JSON boolean. For users 10001 and 10002 the
    // data reads VideoStreamState|{"BMultiVideo":"true","VideoTogetherUids":["10001","10002"]}.
    const QJsonObject state{{QStringLiteral("BMultiVideo"), multi ? QStringLiteral("true") : QStringLiteral("false")},
                            {QStringLiteral("VideoTogetherUids"), ids}};
    const QString data =
        QStringLiteral("VideoStreamState|") + QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact));
    m_kit.componentLevelService().ticketActions().raise(kVideoScene, kVideoActionType, data);
    Q_EMIT videoTogetherChanged();
}

void SandboxSession::shutdown()
{
    // The destructor calls this again after an explicit shutdown; the flag turns that second call
    // into nothing.
    if (m_shutDown)
        return;
    m_shutDown = true;
    unload();
    // Transfers still running end now, so nothing completes into a half-gone host.
    KTHttpManager::cancelAll();
    m_links->shutdown();
    // Events queued by the steps above are handled here, while the session's members still exist
    // and before the backend stops.
    QCoreApplication::processEvents();
    m_backend->shutdown();
}
