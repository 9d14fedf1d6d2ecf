// The sandbox's session and views, offscreen, on the real component (loaded as a
// library) and the embedded backend simulator over loopback.
#include "glimmerixtestmain.h"
#include "sandboxfixture.h"

#include "channel/badgerowdelegate.h"
#include "channel/channeltreemodel.h"
#include "channel/micqueuemodel.h"
#include "channel/onairstrip.h"
#include "common/visibletext.h"
#include "panel/faultpanel.h"
#include "panel/hostpanel.h"
#include "panes/connectionstatus.h"
#include "panes/faultstatus.h"
#include "panes/logmodel.h"
#include "panes/logpane.h"
#include "panes/wiremodel.h"
#include "panes/wirepane.h"
#include "session/samplechannel.h"
#include "session/sandboxsession.h"
#include "window/mainwindow.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTreeView>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <set>

using glimmerix::backend::BackendData;
using sandboxfixture::sampleData;
using sandboxfixture::Sandbox;

namespace {

// The description of the first item named so among a view's accessible items.
QString describedAs(QWidget& view, const QString& name)
{
    // The result is null when the widget has no accessible interface; the loop condition covers
    // that and the fallback text is returned.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    for (int i = 0; list && i < list->childCount(); ++i) {
        QAccessibleInterface* item = list->child(i);
        if (item && item->text(QAccessible::Name) == name)
            return item->text(QAccessible::Description);
    }
    // A text that matches no real description keeps QTRY_COMPARE polling while the item is
    // missing, and its failure message tells a missing row from a row without badges.
    return QStringLiteral("(no item %1)").arg(name);
}

} // namespace

