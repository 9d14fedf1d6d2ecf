#pragma once

#include "layoutdocument.h"

class KivFrameWindow;
class QWidget;

// Creates a frame window and its widgets from parsed nodes, every widget through the
// dynamic-create table. A failure deletes whatever was built.
class KivLayoutBuilder
{
public:
    static KivFrameWindow* build(const KivLayoutDocument& document, const KivLayoutNode& window, QWidget* parent,
                                 QString* error);
};
