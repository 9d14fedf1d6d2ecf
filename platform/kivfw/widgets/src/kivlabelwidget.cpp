#include "kivfw/kivlabelwidget.h"

#include "kivaccessible.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QGraphicsSceneResizeEvent>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

QFont defaultLabelFont()
{
    QFont font;
    font.setPixelSize(12);
    return font;
}

bool isDirectionControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Draws a shown text as its own paragraph in its own direction: isolated from anything
// the painter's direction would impose, without the isolate characters themselves (for
// which a font falls back to another and the line grows a pixel).
void drawShown(QPainter* painter, const QRectF& rect, const QString& shown, const QFont& font, const QColor& color,
               Qt::Alignment alignment)
{
    painter->save();
    painter->setFont(font);
    painter->setPen(color);
    const Qt::LayoutDirection direction = KivLabelWidget::shownDirection(shown);
    int flags = int(alignment) | Qt::TextSingleLine;
    if (direction != painter->layoutDirection()) {
        painter->setLayoutDirection(direction);
        flags |= Qt::AlignAbsolute; // left stays left
    }
    painter->drawText(rect, flags, shown);
    painter->restore();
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
    markShownTextStale();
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
    markShownTextStale();
    updateGeometry();
    update();
}

void KivLabelWidget::setFontSize(int pixelSize)
{
    if (pixelSize <= 0)
        return;
    m_font.setPixelSize(pixelSize);
    markShownTextStale();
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

QString KivLabelWidget::withoutDirectionControls(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (!isDirectionControl(c.unicode()))
            clean.append(c);
    }
    return clean;
}

QString KivLabelWidget::shownText(const QString& text, const QFont& font, qreal width, bool* elided)
{
    const QString clean = withoutDirectionControls(text);
    const QFontMetricsF metrics(font);
    // A text far longer than the label is wide (a long nick name) is measured by a prefix
    // that is already wider than the label: the cut falls inside it, where it would in the
    // whole text, and only the prefix is shaped.
    const qsizetype prefixLength = qsizetype(4 * width / std::max<qreal>(1, metrics.averageCharWidth())) + 16;
    QString cut;
    if (clean.size() > prefixLength) {
        const QString prefix = clean.left(prefixLength);
        cut = metrics.elidedText(prefix, Qt::ElideRight, width);
        if (cut == prefix) // the prefix fits: the cut, if any, is further on
            cut.clear();
    }
    if (cut.isEmpty())
        cut = metrics.elidedText(clean, Qt::ElideRight, width);
    if (elided)
        *elided = cut != clean;
    return cut;
}

Qt::LayoutDirection KivLabelWidget::shownDirection(const QString& shown)
{
    return shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

void KivLabelWidget::drawText(QPainter* painter, const QRectF& rect, const QString& text, const QFont& font,
                              const QColor& color, Qt::Alignment alignment)
{
    if (text.isEmpty() || rect.isEmpty())
        return;
    drawShown(painter, rect, shownText(text, font, rect.width()), font, color, alignment);
}

QString KivLabelWidget::shownText() const
{
    resolveShownText();
    return m_shownText;
}

bool KivLabelWidget::isElided() const
{
    resolveShownText();
    return m_elided;
}

QString KivLabelWidget::shownToolTip() const
{
    resolveShownText();
    return toolTip();
}

void KivLabelWidget::resolveShownText() const
{
    // What is shown is worked out once per change, by whichever asks first (its paint, a
    // question): a cache of the label's state, not a change of it.
    if (m_shownStale)
        const_cast<KivLabelWidget*>(this)->workOutShownText();
}

void KivLabelWidget::paintContent(QPainter* painter, const QRectF& rect)
{
    resolveShownText();
    if (m_shownText.isEmpty() || rect.isEmpty())
        return;
    drawShown(painter, rect, m_shownText, m_font, m_textColor, m_alignment);
}

void KivLabelWidget::resizeEvent(QGraphicsSceneResizeEvent* event)
{
    KivWidget::resizeEvent(event);
    if (event->newSize().width() != event->oldSize().width())
        markShownTextStale();
}

void KivLabelWidget::workOutShownText()
{
    m_shownStale = false;
    if (size().width() <= 0) {
        // Not laid out yet (a layout's labels get their text before their width): nothing
        // is shown, and the width, when it comes, works the text out once.
        m_shownText.clear();
        if (m_elided)
            showWholeTextAsTip(false);
        m_elided = false;
        return;
    }
    bool cut = false;
    m_shownText = shownText(m_text, m_font, size().width(), &cut);
    if (cut != m_elided || cut)
        showWholeTextAsTip(cut);
    m_elided = cut;
}

void KivLabelWidget::showWholeTextAsTip(bool cut)
{
    if (!cut) {
        if (!m_tipSet.isEmpty() && toolTip() == m_tipSet)
            setToolTip(m_tipGiven);
        m_tipSet.clear();
        return;
    }
    if (m_tipSet.isEmpty() || toolTip() != m_tipSet)
        m_tipGiven = toolTip();
    // Escaped, so that a tooltip (which may show rich text) shows the text as it is.
    m_tipSet = Qt::convertFromPlainText(withoutDirectionControls(m_text), Qt::WhiteSpaceNormal);
    setToolTip(m_tipSet);
}

QSizeF KivLabelWidget::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const
{
    if (measuresContent(which)) {
        const QFontMetricsF metrics(m_font);
        return QSizeF(std::ceil(metrics.horizontalAdvance(m_text)), std::ceil(metrics.height()));
    }
    return KivWidget::sizeHint(which, constraint);
}
