// The per-user level table of the card manager.

#include "userleveltable.h"

#include <QtTest>

#include <map>

class TestUserLevelTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void levelsAreKeptApart()
    {
        // A user without a record reads as level 0, the same as a stored 0; only the has-queries
        // tell the two apart.
        UserLevelTable table;
        QCOMPARE(table.singerLevel(5), 0);
        QVERIFY(!table.hasSingerLevel(5));
        table.setSingerLevel(5, 0); // a level 0 is stored too
        QVERIFY(table.hasSingerLevel(5));
        QVERIFY(!table.hasNobleLevel(5));
        table.setNobleLevel(5, 3);
        table.setSingerLevel(5, -3);
        QCOMPARE(table.singerLevel(5), -3);
        QCOMPARE(table.nobleLevel(5), 3);
        // Ids that differ only above bit 31 are different users.
        table.setNobleLevel(5 + (UID_T(1) << 32), 7);
        QCOMPARE(table.nobleLevel(5), 3);
        QCOMPARE(table.nobleLevel(5 + (UID_T(1) << 32)), 7);
        QVERIFY(!table.hasSingerLevel(5 + (UID_T(1) << 32)));
        // Users are counted, not levels: four writes went to two ids.
        QCOMPARE(table.size(), 2);
    }

    // Through every growth of the table, against an ordered map of the same writes.
    void manyUsersKeepTheirLevels()
    {
        UserLevelTable table;
        std::map<UID_T, std::pair<int, int>> expected;
        for (int i = 0; i < 20000; ++i) {
            // The largest product is 19999 * 7919 = 158372081, far below 2^40, so the ids with the
            // high bit never meet the others and all 20000 are distinct.
            const UID_T uid = UID_T(i) * 7919 + (i % 3 == 0 ? UID_T(1) << 40 : 0);
            table.setSingerLevel(uid, i % 50);
            expected[uid].first = i % 50;
            if (i % 4 == 0) {
                // The level runs from 1 to 7 and is never 0, so a 0 in the map means that no noble
                // level was written. The hasNobleLevel check below relies on this.
                table.setNobleLevel(uid, 1 + i % 7);
                expected[uid].second = 1 + i % 7;
            }
        }
        QCOMPARE(table.size(), int(expected.size()));
        for (const auto& [uid, levels] : expected) {
            QCOMPARE(table.singerLevel(uid), levels.first);
            QCOMPARE(table.nobleLevel(uid), levels.second);
            QCOMPARE(table.hasNobleLevel(uid), levels.second != 0);
        }
        int visited = 0;
        // The visiting order is left open, so each user is looked up by id, and the count shows
        // whether the visit matches the table's size.
        table.forEach([&](UID_T uid, bool hasSinger, int singer, bool, int noble) {
            ++visited;
            QVERIFY(hasSinger);
            QCOMPARE(singer, expected.at(uid).first);
            QCOMPARE(noble, expected.at(uid).second);
        });
        QCOMPARE(visited, table.size());
        // The limit is 32 bytes a user, 640000 bytes for these 20000.
        QVERIFY(table.bytesHeld() <= std::size_t(table.size()) * 32);

        table.clear();
        QCOMPARE(table.size(), 0);
        // Clearing has to give the storage back, not just reset the count.
        QCOMPARE(table.bytesHeld(), std::size_t(0));
        // User 7919 had level 1 (i = 1) before the clearing.
        QCOMPARE(table.singerLevel(7919), 0);
    }
};

QTEST_APPLESS_MAIN(TestUserLevelTable)
#include "tst_userleveltable.moc"
