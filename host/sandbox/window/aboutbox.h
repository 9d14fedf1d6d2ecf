#pragma once

#include <QString>

class QWidget;

// Help → About: the versions of the component, the host kit and Qt.
namespace aboutbox {

// componentPath: the component library the sandbox loads.
QString text(const QString& componentPath);
void show(QWidget* parent, const QString& componentPath);

} // namespace aboutbox
