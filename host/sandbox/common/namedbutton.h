#pragma once

#include <QString>

class QPushButton;
class QWidget;

// A push button with an object name, by which the tour and the tests find it.
QPushButton* namedButton(const QString& text, const QString& objectName, QWidget* parent);
