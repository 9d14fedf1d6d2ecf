/*
 * Checks signal and slot connections by letting small receivers log or count their calls and
 * comparing the result after each emit. The tests go from plain delivery, through the death of
 * either end of a connection, to slots that disconnect or destroy things while the emit that
 * called them is still running. Slots run before the emit returns, so results can be checked on
 * the next line.
 */
#include "ktbase/sigslot.h"

#include <QtTest>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each slot writes its own prefix into the one vector, so a single comparison shows which slots
// ran, with what arguments and in what order.
struct Recorder : sigslot::has_slots
{
    std::vector<std::string> calls;

    void on0() { calls.push_back("0"); }
    void on1(int a) { calls.push_back("1:" + std::to_string(a)); }
    void on2(unsigned a, const std::string& b) { calls.push_back("2:" + std::to_string(a) + b); }
    void on3(int a, int b, int c) { calls.push_back("3:" + std::to_string(a + b + c)); }
    // A by-value parameter accepts a signal's reference argument.
    void on2ByValue(unsigned a, std::string b) { calls.push_back("v:" + std::to_string(a) + b); }
};

struct Tracked : xsignals::trackable
{
    int count = 0;
    void on0() { ++count; }
};

// Disconnects or destroys things from inside a slot.
struct Meddler : sigslot::has_slots
{
    // These pointers are borrowed, and each slot uses its own without a null check, so a test must
    // set the ones its connected slot needs.
    sigslot::signal0<>* signal = nullptr;
    sigslot::has_slots* victim = nullptr;
    std::unique_ptr<Recorder>* owned = nullptr;
    std::unique_ptr<sigslot::signal0<>>* ownedSignal = nullptr;
    int count = 0;

    void disconnectSelf()
    {
        ++count;
        // Runs while the signal is still calling this very slot, so the emit has to survive losing
        // the connection it stands on.
        signal->disconnect(this);
    }
    void disconnectVictim()
    {
        ++count;
        signal->disconnect(victim);
    }
    void destroyVictim()
    {
        ++count;
        // Resetting through the test's own unique_ptr leaves that pointer null, so a second call
        // finds nothing to destroy.
        owned->reset();
    }
    void destroySignal()
    {
        ++count;
        // When this returns, the emit that called it no longer has a signal and must finish
        // without touching one.
        ownedSignal->reset();
    }
};

} // namespace

class TestSigslot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deliversZeroToThreeArguments()
    {
        sigslot::signal0<> s0;
        sigslot::signal1<int> s1;
        sigslot::signal2<unsigned, const std::string&> s2;
        sigslot::signal3<int, int, int> s3;
        Recorder r;
        s0.connect(&r, &Recorder::on0);
        s1.connect(&r, &Recorder::on1);
        s2.connect(&r, &Recorder::on2);
        // A second slot of the same receiver adds a connection instead of replacing the first;
        // both run, in the order they were connected.
        s2.connect(&r, &Recorder::on2ByValue);
        s3.connect(&r, &Recorder::on3);

        s0.emit_signal();
        s1(7);
        s2.emit_signal(15004u, "x");
        s3(1, 2, 3);
        QCOMPARE(r.calls, (std::vector<std::string>{"0", "1:7", "2:15004x", "v:15004x", "3:6"}));
    }

    void destroyedReceiverIsDisconnected()
    {
        sigslot::signal1<int> s;
        Recorder kept;
        s.connect(&kept, &Recorder::on1);
        {
            Recorder gone;
            s.connect(&gone, &Recorder::on1);
            Tracked tracked;
            QCOMPARE(s.connection_count(), std::size_t(2));
        }
        // Leaving the block destroyed gone, which alone has to bring the count from two to one; no
        // disconnect is called.
        QCOMPARE(s.connection_count(), std::size_t(1));
        s(1);
        QCOMPARE(kept.calls.size(), std::size_t(1));
    }

    void destroyedSignalIsForgottenByReceiver()
    {
        // Held on the heap so that the receiver outlives the signal and its own end can be placed
        // last.
        auto r = std::make_unique<Tracked>();
        {
            sigslot::signal0<> s;
            s.connect(r.get(), &Tracked::on0);
            s();
        }
        // Would touch the dead signal if the receiver still knew it.
        r->disconnect_all();
        r.reset();
    }

    void disconnectAllLeavesEverySignal()
    {
        sigslot::signal0<> a;
        sigslot::signal1<int> b;
        Recorder r;
        a.connect(&r, &Recorder::on0);
        b.connect(&r, &Recorder::on1);
        r.disconnect_all();
        a();
        b(1);
        QVERIFY(r.calls.empty());
        QCOMPARE(a.connection_count() + b.connection_count(), std::size_t(0));

        // Disconnecting one receiver by the signal spares the others.
        Recorder other;
        // The receiver is connected again after disconnect_all, which must not leave it unusable.
        a.connect(&r, &Recorder::on0);
        a.connect(&other, &Recorder::on0);
        a.disconnect(&r);
        a();
        QVERIFY(r.calls.empty());
        QCOMPARE(other.calls.size(), std::size_t(1));
    }

    void slotMayDisconnectOrDestroyDuringEmit()
    {
        sigslot::signal0<> s;
        Meddler self;
        self.signal = &s;
        auto victim = std::make_unique<Recorder>();
        Meddler killer;
        killer.signal = &s;
        killer.owned = &victim;

        s.connect(&self, &Meddler::disconnectSelf);
        s.connect(&killer, &Meddler::destroyVictim);
        s.connect(victim.get(), &Recorder::on0); // destroyed before its turn: skipped
        s();
        s();
        // The first emit runs self, which drops itself, then killer, which destroys the victim.
        // The second reaches only killer, hence 1 and 2.
        QCOMPARE(self.count, 1);
        QCOMPARE(killer.count, 2);
        QVERIFY(!victim);

        Recorder spared;
        Meddler cutter;
        cutter.signal = &s;
        cutter.victim = &spared;
        // Removes killer, which is still connected, so the next emit starts with cutter.
        s.disconnect_all();
        s.connect(&cutter, &Meddler::disconnectVictim);
        s.connect(&spared, &Recorder::on0);
        s();
        QVERIFY(spared.calls.empty());
    }

    void slotMayDestroyTheSignalDuringEmit()
    {
        auto s = std::make_unique<sigslot::signal0<>>();
        Meddler destroyer;
        destroyer.ownedSignal = &s;
        Recorder after;
        // The destroyer has to be connected first: after is then still waiting for its turn when
        // the signal goes.
        s->connect(&destroyer, &Meddler::destroySignal);
        s->connect(&after, &Recorder::on0);
        s->emit_signal();
        QVERIFY(!s);
        QVERIFY(after.calls.empty());
    }
};

QTEST_APPLESS_MAIN(TestSigslot)
#include "tst_sigslot.moc"
