#pragma once

#include <QLabel>

// A one-line label that may be narrower than its text: it then ends the text with
// "…" instead of cutting it off, and its tool tip holds the whole text.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    // Whether the text does not fit at the present width.
    bool isElided() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
