#pragma once

#include <QGraphicsLayout>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// Where a widget sits inside its parent: its left and right edges measured from the
// parent's Left or Right side, its top and bottom edges from the parent's Top or Bottom
// side ("Left:4|Left:64|Top:0|Top:66", "Right:39|Right:10|Top:55|Top:103").
struct KivAnchor
{
    enum Side { Left, Right, Top, Bottom };

    Side leftFrom = Left;
    qreal left = 0;
    Side rightFrom = Left;
    qreal right = 0;
    Side topFrom = Top;
    qreal top = 0;
    Side bottomFrom = Top;
    qreal bottom = 0;

    static std::optional<KivAnchor> parse(const QString& text);
    // The widget's rectangle inside the parent's contents rectangle.
    QRectF resolve(const QRectF& parent) const;
};

// Places each item by its anchor. Items may lie partly outside the parent.
class KivAnchorLayout : public QGraphicsLayout
{
public:
    explicit KivAnchorLayout(QGraphicsLayoutItem* parent = nullptr);
    ~KivAnchorLayout() override;

    // An item without an anchor keeps its preferred size at the top-left corner.
    void addItem(QGraphicsLayoutItem* item, const std::optional<KivAnchor>& anchor = std::nullopt);
    std::optional<KivAnchor> anchorOf(const QGraphicsLayoutItem* item) const;

    int count() const override;
    QGraphicsLayoutItem* itemAt(int index) const override;
    void removeAt(int index) override;
    void setGeometry(const QRectF& rect) override;

protected:
    QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint = QSizeF()) const override;

private:
    struct Entry
    {
        QGraphicsLayoutItem* item;
        std::optional<KivAnchor> anchor;
    };
    QList<Entry> m_entries;
};
