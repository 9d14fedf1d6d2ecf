/*
 * Turns a frame window on screen into a JSON object that describes what it shows. findVisible
 * picks the window, and describe walks its named child widgets, sorting texts, pictures, buttons,
 * visibility and dynamic properties into separate objects keyed by widget name, then adds the
 * geometry and the stacking. It reads the widgets and changes nothing on them.
 */
#include "cardprobe.h"

#include "hostkit/framewindows.h"

#include "kivfw/kivframeitem.h"
#include "kivfw/kivframewindow.h"
#include "kivfw/kivimagewidget.h"
#include "kivfw/kivlabelwidget.h"
#include "kivfw/kivpushbutton.h"
#include "kivfw/kivwidget.h"
#include "kivfw/kivwinapi.h"

#include <QJsonArray>

namespace cardprobe {

namespace {

QJsonArray rectArray(const QRect& rect)
{
    return QJsonArray{rect.x(), rect.y(), rect.width(), rect.height()};
}

// A picture without a path (a cropped photo) is reported by its size.
QString pictureOf(const KivWidget* widget)
{
    if (const auto* image = qobject_cast<const KivImageWidget*>(widget)) {
        // A cropped photo of 120 by 80 pixels reads "<pixmap 120x80>"; with neither path nor
        // pixmap the result is the empty path.
        if (image->imagePath().isEmpty() && !image->pixmap().isNull())
            return QStringLiteral("<pixmap %1x%2>").arg(image->pixmap().width()).arg(image->pixmap().height());
        return image->imagePath();
    }
    if (const auto* item = qobject_cast<const KivFrameItem*>(widget))
        return item->image();
    return QString();
}

QJsonObject labelStyle(const KivLabelWidget* label)
{
    const QFont font = label->font();
    // The colour carries its alpha first, so opaque red is "#ffff0000". The pixel size is -1 for a
    // font whose size was set in points.
    return QJsonObject{{QStringLiteral("color"), label->textColor().name(QColor::HexArgb)},
                       {QStringLiteral("family"), font.family()},
                       {QStringLiteral("pixelSize"), font.pixelSize()},
                       {QStringLiteral("bold"), font.bold()}};
}

QJsonObject dynamicProperties(const QObject* object)
{
    QJsonObject properties;
    for (const QByteArray& name : object->dynamicPropertyNames()) {
        // The toolkit's own bookkeeping stays out.
        if (name.startsWith("kiv") || name.startsWith("_q_"))
            continue;
        // The value is converted by QJsonValue::fromVariant, so numbers, booleans and strings keep
        // their JSON types and can be compared as such.
        properties.insert(QString::fromLatin1(name), QJsonValue::fromVariant(object->property(name.constData())));
    }
    return properties;
}

QJsonObject stacking(KivFrameWindow* window)
{
    const QList<QWidget*> order = KivWinAPI::stackingOrder();
    QWidget* top = nullptr;
    // The last visible window in the list wins, so the list is read from bottom to top. With A, B
    // and a hidden C in that order, B is the top one.
    for (QWidget* candidate : order) {
        if (candidate->isVisible())
            top = candidate;
    }
    // "raised" says that the window is in the stacking list at all, even when others lie above it;
    // "top" says that no visible window in the list follows it.
    return QJsonObject{{QStringLiteral("raised"), order.contains(window)}, {QStringLiteral("top"), top == window}};
}

} // namespace

// An empty name takes the first visible window; null means that none fits, which the caller must
// check before describe, since that uses the window unchecked.
KivFrameWindow* findVisible(const QString& name)
{
    for (KivFrameWindow* window : ::visibleFrameWindows()) {
        if (name.isEmpty() || window->objectName() == name)
            return window;
    }
    return nullptr;
}

QJsonObject describe(KivFrameWindow* window)
{
    QJsonObject labels;
    QJsonObject styles;
    QJsonObject images;
    QJsonObject buttons;
    QJsonObject visible;
    QJsonObject properties;
    // The search goes through all levels of children, not just the direct ones. Results are keyed
    // by name, so of two widgets with the same name the later one replaces the earlier.
    for (const KivWidget* widget : window->findChildren<KivWidget*>()) {
        const QString name = widget->objectName();
        // Without a name there is no key to report under, and names starting with two underscores
        // are left out.
        if (name.isEmpty() || name.startsWith(QLatin1String("__")))
            continue;
        // Hidden widgets are listed too, with false. A widget inside a hidden parent also counts
        // as not visible.
        visible.insert(name, widget->isVisible());
        const QJsonObject dynamic = dynamicProperties(widget);
        if (!dynamic.isEmpty())
            properties.insert(name, dynamic);
        if (const auto* label = qobject_cast<const KivLabelWidget*>(widget)) {
            // A hidden label has no entry in "labels" but keeps its style, so a missing text means
            // that it is not shown, while an empty text means a visible label with nothing in it.
            if (label->isVisible())
                labels.insert(name, label->text());
            styles.insert(name, labelStyle(label));
        } else if (const auto* button = qobject_cast<const KivPushButton*>(widget)) {
            // The order is fixed: normal, hover, pressed.
            buttons.insert(name, QJsonArray{button->normalImage(), button->hoverImage(), button->pressedImage()});
        } else if (qobject_cast<const KivImageWidget*>(widget) || qobject_cast<const KivFrameItem*>(widget)) {
            images.insert(name, pictureOf(widget));
        }
    }
    return QJsonObject{{QStringLiteral("name"), window->objectName()},
                       {QStringLiteral("geometry"), rectArray(window->geometry())},
                       {QStringLiteral("labels"), labels},
                       {QStringLiteral("labelStyles"), styles},
                       {QStringLiteral("images"), images},
                       {QStringLiteral("buttons"), buttons},
                       {QStringLiteral("visible"), visible},
                       {QStringLiteral("properties"), properties},
                       {QStringLiteral("zOrder"), stacking(window)}};
}

} // namespace cardprobe
