#pragma once

#include <QtGlobal>

// The HTTP classes are part of the shared framework library; keep them visible
// even when the library is built with hidden visibility.
#define KTHTTP_EXPORT Q_DECL_EXPORT
