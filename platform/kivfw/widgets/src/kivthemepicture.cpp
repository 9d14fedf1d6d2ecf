/*
 * Holds one picture and puts off reading it until it is needed. Setting a path resets two flags;
 * the normal and double-size forms are then each fetched through KivTheme at most once, while a
 * size question before the first read needs only the header.
 */
#include "kivfw/kivthemepicture.h"

#include "kivfw/kivtheme.h"

void KivThemePicture::setPath(const QString& path)
{
    m_path = path;
    m_pixmap = QPixmap();
    m_read = false;
    m_twiceSize = QPixmap();
    m_twiceSizeLookedUp = false;
}

void KivThemePicture::setPixmap(const QPixmap& pixmap)
{
    m_path.clear();
    m_pixmap = pixmap;
    m_read = true;
    m_twiceSize = QPixmap();
    // Nothing to look up: a picture without a path has no twice-size form.
    m_twiceSizeLookedUp = true;
}

const QPixmap& KivThemePicture::pixmap() const
{
    if (!m_read) {
        m_pixmap = KivTheme::getImage(m_path);
        m_read = true;
    }
    return m_pixmap;
}

QSizeF KivThemePicture::size() const
{
    if (m_read)
        return m_pixmap.deviceIndependentSize();
    const QSize header = KivTheme::imageSize(m_path);
    // An unknown size becomes 0 by 0 instead of Qt's invalid -1 by -1, so callers can test for
    // empty.
    return header.isValid() ? QSizeF(header) : QSizeF(0, 0);
}

const QPixmap& KivThemePicture::forPainter(const QPainter* painter) const
{
    if (KivTheme::devicePixelRatio(painter) <= 1.0)
        return pixmap();
    if (!m_twiceSizeLookedUp) {
        m_twiceSize = KivTheme::getTwiceSizeImage(m_path);
        m_twiceSizeLookedUp = true;
    }
    // The result refers to a member, so a later setPath or setPixmap changes what the caller
    // holds.
    return m_twiceSize.isNull() ? pixmap() : m_twiceSize;
}
