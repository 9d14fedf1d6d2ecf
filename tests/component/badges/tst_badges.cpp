// The badge handlers as the host paints them: noble widths and hover threshold, the
// singer level picture cap, the mic queue badge and the video-together state behind it;
// and what the badges of a row say to a screen reader.

#include "cardtestcase.h"
#include "glimmerixtestmain.h"

#include "glimmerixhandle.h"
#include "glimmerixonmaixu.h"
#include "onaircardmgr.h"

#include "kivfw/kivtheme.h"

#include <QPainter>

#include <QSignalSpy>
#include <QtTest>

using namespace cardtest;

// Drives the badge handlers through the host kit's row painter, and GlimmerixHandle through its
// ticket entry point, and checks widths, painted pixels, spoken texts and sent requests. A typical
// case adds a user whose property 20 holds the singer level and property 53 the noble value, feeds
// in records or tickets, and then paints, describes, hovers or clicks that user's row. Badges
// depend on the viewer as well as on the row, so some cases change the uid of the common service
// first. The cases that switch video-together on through the kit's ticket service switch it off
// again as their last step, so that it does not carry over into a later row.
class TestBadges : public CardTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Works on a handle of its own and calls its ticket entry point directly, so the spy counts
    // nothing but the changes made here. The running count is the main check: a ticket that
    // changes the flag or the list emits once, a repeated or refused one not at all.
    void videoStreamState()
    {
        GlimmerixHandle handle(nullptr);
        QSignalSpy spy(&handle, &GlimmerixHandle::updateUsersLight);
        // Scene 4 with action type 5 is the pair the handle accepts. The ticket text is a name and
        // its JSON, divided by a single bar.
        const auto state = [&](const QString& json) {
            handle.onGlimmerixTicketAction(4, 5, QStringLiteral("VideoStreamState|") + json);
        };
        const QString on1122 = QStringLiteral("{\"BMultiVideo\":\"true\",\"VideoTogetherUids\":[\"11\",\"22\"]}");
        state(on1122);
        QVERIFY(handle.isMultiVideo());
        QCOMPARE(handle.videoTogetherUids(), (QList<UID_T>{11, 22}));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.last().first().value<QSet<UID_T>>(), (QSet<UID_T>{11, 22}));
        state(on1122);
        QCOMPARE(spy.size(), 1); // unchanged

        // Switching off empties the list although the JSON still names 11. The signal carries the
        // uids that were in the list until now, 11 and 22, so those who drop out are announced
        // too.
        state(QStringLiteral("{\"BMultiVideo\":\"false\",\"VideoTogetherUids\":[\"11\"]}"));
        QVERIFY(!handle.isMultiVideo());
        QVERIFY(handle.videoTogetherUids().isEmpty());
        QCOMPARE(spy.last().first().value<QSet<UID_T>>(), (QSet<UID_T>{11, 22}));
        QVERIFY(!handle.isInVideoTogether(11));

        // The flag's value is read without regard to case. The list was empty after the
        // switch-off, so the announced set is just the new pair.
        state(QStringLiteral("{\"BMultiVideo\":\"TRUE\",\"VideoTogetherUids\":[\"22\",\"33\"]}"));
        // The signals so far are on, off and on again. The first and second carried the same set,
        // so it is this count that proves the switch-off emitted one of its own.
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy.last().first().value<QSet<UID_T>>(), (QSet<UID_T>{22, 33}));
        state(QStringLiteral("{\"BMultiVideo\":\"true\",\"VideoTogetherUids\":[\"33\",\"22\"]}"));
        QCOMPARE(spy.size(), 4); // the order differs
        QVERIFY(handle.isInVideoTogether(33));

        // The clear empties the list but leaves the next identical ticket something to change.
        // Without it the same text would be a repeat, as in the second step, and the count would
        // stay at 4.
        handle.clearVideoTogetherUids(0);
        QVERIFY(!handle.isInVideoTogether(33));
        state(QStringLiteral("{\"BMultiVideo\":\"true\",\"VideoTogetherUids\":[\"33\",\"22\"]}"));
        QCOMPARE(spy.size(), 5); // counts as a change after the clear

        // A uid that is not a number is kept as 0; it neither drops out of the list nor makes the
        // ticket fail.
        state(QStringLiteral("{\"BMultiVideo\":\"true\",\"VideoTogetherUids\":[\"a\"]}"));
        QCOMPARE(handle.videoTogetherUids(), (QList<UID_T>{0}));

        // None of the next four tickets may change the state. The size in the log is the number of
        // parts between bars: the name with a and b gives 3, the bare name gives 1. The logs are
        // cleared first so that the counts belong to these tickets alone.
        m_host.clearLogs();
        handle.onGlimmerixTicketAction(4, 5, QStringLiteral("VideoStreamState|a|b"));
        handle.onGlimmerixTicketAction(4, 5, QStringLiteral("VideoStreamState"));
        handle.onGlimmerixTicketAction(4, 6, QStringLiteral("x"));
        // This would switch the mode off if the name were matched without regard to case, so the
        // flag still being set below proves that it is not.
        handle.onGlimmerixTicketAction(4, 5, QStringLiteral("videostreamstate|{\"BMultiVideo\":\"false\"}"));
        const QString tag = QStringLiteral("GlimmerixHandle::onGlimmerixTicketAction");
        QCOMPARE(m_host.logCount(tag, QStringLiteral("ticket args size is error. size = 3")), 1);
        QCOMPARE(m_host.logCount(tag, QStringLiteral("ticket args size is error. size = 1")), 1);
        QCOMPARE(m_host.logCount(tag, QStringLiteral("scene or action type is invalid. scene=4, actionType=6")), 1);
        QVERIFY(handle.isMultiVideo()); // the lower-case name did nothing
        // Five signals up to the clear and its ticket, one more for the list with the unreadable
        // uid, and none for the four refused tickets.
        QCOMPARE(spy.size(), 6);
    }

    void nobleBadgeWidth_data()
    {
        QTest::addColumn<int>("nobleValue");
        QTest::addColumn<quint64>("myUid");
        QTest::addColumn<quint64>("rowUid");
        QTest::addColumn<int>("width");

        // Values from 101 to 107 show their badge only to the user who has them: 105 is 16 wide
        // when 600 looks at 600 and 0 when 600 looks at 601. The rows with 100 and 108 lie just
        // outside that range and keep the 16 on another user's row, as do 7 and 41002.
        QTest::newRow("105 own row") << 105 << quint64(600) << quint64(600) << 16;
        QTest::newRow("105 other row") << 105 << quint64(600) << quint64(601) << 0;
        QTest::newRow("101 own row") << 101 << quint64(600) << quint64(600) << 16;
        QTest::newRow("107 other row") << 107 << quint64(600) << quint64(601) << 0;
        QTest::newRow("100 other row") << 100 << quint64(600) << quint64(601) << 16;
        QTest::newRow("108 other row") << 108 << quint64(600) << quint64(601) << 16;
        QTest::newRow("7 other row") << 7 << quint64(600) << quint64(601) << 16;
        QTest::newRow("41002 other row") << 41002 << quint64(600) << quint64(601) << 16;
        // Viewer and row are the same user here, yet the width is 0: with an id beyond 32 bits the
        // row does not count as the viewer's own. The row pins that result.
        QTest::newRow("105 own row, id 2^32+600") << 105 << quint64(kHigh + 600) << quint64(kHigh + 600) << 0;
    }

    // Paints the user's row in both views and picks the noble cell by the start of its handler
    // class, because the cell's place in the row differs between the views.
    void nobleBadgeWidth()
    {
        QFETCH(int, nobleValue);
        QFETCH(quint64, myUid);
        QFETCH(quint64, rowUid);
        QFETCH(int, width);
        // The viewer has to be set before painting, since the width is decided by comparing the
        // viewer with the row.
        m_host.kit().commonService().setUid(myUid);
        m_host.addUser(rowUid, QStringLiteral("n"), {{53, std::to_string(nobleValue)}});
        for (const IndicatorView view : {IndicatorView::OnAirCard, IndicatorView::UserList}) {
            const auto row = m_host.kit().painter().paintRow(view, rowUid);
            bool found = false;
            for (const auto& cell : row.cells) {
                if (!cell.handlerClass.startsWith(QStringLiteral("GlimmerixOnNoble")))
                    continue;
                found = true;
                // The width is the room the cell asks for and painted is what was really drawn.
                // Both are compared, so a hidden badge may neither leave a gap nor draw into a
                // cell of width 0.
                QCOMPARE(cell.width, width);
                QCOMPARE(cell.painted, double(width));
            }
            // Without this check a row that lacks a noble handler would pass, as the loop would
            // compare nothing.
            QVERIFY(found);
        }
        // The data rows use 600 and 601 again with other values, so the user is taken out before
        // the next one.
        m_host.channel().users().removeUser(rowUid);
    }

    void nobleHoverThreshold_data()
    {
        QTest::addColumn<int>("nobleValue");
        QTest::addColumn<bool>("card");
        // 10000 is the last noble value whose hover opens the card, and 10001 the first whose
        // hover does not.
        QTest::newRow("10000") << 10000 << true;
        QTest::newRow("10001") << 10001 << false;
    }

    void nobleHoverThreshold()
    {
        QFETCH(int, nobleValue);
        QFETCH(bool, card);
        // Each data row gets a uid of its own, 10700 and 10701, so a window rule left by the first
        // cannot be mistaken for one made by the second.
        const UID_T uid = 700 + UID_T(nobleValue);
        m_host.addUser(uid, QStringLiteral("h"), {{53, std::to_string(nobleValue)}});
        m_host.kit().painter().hover(IndicatorView::OnAirCard, uid, -1, QPoint(10, 10), m_host.channel().getWidget());
        // When no card is expected the last rule may still be an older one, so the test asks only
        // whether it belongs to this uid. The rule's uid is compared in 32 bits.
        QCOMPARE(mgr()->lastWindowRule().uid == std::uint32_t(uid), card);
        if (card)
            QCOMPARE(mgr()->lastWindowRule().kind, 1);
    }

    // Compares whole row images of one user whose level changes between paints, so any difference
    // comes from the level picture. Levels from 50 upwards share the picture of 50.
    void singerLevelPictureCap()
    {
        const auto badge = [&](const char* level) {
            m_host.addUser(800, QStringLiteral("s"), {{20, level}});
            return m_host.kit().painter().paintRow(IndicatorView::OnAirCard, 800).image;
        };
        const QImage fifty = badge("50");
        // With the pictures missing, the rows could come out equally empty and the equalities
        // below would hold for the wrong reason.
        QVERIFY2(QFile::exists(QStringLiteral(":/theme/entglimmerix/resources/image/newlv/small/50.png")),
                 "the picture bundle is compiled in");
        QCOMPARE(badge("51"), fifty);
        QCOMPARE(badge("1000"), fifty);
        // Read as an unsigned number, -3 is far above 50 and so ends at the cap, not at level 0.
        QCOMPARE(badge("-3"), fifty); // compared unsigned
        // The counterpart to the equalities: just below the cap the picture must differ, or equal
        // images would prove nothing about it.
        QVERIFY(badge("49") != fifty);
        QVERIFY(badge("0") != badge("1"));
        // A user without property 20 gets a cell of width 0, which is a different case from level
        // 0.
        m_host.addUser(801, QStringLiteral("s"), {});
        QCOMPARE(m_host.kit().painter().paintRow(IndicatorView::OnAirCard, 801).cells.first().width, 0);
    }

    // Each kind of badge draws its own picture at its size, centred in its cell, and the
    // same again from the cache.
    void eachBadgeDrawsItsPicture_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("subscribed");
        QTest::addColumn<bool>("joined");
        QTest::addColumn<QString>("nobleValue");
        const int onAir = int(IndicatorView::OnAirCard);
        const int micQueue = int(IndicatorView::MicQueue);
        const QSize badge(16, 16);
        QTest::newRow("singer level") << onAir << "newlv/small/5.png" << badge << false << false << "";
        QTest::newRow("noble") << int(IndicatorView::UserList) << "nobleWeiDeng/3.png" << badge << false << false
                               << "3";
        QTest::newRow("special noble") << int(IndicatorView::UserList) << "nobleWeiDeng/41002.png" << badge << false
                                       << false << "41002";
        QTest::newRow("heart") << micQueue << "icon_heart.png" << badge << false << true << "";
        // The notice button is 61 wide where the other badges are 16. The test goes by that width
        // to decide whether to set up the video-together state and a noble record.
        QTest::newRow("live notice, not subscribed")
            << micQueue << "icon_live_notice_uncheck.png" << QSize(61, 16) << false << false << "";
        QTest::newRow("live notice, subscribed")
            << micQueue << "icon_live_notice_check.png" << QSize(61, 16) << true << false << "";
    }

    void eachBadgeDrawsItsPicture()
    {
        QFETCH(int, view);
        QFETCH(QString, picture);
        QFETCH(QSize, size);
        QFETCH(bool, subscribed);
        QFETCH(bool, joined);
        QFETCH(QString, nobleValue);
        const UID_T uid = 1300;
        // A noble row replaces the singer level instead of adding to it, so that the first cell
        // that paints is the noble one.
        std::map<std::uint16_t, std::string> props{{20, "5"}};
        if (!nobleValue.isEmpty())
            props = {{53, nobleValue.toStdString()}};
        m_host.addUser(uid, QStringLiteral("b"), props);
        HostComponentLevelService& service = m_host.kit().componentLevelService();
        // The notice needs two things: the user in the video-together list, which brings up the
        // button, and a noble record, whose subscribed flag chooses between the checked and the
        // unchecked picture.
        if (size.width() > 16) {
            service.ticketActions().raise(
                4, 5, QStringLiteral("VideoStreamState|{\"BMultiVideo\":\"true\",\"VideoTogetherUids\":[\"1300\"]}"));
            NobleInfo record = noble(uid, false);
            record.subscribed = subscribed;
            mgr()->OnResNobleInfo(record);
        }
        if (joined)
            mgr()->OnResSingerActivityInfo({{uid, 1}});
        // The painter below has no smooth scaling hint, so the expected picture is scaled the fast
        // way too, and it is converted to the format of the painted cell so that the pixels can be
        // compared exactly.
        const QImage expected = QImage(QStringLiteral(":/theme/entglimmerix/resources/image/") + picture)
                                    .scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!expected.isNull());
        for (int paint = 0; paint < 2; ++paint) {
            // The image is 8 pixels larger than the badge each way. A badge 16 high in a cell 24
            // high starts at (24 - 16) / 2 = 4, which is the top edge used in the comparison
            // below.
            QImage cell(size + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
            cell.fill(Qt::transparent);
            QPainter painter(&cell);
            const auto cells =
                m_host.kit().painter().paintCells(painter, QPointF(0, 0), cell.height(), IndicatorView(view), uid);
            painter.end();
            // Other handlers have cells in the row too but draw nothing for this user, so the
            // first cell with a painted width is the one under test. If none painted, the index
            // equals the number of cells and the check below stops before it is used.
            const int at = int(std::find_if(cells.cbegin(), cells.cend(), [](const auto& c) { return c.painted > 0; })
                               - cells.cbegin());
            QVERIFY(at < cells.size());
            QCOMPARE(cells[at].painted, double(size.width()));
            // The cell is as wide as the badge asked; the badge is centred in its height.
            QCOMPARE(cell.copy(QRect(QPoint(cells[at].x + (cells[at].width - size.width()) / 2, 4), size)), expected);
        }
        service.ticketActions().raise(4, 5, QStringLiteral("VideoStreamState|{\"BMultiVideo\":\"false\"}"));
    }

    void badgesInDevicePixels_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<qreal>("originX"); // where the row starts, in the row's pixels
        QTest::addColumn<int>("deviceX");   // where the badge lands, in device pixels
        QTest::newRow("ratio 1") << 1.0 << 0.0 << 0;
        QTest::newRow("ratio 2") << 2.0 << 0.0 << 0;
        // The start is given in the row's pixels: 0.5 at ratio 1.5 is 0.75 device pixels, and the
        // badge moves to the whole pixel 1. At ratio 2 the same 0.5 is exactly 1.
        QTest::newRow("ratio 1.5, on a whole device pixel") << 1.5 << 0.5 << 1;
        QTest::newRow("ratio 2, half a pixel in") << 2.0 << 0.5 << 1;
    }

    // A badge covers its 16 x 16 in device pixels: at 2 exactly its twice-size picture, at
    // 1.5 that picture scaled down, at 1 the picture itself; painted again, nothing is
    // loaded again.
    void badgesInDevicePixels()
    {
        QFETCH(qreal, ratio);
        QFETCH(qreal, originX);
        QFETCH(int, deviceX);
        const QString small = QStringLiteral(":/theme/entglimmerix/resources/image/newlv/small/25.png");
        // Above ratio 1 the expectation starts from the twice-size picture. At 1.5 the badge
        // covers 24 device pixels, so that picture is scaled down rather than the small one up.
        QImage expected(ratio > 1 ? KivTheme::twiceSizePath(small) : small);
        const QSize device = QSize(16, 16) * ratio;
        if (expected.size() != device)
            expected = expected.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_host.addUser(820, QStringLiteral("s"), {{20, "25"}});
        const auto paint = [&] {
            // The image is allocated in device pixels, 60 x 24 at ratio 1.5, and then given the
            // ratio, so that painting still works in the row's own 40 x 16.
            QImage row(QSize(40, 16) * ratio, QImage::Format_ARGB32_Premultiplied);
            row.setDevicePixelRatio(ratio);
            row.fill(Qt::transparent);
            QPainter painter(&row);
            // As a host that scales its pictures smoothly paints: between device pixels the
            // badge would be resampled.
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            m_host.kit().painter().paintCells(painter, QPointF(originX, 0), 16, IndicatorView::OnAirCard, 820);
            return row;
        };
        const QImage row = paint();
        // The rectangle is in device pixels, and the copy keeps the row's ratio. It is reset to 1
        // so that the comparison is about the pixels alone.
        QImage badge = row.copy(QRect(QPoint(deviceX, 0), device));
        badge.setDevicePixelRatio(1);
        // Compared as premultiplied, the form in which a pixmap keeps and a row draws it.
        QCOMPARE(badge, expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        // The second paint must find its picture under the same key; a key that varied between
        // paints would make the cache grow here.
        const int cached = mgr()->badgePixmaps().size();
        paint();
        QCOMPARE(mgr()->badgePixmaps().size(), cached);
    }

    // Follows one ticket to the mic queue: who counts as a video-together peer, what the button
    // draws, when a click on it sends a request, and the heart for a user who is not in the list.
    void micQueueBadge()
    {
        HostComponentLevelService& service = m_host.kit().componentLevelService();
        m_host.addUser(900, QStringLiteral("v"), {{20, "5"}});
        m_host.addUser(901, QStringLiteral("w"), {});
        // 902 is named in the ticket as well but holds the mic, which alone is enough to make it
        // no peer.
        m_host.channel().micQueue().setHolder(902);
        service.ticketActions().raise(
            4, 5,
            QStringLiteral(
                "VideoStreamState|{\"BMultiVideo\":\"true\",\"VideoTogetherUids\":[\"900\",\"901\",\"902\"]}"));
        QVERIFY(GlimmerixOnMaixu::isVideoTogetherPeer(900));
        QVERIFY(!GlimmerixOnMaixu::isVideoTogetherPeer(902)); // holds the mic

        HostRowPainter& painter = m_host.kit().painter();
        auto row = painter.paintRow(IndicatorView::MicQueue, 900);
        QCOMPARE(row.cells.first().width, 61);
        QCOMPARE(row.cells.first().painted, 61.0);
        row = painter.paintRow(IndicatorView::MicQueue, 901); // no singer light: width 0, button anyway
        QCOMPARE(row.cells.first().width, 0);
        QCOMPARE(row.cells.first().painted, 61.0);

        m_host.clearSent();
        // The click falls inside the 61 pixels of the button and sends one request. The sent log
        // is cleared before it so that the count starts from 0.
        painter.click(IndicatorView::MicQueue, 900, 10);
        QCOMPARE(m_host.sentCount(300, 101), 1);
        // The viewer becomes the user of the row. The count staying at 1 shows that the second
        // click sent nothing.
        m_host.kit().commonService().setUid(900);
        painter.click(IndicatorView::MicQueue, 900, 10); // own row: nothing
        QCOMPARE(m_host.sentCount(300, 101), 1);

        // 903 is not in the ticket's list, so its row has no button, and joining the activity
        // gives it the heart, 16 wide instead of 61.
        mgr()->OnResSingerActivityInfo({{UID_T(903), 1}});
        m_host.addUser(903, QStringLiteral("j"), {});
        QCOMPARE(painter.paintRow(IndicatorView::MicQueue, 903).cells.first().painted, 16.0); // the heart
        service.ticketActions().raise(4, 5, QStringLiteral("VideoStreamState|{\"BMultiVideo\":\"false\"}"));
    }

    // The host reads the texts through the handlers' objects, as it would with the loaded
    // library; the texts follow what the paint draws.
    void rowsSayWhatTheirBadgesShow_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<quint64>("uid");
        QTest::addColumn<QString>("singerLevel");
        QTest::addColumn<QString>("nobleValue");
        QTest::addColumn<QString>("said");

        const int userList = int(IndicatorView::UserList);
        const int onAir = int(IndicatorView::OnAirCard);
        // The first two rows have the same levels and differ only in the view, which shows that
        // the text follows the order of the cells in that view.
        QTest::newRow("user list: noble before level") << userList << quint64(1001) << "7"
                                                       << "3" << QString::fromUtf8("贵族等级 3, 歌手等级 7");
        QTest::newRow("on air: level, noble") << onAir << quint64(1001) << "7"
                                              << "3" << QString::fromUtf8("歌手等级 7, 贵族等级 3");
        // The text is capped like the picture: level 60 is read out as 50, the level that is
        // drawn.
        QTest::newRow("level above the cap") << onAir << quint64(1002) << "60"
                                             << "" << QString::fromUtf8("歌手等级 50");
        // An expired value is read out without its hundred, 104 as level 4, with the expiry added.
        // On another user's row the badge is not drawn, so the next case expects no text.
        QTest::newRow("expired, own row") << userList << quint64(kMyUid) << ""
                                          << "104" << QString::fromUtf8("贵族等级 4（已过期）");
        QTest::newRow("expired, another's row") << userList << quint64(1004) << ""
                                                << "104" << QString();
        // The special badge is named without a number, since 41002 is not a level to read out.
        QTest::newRow("special badge") << userList << quint64(1005) << ""
                                       << "41002" << QString::fromUtf8("贵族");
        QTest::newRow("no badges") << userList << quint64(1006) << ""
                                   << "" << QString();
    }

    void rowsSayWhatTheirBadgesShow()
    {
        QFETCH(int, view);
        QFETCH(quint64, uid);
        QFETCH(QString, singerLevel);
        QFETCH(QString, nobleValue);
        QFETCH(QString, said);
        std::map<std::uint16_t, std::string> props;
        // An empty column leaves the property out altogether, so the user has no such level rather
        // than an empty one.
        if (!singerLevel.isEmpty())
            props[20] = singerLevel.toStdString();
        if (!nobleValue.isEmpty())
            props[53] = nobleValue.toStdString();
        m_host.addUser(uid, QStringLiteral("r"), props);
        QCOMPARE(m_host.kit().painter().describeRow(IndicatorView(view), uid), said);
    }

    void nobleTitleComesWithTheRecord()
    {
        m_host.addUser(1101, QStringLiteral("Aurora"), {{53, "3"}});
        m_host.addUser(1102, QStringLiteral("Cedar"), {{53, "104"}});
        HostRowPainter& painter = m_host.kit().painter();
        m_host.clearSent();
        // Read before the record is there: the level, and the record is asked for once.
        QCOMPARE(painter.describeRow(IndicatorView::OnAirCard, 1101), QString::fromUtf8("贵族等级 3"));
        QCOMPARE(painter.describeRow(IndicatorView::OnAirCard, 1101), QString::fromUtf8("贵族等级 3"));
        QCOMPARE(m_host.sentCount(32, 2), 1);

        // Once the record has arrived, its title takes the place of the level number.
        NobleInfo record = noble(1101, false);
        record.nobleName = QStringLiteral("Marquis");
        mgr()->OnResNobleInfo(record);
        QCOMPARE(painter.describeRow(IndicatorView::OnAirCard, 1101), QString::fromUtf8("贵族 Marquis"));
        // An expired badge is spoken only on the viewer's own row, so the viewer has to become
        // 1102 before the text can be read.
        m_host.kit().commonService().setUid(1102);
        NobleInfo expired = noble(1102, false);
        expired.nobleName = QStringLiteral("Earl");
        mgr()->OnResNobleInfo(expired);
        QCOMPARE(painter.describeRow(IndicatorView::OnAirCard, 1102), QString::fromUtf8("贵族 Earl（已过期）"));
    }

    void micQueueSaysTheNoticeStateAndTheHeart()
    {
        HostComponentLevelService& service = m_host.kit().componentLevelService();
        m_host.addUser(1201, QStringLiteral("v"), {{20, "5"}});
        m_host.addUser(1202, QStringLiteral("j"), {{20, "5"}});
        service.ticketActions().raise(
            4, 5, QStringLiteral("VideoStreamState|{\"BMultiVideo\":\"true\",\"VideoTogetherUids\":[\"1201\"]}"));
        HostRowPainter& painter = m_host.kit().painter();
        // The user also has singer level 5, but in the mic queue the notice takes its place, so
        // only the subscription state is said. Until a record arrives it counts as not subscribed.
        QCOMPARE(painter.describeRow(IndicatorView::MicQueue, 1201), QString::fromUtf8("未订阅开播提醒"));
        NobleInfo record = noble(1201, false);
        record.subscribed = 1;
        mgr()->OnResNobleInfo(record);
        QCOMPARE(painter.describeRow(IndicatorView::MicQueue, 1201), QString::fromUtf8("已订阅开播提醒"));

        // 1202 is not in the video-together list, so its level is said at first; after it joins
        // the activity, the heart's text replaces the level.
        QCOMPARE(painter.describeRow(IndicatorView::MicQueue, 1202), QString::fromUtf8("歌手等级 5"));
        mgr()->OnResSingerActivityInfo({{UID_T(1202), 1}});
        QCOMPARE(painter.describeRow(IndicatorView::MicQueue, 1202), QString::fromUtf8("已参加活动"));
        service.ticketActions().raise(4, 5, QStringLiteral("VideoStreamState|{\"BMultiVideo\":\"false\"}"));
    }
};

GLIMMERIX_TEST_MAIN(TestBadges)
#include "tst_badges.moc"
