/*
 * Turns a parsed window node into a frame window with its tree of widgets. The window's own
 * attributes go to the frame, then Builder walks the child nodes depth first: the factory handler
 * for the class name creates a widget, which gets its attributes and its place in the parent's
 * layout before its own children are built. A failure stores a message with the node's position
 * and unwinds through false results, and the half-built frame is deleted.
 */
#include "layoutbuilder.h"

#include "kivfw/kivanchorlayout.h"
#include "kivfw/kivdynamiccreate.h"
#include "kivfw/kivframeitem.h"
#include "kivfw/kivframewindow.h"
#include "kivfw/kivimagewidget.h"
#include "kivfw/kivlabelwidget.h"
#include "kivfw/kivpushbutton.h"
#include "kivfw/kivradiobutton.h"
#include "layoutparser.h"

#include <QCoreApplication>
#include <QGraphicsLinearLayout>
#include <QVariant>

namespace {

// A layout's texts are translated as a form's are: the window's object name is their
// context ("GlimmerixWnd"), the text as written the source text.
QString translated(const QByteArray& context, const QString& text)
{
    // When no translation is found, Qt gives back the source text, so an untranslated layout still
    // shows its own words.
    return QCoreApplication::translate(context.constData(), text.toUtf8().constData());
}

template <typename TextWidget>
void applyText(TextWidget* widget, const KivLayoutNode& node, const QByteArray& context)
{
    // Attributes the layout leaves out are skipped, so the widget keeps its own defaults.
    if (node.text)
        widget->setText(translated(context, *node.text));
    // The font comes before the size: the other way round, a whole font could replace the size
    // just set.
    if (node.font)
        widget->setFont(*node.font);
    if (node.fontSize)
        widget->setFontSize(*node.fontSize);
    if (node.textColor)
        widget->setTextColor(*node.textColor);
    if (node.alignment)
        widget->setAlignment(*node.alignment);
}

void applySize(QGraphicsWidget* widget, const KivLayoutNode& node)
{
    auto* kiv = qobject_cast<KivWidget*>(widget);
    if (node.fixSize) {
        if (kiv) {
            kiv->setFixSize(*node.fixSize);
        } else {
            widget->setMinimumSize(*node.fixSize);
            widget->setMaximumSize(*node.fixSize);
            widget->setPreferredSize(*node.fixSize);
        }
    }
    // Coming after fixSize, a single side overrides it: fixSize "100,40" with fixWidth "120" ends
    // as 120 by 40.
    if (node.fixWidth) {
        if (kiv) {
            kiv->setFixWidth(*node.fixWidth);
        } else {
            // A plain graphics widget gets only its limits here; its preferred width and size
            // policy stay, and equal limits already pin the width.
            widget->setMinimumWidth(*node.fixWidth);
            widget->setMaximumWidth(*node.fixWidth);
        }
    }
    if (node.fixHeight) {
        if (kiv) {
            kiv->setFixHeight(*node.fixHeight);
        } else {
            widget->setMinimumHeight(*node.fixHeight);
            widget->setMaximumHeight(*node.fixHeight);
        }
    }
}

void applyWidgetAttributes(QGraphicsWidget* widget, const KivLayoutNode& node, const QByteArray& context)
{
    if (!node.objectName.isEmpty())
        widget->setObjectName(node.objectName);
    applySize(widget, node);
    if (auto* kiv = qobject_cast<KivWidget*>(widget)) {
        if (node.unColorable)
            kiv->setColorizePolicy(*node.unColorable ? KivWidget::UnColorableFlag : KivWidget::ColorableFlag);
        if (node.acceptHover)
            kiv->setAcceptHover(*node.acceptHover);
        if (node.acceptClick)
            kiv->setAcceptClick(*node.acceptClick);
        // Follows acceptHover because turning the hand on also accepts hover events: acceptHover
        // "false" with handHover "true" leaves the widget hoverable.
        if (node.handHover)
            kiv->setHandHover(*node.handHover);
        if (node.hoverColor)
            kiv->setHoverColor(*node.hoverColor);
        if (node.backgroundColor)
            kiv->setBackgroundColor(*node.backgroundColor);
        if (node.dragPolicy)
            kiv->setDragPolicy(*node.dragPolicy);
    } else if (node.acceptHover) {
        widget->setAcceptHoverEvents(*node.acceptHover);
    }

    // The first matching class decides which attributes are used. One its branch does not read has
    // no effect, such as a link on a push button.
    if (auto* button = qobject_cast<KivPushButton*>(widget)) {
        if (node.imagePath)
            button->setImagePath(*node.imagePath);
        applyText(button, node, context);
    } else if (auto* label = qobject_cast<KivLabelWidget*>(widget)) {
        applyText(label, node, context);
        if (node.link)
            label->setLink(*node.link);
    } else if (auto* radio = qobject_cast<KivRadioButton*>(widget)) {
        applyText(radio, node, context);
    } else if (auto* image = qobject_cast<KivImageWidget*>(widget)) {
        if (node.frameType)
            image->setFrameType(*node.frameType);
        if (node.imagePath)
            image->setImagePath(*node.imagePath);
    } else if (auto* frame = qobject_cast<KivFrameItem*>(widget)) {
        if (node.frameType)
            frame->setFrameType(*node.frameType);
        if (node.imagePath)
            frame->setImage(*node.imagePath);
    } else {
        // Custom classes take these through their properties, if they declare them.
        if (node.imagePath)
            widget->setProperty("imagePath", *node.imagePath);
        if (node.text)
            widget->setProperty("text", translated(context, *node.text));
    }
    if (node.toolTip)
        widget->setToolTip(translated(context, *node.toolTip));
    if (node.z)
        widget->setZValue(*node.z);
    // These values are strings. Qt converts them to the type of a declared property where it can,
    // and an undeclared name becomes a dynamic property.
    for (const auto& property : node.properties)
        widget->setProperty(property.first.constData(), property.second);
}

// Gives widget the layout the node asks for; answers the anchor layout, if that is it.
QGraphicsLayout* createLayout(QGraphicsWidget* widget, const KivLayoutNode& node)
{
    QGraphicsLayout* layout = nullptr;
    if (node.layout == KivLayoutNode::Layout::VBox || node.layout == KivLayoutNode::Layout::HBox) {
        auto* box =
            new QGraphicsLinearLayout(node.layout == KivLayoutNode::Layout::VBox ? Qt::Vertical : Qt::Horizontal);
        // A missing spacing means 0, not the style's default gap; missing margins likewise become
        // 0 below.
        box->setSpacing(node.spacing.value_or(0));
        layout = box;
    } else if (node.layout == KivLayoutNode::Layout::Anchor) {
        layout = new KivAnchorLayout;
    } else {
        // Without a layout the caller has to size the children itself.
        return nullptr;
    }
    const QMarginsF margins = node.margins.value_or(QMarginsF());
    layout->setContentsMargins(margins.left(), margins.top(), margins.right(), margins.bottom());
    widget->setLayout(layout);
    return layout;
}

// Carries what the recursion shares: the document for its path, the translation context and the
// error. The document is held by reference and must outlive the builder.
class Builder
{
public:
    Builder(const KivLayoutDocument& document, const QString& windowName)
        : m_document(document)
        , m_context(windowName.toUtf8())
    {
    }

