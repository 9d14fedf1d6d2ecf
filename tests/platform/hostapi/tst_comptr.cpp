// comptr, the host interfaces' reference-holding pointer.

#include "hostapi/comptr.h"

#include <QtTest>

namespace {

// An object that counts its references and notes a query made after its last release.
class CountedObject final : public IUnk
{
public:
    int refs = 1;
    bool queriedWhenFreed = false;

    void addRef() override { ++refs; }
    void release() override { --refs; }
    std::int32_t reserved() override { return 0; }
    bool queryInterface(KTIID iid, void** out) override
    {
        queriedWhenFreed = queriedWhenFreed || refs <= 0;
        *out = nullptr;
        if (!isSameKtId(iid, IUnk_UUID))
            return false;
        *out = this;
        addRef();
        return true;
    }
};

} // namespace

class TestComptr : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Re-querying the object a comptr holds keeps it alive through the query and
    // leaves exactly one reference; a failed query still drops the old one.
    void comptrQueryFromItsOwnObject()
    {
        CountedObject object;
        {
            comptr<IUnk> held;
            held.adopt(&object);
            QVERIFY(held.queryFrom(held.get()));
            QVERIFY(!object.queriedWhenFreed);
            QCOMPARE(object.refs, 1);
            QCOMPARE(held.get(), static_cast<IUnk*>(&object));

            QVERIFY(!held.queryFrom(held.get(), "IOther_UUID"));
            QVERIFY(!object.queriedWhenFreed);
            QVERIFY(!held);
            QCOMPARE(object.refs, 0);
        }
        QCOMPARE(object.refs, 0);
    }
};

QTEST_APPLESS_MAIN(TestComptr)
#include "tst_comptr.moc"
