/*
 * Holds the table through which widgets are created from a class name. Handlers() fills it with
 * the built-in classes on first use and then hands out the same table by reference.
 */
#include "kivfw/kivdynamiccreate.h"

#include "kivfw/kivbuttongroup.h"
#include "kivfw/kivframeitem.h"
#include "kivfw/kivimagewidget.h"
#include "kivfw/kivlabelwidget.h"
#include "kivfw/kivpushbutton.h"
#include "kivfw/kivradiobutton.h"
#include "kivfw/kivspaceritem.h"
#include "kivfw/kivthemecolorwidget.h"

namespace {

template <typename Widget>
QGraphicsWidget* createWidget(QGraphicsItem* parent)
{
    return new Widget(parent);
}

// The template has one static handler for each widget type, so the pointer in the table stays
// valid. Registering a type under a second name would reuse the first handler and its name.
template <typename Widget>
void addBuiltIn(KivWidgetFactory::HandlerTable& table, const char* name)
{
    static KivWidgetFactory::Handler s_handler{QString::fromLatin1(name), &createWidget<Widget>};
    table.insert(s_handler.className, &s_handler);
}

KivWidgetFactory::HandlerTable makeTable()
{
    KivWidgetFactory::HandlerTable table;
    addBuiltIn<KivWidget>(table, "KivWidget");
    addBuiltIn<KivFrameItem>(table, "KivFrameItem");
    addBuiltIn<KivFrameItemEx>(table, "KivFrameItemEx");
    addBuiltIn<KivImageWidget>(table, "KivImageWidget");
    addBuiltIn<KivLabelWidget>(table, "KivLabelWidget");
    addBuiltIn<KivPushButton>(table, "KivPushButton");
    addBuiltIn<KivSpacerItem>(table, "KivSpacerItem");
    addBuiltIn<KivThemeColorWidget>(table, "KivThemeColorWidget");
    addBuiltIn<KivButtonGroup>(table, "KivButtonGroup");
    addBuiltIn<KivRadioButton>(table, "KivRadioButton");
    return table;
}

} // namespace

template <typename Product, typename Argument>
typename MetaFuncWrapper<Product, Argument>::HandlerTable& MetaFuncWrapper<Product, Argument>::Handlers()
{
    static HandlerTable s_table = makeTable();
    return s_table;
}

// The body of Handlers() is defined in this source file, so it has to be instantiated here for
// other files to link to it.
template class MetaFuncWrapper<QGraphicsWidget, QGraphicsItem>;