    bool buildChildren(QGraphicsWidget* parent, const KivLayoutNode& node)
    {
        // The layout belongs to the parent, so it is made before the children that are added to
        // it. A child's own layout attribute takes effect one call deeper, when that child is the
        // parent.
        QGraphicsLayout* layout = createLayout(parent, node);
        for (const KivLayoutNode& childNode : node.children) {
            // An unknown class gives a null handler, so a missing handler, a missing create
            // function and a failed creation all end in the same message.
            const KivWidgetFactory::Handler* handler = KivWidgetFactory::Handlers().value(childNode.className);
            QGraphicsWidget* child = handler && handler->create ? handler->create(parent) : nullptr;
            if (!child)
                return fail(childNode, QStringLiteral("cannot create %1").arg(childNode.className));
            // A create function may leave the QObject parent unset. Setting it here lets the child
            // be deleted with its parent if a later step fails.
            if (!child->parent())
                child->setParent(parent);
            applyWidgetAttributes(child, childNode, m_context);
            if (childNode.visible)
                child->setVisible(*childNode.visible);
            // createLayout() chose the layout class from this same node.layout, which is what
            // makes the static casts valid.
            if (node.layout == KivLayoutNode::Layout::Anchor) {
                static_cast<KivAnchorLayout*>(layout)->addItem(child, childNode.anchor);
            } else if (layout) {
                static_cast<QGraphicsLinearLayout*>(layout)->addItem(child);
            } else {
                // No layout will size this child, so it takes its preferred size: a fixSize of
                // "80,20" gives 80 by 20.
                child->resize(child->effectiveSizeHint(Qt::PreferredSize));
            }
            if (!buildChildren(child, childNode))
                return false;
        }
        return true;
    }

    const QString& error() const { return m_error; }

private:
    bool fail(const KivLayoutNode& node, const QString& what)
    {
        // The position comes from the node, because the XML reader is no longer at hand when
        // widgets are built.
        m_error = KivLayoutParser::located(m_document.path, node.line, node.column, what);
        return false;
    }

    const KivLayoutDocument& m_document;
    QByteArray m_context;
    QString m_error;
};

} // namespace

KivFrameWindow* KivLayoutBuilder::build(const KivLayoutDocument& document, const KivLayoutNode& window, QWidget* parent,
                                        QString* error)
{
    auto* frame = new KivFrameWindow(parent);
    if (!window.objectName.isEmpty())
        frame->setObjectName(window.objectName);
    // fixSize is rounded, while fixWidth and fixHeight are cut: 100.6 gives 101 here but 100
    // below. The single sides come later and keep the frame's other side.
    if (window.fixSize)
        frame->resize(window.fixSize->toSize());
    if (window.fixWidth)
        frame->resize(int(*window.fixWidth), frame->height());
    if (window.fixHeight)
        frame->resize(frame->width(), int(*window.fixHeight));
    if (window.backgroundImage)
        frame->setBackgroundImage(*window.backgroundImage);
    if (window.backgroundColor)
        frame->setBackgroundColor(*window.backgroundColor);
    if (window.toolTip)
        frame->setToolTip(translated(window.objectName.toUtf8(), *window.toolTip));

    Builder builder(document, window.objectName);
    // The window node acts as the parent node of the root widget, so its layout, margins and
    // spacing are applied in this call. On failure error is written without a null check, so
    // callers must pass a valid pointer.
    if (!builder.buildChildren(frame->rootWidget(), window)) {
        *error = builder.error();
        delete frame;
        return nullptr;
    }
    // Laid out once, when it is first sized, shown or rendered, or at the next event.
    return frame;
}
