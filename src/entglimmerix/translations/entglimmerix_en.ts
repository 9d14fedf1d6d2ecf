<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BadgeTexts</name>
    <message>
        <source>歌手等级 %1</source>
        <translation>Singer level %1</translation>
    </message>
    <message>
        <source>贵族 %1（已过期）</source>
        <translation>Noble %1 (expired)</translation>
    </message>
    <message>
        <source>贵族 %1</source>
        <translation>Noble %1</translation>
    </message>
    <message>
        <source>贵族等级 %1（已过期）</source>
        <translation>Noble level %1 (expired)</translation>
    </message>
    <message>
        <source>贵族等级 %1</source>
        <translation>Noble level %1</translation>
    </message>
    <message>
        <source>贵族</source>
        <translation>Noble</translation>
    </message>
    <message>
        <source>已订阅开播提醒</source>
        <translation>Following live notices</translation>
    </message>
    <message>
        <source>未订阅开播提醒</source>
        <translation>Not following live notices</translation>
    </message>
    <message>
        <source>已参加活动</source>
        <translation>Joined the activity</translation>
    </message>
</context>
<context>
    <name>CardSpeech</name>
    <message>
        <source>%1 — 贵族名片</source>
        <translation>%1 — noble card</translation>
    </message>
    <message>
        <source>%1 — 歌手名片</source>
        <translation>%1 — singer card</translation>
    </message>
    <message numerus="yes">
        <source>勋章 %n 枚</source>
        <translation>
            <numerusform>%n medal</numerusform>
            <numerusform>%n medals</numerusform>
        </translation>
    </message>
    <message>
        <source>暂无车牌</source>
        <translation>No plate</translation>
    </message>
    <message>
        <source>车牌 %1</source>
        <translation>Plate %1</translation>
    </message>
    <message>
        <source>更多照片</source>
        <translation>More photos</translation>
    </message>
    <message>
        <source>歌手相册</source>
        <translation>Photo album</translation>
    </message>
    <message>
        <source>参加活动</source>
        <translation>Join the activity</translation>
    </message>
    <message>
        <source>座驾</source>
        <translation>Car</translation>
    </message>
    <message>
        <source>续费</source>
        <translation>Renew</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>GlimmerixFrame</name>
    <message>
        <source>ZQ音乐</source>
        <translation>ZQ Music</translation>
    </message>
    <message>
        <source>意见反馈</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>歌手空间</source>
        <translation>Singer&apos;s page</translation>
    </message>
    <message>
        <source>歌手相册</source>
        <translation>Photo album</translation>
    </message>
    <message>
        <source>声音开关</source>
        <translation>Sound on or off</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>GlimmerixSettingFrame</name>
    <message>
        <source>麦序显示设置</source>
        <translation>Mic queue display</translation>
    </message>
    <message>
        <source>子频道设置</source>
        <translation>Sub-channel setting</translation>
    </message>
    <message>
        <source>麦序中显示</source>
        <translation>Show in the mic queue</translation>
    </message>
    <message>
        <source>禁止麦序中显示</source>
        <translation>Hide in the mic queue</translation>
    </message>
    <message>
        <source>设置后，本子频道麦序中的歌手标识按此显示</source>
        <translation>Singer badges in this sub-channel&apos;s mic queue follow this setting</translation>
    </message>
    <message>
        <source>了解更多</source>
        <translation>Learn more</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>GlimmerixTipsFrame</name>
    <message>
        <source>勋爵身份已过期</source>
        <translation>Your title has expired</translation>
    </message>
    <message>
        <source>马上续费</source>
        <translation>Renew</translation>
    </message>
    <message>
        <source>点亮勋爵图标吧！</source>
        <translation>and light up your badge!</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Got it</translation>
    </message>
</context>
<context>
    <name>GlimmerixWindow</name>
    <message>
        <source>您的%1身份已过期，续费获赠红钻券</source>
        <translation>%1 title expired, renew now</translation>
    </message>
    <message>
        <source>暂无车牌</source>
        <translation>No plate</translation>
    </message>
    <message numerus="yes">
        <source>%1身份%n天后到期，续费获赠红钻券</source>
        <translation>
            <numerusform>%1: %n day left, renew now</numerusform>
            <numerusform>%1: %n days left, renew now</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>GlimmerixWnd</name>
    <message>
        <source>殿堂级艺人</source>
        <translation>Hall of Fame artist</translation>
    </message>
    <message>
        <source>王爵身份3天后到期，续费获赠红钻券</source>
        <translation>Duke: 3 days left, renew now</translation>
    </message>
    <message>
        <source>上一张</source>
        <translation>Previous photo</translation>
    </message>
    <message>
        <source>下一张</source>
        <translation>Next photo</translation>
    </message>
    <message>
        <source>真情天使</source>
        <translation>True Love Angel</translation>
    </message>
    <message>
        <source>勋章</source>
        <extracomment>The medal row&apos;s label has 28 pixels before the first medal; a language without a word that short leaves it blank (the row&apos;s accessible name counts the medals).</extracomment>
        <translation> </translation>
    </message>
</context>
</TS>
