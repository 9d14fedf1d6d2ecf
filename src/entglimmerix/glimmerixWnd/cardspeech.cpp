/*
 * Supplies the translated words that assistive tools read for the card, and sends the alert when
 * it opens. The control names rely on a map from object name to widget.
 */
#include "cardspeech.h"

#include "badgetexts.h"
#include "onaircardrecords.h"

#include "kivfw/kivwidget.h"

#include <QAccessible>
#include <QWidget>

QString CardSpeech::windowName(int kind, const QString& nickName)
{
    return kind == NobleCard ? tr("%1 — 贵族名片").arg(nickName) : tr("%1 — 歌手名片").arg(nickName);
}

QString CardSpeech::medalRow(int shownMedals)
{
    return tr("勋章 %n 枚", nullptr, shownMedals);
}

QString CardSpeech::plate(const QString& plateNumber)
{
    return plateNumber.isEmpty() ? tr("暂无车牌") : tr("车牌 %1").arg(plateNumber);
}

void CardSpeech::nameControls(const QHash<QString, KivWidget*>& widgets)
{
    const struct
    {
        const char* objectName;
        QString name;
    } controls[] = {
        {"Notice", BadgeTexts::liveNotice(false)},
        {"More", tr("更多照片")},
        {"SingerPic", tr("歌手相册")},
        {"activityJoinBtn", tr("参加活动")},
        {"Car", tr("座驾")},
        {"xuFeiBtn", tr("续费")},
        {"closeBtn", tr("关闭")},
    };
    for (const auto& control : controls) {
        // A layout need not have every control: a missing name yields null and is skipped.
        if (KivWidget* widget = widgets.value(QLatin1String(control.objectName)))
            widget->setAccessibleName(control.name);
    }
}

void CardSpeech::announceOpened(QWidget* frame)
{
    // Without a listening assistive tool, no event is built or sent.
    if (!frame || !QAccessible::isActive())
        return;
    QAccessibleEvent opened(frame, QAccessible::Alert);
    QAccessible::updateAccessibility(&opened);
}
