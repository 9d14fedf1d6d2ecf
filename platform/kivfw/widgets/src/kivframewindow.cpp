#include "kivfw/kivframewindow.h"

#include "kivfw/kivframeitem.h"
#include "kivfw/kivimagewidget.h"
#include "kivfw/kivlabelwidget.h"
#include "kivfw/kivpushbutton.h"
#include "kivfw/kivtheme.h"
#include "kivfw/kivwidget.h"
#include "kivfw/kivwinapi.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>

namespace {

void activateLayouts(QGraphicsWidget* widget)
{
    if (QGraphicsLayout* layout = widget->layout())
        layout->activate();
    for (QGraphicsItem* child : widget->childItems()) {
        if (child->isWidget())
            activateLayouts(static_cast<QGraphicsWidget*>(child));
    }
}

// The framework's own widgets, which leave their child items to Qt: a class derived from
// one may own and delete its parts itself, and is deleted whole.
bool leavesChildrenToQt(const QGraphicsItem* item)
{
    const QGraphicsObject* object = item->toGraphicsObject();
    if (!object)
        return false;
    const QMetaObject* type = object->metaObject();
    for (const QMetaObject* own :
         {&KivWidget::staticMetaObject, &KivImageWidget::staticMetaObject, &KivLabelWidget::staticMetaObject,
          &KivPushButton::staticMetaObject, &KivFrameItem::staticMetaObject, &KivFrameItemEx::staticMetaObject}) {
        if (type == own)
            return true;
    }
    return false;
}

// A widget deleted with its children still attached passes its font and palette down its
// whole subtree as it leaves its parent, and Qt deletes a tree from the top: every level
// pays for the levels below. Deleted from the leaves up, each widget goes alone.
// Marks every size hint and layout of the tree stale; no layout has been activated yet, so
// nothing is posted.
void invalidateTree(QGraphicsWidget* widget)
{
    widget->QGraphicsLayoutItem::updateGeometry();
    if (QGraphicsLayout* layout = widget->layout())
        layout->invalidate();
    for (QGraphicsItem* child : widget->childItems()) {
        if (child->isWidget())
            invalidateTree(static_cast<QGraphicsWidget*>(child));
    }
}

void deleteChildrenFirst(QGraphicsItem* item)
{
    if (leavesChildrenToQt(item)) {
        const QList<QGraphicsItem*> children = item->childItems();
        for (QGraphicsItem* child : children)
            deleteChildrenFirst(child);
    }
    delete item;
}

} // namespace

KivFrameWindow::KivFrameWindow(QWidget* parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
    , m_root(new KivWidget)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    setCacheMode(QGraphicsView::CacheNone);
    setBackgroundBrush(Qt::NoBrush);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    transparent.setColor(QPalette::Window, Qt::transparent);
    setPalette(transparent);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);

    m_root->setObjectName(QStringLiteral("__kivRoot"));
    m_scene->addItem(m_root);
    m_root->setParent(m_scene);
    setScene(m_scene);
    m_scene->setSceneRect(0, 0, width(), height());
    m_root->setGeometry(0, 0, width(), height());
}

KivFrameWindow::~KivFrameWindow()
{
    // The items go before the view's children so that nothing outlives the scene: taken
    // out of the scene in one go, then deleted children first (see deleteChildrenFirst).
    setScene(nullptr);
    m_scene->removeItem(m_root);
    deleteChildrenFirst(m_root);
    delete m_scene;
}

KivFrameWindow* KivFrameWindow::windowOf(const QGraphicsItem* item)
{
    const QGraphicsScene* scene = item->scene();
    if (!scene)
        return nullptr;
    const QList<QGraphicsView*> views = scene->views();
    return views.isEmpty() ? nullptr : qobject_cast<KivFrameWindow*>(views.constFirst());
}

void KivFrameWindow::markLayoutStale()
{
    if (m_layoutRequested)
        return;
    // Laid out at the next event, as Qt lays out a widget that is not shown yet.
    m_layoutRequested = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void KivFrameWindow::setBackgroundImage(const QString& path)
{
    m_backgroundPath = path;
    m_background.setPath(path);
    viewport()->update();
}

void KivFrameWindow::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    viewport()->update();
}

void KivFrameWindow::setRealFrameGeometry(const QRect& geometry)
{
    setGeometry(geometry);
    updateLayoutNow();
}

void KivFrameWindow::updateLayoutNow()
{
    if (!m_laidOut) {
        // What the widgets changed meanwhile reached only their own size hints.
        m_laidOut = true;
        invalidateTree(m_root);
    }
    m_laidOutSize = size();
    const QRectF area(0, 0, width(), height());
    m_scene->setSceneRect(area);
    m_root->setGeometry(area);
    activateLayouts(m_root);
}

void KivFrameWindow::updateShape()
{
    if (KivWinAPI::desktopComposites(this)) {
        clearMask();
        return;
    }
    // In logical pixels, the grid the window's shape is given in.
    setMask(opaqueRegion(renderToImage(1.0)));
}

QRegion KivFrameWindow::opaqueRegion(const QImage& image)
{
    if (image.isNull())
        return QRegion();
    // The mask of pixels whose alpha is 128 or more (threshold, no dithering).
    return QRegion(QBitmap::fromImage(image.createAlphaMask(Qt::ThresholdAlphaDither)));
}

QImage KivFrameWindow::renderToImage()
{
    return renderToImage(devicePixelRatio());
}

QImage KivFrameWindow::renderToImage(qreal devicePixelRatio)
{
    updateLayoutNow();
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(renderHints());
    const QRectF area(0, 0, width(), height());
    paintBackground(&painter, area);
    m_scene->render(&painter, area, area, Qt::IgnoreAspectRatio);
    return image;
}

bool KivFrameWindow::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && m_layoutRequested) {
        m_layoutRequested = false;
        if (!m_laidOut)
            updateLayoutNow();
    }
    return QGraphicsView::event(event);
}

void KivFrameWindow::showEvent(QShowEvent* event)
{
    if (!m_laidOut)
        updateLayoutNow();
    QGraphicsView::showEvent(event);
}

void KivFrameWindow::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // A window placed while hidden was laid out for this size already; what changed in
    // the tree since is laid out by the layouts' own requests.
    if (m_laidOutSize != size())
        updateLayoutNow();
}

void KivFrameWindow::drawBackground(QPainter* painter, const QRectF&)
{
    paintBackground(painter, QRectF(0, 0, width(), height()));
}

void KivFrameWindow::paintBackground(QPainter* painter, const QRectF& rect)
{
    if (m_backgroundColor.isValid() && m_backgroundColor.alpha() > 0)
        painter->fillRect(rect, m_backgroundColor);
    KivTheme::drawImage(painter, rect, m_background.forPainter(painter), KivFrameOnePiece);
}
