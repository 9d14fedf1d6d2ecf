#include "kivfw/kivthemepicture.h"

#include "kivfw/kivtheme.h"

void KivThemePicture::setPath(const QString& path)
{
    m_path = path;
    m_pixmap = KivTheme::getImage(path);
    m_twiceSize = QPixmap();
    m_twiceSizeLookedUp = false;
}

void KivThemePicture::setPixmap(const QPixmap& pixmap)
{
    m_path.clear();
    m_pixmap = pixmap;
    m_twiceSize = QPixmap();
    // Nothing to look up: a picture without a path has no twice-size form.
    m_twiceSizeLookedUp = true;
}

const QPixmap& KivThemePicture::forPainter(const QPainter* painter) const
{
    if (KivTheme::devicePixelRatio(painter) <= 1.0)
        return m_pixmap;
    if (!m_twiceSizeLookedUp) {
        m_twiceSize = KivTheme::getTwiceSizeImage(m_path);
        m_twiceSizeLookedUp = true;
    }
    return m_twiceSize.isNull() ? m_pixmap : m_twiceSize;
}
