#pragma once

#include "kivfw/kivtheme.h"
#include "kivfw/kivthemepicture.h"
#include "kivfw/kivwidget.h"

#include <QFont>

// A button with a normal, a hover and a pressed picture and an optional text; reports
// clicked().
class KivPushButton : public KivWidget
{
    Q_OBJECT
    Q_PROPERTY(QString imagePath READ imagePath WRITE setImagePath)
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit KivPushButton(QGraphicsItem* parent = nullptr);
    ~KivPushButton() override;

    // One path for all three states, or "normal|hover|pressed"; empty parts show nothing.
    void setImagePath(const QString& paths);
    void setImagePaths(const QString& normal, const QString& hover, const QString& pressed);
    QString imagePath() const;
    QString normalImage() const { return m_paths[0]; }
    QString hoverImage() const { return m_paths[1]; }
    QString pressedImage() const { return m_paths[2]; }

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setTextColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    void setFont(const QFont& font);
    QFont font() const { return m_font; }
    void setFontSize(int pixelSize);
    void setAlignment(Qt::Alignment alignment);

protected:
    void paintContent(QPainter* painter, const QRectF& rect) override;
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint) const override;

private:
    QString m_paths[3];
    KivThemePicture m_pictures[3];
    QString m_text;
    QColor m_textColor = QColor(0, 0, 0);
    QFont m_font;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};
