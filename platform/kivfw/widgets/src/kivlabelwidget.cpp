#include "kivfw/kivlabelwidget.h"

#include "kivaccessible.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QPainter>
#include <QUrl>

#include <cmath>

namespace {

QFont defaultLabelFont()
{
    QFont font;
    font.setPixelSize(12);
    return font;
}

} // namespace

KivLabelWidget::KivLabelWidget(QGraphicsItem* parent)
    : KivWidget(parent)
    , m_font(defaultLabelFont())
{
}

KivLabelWidget::~KivLabelWidget() = default;

void KivLabelWidget::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    updateGeometry();
    update();
    if (accessibleName().isEmpty())
        KivAccessible::notify(this, QAccessible::NameChanged);
}

void KivLabelWidget::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void KivLabelWidget::setFont(const QFont& font)
{
    m_font = font;
    updateGeometry();
    update();
}

void KivLabelWidget::setFontSize(int pixelSize)
{
    if (pixelSize <= 0)
        return;
    m_font.setPixelSize(pixelSize);
    updateGeometry();
    update();
}

void KivLabelWidget::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void KivLabelWidget::setLink(const QString& link)
{
    if (m_link.isEmpty() && !link.isEmpty())
        connect(this, &KivWidget::clicked, this, &KivLabelWidget::openLink);
    m_link = link;
    if (!link.isEmpty()) {
        setAcceptClick(true);
        setHandHover(true);
    }
}

void KivLabelWidget::openLink()
{
    if (m_link.isEmpty())
        return;
    Q_EMIT linkActivated(m_link);
    // Only web pages: a layout's link is never a local program or file.
    const QUrl url(m_link);
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        QDesktopServices::openUrl(url);
}

void KivLabelWidget::drawText(QPainter* painter, const QRectF& rect, const QString& text, const QFont& font,
                              const QColor& color, Qt::Alignment alignment)
{
    if (text.isEmpty() || rect.isEmpty())
        return;
    painter->save();
    painter->setFont(font);
    painter->setPen(color);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter->drawText(rect, int(alignment) | Qt::TextSingleLine, shown);
    painter->restore();
}

void KivLabelWidget::paintContent(QPainter* painter, const QRectF& rect)
{
    drawText(painter, rect, m_text, m_font, m_textColor, m_alignment);
}

QSizeF KivLabelWidget::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const
{
    if (which == Qt::PreferredSize) {
        const QFontMetricsF metrics(m_font);
        return QSizeF(std::ceil(metrics.horizontalAdvance(m_text)), std::ceil(metrics.height()));
    }
    return KivWidget::sizeHint(which, constraint);
}
