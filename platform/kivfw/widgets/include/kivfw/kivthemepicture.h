#pragma once

#include <QPixmap>
#include <QString>

class QPainter;

// One theme picture as a widget holds it. Setting a path reads nothing: the picture is
// decoded by the widget's first paint, so that what a window never shows (a hidden box, a
// hover or pressed state) is never decoded; a layout's question for its size reads the
// picture's header alone. For screens of a device pixel ratio above 1 the theme's
// twice-size form is looked up on the first paint that needs it, and the picture at its
// own size is then decoded only if there is none. A picture set without a path (a
// cropped photo) is drawn as it is at every ratio.
class KivThemePicture
{
public:
    void setPath(const QString& path);
    void setPixmap(const QPixmap& pixmap);
    const QString& path() const { return m_path; }
    // The picture at its own size, read on the first call.
    const QPixmap& pixmap() const;
    bool isNull() const { return pixmap().isNull(); }
    // The picture's size in the widget's (logical) pixels; empty without a picture. Before
    // the picture is read, from its header: a layout asks every widget for its size.
    QSizeF size() const;

    // What to draw at the painter's device pixel ratio: the picture itself at 1 (and
    // whenever the theme has no twice-size form), else the twice-size form.
    const QPixmap& forPainter(const QPainter* painter) const;

private:
    QString m_path;
    mutable QPixmap m_pixmap;
    mutable bool m_read = true; // nothing to read until a path is set
    mutable QPixmap m_twiceSize;
    mutable bool m_twiceSizeLookedUp = true;
};
