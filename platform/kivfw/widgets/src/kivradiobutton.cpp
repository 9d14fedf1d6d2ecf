/*
 * A radio button that draws its own round mark with a text beside it. A click or a call from code
 * checks it through the same setter, which reports the button to the nearest group among its
 * ancestors and then emits toggled. The group is looked up at each check and not stored, so a
 * button moved to another parent reports to the group it is in now.
 */
#include "kivfw/kivradiobutton.h"

#include "kivfw/kivbuttongroup.h"
#include "kivfw/kivlabelwidget.h"

#include <QPainter>

KivRadioButton::KivRadioButton(QGraphicsItem* parent)
    : KivWidget(parent)
{
    setAcceptClick(true);
    setAcceptHover(true);
    m_font.setPixelSize(12);
    connect(this, &KivWidget::clicked, this, &KivRadioButton::onClicked);
}

KivRadioButton::~KivRadioButton() = default;

void KivRadioButton::setText(const QString& text)
{
    m_text = text;
    update();
}

void KivRadioButton::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void KivRadioButton::setFont(const QFont& font)
{
    m_font = font;
    update();
}

void KivRadioButton::setFontSize(int pixelSize)
{
    if (pixelSize > 0) {
        m_font.setPixelSize(pixelSize);
        update();
    }
}

void KivRadioButton::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void KivRadioButton::setChecked(bool checked)
{
    // Stopping here keeps toggled to real changes, and ends a call that comes back with the state
    // already set.
    if (m_checked == checked)
        return;
    // The state is stored before the group is told, so a group that asks this button finds it
    // checked.
    m_checked = checked;
    update();
    if (checked) {
        if (KivButtonGroup* owner = group())
            owner->buttonChecked(this);
    }
    Q_EMIT toggled(checked);
}

KivButtonGroup* KivRadioButton::group() const
{
    // The walk goes from the parent outwards, so with nested groups the innermost one owns the
    // button.
    for (QGraphicsItem* item = parentItem(); item; item = item->parentItem()) {
        if (auto* owner = qobject_cast<KivButtonGroup*>(item->toGraphicsObject()))
            return owner;
    }
    return nullptr;
}

void KivRadioButton::onClicked()
{
    // A click on a checked button does nothing; only setChecked(false) clears it.
    setChecked(true);
}

void KivRadioButton::paintContent(QPainter* painter, const QRectF& rect)
{
    const qreal d = 12;
    // In a rectangle 20 high from y = 0, the mark's top is 10 - 6 = 4, which centres it.
    const QRectF mark(rect.left() + 1, rect.center().y() - d / 2, d, d);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(isHovered() ? QColor(43, 132, 211) : QColor(150, 150, 150), 1));
    painter->setBrush(Qt::white);
    painter->drawEllipse(mark);
    if (m_checked) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(43, 132, 211));
        painter->drawEllipse(mark.adjusted(3, 3, -3, -3));
    }
    painter->restore();
    // The text starts 18 from the left: 1 of margin, 12 of mark and 5 of gap.
    KivLabelWidget::drawText(painter, rect.adjusted(d + 6, 0, 0, 0), m_text, m_font, m_textColor, m_alignment);
}
