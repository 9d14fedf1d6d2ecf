#pragma once

#include "kivfw/kivwidget.h"

#include <QFont>

// One line of plain text, elided at the right when it does not fit, with the whole text
// as its tooltip while it is cut. The text may come from outside (a nick name): it is
// drawn without explicit direction controls and isolated, so that it cannot reorder
// itself into another text; text() stays the text as given. A label with a link opens
// the page when it is clicked.
class KivLabelWidget : public KivWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QString link READ link WRITE setLink)
public:
    explicit KivLabelWidget(QGraphicsItem* parent = nullptr);
    ~KivLabelWidget() override;

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setTextColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    void setFont(const QFont& font);
    QFont font() const { return m_font; }
    void setFontSize(int pixelSize);
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }
    void setLink(const QString& link);
    QString link() const { return m_link; }
    // What the label shows at its width (cut to it), and whether it is cut; worked out
    // when first needed after a change (its paint, a question), with the tooltip of a cut
    // text, so that a label nobody sees (in a hidden box) shapes no text.
    QString shownText() const;
    bool isElided() const;
    // The label's tooltip as it stands once its shown text is worked out: the whole text
    // while it is cut, else the tooltip it was given.
    QString shownToolTip() const;

    // The text without the explicit direction controls (embeddings, overrides and
    // isolates, U+202A-202E and U+2066-2069), which would let it reorder what follows.
    static QString withoutDirectionControls(const QString& text);
    // The text as a label of that width draws it: without direction controls, elided at
    // the end to the width. Sets *elided when cut.
    static QString shownText(const QString& text, const QFont& font, qreal width, bool* elided = nullptr);
    // The direction a shown text is laid out in: that of its first strong character, as
    // a first-strong isolate lays out its content; left to right without one.
    static Qt::LayoutDirection shownDirection(const QString& shown);
    // The label's drawing, shared with anything that must draw text exactly as a label does.
    static void drawText(QPainter* painter, const QRectF& rect, const QString& text, const QFont& font,
                         const QColor& color, Qt::Alignment alignment);

Q_SIGNALS:
    void linkActivated(const QString& link);

protected:
    void paintContent(QPainter* painter, const QRectF& rect) override;
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint) const override;
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;

private Q_SLOTS:
    void openLink();

private:
    // What the label shows changes: worked out again when next needed.
    void markShownTextStale() { m_shownStale = true; }
    // Works out what is shown when it is stale.
    void resolveShownText() const;
    // Works out what the label shows for its text, font and width, once per change rather
    // than on every paint, and keeps the tooltip to it.
    void workOutShownText();
    void showWholeTextAsTip(bool cut);

    QString m_text;
    QString m_shownText;
    bool m_shownStale = false;
    bool m_elided = false;
    QString m_tipSet;   // the tooltip this label set for a cut text
    QString m_tipGiven; // the tooltip it had before (the layout's)
    QColor m_textColor = QColor(0, 0, 0);
    QFont m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString m_link;
};
