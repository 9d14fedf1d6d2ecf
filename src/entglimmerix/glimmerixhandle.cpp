/*
 * Keeps the multi-video mode and its user list up to date from ticket actions, and announces which
 * users are affected. The constructor connects to the ticket service; each action is then filtered
 * by scene, type and command name before its JSON part is parsed. The mode and list are replaced
 * together, and updateUsersLight is emitted only when one of them differs. isInVideoTogether
 * answers from this stored state.
 */
#include "glimmerixhandle.h"

#include "decimaltext.h"
#include "entryapi.h"
#include "logstream.h"

#include "ktutility/ktjson.h"

namespace {

constexpr int kVideoScene = 4;
constexpr int kVideoActionType = 5;
constexpr int kUniqueConnection = 128;

} // namespace

GlimmerixHandle::GlimmerixHandle(EntryApi* entry, QObject* parent)
    : QObject(parent)
    , m_pEntryApi(entry)
{
    _init();
}

GlimmerixHandle::~GlimmerixHandle()
{
    disconnect();
}

void GlimmerixHandle::_init()
{
    if (!m_pEntryApi)
        return;
    const auto ticket = EntryApi::serviceInterface<IZQTicket>(kCommonComponentLevelServiceId);
    if (!ticket)
        return;
    // The leading 2 and 1 are the codes Qt's SIGNAL and SLOT macros put before a signature, needed
    // because the names are passed as text. The value 128 is Qt::UniqueConnection, which refuses a
    // duplicate connection.
    const bool ret = ticket->connectSignal("2ticketAction(int, int, const QString&)", this,
                                           "1onGlimmerixTicketAction(int, int, const QString&)", kUniqueConnection);
    GLOG(kLogInfo, "GlimmerixHandle::_init") << "_init GlimmerixHandle ret = " << ret;
}

bool GlimmerixHandle::isInVideoTogether(UID_T uid) const
{
    return m_bMultiVideo && m_videoTogetherUids.contains(uid);
}

void GlimmerixHandle::clearVideoTogetherUids(quint32)
{
    // Emits no signal, so whoever clears the list has to see to any repaint.
    m_videoTogetherUids.clear();
}

void GlimmerixHandle::onGlimmerixTicketAction(int scene, int actionType, const QString& data)
{
    if (scene != kVideoScene || actionType != kVideoActionType) {
        GLOG(kLogInfo, "GlimmerixHandle::onGlimmerixTicketAction")
            << "scene or action type is invalid. scene=" << scene << ", actionType=" << actionType;
        return;
    }
    GLOG(kLogInfo, "GlimmerixHandle::onGlimmerixTicketAction") << data;
    // Expects a command and its JSON separated by one bar, as in VideoStreamState|{...}. Empty
    // parts are kept, so a command with nothing after the bar still counts as two; a further bar
    // inside the JSON makes three and the action is dropped.
    const QStringList parts = data.split(QLatin1Char('|'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() != 2) {
        GLOG(kLogInfo, "GlimmerixHandle::onGlimmerixTicketAction")
            << "ticket args size is error. size = " << static_cast<int>(parts.size());
        return;
    }
    if (parts.at(0) == QLatin1String("VideoStreamState"))
        onVideoStreamState(parts.at(1));
}

void GlimmerixHandle::onVideoStreamState(const QString& args)
{
    GLOG(kLogInfo, "GlimmerixHandle::onVideoStreamState") << "onVideoStreamState .. " << args;
    KTJsonRW json;
    if (!json.load(args.toUtf8())) {
        GLOG(kLogInfo, "GlimmerixHandle::onVideoStreamState") << "args json is invalid";
        return;
    }
    QString multiText;
    // Without the mode field the message is ignored and the previous state stays.
    if (!json.get(QStringLiteral("BMultiVideo"), multiText))
        return;
    const bool multi = multiText.toLower() == QLatin1String("true");
    GLOG(kLogInfo, "GlimmerixHandle::onVideoStreamState") << "bMultiVideo is " << multi;

    // Stays empty when the mode is off, so switching it off also clears the stored users.
    QList<UID_T> users;
    if (multi) {
        const QString key = QStringLiteral("VideoTogetherUids");
        const int count = json.getarraycount(key);
        for (int i = 0; i < count; ++i) {
            QString element;
            if (!json.getarray(key, i, element))
                continue;
            const quint32 id = glimmerix::decimalOrZero<quint32>(element);
            GLOG(kLogInfo, "GlimmerixHandle::onVideoStreamState") << "MultiVideo id [" << i << "] = " << id;
            users.append(UID_T(id));
        }
    }
    // The lists are compared in order, so the same users in another order count as a change.
    if (multi == m_bMultiVideo && users == m_videoTogetherUids)
        return;
    // Users who left need a repaint as much as those who joined: going from 1, 2 to 2, 3 announces
    // 1, 2 and 3.
    QSet<UID_T> changed(users.cbegin(), users.cend());
    for (const UID_T uid : std::as_const(m_videoTogetherUids))
        changed.insert(uid);
    // The new state must be in place before the signal, because directly connected slots may ask
    // isInVideoTogether while it is emitted.
    m_bMultiVideo = multi;
    m_videoTogetherUids = users;
    Q_EMIT updateUsersLight(changed);
}
