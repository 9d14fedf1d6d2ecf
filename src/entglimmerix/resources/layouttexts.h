#pragma once

// The texts of the layout files, listed for lupdate, which does not read layouts. The
// framework's layout reader translates each with its window's object name as the
// context, so a text written here under another context, or missing, stays Chinese.

#include <QtGlobal>

struct LayoutText
{
    const char* context;
    const char* source;
};

inline constexpr LayoutText kLayoutTexts[] = {
    // GlimmerixTitle.xml, the card
    {"GlimmerixWnd", QT_TRANSLATE_NOOP("GlimmerixWnd", "殿堂级艺人")},
    {"GlimmerixWnd", QT_TRANSLATE_NOOP("GlimmerixWnd", "王爵身份3天后到期，续费获赠红钻券")},
    {"GlimmerixWnd", QT_TRANSLATE_NOOP("GlimmerixWnd", "上一张")},
    {"GlimmerixWnd", QT_TRANSLATE_NOOP("GlimmerixWnd", "下一张")},
    {"GlimmerixWnd", QT_TRANSLATE_NOOP("GlimmerixWnd", "真情天使")},
    //: The medal row's label has 28 pixels before the first medal; a language without a
    //: word that short leaves it blank (the row's accessible name counts the medals).
    {"GlimmerixWnd", QT_TRANSLATE_NOOP("GlimmerixWnd", "勋章")},
    // GlimmerixTips.xml, the renewal tips window
    {"GlimmerixTipsFrame", QT_TRANSLATE_NOOP("GlimmerixTipsFrame", "勋爵身份已过期")},
    {"GlimmerixTipsFrame", QT_TRANSLATE_NOOP("GlimmerixTipsFrame", "马上续费")},
    {"GlimmerixTipsFrame", QT_TRANSLATE_NOOP("GlimmerixTipsFrame", "点亮勋爵图标吧！")},
    {"GlimmerixTipsFrame", QT_TRANSLATE_NOOP("GlimmerixTipsFrame", "我知道了")},
    // GlimmerixWnd.xml and GlimmerixWnd_gray.xml, the older cards
    {"GlimmerixFrame", QT_TRANSLATE_NOOP("GlimmerixFrame", "ZQ音乐")},
    {"GlimmerixFrame", QT_TRANSLATE_NOOP("GlimmerixFrame", "意见反馈")},
    {"GlimmerixFrame", QT_TRANSLATE_NOOP("GlimmerixFrame", "关闭")},
    {"GlimmerixFrame", QT_TRANSLATE_NOOP("GlimmerixFrame", "歌手空间")},
    {"GlimmerixFrame", QT_TRANSLATE_NOOP("GlimmerixFrame", "歌手相册")},
    {"GlimmerixFrame", QT_TRANSLATE_NOOP("GlimmerixFrame", "声音开关")},
    {"GlimmerixFrame", QT_TRANSLATE_NOOP("GlimmerixFrame", "播放")},
    {"GlimmerixFrame", QT_TRANSLATE_NOOP("GlimmerixFrame", "设置")},
    // GlimmerixSettingWnd.xml, the settings dialog
    {"GlimmerixSettingFrame", QT_TRANSLATE_NOOP("GlimmerixSettingFrame", "麦序显示设置")},
    {"GlimmerixSettingFrame", QT_TRANSLATE_NOOP("GlimmerixSettingFrame", "子频道设置")},
    {"GlimmerixSettingFrame", QT_TRANSLATE_NOOP("GlimmerixSettingFrame", "麦序中显示")},
    {"GlimmerixSettingFrame", QT_TRANSLATE_NOOP("GlimmerixSettingFrame", "禁止麦序中显示")},
    {"GlimmerixSettingFrame", QT_TRANSLATE_NOOP("GlimmerixSettingFrame", "设置后，本子频道麦序中的歌手标识按此显示")},
    {"GlimmerixSettingFrame", QT_TRANSLATE_NOOP("GlimmerixSettingFrame", "了解更多")},
    {"GlimmerixSettingFrame", QT_TRANSLATE_NOOP("GlimmerixSettingFrame", "确定")},
    {"GlimmerixSettingFrame", QT_TRANSLATE_NOOP("GlimmerixSettingFrame", "取消")},
};
