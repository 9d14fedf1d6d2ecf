/*
 * Declares a check mark with text that holds its own checked state and can look up the group
 * enclosing it. Writes to the checked property go through setChecked, and toggled is that
 * property's change signal.
 */
#pragma once

#include "kivfw/kivwidget.h"

#include <QFont>

// The pointer below needs only this declaration; kivbuttongroup.h includes this header, so
// including it here would be circular.
class KivButtonGroup;

// A round check mark with a text. Inside a KivButtonGroup only one button is checked.
class KivRadioButton : public KivWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked NOTIFY toggled)
public:
    explicit KivRadioButton(QGraphicsItem* parent = nullptr);
    ~KivRadioButton() override;

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setTextColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    void setFont(const QFont& font);
    void setFontSize(int pixelSize);
    void setAlignment(Qt::Alignment alignment);

    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    // The nearest enclosing group, if any.
    KivButtonGroup* group() const;

Q_SIGNALS:
    void toggled(bool checked);

protected:
    void paintContent(QPainter* painter, const QRectF& rect) override;

private Q_SLOTS:
    void onClicked();

private:
    QString m_text;
    QColor m_textColor = QColor(75, 75, 75);
    QFont m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The group declares no copy of this flag, so exclusion depends on the flags of its buttons
    // agreeing.
    bool m_checked = false;
};
