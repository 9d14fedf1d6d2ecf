// A soak over a misbehaving network: a few hundred channel stays, each with a hover and a
// leave while the simulator's fault switches rotate (links cut mid-answer, pictures that
// trickle, come late, are no pictures or loop). After every leave, and again just before
// the next entry, the picture folder is empty: nothing on its way lands after a cleaning.
// Under the asan preset this is also the sanitizers' run over those paths.

#include "cardhost.h"
#include "glimmerixtestmain.h"
#include "simulatorcardtestcase.h"

#include "GlimmerixProtocol.h"
#include "commondownload.h"
#include "onaircardmgr.h"

#include "glimmerixbackend/backendsimulator.h"
#include "kivfw/kthttpmanager.h"

#include <QtTest>

namespace {

constexpr int kCyclesPerFault = 20;

const QStringList& rotatingFaults()
{
    static const QStringList faults = {
        QString(),
        QStringLiteral("singer=hangup"),
        QStringLiteral("noble=hangup"),
        QStringLiteral("picture=trickle:5"),
        QStringLiteral("picture=delay:120"),
        QStringLiteral("picture=malformed"),
        QStringLiteral("picture=empty"),
        QStringLiteral("picture=redirect"),
        QStringLiteral("picture=hangup"),
        QStringLiteral("singer=truncated"),
        QStringLiteral("noble=malformed"),
        QStringLiteral("all=delay:60"),
    };
    return faults;
}

} // namespace

class TestNetworkSoak : public SimulatorCardTestCase
{
    Q_OBJECT

private:
    // One channel stay: enter, rest on a badge until the card opens (or a short while),
    // leave; false with a message when the folder is not empty around the leave.
    bool stay(UID_T uid, const QString& folder, QString* problem)
    {
        if (!entriesOf(folder).isEmpty()) {
            *problem = QStringLiteral("before the entry: %1").arg(entriesOf(folder).join(QLatin1Char(' ')));
            return false;
        }
        m_host.enter();
        if (!QTest::qWaitFor(
                [this] { return client() && client()->appIdConnId() != CGlimmerixProtocol::kNoConnection; }, 2000)) {
            *problem = QStringLiteral("no connection");
            return false;
        }
        m_host.kit().painter().hover(IndicatorView::OnAirCard, uid, -1, QPoint(300, 300), m_host.channel().getWidget());
        // Opened or not (a fault may keep it shut), the stay ends here.
        static_cast<void>(QTest::qWaitFor([this] { return m_host.shownCard() != nullptr; }, 150));
        m_host.closeCard();
        m_host.leave();
        if (!entriesOf(folder).isEmpty()) {
            *problem = QStringLiteral("after the leave: %1").arg(entriesOf(folder).join(QLatin1Char(' ')));
            return false;
        }
        return true;
    }

private Q_SLOTS:
    void cleanup()
    {
        m_backend.faults().clearAll();
        KTHttpManager::cancelAll();
        QTRY_COMPARE(KTHttpManager::instance()->pendingCount(), 0);
    }

    void hoverCyclesOverRotatingFaults()
    {
        const UID_T users[] = {10001, 10003, 10002};
        for (const UID_T uid : users)
            m_host.addUser(uid, QStringLiteral("user %1").arg(uid), {{20, "5"}, {53, "3"}});
        const QString folder = KTHttpManager::cacheFolderPath(glimmerix::pictureFolderName());
        const QStringList& faults = rotatingFaults();
        for (int cycle = 0; cycle < kCyclesPerFault * int(faults.size()); ++cycle) {
            const QString& fault = faults.at(cycle % faults.size());
            m_backend.faults().clearAll();
            QString error;
            QVERIFY2(fault.isEmpty() || m_backend.faults().apply(fault, &error), qPrintable(error));
            QString problem;
            QVERIFY2(stay(users[cycle % 3], folder, &problem),
                     qPrintable(QStringLiteral("cycle %1 (%2) %3").arg(cycle).arg(fault, problem)));
        }
        QTest::qWait(200); // what a last leave abandoned would have arrived by now
        QCOMPARE(entriesOf(folder), QStringList());
        QVERIFY(!CommonDownload::instance()->isBusy());
    }
};

GLIMMERIX_TEST_MAIN(TestNetworkSoak)
#include "tst_networksoak.moc"
