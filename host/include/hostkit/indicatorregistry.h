#pragma once

#include "hostapi/iunk.h"
#include "hostapi/treeindicator.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

// The lists the host paints badges in.
enum class IndicatorView { OnAirCard, MicQueue, UserList };
QString indicatorViewName(IndicatorView view);
// "onair", "maixu" or "userlist"; false for anything else.
bool indicatorViewFromName(const QString& name, IndicatorView* view);

// The badge handlers components registered, per view, and the repaint requests
// (userInfoUpdated) they raise. A handler is forgotten when removed or when its
// handler object is destroyed, whichever comes first.
class HostIndicatorRegistry : public QObject
{
    Q_OBJECT
public:
    struct Entry
    {
        ITreeIndicatorHandler* handler = nullptr;
        QPointer<QObject> object; // handlerObject(), guards against deleted handlers
        std::uint32_t key = 0;    // user-list registrations only
        QString className;
    };

    struct Repaint
    {
        IndicatorView view = IndicatorView::OnAirCard;
        QString handlerClass;
        QSet<UID_T> uids;
    };
    using RepaintObserver = std::function<void(const Repaint&)>;

    explicit HostIndicatorRegistry(QObject* parent = nullptr);

    void addOnAirHandler(ITreeIndicatorHandler* handler);
    void removeOnAirHandler(ITreeIndicatorHandler* handler);
    void addMaixuHandler(ITreeIndicatorHandler* handler);
    void removeMaixuHandler(ITreeIndicatorHandler* handler);
    // A key registered again replaces its handler.
    void addUserListHandler(std::uint32_t key, ITreeIndicatorHandler* handler);
    void removeUserListHandler(std::uint32_t key);

    // The live handlers of a view in registration order (user list: by key).
    QList<Entry> handlers(IndicatorView view) const;
    int handlerCount(IndicatorView view) const { return static_cast<int>(handlers(view).size()); }

    const QList<Repaint>& repaints() const { return m_repaints; }
    void clearRepaints() { m_repaints.clear(); }
    void setRepaintObserver(RepaintObserver observer) { m_repaintObserver = std::move(observer); }

private:
    Entry makeEntry(IndicatorView view, ITreeIndicatorHandler* handler, std::uint32_t key);
    void watchRepaints(IndicatorView view, const Entry& entry);
    void recordRepaint(IndicatorView view, const QString& handlerClass, const QSet<UID_T>& uids);
    static void removeFrom(QList<Entry>& list, ITreeIndicatorHandler* handler);

    QList<Entry> m_onAir;
    QList<Entry> m_maixu;
    QMap<std::uint32_t, Entry> m_userList;
    QList<Entry> m_userListInKeyOrder; // m_userList's values, kept for the rows
    QList<Repaint> m_repaints;
    RepaintObserver m_repaintObserver;
};

// Forwards one handler object's userInfoUpdated(QSet<UID_T>) to the registry.
class RepaintRelay : public QObject
{
    Q_OBJECT
public:
    RepaintRelay(QObject* handlerObject, std::function<void(const QSet<UID_T>&)> forward);

public Q_SLOTS:
    void onUserInfoUpdated(const QSet<UID_T>& uids);

private:
    std::function<void(const QSet<UID_T>&)> m_forward;
};
