#pragma once

#include "kivfw/kivwidget.h"

#include <QFont>

// One line of text, elided at the right when it does not fit. A label with a link opens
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

    // The label's drawing, shared with anything that must draw text exactly as a label does.
    static void drawText(QPainter* painter, const QRectF& rect, const QString& text, const QFont& font,
                         const QColor& color, Qt::Alignment alignment);

Q_SIGNALS:
    void linkActivated(const QString& link);

protected:
    void paintContent(QPainter* painter, const QRectF& rect) override;
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint) const override;

private Q_SLOTS:
    void openLink();

private:
    QString m_text;
    QColor m_textColor = QColor(0, 0, 0);
    QFont m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString m_link;
};
