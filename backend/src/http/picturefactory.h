#pragma once

#include <QByteArray>
#include <QString>

namespace glimmerix::backend {

// Draws the pictures the data refers to: the same kind and name give the same
// PNG bytes every time. Kinds: "photo", "medal", "car".
class PictureFactory
{
public:
    static bool isKnownKind(const QString& kind);
    // Empty for an unknown kind.
    static QByteArray png(const QString& kind, const QString& name);
};

} // namespace glimmerix::backend
