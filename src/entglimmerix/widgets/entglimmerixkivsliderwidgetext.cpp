/*
 * Builds a horizontal slider out of four child items and turns mouse input into a value from 0 to
 * 1. Presses and drags go through setValue, which clamps the value, ignores a change too small to
 * count, lays the parts out anew and then emits valueChanged. Sizes and positions are set in
 * layoutParts alone, so code that changes the value, the thumb pictures or the widget's size calls
 * it afterwards. Hovering only swaps the thumb's picture.
 */
#include "widgets/entglimmerixkivsliderwidgetext.h"

#include <kivfw/kivframeitem.h>
#include <kivfw/kivtheme.h>

#include <QGraphicsLineItem>
#include <QGraphicsSceneMouseEvent>
#include <QPen>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

const char* const kThumbPicture = ":/theme/kivfw/slider_thumb.png";
const char* const kSelectedPicture = ":/theme/kivfw/slider_selected_part.png";
const char* const kBackgroundPicture = ":/theme/kivfw/slider_background.png";
const qreal kTrackHeight = 3;
const qreal kThumbExtent = 10;

// The tolerance is relative to the smaller magnitude: 0.5 and 0.5 + 1e-13 count as equal, since
// 1e-13 is below 5e-13. Next to 0 the tolerance is 0, so even the tiniest step away from 0 counts
// as a change.
bool differs(qreal a, qreal b)
{
    return std::abs(a - b) > 1e-12 * std::min(std::abs(a), std::abs(b));
}

} // namespace

entglimmerixKivSliderWidgetExt::entglimmerixKivSliderWidgetExt(QGraphicsItem* parent)
    : KivWidget(parent)
    , m_thumbPicture(QString::fromLatin1(kThumbPicture))
    , m_thumbHoverPicture(QString::fromLatin1(kThumbPicture))
    , m_selectedPicture(QString::fromLatin1(kSelectedPicture))
{
    setAcceptHoverEvents(true);
    setDragPolicy(NotDragWindow);

    m_background = new KivFrameItem(this);
    m_background->setImage(QString::fromLatin1(kBackgroundPicture));
    m_background->setFrameType(KivFrameThreePiecesH);

    m_selected = new KivFrameItem(this);
    m_selected->setImage(m_selectedPicture);
    m_selected->setFrameType(KivFrameOnePiece);

    m_progressLine = new QGraphicsLineItem(this);
    m_progressLine->setPen(QPen(QBrush(Qt::green), 4, Qt::DotLine));

    m_thumb = new KivFrameItem(this);
    m_thumb->setImage(m_thumbPicture);
    m_thumb->setFrameType(KivFrameCenter);

    // The parts leave presses and hovering to the slider itself.
    for (QGraphicsItem* part : {static_cast<QGraphicsItem*>(m_background), static_cast<QGraphicsItem*>(m_selected),
                                static_cast<QGraphicsItem*>(m_progressLine), static_cast<QGraphicsItem*>(m_thumb)}) {
        part->setAcceptedMouseButtons(Qt::NoButton);
        part->setAcceptHoverEvents(false);
    }
    layoutParts();
}

entglimmerixKivSliderWidgetExt::~entglimmerixKivSliderWidgetExt()
{
    // A deleted item takes itself out of its parent, so the base destructor, which deletes the
    // children still left, does not meet these four again.
    delete m_background;
    delete m_selected;
    delete m_progressLine;
    delete m_thumb;
}

void entglimmerixKivSliderWidgetExt::setThumbImage(const QString& paths)
{
    // Empty parts are dropped before the count, so "a,,b" passes as two paths while "a," holds one
    // and is ignored.
    const QStringList parts = paths.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return;
    m_thumbPicture = parts.at(0);
    m_thumbHoverPicture = parts.at(1);
    m_thumbSize = KivTheme::getImage(m_thumbPicture).size();
    m_thumb->setImage(m_thumbPicture);
    layoutParts();
}

void entglimmerixKivSliderWidgetExt::setBackImage(const QString& path)
{
    m_background->setImage(path);
}

void entglimmerixKivSliderWidgetExt::setSelectImage(const QString& path)
{
    m_selectedPicture = path;
    m_selected->setImage(path);
}

void entglimmerixKivSliderWidgetExt::setValue(qreal value)
{
    if (!(value >= 0.0)) // also catches NaN
        value = 0.0;
    else if (value > 1.0)
        value = 1.0;
    // Stopping here keeps two controls that set each other's value from signalling back and forth
    // without end.
    if (!differs(value, m_value))
        return;
    m_value = value;
    layoutParts();
    Q_EMIT valueChanged(m_value);
}

void entglimmerixKivSliderWidgetExt::colorize(QRgb color)
{
    m_thumb->colorize(color);
    m_selected->colorize(color);
    m_background->colorize(color);
}

void entglimmerixKivSliderWidgetExt::resizeEvent(QGraphicsSceneResizeEvent* event)
{
    KivWidget::resizeEvent(event);
    layoutParts();
}

void entglimmerixKivSliderWidgetExt::layoutParts()
{
    const qreal w = size().width();
    const qreal h = size().height();
    if (w <= 0 || h <= 0)
        return;
    m_progressLine->setVisible(m_progressMode);
    m_selected->setVisible(!m_progressMode);

    const qreal y0 = h > kTrackHeight ? (h - kTrackHeight) / 2 : 0;
    m_background->setGeometry(QRectF(0, y0, w, kTrackHeight));
    const qreal s = w * m_value;
    m_selected->setGeometry(QRectF(0, y0, s + 2, kTrackHeight));
    m_progressLine->setLine(4, h / 2 + 1, (w - 8) * m_progressFactor, h / 2 + 1);

    // At full value a slider 100 wide puts the thumb at 91 rather than 100, where it would lie
    // outside the widget.
    const qreal x = std::min(s, w - 9);
    if (m_thumbSize.isValid())
        m_thumb->setGeometry(QRectF(x, (h - kThumbExtent) / 2, kThumbExtent, kThumbExtent));
    else
        m_thumb->setGeometry(QRectF(x, 0, kThumbExtent, h));
}

void entglimmerixKivSliderWidgetExt::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Accepting the press makes this item the mouse grabber, so the moves and the release of a
    // drag arrive here.
    event->accept();
    const QPointF position = event->pos();
    const QRectF thumb = m_thumb->geometry();
    if (thumb.contains(position)) {
        m_dragging = true;
        m_dragOffset = position - thumb.topLeft();
    } else if (size().width() > 0) {
        setValue(position.x() / size().width());
    }
}

void entglimmerixKivSliderWidgetExt::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // The offset kept at the press holds the grabbed point under the cursor: with a width of 200,
    // a grab 4 in and the cursor at 104, the value is (104 - 4) / 200 = 0.5.
    if (m_dragging && size().width() > 0)
        setValue((event->pos().x() - m_dragOffset.x()) / size().width());
}

void entglimmerixKivSliderWidgetExt::mouseReleaseEvent(QGraphicsSceneMouseEvent*)
{
    m_dragging = false;
}

void entglimmerixKivSliderWidgetExt::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    m_thumb->setImage(m_thumbHoverPicture);
    KivWidget::hoverEnterEvent(event);
}

void entglimmerixKivSliderWidgetExt::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    m_thumb->setImage(m_thumbPicture);
    KivWidget::hoverLeaveEvent(event);
}
