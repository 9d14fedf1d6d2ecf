/*
 * Keeps the indicator handlers the component registers for the three views and records their
 * repaint requests. Each registration builds an entry with the handler, a guarded pointer to its
 * object and the class name, and hangs a relay on that object. The object's signal runs through
 * the relay into recordRepaint, which stores the request and then tells the observer. Painters
 * take their handlers from handlers(), which filters out those whose object is gone.
 */
#include "hostkit/indicatorregistry.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcIndicators, "glimmerix.hostkit.indicators")

namespace {

constexpr char kRepaintSignal[] = "userInfoUpdated(QSet<UID_T>)";

} // namespace

QString indicatorViewName(IndicatorView view)
{
    switch (view) {
    case IndicatorView::OnAirCard:
        return QStringLiteral("onair");
    case IndicatorView::MicQueue:
        return QStringLiteral("maixu");
    case IndicatorView::UserList:
        return QStringLiteral("userlist");
    }
    return QString();
}

bool indicatorViewFromName(const QString& name, IndicatorView* view)
{
    // Searching through indicatorViewName keeps the two directions in step. On an unknown name the
    // view is left untouched.
    for (IndicatorView candidate : {IndicatorView::OnAirCard, IndicatorView::MicQueue, IndicatorView::UserList}) {
        if (name == indicatorViewName(candidate)) {
            *view = candidate;
            return true;
        }
    }
    return false;
}

RepaintRelay::RepaintRelay(QObject* handlerObject, std::function<void(const QSet<UID_T>&)> forward)
    : QObject(handlerObject)
    , m_forward(std::move(forward))
{
}

void RepaintRelay::onUserInfoUpdated(const QSet<UID_T>& uids)
{
    if (m_forward)
        m_forward(uids);
}

HostIndicatorRegistry::HostIndicatorRegistry(QObject* parent)
    : QObject(parent)
{
}

// The handler must not be null; the add methods check that first.
HostIndicatorRegistry::Entry HostIndicatorRegistry::makeEntry(IndicatorView view, ITreeIndicatorHandler* handler,
                                                              std::uint32_t key)
{
    Entry entry;
    entry.handler = handler;
    entry.key = key;
    QObject* object = handler->handlerObject();
    entry.object = object;
    // Kept as text, so the name can still be reported after the object is deleted.
    entry.className = object ? QString::fromLatin1(object->metaObject()->className()) : QString();
    watchRepaints(view, entry);
    return entry;
}

void HostIndicatorRegistry::watchRepaints(IndicatorView view, const Entry& entry)
{
    QObject* object = entry.object.data();
    if (!object)
        return;
    // One relay per handler object and view, a child of the handler: it goes with it.
    const QString relayName = QStringLiteral("hostkit-repaint-relay-") + indicatorViewName(view);
    // A handler added again to the same view would otherwise have each repaint recorded twice.
    if (object->findChild<RepaintRelay*>(relayName, Qt::FindDirectChildrenOnly))
        return;
    if (object->metaObject()->indexOfSignal(kRepaintSignal) < 0) {
        qCInfo(lcIndicators) << entry.className << "has no signal" << kRepaintSignal << "; repaints not recorded";
        return;
    }
    const QString className = entry.className;
    // The relay belongs to the handler and may outlive the registry; the guard turns late signals
    // into no-ops.
    QPointer<HostIndicatorRegistry> self(this);
    auto* relay = new RepaintRelay(object, [self, view, className](const QSet<UID_T>& uids) {
        if (self)
            self->recordRepaint(view, className, uids);
    });
    relay->setObjectName(relayName);
    // The leading 2 and 1 are the codes that Qt's SIGNAL and SLOT macros prepend. The direct
    // connection records the repaint before the handler's emit returns.
    QObject::connect(object, "2userInfoUpdated(QSet<UID_T>)", relay, "1onUserInfoUpdated(QSet<UID_T>)",
                     Qt::DirectConnection);
}

void HostIndicatorRegistry::recordRepaint(IndicatorView view, const QString& handlerClass, const QSet<UID_T>& uids)
{
    Repaint repaint{view, handlerClass, uids};
    // Stored before the observer runs, so an observer that reads the list finds this repaint in
    // it.
    m_repaints.append(repaint);
    if (m_repaintObserver)
        m_repaintObserver(repaint);
}

void HostIndicatorRegistry::removeFrom(QList<Entry>& list, ITreeIndicatorHandler* handler)
{
    // Compares addresses without calling the handler, so a handler already deleted can still be
    // removed.
    list.removeIf([handler](const Entry& e) { return e.handler == handler; });
}

void HostIndicatorRegistry::addOnAirHandler(ITreeIndicatorHandler* handler)
{
    if (!handler)
        return;
    // Removing first keeps one entry per handler; adding it again moves it to the end, which
    // decides ties between equal order values.
    removeFrom(m_onAir, handler);
    m_onAir.append(makeEntry(IndicatorView::OnAirCard, handler, 0));
}

void HostIndicatorRegistry::removeOnAirHandler(ITreeIndicatorHandler* handler)
{
    removeFrom(m_onAir, handler);
}

void HostIndicatorRegistry::addMaixuHandler(ITreeIndicatorHandler* handler)
{
    if (!handler)
        return;
    removeFrom(m_maixu, handler);
    m_maixu.append(makeEntry(IndicatorView::MicQueue, handler, 0));
}

void HostIndicatorRegistry::removeMaixuHandler(ITreeIndicatorHandler* handler)
{
    removeFrom(m_maixu, handler);
}

void HostIndicatorRegistry::addUserListHandler(std::uint32_t key, ITreeIndicatorHandler* handler)
{
    if (!handler)
        return;
    // A key holds one handler: a second add under the same key replaces the first.
    m_userList.insert(key, makeEntry(IndicatorView::UserList, handler, key));
    // Rebuilt on each change, so handlers() can share this list instead of building one per row.
    m_userListInKeyOrder = m_userList.values();
}

void HostIndicatorRegistry::removeUserListHandler(std::uint32_t key)
{
    m_userList.remove(key);
    m_userListInKeyOrder = m_userList.values();
}

QList<HostIndicatorRegistry::Entry> HostIndicatorRegistry::handlers(IndicatorView view) const
{
    // A shared copy of the view's list: every row asks, and a row's paint allocates nothing.
    QList<Entry> all;
    switch (view) {
    case IndicatorView::OnAirCard:
        all = m_onAir;
        break;
    case IndicatorView::MicQueue:
        all = m_maixu;
        break;
    case IndicatorView::UserList:
        all = m_userListInKeyOrder;
        break;
    }
    // A handler whose object is gone was deleted without being removed: never call it.
    // (Without one the list is not copied.)
    all.removeIf([](const Entry& e) { return e.object.isNull(); });
    return all;
}
