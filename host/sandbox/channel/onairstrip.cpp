/*
 * Draws a card with a title and, while someone holds the mic, one row of badges, nick and id. It
 * stores no state of its own: painting, mouse handling and the accessible texts each ask the
 * session for the holder, so the session's signals need only trigger a repaint. badgeRow gives the
 * geometry shared by painting and hit testing, and BadgeRowDelegate supplies the origin and
 * extent, which keeps the badges laid out as in the channel tree. The session is held by reference
 * and must outlive the strip.
 */
#include "onairstrip.h"

#include "badgerowdelegate.h"

#include "common/visibletext.h"

#include "session/sandboxsession.h"

#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kPadding = 8;
constexpr int kTitleHeight = 20;

// The strip draws its texts itself; its interface reads them from it on every question,
// so that they follow the mic and the badges' data without events of their own.
class OnAirStripAccessible : public QAccessibleWidget
{
public:
    explicit OnAirStripAccessible(OnAirStrip* strip)
        : QAccessibleWidget(strip, QAccessible::StaticText)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        // The cast holds because the constructor accepts nothing but an OnAirStrip.
        const auto* strip = static_cast<const OnAirStrip*>(widget());
        if (t == QAccessible::Name)
            return strip->spokenName();
        if (t == QAccessible::Description)
            return strip->spokenBadges();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* onAirStripInterface(const QString&, QObject* object)
{
    // Qt asks the factory about objects of other classes too; null leaves those to other
    // factories.
    auto* strip = qobject_cast<OnAirStrip*>(object);
    return strip ? new OnAirStripAccessible(strip) : nullptr;
}

} // namespace

OnAirStrip::OnAirStrip(SandboxSession& session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("onAirStrip"));
    // A function-local static runs its initialiser once per process, so further strips do not
    // install the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(onAirStripInterface);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    setAttribute(Qt::WA_Hover);
    connect(&session, &SandboxSession::micQueueChanged, this, qOverload<>(&QWidget::update));
    connect(&session, &SandboxSession::channelChanged, this, qOverload<>(&QWidget::update));
    connect(&session, &SandboxSession::loadedChanged, this, qOverload<>(&QWidget::update));
}

UID_T OnAirStrip::holder() const
{
    return m_session.micHolder();
}

QString OnAirStrip::spokenName() const
{
    const UID_T uid = holder();
    // A uid of 0 stands for nobody holding the mic, here and in painting and mouse handling.
    return uid ? QStringLiteral("On air: %1").arg(m_session.nickOf(uid))
               : QStringLiteral("On air: nobody holds the mic");
}

QString OnAirStrip::spokenBadges() const
{
    const UID_T uid = holder();
    return uid ? m_session.kit().painter().describeRow(IndicatorView::OnAirCard, uid) : QString();
}

QRect OnAirStrip::badgeRow() const
{
    // Sits under the title, at y 8 + 20 = 28. Painting and the mouse handlers both use this
    // rectangle, so a change here moves the two together.
    return QRect(kPadding, kPadding + kTitleHeight, width() - 2 * kPadding, BadgeRowDelegate::kRowHeight);
}

QSize OnAirStrip::sizeHint() const
{
    // The height comes to 16 + 20 + 22 + 4 = 62.
    return QSize(280, 2 * kPadding + kTitleHeight + BadgeRowDelegate::kRowHeight + 4);
}

void OnAirStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    // drawRect puts its right and bottom lines one pixel beyond the given size, so the rectangle
    // is shrunk to keep them inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const UID_T uid = holder();
    painter.setPen(palette().color(QPalette::Text));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QRect(kPadding, kPadding, width() - 2 * kPadding, kTitleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     uid ? QStringLiteral("On air") : QStringLiteral("On air: nobody holds the mic"));
    if (!uid)
        return;
    painter.setFont(font());
    const QRect row = badgeRow();
    // Paints the badges and measures how far they reach in one go; the text then starts 6 pixels
    // after them.
    const int extent = BadgeRowDelegate::badgeExtent(
        m_session.kit().painter().paintCells(painter, BadgeRowDelegate::badgeOrigin(row), row.height(),
                                             IndicatorView::OnAirCard, uid));
    painter.setPen(palette().color(QPalette::Text));
    const QRect text = row.adjusted(BadgeRowDelegate::kMargin + extent + 6, 0, 0, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(QStringLiteral("%1  %2").arg(visibleText(m_session.nickOf(uid))).arg(uid),
                                              Qt::ElideRight, text.width(), Qt::TextSingleLine));
}

bool OnAirStrip::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // Converts to the x the cells were laid out in: the origin is at 8 + 4 = 12, so a mouse x
        // of 40 becomes 28.
        const int rowX = help->pos().x() - BadgeRowDelegate::badgeOrigin(badgeRow()).x();
        // The row starts at 8 but its badges at 12, so the 4 pixels between are inside the
        // rectangle yet give a negative rowX.
        if (holder() && badgeRow().contains(help->pos()) && rowX >= 0)
            m_session.kit().painter().showTooltip(IndicatorView::OnAirCard, holder(), rowX, this);
        // Tool tip events end here even when no badge was asked, so QWidget does not handle them.
        return true;
    }
    return QWidget::event(event);
}

void OnAirStrip::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int rowX = pos.x() - BadgeRowDelegate::badgeOrigin(badgeRow()).x();
    // The same test as for tool tips, so a click reaches a badge exactly where its tool tip would
    // be asked for.
    if (event->button() == Qt::LeftButton && holder() && badgeRow().contains(pos) && rowX >= 0)
        m_session.kit().painter().click(IndicatorView::OnAirCard, holder(), rowX);
}
