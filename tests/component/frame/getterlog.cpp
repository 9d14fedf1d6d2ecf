/*
 * Calls a getter picked by its name and compares what it returned and logged with what a test row
 * expects. The one name selects both the call and the log tag, so the two cannot drift apart.
 */
#include "getterlog.h"

#include "entryapi.h"

#include "hostkit/logcollector.h"

#include <QtTest>

bool callGetter(const QByteArray& name)
{
    if (name == "getchannelInfo")
        return bool(EntryApi::getchannelInfo());
    if (name == "getAuthenticationPtr")
        return bool(EntryApi::getAuthenticationPtr());
    if (name == "getChannelUserListPtr")
        return bool(EntryApi::getChannelUserListPtr());
    if (name == "getChannelMaiXuListPtr")
        return bool(EntryApi::getChannelMaiXuListPtr());
    if (name == "getOnAirCardPtr")
        return bool(EntryApi::getOnAirCardPtr());
    if (name == "getBuddyListPtr")
        return bool(EntryApi::getBuddyListPtr());
    if (name == "getUICreatorPtr")
        return bool(EntryApi::getUICreatorPtr());
    qFatal("unknown getter %s", name.constData());
}

void checkGetterLog(LogCollector& logs, const QByteArray& getter, const QString& text)
{
    logs.clear();
    QVERIFY(!callGetter(getter));
    const auto lines = logs.withTag(QStringLiteral("EntryApi::") + QString::fromLatin1(getter));
    // A null text expects no line, while an empty but non-null one still expects a line. The count
    // comes first because first() needs a line to exist.
    QCOMPARE(lines.size(), text.isNull() ? 0 : 1);
    if (!text.isNull()) {
        QCOMPARE(lines.first().text, text);
        QCOMPARE(lines.first().level, std::uint16_t(1));
    }
}
