#pragma once

#include <QColor>
#include <QGraphicsView>
#include <QImage>
#include <QPixmap>

#include "kivfw/kivthemepicture.h"

class KivWidget;

// A top-level frameless window that hosts one scene; its root widget fills the window and
// holds the widget tree. Widgets are found by object name with findChild on the window.
class KivFrameWindow : public QGraphicsView
{
    Q_OBJECT
public:
    explicit KivFrameWindow(QWidget* parent = nullptr);
    ~KivFrameWindow() override;

    KivWidget* rootWidget() const { return m_root; }

    // Until the window is first laid out (updateLayoutNow: its first size, show, render, or
    // the event loop), its widgets take changes to their contents and sizes without the
    // tree being measured again for each: a layout reader sets several properties of every
    // widget, and a card is filled before it is shown. The tree is then laid out once.
    bool defersLayout() const { return !m_laidOut; }
    // A widget's size hints changed while the layout is deferred.
    void markLayoutStale();
    // The window whose scene holds item, if any.
    static KivFrameWindow* windowOf(const QGraphicsItem* item);

    void setBackgroundImage(const QString& path);
    QString backgroundImage() const { return m_backgroundPath; }
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }

    // The window's outer geometry; frameless windows have no decoration around it.
    void setRealFrameGeometry(const QRect& geometry);
    // Lays the widget tree out for the current size at once instead of at the next event.
    void updateLayoutNow();
    // Without a compositing desktop the window takes the shape of what it draws (its
    // pixels of at least half opacity), so that its clear parts show what lies beneath
    // instead of black; with one it stays translucent and unshaped. Call it once the
    // window is filled and sized.
    void updateShape();
    // The pixels of an image that are at least half opaque.
    static QRegion opaqueRegion(const QImage& image);

    // What the window shows, drawn offscreen at its current size, in the device pixels of
    // its screen (or of the given device pixel ratio).
    QImage renderToImage();
    QImage renderToImage(qreal devicePixelRatio);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void paintBackground(QPainter* painter, const QRectF& rect);

    QGraphicsScene* m_scene;
    KivWidget* m_root;
    QString m_backgroundPath;
    KivThemePicture m_background;
    QColor m_backgroundColor;
    QSize m_laidOutSize; // the size of the last updateLayoutNow
    bool m_laidOut = false;
    bool m_layoutRequested = false; // a LayoutRequest is posted to the window
};
