#pragma once

#include <QString>

class ComponentLibrary;
class QWidget;

// Help → About: the versions of the component, the host kit and Qt.
namespace aboutbox {

// library: the component library as the host kit loaded it (its version is the one it
// exports), or is to load it.
QString text(const ComponentLibrary& library, const QString& componentPath);
void show(QWidget* parent, const ComponentLibrary& library, const QString& componentPath);

} // namespace aboutbox
