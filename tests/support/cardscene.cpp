/*
 * Fills a card frame from a plain struct and answers the height the card should have. Both fillers
 * hide the other kind's box, set the shared title, then find widgets by name and give them
 * pictures and texts; the medal row decides part of the height and which backgrounds are used. The
 * frame must be built from a layout with these names, and should be fresh, since not everything an
 * earlier fill showed is hidden again.
 */
#include "cardscene.h"

#include <kivfw/kivframeitem.h>
#include <kivfw/kivframewindow.h>
#include <kivfw/kivimagewidget.h>
#include <kivfw/kivlabelwidget.h>
#include <kivfw/kivpushbutton.h>

namespace cardscene {

namespace {

template <typename T>
T* find(KivFrameWindow* frame, const char* name)
{
    return frame->findChild<T*>(QString::fromLatin1(name));
}

void hideBox(KivFrameWindow* frame, const char* name)
{
    // Unlike the other lookups, this one allows for a missing box. The height is set to zero as
    // well as the box being hidden.
    if (auto* box = find<KivWidget>(frame, name)) {
        box->setFixHeight(0);
        box->setVisible2(false);
    }
}

// Answers the medal row's height.
int showMedals(KivFrameWindow* frame, const QStringList& medals)
{
    // Leaves the row as the layout has it instead of hiding it.
    if (medals.isEmpty())
        return 0;
    find<KivWidget>(frame, "XzBox")->setVisible2(true);
    // There are six places, xz0 to xz5; with eight medals the last two are dropped.
    for (int i = 0; i < medals.size() && i < 6; ++i)
        find<KivImageWidget>(frame, QStringLiteral("xz%1").arg(i).toLatin1().constData())->setImagePath(medals.at(i));
    return 34;
}

void commonTitle(KivFrameWindow* frame, const QString& nick)
{
    find<KivFrameItemEx>(frame, "Title")->setImage(kImages + QStringLiteral("title-null.png"));
    find<KivWidget>(frame, "Title1")->setVisible2(false);
    find<KivLabelWidget>(frame, "nickScroller")->setText(nick);
}

} // namespace

int fillSinger(KivFrameWindow* frame, const SingerCard& card)
{
    hideBox(frame, "CarBox");
    commonTitle(frame, card.nick);
    find<KivImageWidget>(frame, "BglvImage")->setImagePath(kImages + QStringLiteral("newlv/big/%1.png").arg(card.level));
    // The subscription chooses the picture, and the button gets the same one for all three of its
    // paths.
    const QString notice = kImages + (card.subscribed ? QStringLiteral("icon-notice-01.png") : QStringLiteral("icon-notice.png"));
    find<KivPushButton>(frame, "Notice")->setImagePaths(notice, notice, notice);
    // Expanding fills the whole 262 by 197 area and the copy cuts off the rest from the right or
    // bottom: a 400 by 400 photo becomes 262 by 262 and keeps its top 197 rows.
    if (!card.photo.isEmpty())
        find<KivImageWidget>(frame, "SingerPic")->setPixmap(QPixmap(card.photo).scaled(262, 197, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation).copy(0, 0, 262, 197));
    find<KivWidget>(frame, "activityTipContainer")->setVisible2(card.activity);
    const int medalRow = showMedals(frame, card.medals);
    if (!medalRow) {
        find<KivImageWidget>(frame, "BgSingerPic")->setImagePath(kImages + QStringLiteral("r-photo-bg.png"));
        find<KivFrameItemEx>(frame, "MusicBox")->setImage(kImages + QStringLiteral("r-music-bg.png"));
    }
    // 305 with medals and 271 without: the full 463 less the car box's 158, and less 34 when there
    // is no medal row.
    return 70 + 201 + medalRow;
}

int fillNoble(KivFrameWindow* frame, const NobleCard& card)
{
    hideBox(frame, "SingerBox");
    commonTitle(frame, card.nick);
    find<KivImageWidget>(frame, "BglvImage")->setImagePath(kImages + QStringLiteral("noble/%1.png").arg(card.nobleLevel));
    const int medalRow = showMedals(frame, card.medals);
    const QString background = card.car.isEmpty() ? QStringLiteral("car-null.png") : QStringLiteral("car-bg.png");
    // The two choices combine: no medals and no car gives r-car-null.png, medals and a car give
    // car-bg.png.
    find<KivImageWidget>(frame, "BgCarPic")->setImagePath(kImages + (medalRow ? QString() : QStringLiteral("r-")) + background);
    find<KivImageWidget>(frame, "Car")->setImagePath(card.car);
    // A plate needs both a car and a plate picture; the text alone does not bring it up.
    const bool plate = !card.car.isEmpty() && !card.plateImage.isEmpty();
    find<KivImageWidget>(frame, "CarTypeBg")->setVisible2(plate);
    find<KivLabelWidget>(frame, "CarType")->setVisible2(plate);
    if (plate) {
        find<KivImageWidget>(frame, "CarTypeBg")->setImagePath(card.plateImage);
        QFont font(QStringLiteral("Arial"));
        // A size in pixels keeps the text the same height whatever the screen's resolution.
        font.setPixelSize(12);
        font.setBold(true);
        find<KivLabelWidget>(frame, "CarType")->setFont(font);
        find<KivLabelWidget>(frame, "CarType")->setText(card.plateText);
    }
    if (!card.renewalText.isEmpty()) {
        find<KivWidget>(frame, "xuFeiContainer")->setVisible2(true);
        find<KivLabelWidget>(frame, "xuFeiTips")->setText(card.renewalText);
    }
    // 262 with medals and 228 without, the singer box's 201 being left out. The renewal strip adds
    // nothing to the height.
    return 70 + 158 + medalRow;
}

} // namespace cardscene
