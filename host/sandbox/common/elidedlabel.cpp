/*
 * A plain-text label that shortens its text while painting only. text() keeps the full string, so
 * isElided and each repaint measure the whole text against the present width.
 */
#include "elidedlabel.h"

#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text)
{
    setText(text);
    setToolTip(text);
}

bool ElidedLabel::isElided() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

// QLabel's own minimum for unwrapped text is the full width, which would stop a layout from making
// the label narrower than its text.
QSize ElidedLabel::minimumSizeHint() const
{
    // Room for a few characters and the ellipsis; the layout gives more when it can.
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("mmmm…")), QLabel::minimumSizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}
