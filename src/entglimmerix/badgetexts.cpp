/*
 * Builds the badge texts through tr(), so they follow the installed language. Noble values 1 to 7
 * are current, and the same values plus 100 are expired.
 */
#include "badgetexts.h"

namespace {

constexpr int kFirstNoble = 1;
constexpr int kLastNoble = 7;
constexpr int kExpiredOffset = 100;

bool isExpiredNoble(int nobleValue)
{
    return nobleValue >= kFirstNoble + kExpiredOffset && nobleValue <= kLastNoble + kExpiredOffset;
}

} // namespace

QString BadgeTexts::singerLevel(int shownLevel)
{
    return tr("歌手等级 %1").arg(shownLevel);
}

QString BadgeTexts::noble(int nobleValue, const QString& title)
{
    const bool expired = isExpiredNoble(nobleValue);
    // A title takes the place of the number, but the expired mark stays.
    if (!title.isEmpty())
        return expired ? tr("贵族 %1（已过期）").arg(title) : tr("贵族 %1").arg(title);
    // Without a title the offset comes off again: 103 reads as level 3, expired.
    if (expired)
        return tr("贵族等级 %1（已过期）").arg(nobleValue - kExpiredOffset);
    if (nobleValue >= kFirstNoble && nobleValue <= kLastNoble)
        return tr("贵族等级 %1").arg(nobleValue);
    // The special badges (11001 and on) have no level to tell.
    return tr("贵族");
}

QString BadgeTexts::liveNotice(bool subscribed)
{
    return subscribed ? tr("已订阅开播提醒") : tr("未订阅开播提醒");
}

QString BadgeTexts::joinedActivity()
{
    return tr("已参加活动");
}
