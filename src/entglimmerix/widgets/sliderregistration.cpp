// Enters the slider into the framework's dynamic-create table while the library is
// loaded, so that layouts can use it as an element.
#include "widgets/entglimmerixkivsliderwidgetext.h"

#include <kivfw/kivdynamiccreate.h>
#include <ktbase/perflog.h>

namespace {

const char* const kClassName = "entglimmerixKivSliderWidgetExt";

QGraphicsWidget* dynamicCreateObjectentglimmerixKivSliderWidgetExt(QGraphicsItem* parent)
{
    CPerfLogProxy scope("entglimmerixKivSliderWidgetExt::dynamicCreateObjectentglimmerixKivSliderWidgetExt");
    return new entglimmerixKivSliderWidgetExt(parent);
}

struct SliderRegistration
{
    SliderRegistration()
    {
        const QString name = QString::fromLatin1(kClassName);
        // An entry of the same name is replaced; it stays its inserter's to delete.
        m_handler = new KivWidgetFactory::Handler{name, &dynamicCreateObjectentglimmerixKivSliderWidgetExt};
        KivWidgetFactory::Handlers().insert(name, m_handler);
    }
    ~SliderRegistration()
    {
        auto& handlers = KivWidgetFactory::Handlers();
        if (handlers.value(m_handler->className) == m_handler)
            handlers.remove(m_handler->className);
        delete m_handler;
    }
    SliderRegistration(const SliderRegistration&) = delete;
    SliderRegistration& operator=(const SliderRegistration&) = delete;

private:
    KivWidgetFactory::Handler* m_handler;
};

const SliderRegistration s_registration;

} // namespace