// Tests that need the session build their own Sandbox, so connections, faults and the logged-in
// user start afresh each time. The models and the parser are tested without one, directly on their
// classes.
class TestSandbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("glimmerix.*.debug=false\nkivfw.*.debug=false"));
    }

    // One pass over the users collects the values that occur, then each value the badges must
    // cover is looked up. Thinning out the sample data fails here rather than leaving a badge
    // untested.
    void sampleChannelCoversWhatTheBadgesDraw()
    {
        const BackendData data = sampleData();
        QVERIFY(data.users().size() >= 300);
        std::set<quint32> singerLevels;
        std::set<quint32> nobleValues;
        std::set<std::pair<quint32, quint32>> plates;
        std::set<quint32> carStates;
        std::set<qsizetype> medalCounts;
        std::set<qsizetype> photoCounts;
        int hostile = 0;
        for (const glimmerix::backend::UserRecord& user : data.users()) {
            if (user.singer) {
                singerLevels.insert(user.singer->maxLevel);
                photoCounts.insert(user.singer->photos.size());
            }
            if (user.noble) {
                nobleValues.insert(user.noble->level);
                medalCounts.insert(user.noble->medals.size());
                if (user.noble->car) {
                    plates.insert({user.noble->car->plateType, user.noble->car->plateLevel});
                    carStates.insert(user.noble->car->state);
                }
            }
            // The condition takes in both tests before the question mark, so a nick with markup
            // and a line break counts once.
            hostile += user.nick.contains(QLatin1Char('<')) || user.nick.contains(QLatin1Char('\n')) ? 1 : 0;
        }
        for (quint32 level = 1; level <= 52; ++level)
            QVERIFY2(singerLevels.count(level), qPrintable(QString::number(level)));
        QVERIFY(singerLevels.count(1000));
        // Each level is looked up and others may occur as well; the car states below are compared
        // as a whole set, where an extra value fails too.
        for (quint32 value : {1, 2, 3, 4, 5, 6, 7, 101, 102, 103, 104, 105, 106, 107, 11001, 41002})
            QVERIFY2(nobleValues.count(value), qPrintable(QString::number(value)));
        for (quint32 level = 1; level <= 7; ++level)
            QVERIFY(plates.count({2, level}));
        QVERIFY(plates.count({1, 9}) && plates.count({5, 5}));
        QCOMPARE(carStates, (std::set<quint32>{0, 1, 2}));
        // Zero is part of the range: a noble without medals, and below it a singer without photos,
        // have to be drawn as well.
        for (qsizetype count = 0; count <= 7; ++count)
            QVERIFY(medalCounts.count(count));
        for (qsizetype count = 0; count <= 4; ++count)
            QVERIFY(photoCounts.count(count));
        QVERIFY(hostile >= 4);

        // The two own identities: one ending in three days, one ended.
        const auto* expiring = data.user(SampleChannel::kExpiringOwnNoble);
        const auto* expired = data.user(SampleChannel::kExpiredOwnNoble);
        // data.user() gives a pointer, and noble is optional, so both are checked before the
        // lambda below reads through them.
        QVERIFY(expiring && expiring->noble && expired && expired->noble);
        const QDateTime now = QDateTime::currentDateTime();
        const auto ends = [](const glimmerix::backend::UserRecord* user) {
            return QDateTime::fromString(user->noble->expireDate, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        };
        // daysTo() counts calendar days, not spans of 24 hours: an end early in the morning three
        // dates ahead still gives 3 late in the evening. A date in another format would parse as
        // invalid and give 0.
        QCOMPARE(now.date().daysTo(ends(expiring).date()), 3);
        QVERIFY(ends(expired) < now);
        QVERIFY(expired->noble->level > 100);
        // Other tests take this user as logged in without setting it, so a change here moves them
        // too.
        QCOMPARE(data.loggedInUid(), SampleChannel::kExpiringOwnNoble);
    }

    void visibleText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("markup stays characters") << "<b>bold</b> & <img src=x>"
                                                 << "<b>bold</b> & <img src=x>";
        // Each control character is replaced by one visible character, so the carriage return and
        // line feed of one Windows line end give two arrows and the length stays the same.
        QTest::newRow("line breaks") << "a\nb\r\nc" << QString::fromUtf8("a↵b↵↵c");
        QTest::newRow("tab") << "a\tb" << QString::fromUtf8("a→b");
        // A control character without a sign of its own becomes U+FFFD, so it is seen rather than
        // dropped.
        QTest::newRow("other control") << QStringLiteral("a") + QChar(0x07) + QStringLiteral("b")
                                       << QString::fromUtf8("a\uFFFDb");
        QTest::newRow("direction override kept") << QString::fromUtf8("\u202Ertl") << QString::fromUtf8("\u202Ertl");
    }

    void visibleText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // The scope operator is needed: inside the class the plain name means this test slot, not
        // the function under test.
        QCOMPARE(::visibleText(text), shown);
    }

    void logModelTakesBatchesKeepsTheNewestAndFilters()
    {
        LogModel model;
        LogFilterModel filter;
        filter.setSourceModel(&model);
        const int total = LogModel::kMaxLines + 500;
        for (int i = 0; i < total; ++i)
            model.append({static_cast<std::uint16_t>(i % 2 + 1),
                          QStringLiteral("entglimmerix"),
                          {},
                          0,
                          QStringLiteral("Tag::op%1").arg(i % 3),
                          QStringLiteral("line %1").arg(i),
                          {}});
        QCOMPARE(model.rowCount(), 0); // not before the batch
        model.flush();
        QCOMPARE(model.rowCount(), LogModel::kMaxLines);
        // This count covers lines that were dropped again, unlike rowCount().
        QCOMPARE(model.receivedCount(), qint64(total));
        QCOMPARE(model.index(0, LogModel::TextColumn).data().toString(), QStringLiteral("line 500"));
        QCOMPARE(model.index(LogModel::kMaxLines - 1, LogModel::TextColumn).data().toString(),
                 QStringLiteral("line %1").arg(total - 1));

        // The kept lines are consecutive numbers, so half of them are odd and have level 2.
        filter.setLevel(2);
        QCOMPARE(filter.rowCount(), LogModel::kMaxLines / 2);
        // Module, tag and text are searched as one text, case ignored.
        filter.setSearch(QStringLiteral("entglimmerix TAG::OP2 LINE 2051"));
        QCOMPARE(filter.rowCount(), 1);
        filter.setSearch(QStringLiteral("op1 line 2051"));
        QCOMPARE(filter.rowCount(), 0);
        filter.setLevel(0);
        filter.setSearch(QStringLiteral("line 2052"));
        QCOMPARE(filter.rowCount(), 1);

        // A batch arrives from the event loop by itself.
        model.append({1, {}, {}, 0, QStringLiteral("T::t"), QStringLiteral("late\nline"), {}});
        // The model is full, so the new line pushes out the oldest and the row count stays; the
        // last row is what changes. The cell makes the line break visible, while the tool tip
        // keeps the raw text.
        QTRY_COMPARE(model.index(model.rowCount() - 1, LogModel::TextColumn).data().toString(),
                     QString::fromUtf8("late↵line"));
        QCOMPARE(model.index(model.rowCount() - 1, LogModel::TextColumn).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("late\nline"));
    }

    void wireModelDecodesFramesAndPairsHttpStatusesInOrder()
    {
        WireModel model;
        // The same address is requested twice with another in between, because a status arrives
        // with only the address to tell which request it belongs to.
        model.addHttpRequest(QStringLiteral("http://h/a.png"), QString());
        model.addHttpRequest(QStringLiteral("http://h/b.png"), QString());
        model.addHttpRequest(QStringLiteral("http://h/a.png"), QStringLiteral("tag"));
        // The first status for a.png goes to the oldest open request for it, row 0, and the next
        // to row 2. Row 1 is still waiting and keeps its "…".
        model.finishHttpRequest(QStringLiteral("http://h/a.png"), 200, true, QString());
        // Status 0 with false means that no answer came; the summary says so, and the reason is
        // found in the detail text.
        model.finishHttpRequest(QStringLiteral("http://h/a.png"), 0, false, QStringLiteral("connection refused"));
        QCOMPARE(model.index(0, WireModel::SummaryColumn).data().toString(), QStringLiteral("200 http://h/a.png"));
        QVERIFY(model.index(1, WireModel::SummaryColumn).data().toString().startsWith(QString::fromUtf8("…")));
        QCOMPARE(model.index(2, WireModel::SummaryColumn).data().toString(),
                 QStringLiteral("no answer http://h/a.png (failed)"));
        QVERIFY(model.index(2, 0).data(WireModel::DetailRole).toString().contains(QLatin1String("connection refused")));

        // A singer request as the component packs it, and bytes that are no envelope.
        const QByteArray singerRequest = QByteArray::fromHex("200000000000000004001127000000000000");
        model.addFrameSent(15004, 3, singerRequest, true);
        model.addFrameReceived(15004, 3, QByteArray("\x01\x02", 2), false);
        QCOMPARE(model.index(3, WireModel::SummaryColumn).data().toString(),
                 QStringLiteral("PQuerySingerInfoReq {\"uid\":10001}"));
        // The entry is named by the service's id and the number of the link, both as given to
        // addFrameSent().
        QCOMPARE(model.index(3, WireModel::WhereColumn).data().toString(), QStringLiteral("15004 #3"));
        QVERIFY(model.index(4, WireModel::SummaryColumn).data().toString().startsWith(QLatin1String("malformed: ")));

        // Only the newest are kept; a status for a request no longer kept is dropped.
        for (int i = 0; i < WireModel::kMaxEntries; ++i)
            model.addLink(QStringLiteral("http://h/%1").arg(i), true);
        QCOMPARE(model.rowCount(), WireModel::kMaxEntries);
        // b.png was still waiting when its row was dropped. Its late status must not land on the
        // row that has taken its place.
        model.finishHttpRequest(QStringLiteral("http://h/b.png"), 200, true, QString());
        QCOMPARE(model.index(0, WireModel::SummaryColumn).data().toString(), QStringLiteral("http://h/0"));
    }

    void channelTreeFollowsTheLoggedInUser()
    {
        const BackendData data = sampleData();
        QList<ChannelUser> users;
        for (const auto& user : data.users())
            users.append({user.uid, user.nick, SampleChannel::subChannelOf(user.uid)});
        ChannelTreeModel model(SampleChannel::subChannels(), users);
        // The tester listens to the model's signals and checks its structure after each change, so
        // a wrongly announced row move fails the test even where the checks below would pass. It
        // is declared after the model and so is destroyed before it.
        QAbstractItemModelTester tester(&model);
        const quint32 lobby = SampleChannel::kChannelId;
        const quint32 stage = lobby + 1;
        // All branches that carry the mark are returned, so a mark left behind on the old branch
        // fails as surely as a missing one.
        const auto hereRows = [&model] {
            QList<int> rows;
            for (int branch = 0; branch < model.rowCount(); ++branch)
                if (model.index(branch, 0).data().toString().contains(QLatin1String("you are here")))
                    rows.append(branch);
            return rows;
        };
        // The users of all branches together: a move that lost a user or showed one twice would
        // change this sum.
        const auto userRows = [&model] {
            int rows = 0;
            for (int branch = 0; branch < model.rowCount(); ++branch)
                rows += model.rowCount(model.index(branch, 0));
            return rows;
        };

        model.placeHost({SampleChannel::kExpiringOwnNoble, lobby, true});
        QModelIndex own = model.indexOfUser(SampleChannel::kExpiringOwnNoble);
        QCOMPARE(own.parent().row(), 0);
        QCOMPARE(own.row(), 0); // the own row first
        QCOMPARE(hereRows(), QList<int>{0});

        model.placeHost({SampleChannel::kExpiringOwnNoble, stage, true});
        // The index is looked up again after each placeHost(): a plain QModelIndex does not follow
        // a row to its new place.
        own = model.indexOfUser(SampleChannel::kExpiringOwnNoble);
        QCOMPARE(own.parent().row(), 1);
        QCOMPARE(hereRows(), QList<int>{1});
        QCOMPARE(model.hostBranch().row(), 1);

        // Another identity: the previous one goes back to its seat.
        model.placeHost({SampleChannel::kExpiredOwnNoble, stage, true});
        // Only the new identity sits on the stage. The former one is back under the lobby, where
        // subChannelOf() puts it, and the sum shows that neither was doubled.
        QCOMPARE(model.indexOfUser(SampleChannel::kExpiredOwnNoble).parent().row(), 1);
        QCOMPARE(model.indexOfUser(SampleChannel::kExpiringOwnNoble).parent().row(), 0);
        QCOMPARE(userRows(), static_cast<int>(users.size()));

        // Outside the channel the logged-in user is nowhere in it.
        model.placeHost({SampleChannel::kExpiredOwnNoble, stage, false});
        QVERIFY(hereRows().isEmpty());
        QVERIFY(!model.hostBranch().isValid());
        QVERIFY(!model.indexOfUser(SampleChannel::kExpiredOwnNoble).isValid());
        QCOMPARE(userRows(), static_cast<int>(users.size()) - 1);
        // Nick names are data: markup comes back as written.
        QCOMPARE(model.indexOfUser(30006).data().toString(), QStringLiteral("<b>bold</b> & <i>italic</i>"));
    }

    // What a person sees of the tree: the own sub-channel in view, "you are here" only inside.
    void channelTreeShowsWhereTheHostIs()
    {
        Sandbox sandbox;
        QVERIFY(sandbox.enter());
        QTreeView& tree = sandbox.window->channelTree();
        const ChannelTreeModel& model = sandbox.window->channelModel();
        // The last sub-channel comes at the end of the tree, so in a list of some 300 users the
        // view has to bring it into sight.
        const quint32 backstage = SampleChannel::subChannels().constLast().id;
        sandbox.session->changeSubChannel(backstage);
        const QModelIndex own = model.indexOfUser(sandbox.session->loggedInUser());
        // The branch's text goes on after the name, with the "you are here" mark among other
        // things, so only the first word is compared.
        QCOMPARE(own.parent().data().toString().section(QLatin1Char(' '), 0, 0), QStringLiteral("Backstage"));
        // contains() asks for the whole row, not a part of it. A row under a collapsed branch has
        // an empty rectangle and fails as well, so this also shows that the branch is expanded.
        QVERIFY2(tree.viewport()->rect().contains(tree.visualRect(own)), "the own row is in view");
        QVERIFY(tree.viewport()->rect().contains(tree.visualRect(own.parent())));
        QVERIFY(own.parent().data().toString().contains(QLatin1String("you are here")));

        sandbox.session->leaveChannel();
        QVERIFY(!model.indexOfUser(sandbox.session->loggedInUser()).isValid());
        for (int branch = 0; branch < model.rowCount(); ++branch)
            QVERIFY(!model.index(branch, 0).data().toString().contains(QLatin1String("you are here")));
    }

    void restingOnABadgeAsksForBothRecords()
    {
        Sandbox sandbox;
        QVERIFY(sandbox.enter());
        QTreeView& tree = sandbox.window->channelTree();
        const QModelIndex aurora = sandbox.window->channelModel().indexOfUser(10001);
        const QPoint at =
            sandbox.badgeCentre(tree, aurora, IndicatorView::UserList, 10001, QStringLiteral("GlimmerixOnSingerChan"));
        // A null point would mean that the handler drew no badge in the row, and the event below
        // would rest on nothing.
        QVERIFY(!at.isNull());
        // The cursor is moved as well, so that code asking for the mouse position and code reading
        // the event see the same place.
        QCursor::setPos(tree.viewport()->mapToGlobal(at));
        // Qt sends this event when the mouse has rested; sending it directly spares the wait. Its
        // position is in viewport coordinates, hence the viewport as the receiver.
        QHelpEvent rest(QEvent::ToolTip, at, tree.viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree.viewport(), &rest);
        // The card is fed from two records, so resting on the singer badge alone must send the
        // singer and the noble request, both for Aurora.
        QTRY_VERIFY(!sandbox.wire(QStringLiteral("out"))
                         .filter(QStringLiteral("PQuerySingerInfoReq {\"uid\":10001}"))
                         .isEmpty());
        QTRY_VERIFY(!sandbox.wire(QStringLiteral("out"))
                         .filter(QStringLiteral("PQueryNobleInfoReq {\"extend\":{},\"uid\":10001}"))
                         .isEmpty());
        QTRY_VERIFY(sandbox.wire(QStringLiteral("in")).filter(QStringLiteral("tagResNobleInfoZip")).size() == 1);

        // Resting on the nick name asks for nothing.
        const auto cardRequests = [&sandbox] {
            return sandbox.wire(QStringLiteral("out")).filter(QStringLiteral("PQuery")).size();
        };
        const auto sent = cardRequests();
        // Ten pixels in from the right end of the row, at the height of the badge: still the same
        // row, but off its badges.
        const QPoint onNick(tree.visualRect(aurora).right() - 10, at.y());
        QHelpEvent elsewhere(QEvent::ToolTip, onNick, tree.viewport()->mapToGlobal(onNick));
        QApplication::sendEvent(tree.viewport(), &elsewhere);
        // That nothing is sent can only be seen by giving it time; without the wait a late request
        // would be missed.
        QTest::qWait(200);
        QCOMPARE(cardRequests(), sent);
    }

    void screenReadersHearTheBadgesOfEveryView()
    {
        Sandbox sandbox;
        QVERIFY(sandbox.enter());
        // The live notice button, whose state is read for Brook below, belongs to the
        // video-together peers.
        sandbox.session->startVideoTogether(SampleChannel::defaultVideoTogether());
        // Aurora's title comes with her noble record, which reading her row asks for.
        QTRY_COMPARE(describedAs(sandbox.window->channelTree(), QStringLiteral("Aurora")),
                     QString::fromUtf8("贵族 Marquis, 歌手等级 7"));
        QTRY_COMPARE(describedAs(sandbox.window->micQueueView(), QStringLiteral("Brook")),
                     QString::fromUtf8("已订阅开播提醒"));
        // The strip is one accessible element and not a list, so it is asked directly. It names
        // the singer level before the noble title, the other way round from the tree.
        QAccessibleInterface* onAir = QAccessible::queryAccessibleInterface(&sandbox.window->onAirStrip());
        QCOMPARE(onAir->text(QAccessible::Name), QStringLiteral("On air: Aurora"));
        QCOMPARE(onAir->text(QAccessible::Description), QString::fromUtf8("歌手等级 7, 贵族 Marquis"));
        // The sub-channel rows have no badges to tell.
        QCOMPARE(sandbox.window->channelTree().model()->index(0, 0).data(Qt::AccessibleDescriptionRole), QVariant());
    }

    void theLanguageChoiceReloadsTheComponentInIt()
    {
        const QByteArray before = qgetenv("GLIMMERIX_LANGUAGE");
        // Declared before the sandbox, so it runs after the sandbox is gone: the language choice
        // may change the variable, and the tests that follow must find the old value.
        const auto restore = qScopeGuard([&before] { qputenv("GLIMMERIX_LANGUAGE", before); });
        Sandbox sandbox;
        QVERIFY(sandbox.enter());
        auto* language = sandbox.window->hostPanel().findChild<QComboBox*>(QStringLiteral("componentLanguage"));
        QVERIFY(language);
        QCOMPARE(language->currentData().toString(), QString::fromUtf8(before));
        QAccessibleInterface* onAir = QAccessible::queryAccessibleInterface(&sandbox.window->onAirStrip());
        // Six characters cover the singer part alone. The noble title after it depends on an
        // answer that may not be there yet.
        QCOMPARE(onAir->text(QAccessible::Description).left(6), QString::fromUtf8("歌手等级 7"));

        // Choosing the entry is the whole action: the component is unloaded, loaded in the new
        // language and taken back into the channel. The window stays, so the onAir interface from
        // above remains in use.
        language->setCurrentIndex(language->findData(QStringLiteral("en")));
        QCOMPARE(sandbox.session->componentLanguage(), QStringLiteral("en"));
        QVERIFY(sandbox.session->isLoaded());
        QTRY_VERIFY(sandbox.readyConnections() == 2); // back in the channel
        QTRY_VERIFY(onAir->text(QAccessible::Description).startsWith(QLatin1String("Singer level 7, Noble")));
    }

    void faultsKeepTheCardShutAndTheLogSaysWhy_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("logged"); // a log text that says why, or empty
        // A dropped answer leaves nothing to complain about, so no log text is expected and the
        // test checks instead that no noble answer came in.
        QTest::newRow("noble answer dropped")
            << static_cast<int>(glimmerix::backend::FaultAction::Drop) << 0 << false << QString();
        QTest::newRow("noble answer malformed") << static_cast<int>(glimmerix::backend::FaultAction::Malformed) << 0
                                                << false << "maxType:32 minType:3 UnpackError:";
        // An answer that is merely late is still a good one, and the card has to open once it is
        // there.
        QTest::newRow("noble answer late")
            << static_cast<int>(glimmerix::backend::FaultAction::None) << 400 << true << QString();
    }

    void faultsKeepTheCardShutAndTheLogSaysWhy()
    {
        QFETCH(int, action);
        QFETCH(int, delayMs);
        QFETCH(bool, opens);
        QFETCH(QString, logged);
        Sandbox sandbox;
        QVERIFY(sandbox.enter());
        // Set once the channel is entered, so both connections are up and only the noble answers
        // are touched; the singer's record still arrives as usual.
        sandbox.window->hostPanel().faults().setFault(glimmerix::backend::RequestKind::Noble,
                                                      static_cast<glimmerix::backend::FaultAction>(action), delayMs);
        QTreeView& tree = sandbox.window->channelTree();
        const QModelIndex aurora = sandbox.window->channelModel().indexOfUser(10001);
        const QPoint at =
            sandbox.badgeCentre(tree, aurora, IndicatorView::UserList, 10001, QStringLiteral("GlimmerixOnSingerChan"));
        QCursor::setPos(tree.viewport()->mapToGlobal(at));
        QElapsedTimer rested;
        // Started before the event is sent, so the measured time cannot come out shorter than the
        // wait for the answer.
        rested.start();
        QHelpEvent rest(QEvent::ToolTip, at, tree.viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree.viewport(), &rest);
        QTRY_VERIFY(!sandbox.wire(QStringLiteral("out"))
                         .filter(QStringLiteral("PQueryNobleInfoReq {\"extend\":{},\"uid\":10001}"))
                         .isEmpty());
        if (opens) {
            QTRY_VERIFY(Sandbox::openCard() != nullptr);
            QVERIFY(rested.elapsed() >= delayMs);
            return;
        }
        // Twice the 400 ms of the late row, so a card that was only slow would have opened by now.
        QTest::qWait(800);
        QVERIFY(!Sandbox::openCard());
        if (logged.isEmpty()) {
            QVERIFY(sandbox.wire(QStringLiteral("in")).filter(QStringLiteral("tagResNobleInfoZip")).isEmpty());
            return;
        }
        LogModel& log = sandbox.window->logPane().model();
        // The model takes lines in batches; without this the newest might not be rows yet.
        log.flush();
        bool found = false;
        for (int row = 0; row < log.rowCount() && !found; ++row)
            found = log.index(row, LogModel::TextColumn).data().toString().startsWith(logged);
        QVERIFY2(found, qPrintable(logged));
        // The wire pane may show the damaged answer as malformed or under its name, depending on
        // which part was damaged. Either entry proves that it did arrive, so the card stayed shut
        // because of its content.
        QVERIFY(!sandbox.wire(QStringLiteral("in")).filter(QStringLiteral("malformed:")).isEmpty()
                || !sandbox.wire(QStringLiteral("in")).filter(QStringLiteral("tagResNobleInfoZip")).isEmpty());
    }

    // The host panel scrolls; a wheel turned over it passes its value widgets by.
    void wheelScrollsTheHostPanelAndChangesNoValue()
    {
        Sandbox sandbox;
        // Small enough that the panel does not fit and gets a scroll range; the check on maximum()
        // below guards this.
        sandbox.window->resize(900, 600);
        sandbox.window->activateWindow();
        // Focus decides whom the wheel belongs to, and a widget gets the focus only in an active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(sandbox.window.get()));
        // The logged-in user near the panel's top: a change reloads the component.
        auto* box = sandbox.window->findChild<QComboBox*>(QStringLiteral("loggedInUser"));
        // A scroll area puts its widget into a viewport, so the area itself is two parents up from
        // the panel.
        auto* scroll = qobject_cast<QScrollArea*>(sandbox.window->hostPanel().parentWidget()->parentWidget());
        QVERIFY(box && scroll);
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0); // it does scroll at this size
        // As the platform delivers it: a wheel that is sent is not handed on to the parents.
        const auto turn = [&sandbox](QWidget* widget) {
            const QPoint at = widget->rect().center();
            // The angle is given in eighths of a degree: -120 is 15 degrees, one notch of a common
            // wheel, turned downwards. The position is worked out at each call because the first
            // turn moves the box.
            QWindowSystemInterface::handleWheelEvent(sandbox.window->windowHandle(),
                                                     QPointF(widget->mapTo(sandbox.window.get(), at)),
                                                     QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, -120));
            // The event is only queued until it is flushed; the checks after turn() need it
            // handled.
            QWindowSystemInterface::flushWindowSystemEvents();
        };
        const int scrolled = scroll->verticalScrollBar()->value();
        turn(box);
        // Entry 0 is the user logged in at the start. Had the wheel reached the box, it would have
        // changed the identity and reloaded the component.
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(sandbox.session->loggedInUser(), SampleChannel::kExpiringOwnNoble);
        QVERIFY(!box->hasFocus());
        // The turn must not just be swallowed by the box; the panel under it has to take it.
        QVERIFY(scroll->verticalScrollBar()->value() > scrolled);

        // Once chosen (focused), the wheel is the box's.
        box->setFocus();
        // The same notch now moves the box from entry 0 to 1, which shows that the wheel was
        // passed by for lack of focus and not blocked for good.
        turn(box);
        QCOMPARE(box->currentIndex(), 1);
    }

    void aFaultThatIsOnShowsUntilItIsOff()
    {
        Sandbox sandbox;
        SandboxBackend& backend = sandbox.session->backend();
        const FaultStatus& status = sandbox.window->connectionStatus().faults();
        QVERIFY(status.isHidden());
        // As --fault sets it, with the panel showing the switch.
        QString error;
        // The fault is set here as text on the backend and later through the panel. Both ways must
        // lead to one state, which the status text and the panel's box follow.
        QVERIFY2(backend.applyFault(QStringLiteral("noble=truncated"), &error), qPrintable(error));
        QVERIFY(!status.isHidden());
        QVERIFY2(QRegularExpression(QStringLiteral("^faults on: noble truncated since \\d\\d:\\d\\d:\\d\\d$"))
                     .match(status.text())
                     .hasMatch(),
                 qPrintable(status.text()));
        auto* box = sandbox.window->findChild<QComboBox*>(QStringLiteral("fault_noble"));
        QCOMPARE(box->currentText(), QStringLiteral("truncated"));
        // The last eight characters are the time as hh:mm:ss; it is kept to compare with the text
        // after the mode has changed.
        const QString since = status.text().right(8);

        // Another mode keeps the time it went on; a second kind is listed after it.
        sandbox.window->hostPanel().faults().setFault(glimmerix::backend::RequestKind::Noble,
                                                      glimmerix::backend::FaultAction::Drop, 250);
        sandbox.window->hostPanel().faults().setFault(glimmerix::backend::RequestKind::Singer,
                                                      glimmerix::backend::FaultAction::Malformed, 0);
        // Singer comes first although it was switched on later: the order does not follow the
        // time.
        QVERIFY2(status.text().startsWith(QStringLiteral("faults on: singer malformed since ")),
                 qPrintable(status.text()));
        // Going from truncated to drops with a delay counts as the same fault, so noble keeps its
        // first time.
        QVERIFY(status.text().endsWith(QStringLiteral("; noble drops, 250 ms late since ") + since));

        // Action None with no delay is what counts as off. Singer is still on, so the status stays
        // visible without noble.
        sandbox.window->hostPanel().faults().setFault(glimmerix::backend::RequestKind::Noble,
                                                      glimmerix::backend::FaultAction::None, 0);
        QVERIFY(!status.text().contains(QLatin1String("noble")));
        QVERIFY(backend.applyFault(QStringLiteral("all=none"), &error));
        QVERIFY(status.isHidden());
        QCOMPARE(box->currentText(), QStringLiteral("answers"));
    }

    void clickingALiveNoticeButtonSubscribes()
    {
        Sandbox sandbox;
        QVERIFY(sandbox.enter());
        sandbox.session->startVideoTogether(SampleChannel::defaultVideoTogether());
        QListView& queue = sandbox.window->micQueueView();
        const UID_T peer = 30005;
        const QModelIndex row = sandbox.window->micQueueModel().indexOfUser(peer);
        // The peer's noble record tells whether it is followed; it is asked for on paint.
        QTRY_VERIFY(sandbox.wire(QStringLiteral("in")).filter(QStringLiteral("tagResNobleInfoZip")).size() >= 1);
        const QPoint at =
            sandbox.badgeCentre(queue, row, IndicatorView::MicQueue, peer, QStringLiteral("GlimmerixOnMaixu"));
        QVERIFY(!at.isNull());
        QTest::mouseClick(queue.viewport(), Qt::LeftButton, {}, at);
        // The subscription service has its own connection, 15012. Both filters are needed to leave
        // out other traffic on it and other messages.
        const auto subscriptions = [&sandbox] {
            return sandbox.wire(QStringLiteral("out"))
                .filter(QStringLiteral("15012"))
                .filter(QStringLiteral("PAppAction"));
        };
        QTRY_COMPARE(subscriptions().size(), 1);
        QVERIFY(subscriptions().constFirst().contains(QStringLiteral("\"curid\":10006,\"id\":%1").arg(peer)));
        // The second click has to wait for the result of the first, because the button's action
        // follows from the state that this answer sets.
        QTRY_VERIFY(!sandbox.wire(QStringLiteral("in"))
                         .filter(QStringLiteral("15012"))
                         .filter(QStringLiteral("\"result\":0"))
                         .isEmpty());

        // Now followed: a second click cancels (action type 3).
        QTest::mouseClick(queue.viewport(), Qt::LeftButton, {}, at);
        // The point is used again: the button stays in place and only its meaning changes. The
        // list holds the messages in the order sent, so the first is the subscription with type 1
        // and the last its cancelling with type 3.
        QTRY_COMPARE(subscriptions().size(), 2);
        QVERIFY(subscriptions().constFirst().contains(QLatin1String("\"actionType\":1")));
        QVERIFY(subscriptions().constLast().contains(QLatin1String("\"actionType\":3")));
    }

    // The live notice button asks for the peer's noble record while it paints; the
    // answer must reach the screen by itself, not when the mouse next passes.
    void micQueueShowsTheAnswerWithoutTheMouse()
    {
        Sandbox sandbox;
        // No activity answers: each one repaints the whole queue and would hide the fault.
        sandbox.window->hostPanel().faults().setFault(glimmerix::backend::RequestKind::Activity,
                                                      glimmerix::backend::FaultAction::Drop, 0);
        QVERIFY(sandbox.enter());
        const UID_T followed = 10002; // Brook, whom the logged-in user follows from the start
        sandbox.session->startVideoTogether(SampleChannel::defaultVideoTogether());
        // The wait is split in two: first the answer has to be on the wire, then on the screen. A
        // failure of the second part alone points at the repaint and not at the connection.
        QTRY_VERIFY(!sandbox.wire(QStringLiteral("in"))
                         .filter(QStringLiteral("tagResNobleInfoZip"))
                         .filter(QStringLiteral("\"uid\":%1").arg(followed))
                         .isEmpty());
        QListView& queue = sandbox.window->micQueueView();
        const QModelIndex row = sandbox.window->micQueueModel().indexOfUser(followed);
        // The screen is compared as it is, without a repaint being asked for, since that would
        // show the new state in any case. The limit below 1 leaves room for a few pixels that
        // differ.
        QTRY_VERIFY2(sandbox.screenShowsRow(queue, row, IndicatorView::MicQueue, followed) > 0.9,
                     "Brook's live notice button on the screen reads subscribed");
    }

    void theOwnLiveNoticeButtonSendsNothing()
    {
        Sandbox sandbox;
        // Brook is a singer and a video-together peer: her own row has the button.
        const UID_T self = 10002;
        // Set before entering, so the channel is entered as Brook from the start.
        sandbox.session->setLoggedInUser(self);
        QVERIFY(sandbox.enter());
        sandbox.session->startVideoTogether(SampleChannel::defaultVideoTogether());
        QListView& queue = sandbox.window->micQueueView();
        const QPoint own = sandbox.badgeCentre(queue, sandbox.window->micQueueModel().indexOfUser(self),
                                               IndicatorView::MicQueue, self, QStringLiteral("GlimmerixOnMaixu"));
        // Without this check the test would also pass if the own row had no button and the click
        // went nowhere.
        QVERIFY(!own.isNull());
        QTest::mouseClick(queue.viewport(), Qt::LeftButton, {}, own);
        QTest::qWait(300);
        QVERIFY(sandbox.wire(QStringLiteral("out")).filter(QStringLiteral("15012")).isEmpty());
        // Another peer's button does send, on the same connection.
        const QPoint other = sandbox.badgeCentre(queue, sandbox.window->micQueueModel().indexOfUser(30005),
                                                 IndicatorView::MicQueue, 30005, QStringLiteral("GlimmerixOnMaixu"));
        QTest::mouseClick(queue.viewport(), Qt::LeftButton, {}, other);
        QTRY_COMPARE(sandbox.wire(QStringLiteral("out")).filter(QStringLiteral("15012")).size(), 1);
    }

    void backendDownShowsAndTheConnectionsComeBack()
    {
        Sandbox sandbox;
        QVERIFY(sandbox.enter());
        QString error;
        QVERIFY2(sandbox.session->backend().setRunning(false, &error), qPrintable(error));
        const ConnectionStatus& status = sandbox.window->connectionStatus();
        // The text goes through two stages: lost when the link breaks, then unreachable once a new
        // attempt has failed. The refused entries in the wire pane come from such attempts.
        QTRY_VERIFY(status.connectionText(15004).contains(QLatin1String("lost")));
        QVERIFY(status.backendText().contains(QLatin1String("(stopped)")));
        QTRY_VERIFY(status.connectionText(15004).contains(QLatin1String("unreachable")));
        QVERIFY(!sandbox.wire(QStringLiteral("connection")).filter(QStringLiteral("refused")).isEmpty());

        QVERIFY2(sandbox.session->backend().setRunning(true, &error), qPrintable(error));
        QVERIFY(!status.backendText().contains(QLatin1String("(stopped)")));
        // Longer than the five seconds QTRY_VERIFY grants, because the component has to make its
        // next attempt by itself before the connections are ready.
        QTRY_VERIFY_WITH_TIMEOUT(sandbox.readyConnections() == 2, 8000);
    }

    // Three ways to lose the connections, and each must leave the same record; a way added to the
    // session belongs here too.
    void everyConnectionChangeIsRecordedUntilClosed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("leave") << "leave";
        QTest::newRow("unload") << "unload";
        QTest::newRow("a new login") << "login";
    }

    void everyConnectionChangeIsRecordedUntilClosed()
    {
        QFETCH(QString, how);
        Sandbox sandbox;
        QVERIFY(sandbox.enter());
        // Taken before the connections go, to have the ids that the closings must match.
        const QStringList ready = sandbox.wire(QStringLiteral("connection")).filter(QStringLiteral("ready"));
        QCOMPARE(ready.size(), 2);
        if (how == QLatin1String("leave"))
            sandbox.session->leaveChannel();
        else if (how == QLatin1String("unload"))
            sandbox.session->unload();
        else
            sandbox.session->setLoggedInUser(SampleChannel::kExpiredOwnNoble);
        // Each link that was ready is recorded as closed under its own id.
        const QStringList closed = sandbox.wire(QStringLiteral("connection")).filter(QStringLiteral("closed"));
        // Checked without waiting: the closings must be recorded by the time the call returns, not
        // at some later turn of the event loop.
        QCOMPARE(closed.size(), 2);
        for (const QString& line : ready)
            QVERIFY2(closed.filter(line.section(QLatin1Char(' '), 0, 1)).size() == 1, qPrintable(line));
        for (quint32 appId : {15004u, 15012u})
            QVERIFY(sandbox.window->connectionStatus().connectionText(appId).contains(QLatin1String("closed")));
    }

    void loggingInAsAnotherUserReloadsInTheChannel()
    {
        Sandbox sandbox;
        QVERIFY(sandbox.enter());
        // The spy is set up after enter(), so the first load is not counted.
        QSignalSpy loaded(sandbox.session.get(), &SandboxSession::loadedChanged);
        sandbox.session->setLoggedInUser(SampleChannel::kExpiredOwnNoble);
        QCOMPARE(loaded.size(), 2); // unloaded, loaded again
        QVERIFY(sandbox.session->isLoaded());
        QVERIFY(sandbox.session->isInChannel());
        // The host and the simulator each hold the logged-in user. They have to change together,
        // or the component would speak for one user while the backend answers for another.
        QCOMPARE(sandbox.session->kit().commonService().getUid(), SampleChannel::kExpiredOwnNoble);
        QCOMPARE(sandbox.session->backend().simulator()->data().loggedInUid(), SampleChannel::kExpiredOwnNoble);
        // The new identity's levels are asked for; its row moves to the host's sub-channel.
        QTRY_VERIFY(!sandbox.wire(QStringLiteral("http"))
                         .filter(QStringLiteral("listSingersLevel.action?uids=%1").arg(SampleChannel::kExpiredOwnNoble))
                         .isEmpty());
        // Row 0 is the place of the own user within the sub-channel the host is in.
        QCOMPARE(sandbox.window->channelModel().indexOfUser(SampleChannel::kExpiredOwnNoble).row(), 0);
        QTRY_VERIFY(sandbox.readyConnections() == 2);
        // Its expired noble badge shows in its own row only.
        const auto cells =
            sandbox.session->kit().painter().paintRow(IndicatorView::UserList, SampleChannel::kExpiredOwnNoble).cells;
        QVERIFY(std::any_of(cells.begin(), cells.end(), [](const HostRowPainter::Cell& cell) {
            return cell.handlerClass == QLatin1String("GlimmerixOnNobleChan") && cell.width == 16;
        }));
    }

    void hostPanelReadsUserIds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<UID_T>>("uids");
        QTest::newRow("commas") << "10001, 10002" << QList<UID_T>{10001, 10002};
        // Blanks, semicolons and line breaks all separate. The last number is 2^32 + 20005, so an
        // id cut to 32 bits would come out as 20005.
        QTest::newRow("any separation") << " 10001 ;10002\n4294987301 " << QList<UID_T>{10001, 10002, 4294987301};
        // 0 is a number but not a user id, so it goes the same way as the letter.
        QTest::newRow("zero and junk dropped") << "0, x, 7" << QList<UID_T>{7};
        // The number is longer than the 20 digits of the largest 64-bit value. It is left out and
        // not clipped, and the 5 after it still counts.
        QTest::newRow("beyond 64 bits dropped") << "99999999999999999999999, 5" << QList<UID_T>{5};
        QTest::newRow("empty") << "" << QList<UID_T>{};
    }

    void hostPanelReadsUserIds()
    {
        QFETCH(QString, text);
        QFETCH(QList<UID_T>, uids);
        QCOMPARE(HostPanel::parseUids(text), uids);
    }

    void desktopKeysCloseAndQuit()
    {
        Sandbox sandbox;
        MainWindow* window = sandbox.window.get();
        window->activateWindow();
        // Key shortcuts work only in the active window; without this the key presses could go
        // unheard.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QSignalSpy quit(window, &MainWindow::quitRequested);
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        // The window only asks to quit and leaves the ending to its owner, which is why it is
        // still visible and the test can go on.
        QCOMPARE(quit.size(), 1);
        QVERIFY(window->isVisible());
        // Last in the test, since it hides the window that the other shortcut needs.
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!window->isVisible());
    }

    void aboutNamesTheVersions()
    {
        Sandbox sandbox;
        auto* about = sandbox.window->findChild<QAction*>(QStringLiteral("aboutAction"));
        QVERIFY(about);
        about->trigger();
        // The box must not block: trigger() has to return with the box open, or this line would
        // not be reached until someone closed it.
        auto* box = sandbox.window->findChild<QMessageBox*>(QStringLiteral("aboutBox"));
        QVERIFY(box && box->isVisible());
        const QString text = box->text();
        // Before loading there is no library to ask for its version, so the text gives the path it
        // would be loaded from.
        QVERIFY2(text.contains(QStringLiteral("component: not loaded (%1)").arg(sandbox.session->componentPath())),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("host kit: " GLIMMERIX_VERSION)));
        QVERIFY(text.contains(QStringLiteral("Qt: %1").arg(QString::fromLatin1(qVersion()))));
        box->close();
        // The box is deleted by the event loop and not within close(). It has to be gone before
        // the second trigger, or the search by name could find the old one.
        QTRY_VERIFY(!sandbox.window->findChild<QMessageBox*>(QStringLiteral("aboutBox"))); // it goes when closed
        // Loaded, the component tells its own version.
        QVERIFY(sandbox.session->load());
        about->trigger();
        box = sandbox.window->findChild<QMessageBox*>(QStringLiteral("aboutBox"));
        QVERIFY(box);
        const ComponentLibrary& library = sandbox.session->kit().library();
        QVERIFY2(box->text().contains(
                     QStringLiteral("component: entglimmerix " GLIMMERIX_VERSION " (%1)").arg(library.filePath())),
                 qPrintable(box->text()));
        box->close();
    }

    // A small window (900 × 600) still shows every status text whole, a fault included.
    void statusBarFitsASmallWindow()
    {
        Sandbox sandbox;
        QVERIFY(sandbox.enter());
        QString error;
        // The fault adds one more text to the bar, which makes this the fullest case checked here.
        QVERIFY(sandbox.session->backend().applyFault(QStringLiteral("noble=truncated"), &error));
        sandbox.window->resize(900, 600);
        // The labels must not force the window wider: with a larger minimum size it would not take
        // 900 × 600, and this wait would fail.
        QTRY_COMPARE(sandbox.window->size(), QSize(900, 600));
        // Lets pending layout work finish, so the label widths below belong to the new size.
        QCoreApplication::processEvents();
        int shown = 0;
        for (const QLabel* label : sandbox.window->statusBar()->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            ++shown;
            // Measured in the label's own font and compared with the space inside its margins; one
            // pixel less and the text would be cut.
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(label->contentsRect().width() >= needed, qPrintable(QStringLiteral("\"%1\": %2 of %3 pixels")
                                                                             .arg(label->text())
                                                                             .arg(label->contentsRect().width())
                                                                             .arg(needed)));
        }
        // The loop alone would pass if no label were visible, so the number of texts checked is
        // fixed. A new text in the status bar changes it.
        QCOMPARE(shown, 5); // component, two connections, the fault, the backend
    }

    void shutdownUnloadsAndStopsTheBackend()
    {
        Sandbox sandbox;
        QVERIFY(sandbox.enter());
        // Called from inside the channel with both connections up, so shutdown() has to leave,
        // unload and stop in one go.
        sandbox.session->shutdown();
        QVERIFY(!sandbox.session->isLoaded());
        QVERIFY(!sandbox.session->backend().isRunning());
        const HostIndicatorRegistry& registry = sandbox.session->kit().channelService().indicators();
        // The handlers belong to the component. One still registered after the unload would lead
        // the host into a library that is gone, so both views must be empty.
        QCOMPARE(registry.handlerCount(IndicatorView::UserList), 0);
        QCOMPARE(registry.handlerCount(IndicatorView::MicQueue), 0);
        // The same holds for the connections: none may remain once the component that opened them
        // is unloaded.
        QCOMPARE(sandbox.session->kit().serviceConnections().connections().size(), 0);
    }
};

// The class with Q_OBJECT stands in a .cpp file, so the .moc generated from it is included right
// after this line; without it the program would not link.
GLIMMERIX_TEST_MAIN(TestSandbox)
#include "tst_sandbox.moc"
