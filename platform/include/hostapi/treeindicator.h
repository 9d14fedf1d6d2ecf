#pragma once

// Badge handlers that the host calls, by position, while it paints its user lists.

#include "hostapi/iunk.h"

class QObject;
class QPainter;
class QRectF;
class QWidget;

// The host's object for one painted row.
class ITreeIndicatorUser
{
public:
    virtual UID_T uid() const = 0;

protected:
    ~ITreeIndicatorUser() = default;
};

class ITreeIndicatorHandler
{
public:
    virtual ~ITreeIndicatorHandler() = default;
    // Sort key among the handlers of one list; the arguments are not read.
    virtual int orderValue(std::uint32_t reserved1, std::uint32_t reserved2) = 0;
    // Pixels the badge needs for this user; 0 = nothing to draw.
    virtual int indicatorWidth(ITreeIndicatorUser* user, std::uint32_t reserved1, std::uint32_t reserved2) = 0;
    // Width actually drawn; 0.0 = nothing drawn.
    virtual double paintIndicator(QPainter* painter, const QRectF& cell, ITreeIndicatorUser* user,
                                  std::uint32_t reserved) = 0;
    virtual int optionValue(std::uint32_t reserved) = 0;
    // The mouse rests on the badge.
    virtual void showCustomTooltip(QWidget* parent, ITreeIndicatorUser* user, std::uint32_t reserved1,
                                   std::uint32_t reserved2) = 0;
    virtual void onClicked(UID_T uid) = 0;
    // The handler's QObject; the host connects to its userInfoUpdated(QSet<UID_T>).
    virtual QObject* handlerObject() = 0;
};
