/*
 * Builds the lists of pictures the artwork tool writes, one entry per output file with its path,
 * its size and a function that paints it. Nothing is painted while a list is built; writePictures
 * in main.cpp later calls draw on each entry, compares the image's size with the entry's and
 * encodes by the path's suffix. Where a size is also passed to the painter, the two must be
 * changed together, because a mismatch ends the run with exit code 1. Entry order is also the
 * order of the generated resource list.
 */
#include "catalogue.h"

#include "paint.h"

namespace artwork {

namespace {

// The painter is stored, not called, so a lambda handed in here must own what it needs: it runs
// after the function that built the list has returned.
void add(std::vector<Picture>& list, const QString& path, int width, int height, std::function<QImage()> draw)
{
    list.push_back({path, QSize(width, height), std::move(draw)});
}

} // namespace

std::vector<Picture> componentPictures()
{
    std::vector<Picture> list;
    // The lambdas in these loops capture by value, since a reference to the loop variable would
    // dangle by the time they run. The small set starts at level 0 and has 51 files, while the big
    // set starts at 1 and has 50.
    for (int level = 0; level <= 50; ++level)
        add(list, QStringLiteral("newlv/small/%1.png").arg(level), 16, 16, [level] { return smallLevelBadge(level); });
    for (int level = 1; level <= 50; ++level)
        add(list, QStringLiteral("newlv/big/%1.png").arg(level), 50, 50, [level] { return bigLevelBadge(level); });
    for (int expired = 0; expired <= 1; ++expired) {
        for (int tier = 1; tier <= 7; ++tier) {
            // Expired files add 100 to the tier: tier 3 is written as 3.png and as 103.png. The
            // three folders share this numbering, but only nobleListBadge takes the combined code;
            // the other two painters take tier and flag apart.
            const int code = tier + (expired ? 100 : 0);
            add(list, QStringLiteral("noble/%1.png").arg(code), 60, 66,
                [tier, expired] { return nobleBadge(tier, expired); });
            add(list, QStringLiteral("nobleWeiDeng/%1.png").arg(code), 16, 16, [code] { return nobleListBadge(code); });
            add(list, QStringLiteral("nobleIcon/%1.png").arg(code), 24, 26,
                [tier, expired] { return nobleIcon(tier, expired); });
        }
    }
    // These codes exist only in the list badge folder. They do not clash with 1 to 7 or 101 to 107
    // from the loop above, so no file is listed twice.
    for (int code : {11001, 11002, 21001, 21002, 31001, 31002, 41001, 41002})
        add(list, QStringLiteral("nobleWeiDeng/%1.png").arg(code), 16, 16, [code] { return nobleListBadge(code); });
    add(list, QStringLiteral("nobleWeiDeng/not_noble.png"), 16, 16, [] { return nobleListBadge(0); });
    // The number is padded to two digits, so i = 1 gives lp01.png, while plate gets the plain
    // number.
    for (int i = 1; i <= 9; ++i)
        add(list, QStringLiteral("platepk/lp%1.png").arg(i, 2, 10, QLatin1Char('0')), 81, 17, [i] { return plate(i); });

    add(list, QStringLiteral("xunFei/red-bg.png"), 262, 30, [] { return renewalStrip(); });
    // The second argument of button is the state: 0 for the resting look, 1 for hover and 2 for
    // pressed, an order the more and close buttons follow too.
    add(list, QStringLiteral("xunFei/btn-xf.png"), 38, 22, [] { return button(QStringLiteral("renew"), 0, 38, 22); });
    add(list, QStringLiteral("xunFei/btn-xf-hover.png"), 38, 22,
        [] { return button(QStringLiteral("renew"), 1, 38, 22); });
    add(list, QStringLiteral("xunFei/btn-xf-click.png"), 38, 22,
        [] { return button(QStringLiteral("renew"), 2, 38, 22); });

    add(list, QStringLiteral("bg-null.png"), 262, 197,
        [] { return cardBackground(QStringLiteral("photo-null"), false, 262, 197); });
    add(list, QStringLiteral("photo-bg.png"), 270, 197,
        [] { return cardBackground(QStringLiteral("photo"), false, 270, 197); });
    // The r- pictures pass true for the rounded bottom. For photo and music they are also 4 pixels
    // taller (201 against 197, 34 against 30), while the car backgrounds stay at 158.
    add(list, QStringLiteral("r-photo-bg.png"), 270, 201,
        [] { return cardBackground(QStringLiteral("photo"), true, 270, 201); });
    add(list, QStringLiteral("music-bg.png"), 270, 30,
        [] { return cardBackground(QStringLiteral("music"), false, 270, 30); });
    add(list, QStringLiteral("r-music-bg.png"), 270, 34,
        [] { return cardBackground(QStringLiteral("music"), true, 270, 34); });
    add(list, QStringLiteral("car-bg.png"), 270, 158,
        [] { return cardBackground(QStringLiteral("car"), false, 270, 158); });
    add(list, QStringLiteral("car-null.png"), 270, 158,
        [] { return cardBackground(QStringLiteral("car-null"), false, 270, 158); });
    add(list, QStringLiteral("r-car-bg.png"), 270, 158,
        [] { return cardBackground(QStringLiteral("car"), true, 270, 158); });
    add(list, QStringLiteral("r-car-null.png"), 270, 158,
        [] { return cardBackground(QStringLiteral("car-null"), true, 270, 158); });
    // Rounded at the bottom although its name has no r- prefix, so the flag cannot be derived from
    // the name.
    add(list, QStringLiteral("xz-bg.png"), 270, 34,
        [] { return cardBackground(QStringLiteral("medals"), true, 270, 34); });
    add(list, QStringLiteral("title-null.png"), 270, 56, [] { return titleBand(0); });
    add(list, QStringLiteral("title-2.png"), 270, 56, [] { return titleBand(2); });
    add(list, QStringLiteral("title-4.png"), 270, 56, [] { return titleBand(4); });
    add(list, QStringLiteral("title-5.png"), 270, 56, [] { return titleBand(5); });
    add(list, QStringLiteral("jw-gw.png"), 60, 66, [] { return officialBadge(60, 66); });
    add(list, QStringLiteral("icon-s-gw.png"), 24, 25, [] { return officialBadge(24, 25); });
    add(list, QStringLiteral("icon-notice.png"), 89, 12, [] { return button(QStringLiteral("notice"), 0, 89, 12); });
    // State 3 lies outside the resting, hover and pressed sequence; the live notice below uses it
    // for its checked picture.
    add(list, QStringLiteral("icon-notice-01.png"), 89, 12, [] { return button(QStringLiteral("notice"), 3, 89, 12); });
    add(list, QStringLiteral("icon_live_notice_check.png"), 61, 16,
        [] { return button(QStringLiteral("live-notice"), 3, 61, 16); });
    add(list, QStringLiteral("icon_live_notice_uncheck.png"), 61, 16,
        [] { return button(QStringLiteral("live-notice"), 0, 61, 16); });
    add(list, QStringLiteral("icon_heart.png"), 16, 16, [] { return smallIcon(QStringLiteral("heart"), 16, 16); });
    add(list, QStringLiteral("btn_join.png"), 75, 26, [] { return button(QStringLiteral("join"), 0, 75, 26); });
    add(list, QStringLiteral("btn-l.png"), 29, 48, [] { return button(QStringLiteral("previous"), 0, 29, 48); });
    add(list, QStringLiteral("btn-r.png"), 29, 48, [] { return button(QStringLiteral("next"), 0, 29, 48); });
    add(list, QStringLiteral("btn-more.png"), 33, 29, [] { return button(QStringLiteral("more"), 0, 33, 29); });
    add(list, QStringLiteral("btn-more-hover.png"), 33, 29, [] { return button(QStringLiteral("more"), 1, 33, 29); });
    add(list, QStringLiteral("btn-more-click.png"), 33, 29, [] { return button(QStringLiteral("more"), 2, 33, 29); });
    add(list, QStringLiteral("close-01.png"), 22, 22, [] { return button(QStringLiteral("close"), 0, 22, 22); });
    add(list, QStringLiteral("close-02.png"), 22, 22, [] { return button(QStringLiteral("close"), 1, 22, 22); });
    add(list, QStringLiteral("close-03.png"), 22, 22, [] { return button(QStringLiteral("close"), 2, 22, 22); });
    add(list, QStringLiteral("space.png"), 145, 226, [] { return canvas(145, 226); });
    add(list, QStringLiteral("tips-box.png"), 160, 72, [] { return tipsBox(); });

    add(list, QStringLiteral("bg_home.png"), 212, 28,
        [] { return cardBackground(QStringLiteral("bar"), false, 212, 28); });
    add(list, QStringLiteral("bg_music.png"), 218, 21,
        [] { return cardBackground(QStringLiteral("bar"), false, 218, 21); });
    // The jpg suffix makes the tool store this one as JPEG at quality 90, which has no alpha, so
    // transparency in the drawing would be lost.
    add(list, QStringLiteral("photo_grey.jpg"), 212, 167,
        [] { return cardBackground(QStringLiteral("photo-grey"), false, 212, 167); });
    add(list, QStringLiteral("line_mic.png"), 289, 58,
        [] { return cardBackground(QStringLiteral("line"), false, 289, 58); });

    add(list, QStringLiteral("ChristmasTaillight.png"), 16, 16,
        [] { return smallIcon(QStringLiteral("light"), 16, 16); });
    add(list, QStringLiteral("icon-xz.png"), 16, 16, [] { return smallIcon(QStringLiteral("medal"), 16, 16); });
    add(list, QStringLiteral("not_singer.png"), 16, 16, [] { return smallIcon(QStringLiteral("not-singer"), 16, 16); });
    add(list, QStringLiteral("icon-play.png"), 14, 14, [] { return smallIcon(QStringLiteral("play"), 14, 14); });
    add(list, QStringLiteral("icon-stop.png"), 14, 14, [] { return smallIcon(QStringLiteral("stop"), 14, 14); });
    add(list, QStringLiteral("lv.png"), 15, 11, [] { return smallIcon(QStringLiteral("lv"), 15, 11); });
    // Same painter, kind and size as bg-null.png, so a change to photo-null alters both files.
    add(list, QStringLiteral("bg_not_11lv.png"), 262, 197,
        [] { return cardBackground(QStringLiteral("photo-null"), false, 262, 197); });
    // The gif suffix sends this through writeGif, which writes one still frame with at most 216
    // colours and on-or-off transparency, so soft edges become hard.
    add(list, QStringLiteral("picviewer_loading.gif"), 50, 50,
        [] { return smallIcon(QStringLiteral("loading"), 50, 50); });
    add(list, QStringLiteral("scroll03_purple_1.png"), 42, 3,
        [] { return smallIcon(QStringLiteral("scroll-track"), 42, 3); });
    add(list, QStringLiteral("scroll03_purple_2.png"), 42, 3,
        [] { return smallIcon(QStringLiteral("scroll-thumb"), 42, 3); });
    // Files count from 1 and states from 0: normal_btn_Part1x1 is state 0 and normal_btn_Part1x4
    // is state 3.
    for (int i = 1; i <= 4; ++i)
        add(list, QStringLiteral("normal_btn_Part1x%1.png").arg(i), 70, 22,
            [i] { return button(QStringLiteral("plain"), i - 1, 70, 22); });
    return list;
}

// These paths have no folder part, and main.cpp passes an empty file folder for this set, so the
// files land directly in the output folder beside kivfw.qrc.
std::vector<Picture> frameworkPictures()
{
    std::vector<Picture> list;
    add(list, QStringLiteral("slider_thumb.png"), 10, 10,
        [] { return smallIcon(QStringLiteral("slider-thumb"), 10, 10); });
    add(list, QStringLiteral("slider_selected_part.png"), 12, 3,
        [] { return smallIcon(QStringLiteral("slider-selected"), 12, 3); });
    add(list, QStringLiteral("slider_background.png"), 12, 3,
        [] { return smallIcon(QStringLiteral("slider-track"), 12, 3); });
    add(list, QStringLiteral("close_normal.png"), 20, 20,
        [] { return button(QStringLiteral("close-flat"), 0, 20, 20); });
    add(list, QStringLiteral("close_hover.png"), 20, 20,
        [] { return button(QStringLiteral("close-flat"), 1, 20, 20); });
    add(list, QStringLiteral("close_down.png"), 20, 20, [] { return button(QStringLiteral("close-flat"), 2, 20, 20); });
    return list;
}

} // namespace artwork
