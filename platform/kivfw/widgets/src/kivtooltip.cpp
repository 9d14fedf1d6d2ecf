/*
 * Shows hover tips for scene widgets in a separate top-level label, in place of Qt's own tooltip.
 * Attaching stores the text and the owning tip object as dynamic properties of the widget and
 * connects its hover signals; entering then shows the stored text near the cursor, and leaving
 * hides it. One tip object can serve several widgets, since its label is created once and reused.
 */
#include "kivfw/kivtooltip.h"

#include "kivfw/kivwidget.h"

#include <QCursor>
#include <QLabel>
#include <QVariant>

namespace {

const char* const kTipTextProperty = "kivToolTipText";
const char* const kTipOwnerProperty = "kivToolTipOwner";

} // namespace

KivTextToolTip::KivTextToolTip(QObject* parent)
    : QObject(parent)
{
}

KivTextToolTip::~KivTextToolTip()
{
    // The label has no parent that would delete it. It is null if no tip was ever shown, which
    // delete accepts.
    delete m_label;
}

void KivTextToolTip::showText(const QPoint& globalPos, const QString& text)
{
    if (text.isEmpty()) {
        hideText();
        return;
    }
    if (!m_label) {
        m_label = new QLabel;
        m_label->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        m_label->setAttribute(Qt::WA_ShowWithoutActivating);
        m_label->setMargin(4);
        m_label->setStyleSheet(
            QStringLiteral("QLabel { background: #fffff0; color: #333333; border: 1px solid #a0a0a0; }"));
    }
    m_label->setText(text);
    m_label->adjustSize();
    m_label->move(globalPos + QPoint(12, 18));
    m_label->show();
}

void KivTextToolTip::hideText()
{
    if (m_label)
        m_label->hide();
}

bool KivTextToolTip::isShown() const
{
    return m_label && m_label->isVisible();
}

QString KivTextToolTip::text() const
{
    return m_label ? m_label->text() : QString();
}

void KivToolTip2::attatchWidget(KivWidget* widget, KivTextToolTip* tip, const QString& text)
{
    if (!widget || !tip)
        return;
    // An empty text falls back to the widget's Qt tooltip, then to the text of an earlier attach.
    QString shown = text.isEmpty() ? widget->toolTip() : text;
    if (shown.isEmpty())
        shown = widget->property(kTipTextProperty).toString();
    widget->setProperty(kTipTextProperty, shown);
    // Cleared so that Qt does not show its own tooltip as well.
    widget->setToolTip(QString());
    widget->setAcceptHover(true);
    // Attaching the same tooltip again only changes the text.
    const QVariant owner = QVariant::fromValue(static_cast<QObject*>(tip));
    if (widget->property(kTipOwnerProperty) == owner)
        return;
    widget->setProperty(kTipOwnerProperty, owner);
    QPointer<KivTextToolTip> guardedTip(tip);
    // The text is read on entry, not captured, so a later attach can change it without
    // reconnecting.
    QObject::connect(widget, &KivWidget::entered, tip, [widget, guardedTip]() {
        if (guardedTip)
            guardedTip->showText(QCursor::pos(), widget->property(kTipTextProperty).toString());
    });
    QObject::connect(widget, &KivWidget::leaved, tip, [guardedTip]() {
        if (guardedTip)
            guardedTip->hideText();
    });
}
