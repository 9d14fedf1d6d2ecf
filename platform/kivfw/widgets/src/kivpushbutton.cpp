/*
 * A clickable button that stretches one of three pictures over its rectangle and draws a text on
 * top. The setters store values and ask for a repaint; those for the pictures also ask for a new
 * layout, because the size hint comes from a picture. Which picture applies is decided at each
 * paint, from the base widget's hover and press state.
 */
#include "kivfw/kivpushbutton.h"

#include "kivfw/kivlabelwidget.h"

#include <QPainter>
#include <QStringList>

KivPushButton::KivPushButton(QGraphicsItem* parent)
    : KivWidget(parent)
{
    setAcceptClick(true);
    setAcceptHover(true);
    m_font.setPixelSize(12);
}

KivPushButton::~KivPushButton() = default;

void KivPushButton::setImagePath(const QString& paths)
{
    // The split gives at least one part even for an empty string, so at(0) is valid. "a|b|c" fills
    // the three states, "a|b" uses a for all of them, and parts after the third are ignored.
    const QStringList parts = paths.split(QLatin1Char('|'));
    if (parts.size() >= 3)
        setImagePaths(parts.at(0), parts.at(1), parts.at(2));
    else
        setImagePaths(parts.at(0), parts.at(0), parts.at(0));
}

void KivPushButton::setImagePaths(const QString& normal, const QString& hover, const QString& pressed)
{
    const QString paths[3] = {normal, hover, pressed};
    for (int i = 0; i < 3; ++i) {
        m_paths[i] = paths[i].trimmed();
        m_pictures[i].setPath(m_paths[i]);
    }
    updateGeometry();
    update();
}

QString KivPushButton::imagePath() const
{
    return QStringList{m_paths[0], m_paths[1], m_paths[2]}.join(QLatin1Char('|'));
}

void KivPushButton::setText(const QString& text)
{
    m_text = text;
    update();
}

void KivPushButton::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void KivPushButton::setFont(const QFont& font)
{
    m_font = font;
    update();
}

void KivPushButton::setFontSize(int pixelSize)
{
    if (pixelSize > 0) {
        m_font.setPixelSize(pixelSize);
        update();
    }
}

void KivPushButton::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void KivPushButton::paintContent(QPainter* painter, const QRectF& rect)
{
    // Pressed is tested first, because a button under the mouse can be both pressed and hovered.
    const int state = isPressed() ? 2 : (isHovered() ? 1 : 0);
    KivTheme::drawImage(painter, rect, m_pictures[state].forPainter(painter), KivFrameOnePiece);
    KivLabelWidget::drawText(painter, rect, m_text, m_font, m_textColor, m_alignment);
}

QSizeF KivPushButton::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const
{
    // The normal picture alone is measured, so hovering or pressing never changes the layout.
    if (measuresContent(which) && !m_pictures[0].size().isEmpty())
        return m_pictures[0].size();
    return KivWidget::sizeHint(which, constraint);
}
