#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QPoint;
class KivWidget;

// A small text window shown beside the cursor.
class KivTextToolTip : public QObject
{
    Q_OBJECT
public:
    explicit KivTextToolTip(QObject* parent = nullptr);
    ~KivTextToolTip() override;

    void showText(const QPoint& globalPos, const QString& text);
    void hideText();
    bool isShown() const;
    QString text() const;

private:
    QLabel* m_label = nullptr;
};

// Lets a tooltip follow widgets: the widget's text shows while the mouse is over it.
class KivToolTip2
{
public:
    // text empty: the widget's own toolTip(), which then no longer shows by itself.
    static void attatchWidget(KivWidget* widget, KivTextToolTip* tip, const QString& text = QString());
};
