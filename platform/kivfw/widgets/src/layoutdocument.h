#pragma once

#include "kivfw/kivanchorlayout.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <optional>
#include <vector>

// One element of a layout file with its attributes already checked and converted, so that
// building a window from it does no text parsing.
struct KivLayoutNode
{
    enum class Layout { None, VBox, HBox, Anchor };

    QString className;
    qint64 line = 0;
    qint64 column = 0;

    QString objectName;
    std::optional<QSizeF> fixSize;
    std::optional<qreal> fixWidth;
    std::optional<qreal> fixHeight;
    Layout layout = Layout::None;
    std::optional<KivAnchor> anchor;
    std::optional<QMarginsF> margins;
    std::optional<qreal> spacing;
    std::optional<QString> imagePath;
    std::optional<QString> backgroundImage;
    std::optional<QColor> backgroundColor;
    std::optional<QString> text;
    std::optional<QString> toolTip;
    std::optional<QColor> textColor;
    std::optional<int> fontSize;
    std::optional<Qt::Alignment> alignment;
    std::optional<QFont> font;
    std::optional<bool> unColorable;
    std::optional<int> frameType;
    std::optional<bool> acceptHover;
    std::optional<bool> acceptClick;
    std::optional<bool> handHover;
    std::optional<bool> visible;
    std::optional<QColor> hoverColor;
    std::optional<int> dragPolicy;
    std::optional<qreal> z;
    std::optional<QString> link;
    // Everything else is written through Qt's property system (custom classes).
    QVector<QPair<QByteArray, QString>> properties;

    std::vector<KivLayoutNode> children;
};

struct KivLayoutDocument
{
    QString path;
    std::vector<KivLayoutNode> windows;
};
