/*
 * Builds the level answer for one user id by joining bytes in a fixed member order. The sources
 * are tried in turn: the malformed fault, the error fault, a stored raw reply, then the user's
 * record. A raw reply therefore wins over the record and also works for an id without a user.
 * Numbers and the singer flag are written as JSON strings.
 */
#include "levelservice.h"

#include "glimmerixbackend/backenddata.h"

namespace glimmerix::backend {

namespace {

QByteArray jsonString(const QString& text)
{
    QByteArray out("\"");
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u < 0x20) {
            out += QByteArray("\\u00") + QByteArray::number(u, 16).rightJustified(2, '0');
        } else {
            out += QString(c).toUtf8();
        }
    }
    out += '"';
    return out;
}

QByteArray member(const char* name, const QString& value)
{
    return jsonString(QLatin1String(name)) + ':' + jsonString(value);
}

QByteArray failure(quint32 code)
{
    return "{" + member("result", QString::number(code)) + ",\"levelOrderMap\":[]}";
}

} // namespace

QByteArray LevelService::answer(const BackendData& data, const QString& uidsParameter, const FaultSetting& fault)
{
    if (fault.action == FaultAction::Malformed)
        return QByteArrayLiteral("{\"result\":\"0\",\"levelOrderMap\":[{\"");
    if (fault.action == FaultAction::Error)
        return failure(fault.errorCode);

    bool ok = false;
    // Empty or non-numeric text clears ok, which skips both lookups and ends in result 1, the same
    // as an unknown user.
    const quint64 uid = uidsParameter.toULongLong(&ok);
    if (const QByteArray* raw = ok ? data.levelReply(uid) : nullptr)
        return *raw;
    const UserRecord* user = ok ? data.user(uid) : nullptr;
    if (!user)
        return failure(1);

    const bool isSinger = user->singer.has_value();
    // A user without a noble record is reported with level 0 and an empty date.
    const quint32 noble = user->noble ? user->noble->level : 0;
    const QString expireDate = user->noble ? user->noble->expireDate : QString();
    const QByteArray fields = "{" + member("noble", QString::number(noble)) + ',' + member("expire_date", expireDate)
                            + ',' + member("is_singer", isSinger ? QStringLiteral("true") : QStringLiteral("false"))
                            + ',' + member("max_level", QString::number(isSinger ? user->singer->maxLevel : 0)) + ','
                            + member("min_level", QString::number(isSinger ? user->singer->minLevel : 0)) + "}";
    // The id is printed from the parsed number, so a request for "007" is answered under the key
    // "7".
    return "{" + member("result", QStringLiteral("0")) + ",\"levelOrderMap\":[{" + jsonString(QString::number(uid))
         + ":[" + fields + "]}]}";
}

} // namespace glimmerix::backend
