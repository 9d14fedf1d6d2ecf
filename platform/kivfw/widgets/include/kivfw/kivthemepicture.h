#pragma once

#include <QPixmap>
#include <QString>

class QPainter;

// One theme picture as a widget holds it: the picture at its own size, read when the path
// is set, and for screens of a device pixel ratio above 1 the theme's twice-size form,
// looked up on the first paint that needs it. A picture set without a path (a cropped
// photo) is drawn as it is at every ratio.
class KivThemePicture
{
public:
    void setPath(const QString& path);
    void setPixmap(const QPixmap& pixmap);
    const QString& path() const { return m_path; }
    const QPixmap& pixmap() const { return m_pixmap; }
    bool isNull() const { return m_pixmap.isNull(); }
    // The picture's size in the widget's (logical) pixels.
    QSizeF size() const { return m_pixmap.deviceIndependentSize(); }

    // What to draw at the painter's device pixel ratio: the picture itself at 1 (and
    // whenever the theme has no twice-size form), else the twice-size form.
    const QPixmap& forPainter(const QPainter* painter) const;

private:
    QString m_path;
    QPixmap m_pixmap;
    mutable QPixmap m_twiceSize;
    mutable bool m_twiceSizeLookedUp = false;
};
