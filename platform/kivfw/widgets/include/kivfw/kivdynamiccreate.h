#pragma once

#include <QHash>
#include <QString>

class QGraphicsItem;
class QGraphicsWidget;

// The dynamic-create table: widget class name -> factory. The layout reader creates every
// element through it, so a component can add its own classes. The table and its entries
// live in the framework library; only the function declared here is shared.
template <typename Product, typename Argument>
class MetaFuncWrapper
{
public:
    using Factory = Product* (*)(Argument*);

    struct Handler
    {
        QString className;
        Factory create;
    };

    // Entries are owned by the table's users: whoever inserts an entry removes and deletes
    // it (the framework's own entries live as long as the process).
    using HandlerTable = QHash<QString, Handler*>;

    static HandlerTable& Handlers();
};

using KivWidgetFactory = MetaFuncWrapper<QGraphicsWidget, QGraphicsItem>;

extern template class MetaFuncWrapper<QGraphicsWidget, QGraphicsItem>;
