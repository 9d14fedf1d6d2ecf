/*
 * Collects photo paths for a frame's picture widget and shows the first one, cropped to the fixed
 * photo area. Each accepted path goes through addImage; the first is read, cropped and cached in
 * m_firstPhoto, and later ones only put that cached picture back. A change of pixel ratio crops
 * again from the first path. The paging buttons follow two flags, which are false from the start
 * and cleared again by addImage and page, so hovering the picture leaves the buttons hidden.
 */
#include "userimageshowcontroller.h"

#include "kivfw/kivframewindow.h"
#include "kivfw/kivimagewidget.h"
#include "kivfw/kivpushbutton.h"
#include "kivfw/kivtheme.h"

#include <cmath>

UserImageShowController::UserImageShowController(int photoLimit, KivFrameWindow* frame, QObject* parent)
    : QObject(parent)
    , m_photoLimit(photoLimit)
{
    // Without a frame the widget pointers stay null. Photos are still collected, because the other
    // methods test each pointer before using it.
    if (!frame)
        return;
    m_pPrevious = frame->findChild<KivPushButton*>(QStringLiteral("preImgBtn"));
    m_pNext = frame->findChild<KivPushButton*>(QStringLiteral("nextImgBtn"));
    m_pPicture = frame->findChild<KivImageWidget*>(QStringLiteral("SingerPic"));
    if (m_pPrevious)
        connect(m_pPrevious, &KivWidget::clicked, this, &UserImageShowController::onPreImgBtnClicked,
                Qt::UniqueConnection);
    if (m_pNext)
        connect(m_pNext, &KivWidget::clicked, this, &UserImageShowController::onNextImgBtnClicked,
                Qt::UniqueConnection);
    if (m_pPicture) {
        connect(m_pPicture, &KivWidget::leaved, this, &UserImageShowController::onImgLeaved, Qt::UniqueConnection);
        connect(m_pPicture, &KivWidget::entered, this, &UserImageShowController::onImgEntered, Qt::UniqueConnection);
    }
}

UserImageShowController::~UserImageShowController() = default;

void UserImageShowController::addImage(const QString& path)
{
    // The limit counts accepted paths, and a repeated path uses up none of it. With a limit of 0
    // nothing is accepted.
    if (m_photos.size() >= m_photoLimit || m_photos.contains(path))
        return;
    m_photos.append(path);
    m_bShowPrevious = false;
    m_bShowNext = false;
    if (!m_pPicture)
        return;
    // The picture always shows the first photo that arrived: read and cropped once, not
    // again for every later photo.
    if (m_photos.size() == 1)
        showFirstPhoto();
    else
        m_pPicture->setPixmap(m_firstPhoto);
}

void UserImageShowController::showFirstPhoto()
{
    // Crops from the file again rather than from m_firstPhoto, so a higher ratio gains real detail
    // instead of enlarging an earlier crop.
    m_firstPhoto = coverCrop(m_photos.constFirst(), kPhotoWidth, kPhotoHeight, m_ratio);
    m_pPicture->setPixmap(m_firstPhoto);
}

void UserImageShowController::setDevicePixelRatio(qreal ratio)
{
    if (ratio <= 0 || ratio == m_ratio)
        return;
    // Stored even before a photo has arrived, so that the first addImage already crops at this
    // ratio.
    m_ratio = ratio;
    if (!m_photos.isEmpty() && m_pPicture)
        showFirstPhoto();
}

QPixmap UserImageShowController::coverCrop(const QString& path, int w, int h, qreal ratio)
{
    return coverCrop(KivTheme::getImage(path), w, h, ratio);
}

QPixmap UserImageShowController::coverCrop(const QPixmap& pixmap, int w, int h, qreal ratio)
{
    if (pixmap.isNull() || w == 0 || h == 0 || pixmap.width() <= 0 || pixmap.height() <= 0)
        return pixmap;
    // The inner call uses the default ratio of 1, so it recurses once. Setting the ratio on the
    // result makes it draw at its logical size: 262 x 197 at 1.5 is cropped to 393 x 295 device
    // pixels.
    if (ratio > 1.0) {
        // Whole device pixels that stay within the area: at 1.5 a 197-pixel height is 295
        // device pixels, drawn unscaled rather than resampled to fit.
        QPixmap crop = coverCrop(pixmap, int(std::floor(w * ratio)), int(std::floor(h * ratio)));
        crop.setDevicePixelRatio(ratio);
        return crop;
    }
    const double widthScale = double(w) / pixmap.width();
    // Fitting the width would leave the area short, so the height is fitted and the sides are cut.
    // For a 400 x 200 picture in 262 x 197 the width scale gives a height of 131, so it is scaled
    // to 394 x 197 and copied from x = 66.
    if (pixmap.height() * widthScale < h) {
        const QPixmap scaled = pixmap.scaledToHeight(h, Qt::SmoothTransformation);
        const int x = int((int(double(scaled.width()) * h / scaled.height()) - w) * 0.5);
        return scaled.copy(x, 0, w, h);
    }
    // Here the width fits and the surplus is cut from top and bottom: 300 x 300 in 262 x 197
    // becomes 262 x 262, copied from y = 32.
    const QPixmap scaled = pixmap.scaledToWidth(w, Qt::SmoothTransformation);
    const int y = int((int(double(scaled.height()) * w / scaled.width()) - h) * 0.5);
    return scaled.copy(0, y, w, h);
}

void UserImageShowController::setButtonsVisible(bool previous, bool next)
{
    if (m_pPrevious)
        m_pPrevious->setVisible2(previous);
    if (m_pNext)
        m_pNext->setVisible2(next);
}

void UserImageShowController::page(int step)
{
    m_bShowPrevious = false;
    m_bShowNext = false;
    setButtonsVisible(false, false);
    if (m_photos.isEmpty())
        return;
    // Paging is never offered (the buttons stay hidden); past either end it stays at the end.
    m_currentIndex = qBound(0, m_currentIndex + step, int(m_photos.size()) - 1);
    if (m_pPicture)
        m_pPicture->setImagePath(m_photos.at(m_currentIndex));
}

void UserImageShowController::onPreImgBtnClicked()
{
    page(-1);
}

void UserImageShowController::onNextImgBtnClicked()
{
    page(+1);
}

void UserImageShowController::onImgClicked()
{
    // Clicks on the picture are the card window's.
}

void UserImageShowController::onImgLeaved()
{
    setButtonsVisible(false, false);
}

void UserImageShowController::onImgEntered()
{
    setButtonsVisible(m_bShowPrevious, m_bShowNext);
}
