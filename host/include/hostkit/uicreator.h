#pragma once

#include <QString>
#include <QStringList>

class KivFrameWindow;
class QWidget;

// The host's UI creator: builds a component's frame windows from its layout files with
// the toolkit's layout reader, keeping each failure's error. The component-level service
// (componentlevelservice.h) answers IZQUICreator with it.
class HostUiCreator
{
public:
    // The frame window named name of the layout at layoutPath; null when it cannot be
    // built, with the reader's error logged and kept.
    KivFrameWindow* createFromXml(const QString& layoutPath, const QString& name, QWidget* parent);
    // Errors of the layout reader, one per failed createFromXml.
    const QStringList& layoutErrors() const { return m_layoutErrors; }

private:
    QStringList m_layoutErrors;
};
