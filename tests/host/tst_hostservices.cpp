// The kit's host services as a component reaches them: by service id and interface
// identifier, named signals by slot name, answers that arrive later, toolkit
// signals by signature and user rows with their blobs.
#include "glimmerixtestmain.h"
#include "hostkit/hostkit.h"

#include "hostapi/hostapi.h"
#include "ktbase/nameregistry.h"
#include "protocol/pluginextentprops.h"

#include "kivfw/kivframewindow.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The slots are reached through strings, by bare name in the named-signal tests and by full
// signature in the toolkit ones. Renaming a slot or changing its parameters therefore still
// compiles, and shows up as a refused subscription or connection at run time.
class Receiver : public QObject
{
    Q_OBJECT
public:
    int entered = 0;
    int left = 0;
    QList<QList<UID_T>> added;
    QList<int> actions;

public Q_SLOTS:
    void onEnterChannelSig() { ++entered; }
    void onLeaveChannelSig() { ++left; }
    void onMaixuAdd(QList<UID_T> uids) { added.append(uids); }
    void onGlimmerixTicketAction(int scene, int type, const QString&) { actions << scene << type; }
};

// The counterpart of Receiver for the sigslot signals, which connect through a member pointer and
// need has_slots as the base. Each call is recorded in order, so a test can tell an answer given
// inside a request from one that comes later.
class SignalProbe : public sigslot::has_slots
{
public:
    int joined = 0;
    QList<QPair<UID_T, std::wstring>> userInfo;
    QList<QPair<std::uint32_t, std::wstring>> tickets;

    void onJoined() { ++joined; }
    void onUserInfo(UID_T uid, comptr<IPropBagWrapper> bag) { userInfo.append({uid, bag->getString(L"imid")}); }
    void onTicket(std::uint32_t cookie, const std::wstring& ticket) { tickets.append({cookie, ticket}); }
};

// Gets an interface the way a component does, in two steps: the service by its id, then the
// interface from that service. An unknown service gives an empty pointer. The tests use the result
// without checking it, so a wrong pairing of id and interface ends in a null dereference.
template <class T>
comptr<T> lookUp(HostKit& kit, const char* serviceId)
{
    IUnk* raw = nullptr;
    if (!kit.root().getService(&raw, serviceId))
        return comptr<T>();
    comptr<IUnk> service;
    // Takes over the reference that getService handed out, so it is given back when this function
    // returns.
    service.adopt(raw);
    return comptr_query<T>(service.get());
}

} // namespace

// The tests that need a kit build their own, so channel state, subscriptions and waiting requests
// do not carry over from one to the next.
class TestHostServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serviceLookup_data()
    {
        QTest::addColumn<QByteArray>("serviceId");
        QTest::addColumn<QByteArray>("iid");
        // One service answers for several interfaces, six of them for the channel service. A new
        // interface needs a row here with the id of the service that offers it.
        const QList<QPair<const char*, const char*>> pairs = {
            {kChannelServiceId, IZQChannelInfomation_UUID},
            {kChannelServiceId, IZQChannelMaiXuList_UUID},
            {kChannelServiceId, IZQChannelUserList_UUID},
            {kChannelServiceId, IZQOnAirCard_UUID},
            {kChannelServiceId, IZQChannelIndicator_UUID},
            {kChannelServiceId, IZQChannelWindow_UUID},
            {kCommonServiceId, IZQAuthentication_UUID},
            {kCommonServiceId, IZQDebusHelper_UUID},
            {kImGroupServiceId, IZQBuddyList_UUID},
            {kCommonComponentLevelServiceId, IZQUICreator_UUID},
            {kCommonComponentLevelServiceId, IZQUDBTicket_UUID},
            {kCommonComponentLevelServiceId, IZQTicket_UUID},
            {kMainFrameServiceId, IZQDataReport_UUID},
        };
        // Both strings go into the row name, since neither is unique to the table: the service ids
        // repeat.
        for (const auto& [service, iid] : pairs)
            QTest::addRow("%s %s", service, iid) << QByteArray(service) << QByteArray(iid);
    }
    void serviceLookup()
    {
        QFETCH(QByteArray, serviceId);
        QFETCH(QByteArray, iid);
        HostKit kit;
        IUnk* raw = nullptr;
        QVERIFY(kit.root().getService(&raw, serviceId.constData()));
        comptr<IUnk> service;
        service.adopt(raw);
        void* part = nullptr;
        QVERIFY(service->queryInterface(iid.constData(), &part));
        QVERIFY(part);
        // A successful query hands out a reference that must be given back. The cast from void*
        // holds only if the IUnk base lies at the very address that was handed out.
        static_cast<IUnk*>(part)->release();
        // part still holds the pointer released above, so the check after this one shows that a
        // refused query resets it to null. The service connection is the interface asked for
        // because it belongs to a service of its own.
        QVERIFY(!service->queryInterface(IZQServiceConnectionEx_UUID, &part));
        QVERIFY(!part);
    }

    // getService hands out a service the kit already has and returns a bool, while createService
    // makes a new object per call and returns 0 for success. The kit also lists what it created,
    // here two connections.
    void serviceConnectionIsNewPerCreate()
    {
        HostKit kit;
        IUnk* first = nullptr;
        IUnk* second = nullptr;
        QCOMPARE(kit.root().createService(kServiceConnectionServiceId, 0, &first), 0);
        QCOMPARE(kit.root().createService(kServiceConnectionServiceId, 0, &second), 0);
        comptr<IUnk> a;
        a.adopt(first);
        comptr<IUnk> b;
        b.adopt(second);
        QVERIFY(a && b && a != b);
        QVERIFY(comptr_query<IZQServiceConnectionEx>(a.get()));
        QCOMPARE(kit.serviceConnections().connections().size(), 2);
    }

    // bySignal and byName are the calls expected on each route, so the row for both deliveries
    // expects 1 and 1.
    void channelDeliveries_data()
    {
        QTest::addColumn<int>("delivery");
        QTest::addColumn<int>("bySignal");
        QTest::addColumn<int>("byName");
        QTest::newRow("signals") << int(ChannelDelivery::Signals) << 1 << 0;
        QTest::newRow("named") << int(ChannelDelivery::Named) << 0 << 1;
        QTest::newRow("both") << int(ChannelDelivery::Both) << 1 << 1;
    }
    // Listens on both routes at once, so each row also proves that the route it did not choose
    // stays quiet.
    void channelDeliveries()
    {
        QFETCH(int, delivery);
        QFETCH(int, bySignal);
        QFETCH(int, byName);
        HostKit kit;
        Receiver receiver;
        SignalProbe probe;
        const auto helper = lookUp<IZQDebusHelper>(kit, kCommonServiceId);
        QVERIFY(helper->subscribe("ChannelService", "channelBeenJoined", &receiver, "onEnterChannelSig"));
        const auto info = lookUp<IZQChannelInfomation>(kit, kChannelServiceId);
        info->joinedSignal().connect(&probe, &SignalProbe::onJoined);

        // The return value counts the slots called by name: 0 when only the signals are used,
        // otherwise 1 for the single subscription above.
        QCOMPARE(kit.enterChannel(880001, 880002, ChannelDelivery(delivery)), byName);
        QCOMPARE(info->getChannelId(), 880001u);
        QCOMPARE(probe.joined, bySignal);
        QCOMPARE(receiver.entered, byName);
        kit.leaveChannel(ChannelDelivery(delivery));
        // The channel id goes back to 0 whichever delivery announced the leaving, just as it was
        // set whichever one announced the entry.
        QCOMPARE(info->getChannelId(), 0u);
    }

    void namedSignalsInvokeSlotsByName()
    {
        NamedSignalHub hub;
        Receiver receiver;
        // The slot is looked up when subscribing, not when raising, so a misspelt name is refused
        // at once. A null receiver is refused as well.
        QVERIFY(!hub.subscribe("ChannelService", "channelBeenJoined", &receiver, "noSuchSlot"));
        QVERIFY(!hub.subscribe("ChannelService", "channelBeenJoined", nullptr, "onEnterChannelSig"));
        QVERIFY(hub.subscribe("ChannelService", "channelBeenJoined", &receiver, "onEnterChannelSig"));
        // Repeating a subscription counts as success but adds nothing, which is why the raise
        // below reports 1 call and not 2.
        QVERIFY(hub.subscribe("ChannelService", "channelBeenJoined", &receiver, "onEnterChannelSig"));
        QVERIFY(hub.subscribe("ChannelService", "channelBeenLeft", &receiver, "onLeaveChannelSig"));

        QCOMPARE(hub.raise("ChannelService", "channelBeenJoined"), 1); // one subscription, one call
        QCOMPARE(hub.raise("OtherService", "channelBeenJoined"), 0);
        QCOMPARE(receiver.entered, 1);
        QCOMPARE(receiver.left, 0);

        QVERIFY(hub.unsubscribe("ChannelService", "channelBeenJoined", &receiver, "onEnterChannelSig"));
        // Nothing is left to remove, because the repeated subscription was never a second entry.
        QVERIFY(!hub.unsubscribe("ChannelService", "channelBeenJoined", &receiver, "onEnterChannelSig"));
        QCOMPARE(hub.raise("ChannelService", "channelBeenJoined"), 0);
        QCOMPARE(receiver.entered, 1);

        auto* gone = new Receiver;
        QVERIFY(hub.subscribe("ChannelService", "channelBeenLeft", gone, "onLeaveChannelSig"));
        // Deleted without unsubscribing. The raise must skip the dead receiver and still reach the
        // living one, so it counts 1 of the two subscriptions made to this signal.
        delete gone;
        QCOMPARE(hub.raise("ChannelService", "channelBeenLeft"), 1);
        QCOMPARE(receiver.left, 1);
    }

    void buddyAnswersArriveLater()
    {
        HostKit kit;
        SignalProbe probe;
        HostBuddyList& buddies = kit.buddyList();
        buddies.userInfoSignal().connect(&probe, &SignalProbe::onUserInfo);
        buddies.setUserInfo(5, {{L"imid", L"77"}});

        // User 5 already has information and user 6 has none, so the two requests take different
        // ways: the first is answered from the event loop, the second stays open.
        buddies.requestUserInfo(5, 0);
        buddies.requestUserInfo(6, 0); // unknown: waits for its information
        // No answer may come from inside the request itself: a component that asks while it is
        // still setting up would otherwise be called back too early.
        QVERIFY(probe.userInfo.isEmpty());
        // QTRY_COMPARE runs the event loop until the size matches or its timeout passes. The size
        // of 1 means that user 6 got no empty answer.
        QTRY_COMPARE(probe.userInfo.size(), 1);
        QCOMPARE(probe.userInfo[0], (QPair<UID_T, std::wstring>{5, L"77"}));
        QVERIFY(buddies.isWaiting(6));

        // Supplying the information settles the open request without a second one, again through
        // the event loop: the size is still 1 right after the call and becomes 2 later.
        buddies.setUserInfo(6, {{L"imid", L"-12"}});
        QCOMPARE(probe.userInfo.size(), 1);
        QTRY_COMPARE(probe.userInfo.size(), 2);
        QCOMPARE(probe.userInfo[1], (QPair<UID_T, std::wstring>{6, L"-12"}));
    }

    void ticketsArriveLaterAndFresh()
    {
        HostKit kit;
        SignalProbe probe;
        const auto tickets = lookUp<IZQUDBTicket>(kit, kCommonComponentLevelServiceId);
        tickets->ticketArrivedSignal().connect(&probe, &SignalProbe::onTicket);
        // The same cookie twice on purpose: the requests are not merged, and each gets a ticket
        // with a text of its own.
        tickets->requestTicket(30028);
        tickets->requestTicket(30028);
        QVERIFY(probe.tickets.isEmpty());
        QTRY_COMPARE(probe.tickets.size(), 2);
        QCOMPARE(probe.tickets[0].first, 30028u);
        QCOMPARE(probe.tickets[1].first, 30028u);
        QVERIFY(!probe.tickets[0].second.empty());
        QVERIFY(probe.tickets[0].second != probe.tickets[1].second);
    }

    void toolkitSignalsBySignature()
    {
        HostKit kit;
        Receiver receiver;
        const auto micQueue = lookUp<IZQChannelMaiXuList>(kit, kChannelServiceId);
        // The leading 2 and 1 are what Qt's SIGNAL and SLOT macros put in front of a signature.
        // With 128 as the last argument, repeating the same connection is refused, unlike a
        // repeated named subscription, which is accepted and ignored.
        QVERIFY(micQueue->connectSignal("2maixuAdd(QList<UID_T>)", &receiver, "1onMaixuAdd(QList<UID_T>)", 128));
        QVERIFY(!micQueue->connectSignal("2maixuAdd(QList<UID_T>)", &receiver, "1onMaixuAdd(QList<UID_T>)", 128));
        kit.channelService().micQueue().setUsers({3, 4});
        kit.channelService().micQueue().setHolder(3);
        QCOMPARE(micQueue->getCurrentMaiUid(), UID_T(3));
        QList<UID_T> listed;
        micQueue->getMaixuList(listed);
        QCOMPARE(listed, (QList<UID_T>{3, 4}));
        // raiseAdd takes no list: the slot receives the queue as it stands, here 3 and 4.
        kit.channelService().micQueue().raiseAdd();
        QCOMPARE(receiver.added, (QList<QList<UID_T>>{{3, 4}}));
        QVERIFY(micQueue->disconnectSignal("2maixuAdd(QList<UID_T>)", &receiver, "1onMaixuAdd(QList<UID_T>)"));
        // Raised once more after the disconnect; the count stays at 1, so the connection is really
        // gone.
        kit.channelService().micQueue().raiseAdd();
        QCOMPARE(receiver.added.size(), 1);

        const auto ticket = lookUp<IZQTicket>(kit, kCommonComponentLevelServiceId);
        // This signature is written with spaces and a const reference, and must match all the
        // same.
        QVERIFY(ticket->connectSignal("2ticketAction(int, int, const QString&)", &receiver,
                                      "1onGlimmerixTicketAction(int, int, const QString&)", 128));
        QVERIFY(!ticket->connectSignal("2ticketAction(int, int, const QString&)", &receiver,
                                       "1onGlimmerixTicketAction(int, int, const QString&)", 128));
        // The slot keeps the two numbers and ignores the text, so a duplicate connection would
        // show as 4, 5, 4, 5.
        kit.componentLevelService().ticketActions().raise(4, 5, QStringLiteral("VideoStreamState|{}"));
        QCOMPARE(receiver.actions, (QList<int>{4, 5}));
    }

    void uiCreatorBuildsFromLayouts()
    {
        HostKit kit;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("card.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmlui>\n"
                   "<KivFrameWindow objectName=\"Card\" fixSize=\"40,30\" layout=\"VBox\">\n"
                   "  <KivWidget objectName=\"body\"/>\n</KivFrameWindow>\n</xmlui>\n");
        // Closed before the creator reads it, since buffered text may not have reached the file
        // yet.
        file.close();
        const auto creator = lookUp<IZQUICreator>(kit, kCommonComponentLevelServiceId);
        // Created without a parent, so the caller owns the window and has to delete it.
        std::unique_ptr<KivFrameWindow> window(creator->createFromXml(path, QStringLiteral("Card"), nullptr));
        QVERIFY(window);
        QCOMPARE(window->objectName(), QStringLiteral("Card"));
        QVERIFY(kit.componentLevelService().uiCreator().layoutErrors().isEmpty());

        // A layout that cannot be read gives null and adds one entry to the creator's error list,
        // which the successful build above left empty.
        QVERIFY(!creator->createFromXml(dir.filePath(QStringLiteral("missing.xml")), QString(), nullptr));
        QCOMPARE(kit.componentLevelService().uiCreator().layoutErrors().size(), 1);
    }

    void userRowsHandBlobsOutInPlace()
    {
        HostKit kit;
        kit.channelService().users().addUser(10001, QStringLiteral("Aurora"), {{20, "7"}, {53, "3"}});
        const auto list = lookUp<IZQChannelUserList>(kit, kChannelServiceId);
        IZQChannelUser* raw = nullptr;
        // A refused lookup leaves the out pointer null, so there is nothing to release.
        QVERIFY(!list->getUser(&raw, 10002));
        QVERIFY(!raw);
        QVERIFY(list->getUser(&raw, 10001));
        comptr<IZQChannelUser> row;
        row.adopt(raw);

        // Property ids are not constants: they come from the name registry at run time, by the
        // property's name.
        const std::uint16_t nick = insert_name_id(L"strNickname");
        const std::uint16_t extent = insert_name_id(L"strPluginExtent");
        QVERIFY(row->hasProperty(nick));
        QCOMPARE(row->getStringProperty(nick), std::wstring(L"Aurora"));
        std::uint32_t length = 0;
        const char* first = row->getBlobProperty(extent, &length);
        std::uint32_t again = 0;
        QCOMPARE(row->getBlobProperty(extent, &again), first); // no copy per call
        QCOMPARE(again, length);
        sox::PluginExtentProps props;
        sox::Unpack unpack(first, length);
        props.unmarshal(unpack);
        // The blob must be used up exactly. Bytes left over would mean that the length, or the
        // layout of the packed properties, does not match what the reader expects.
        QVERIFY(unpack.empty());
        QCOMPARE(props.props, (std::map<std::uint16_t, std::string>{{20, "7"}, {53, "3"}}));

        // The row outlives its removal from the list while the component holds it.
        QVERIFY(kit.channelService().users().removeUser(10001));
        // The list no longer finds the user, yet the reference in row keeps the data readable.
        QVERIFY(!list->getUser(&raw, 10001));
        QCOMPARE(row->getStringProperty(nick), std::wstring(L"Aurora"));
        // length still holds the size of the earlier blob, so the 0 checked next shows that an
        // unset property overwrites it and does not leave a stale length beside a null pointer.
        QCOMPARE(row->getBlobProperty(insert_name_id(L"hostkit-unset"), &length), nullptr);
        QCOMPARE(length, 0u);
    }
};

GLIMMERIX_TEST_MAIN(TestHostServices)
#include "tst_hostservices.moc"
