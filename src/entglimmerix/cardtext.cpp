/*
 * Shortens long text for the card: 600 plain characters become 512, or 511 when the 512th opens a
 * surrogate pair.
 */
#include "cardtext.h"

namespace glimmerix {

QString cardText(const QString& text)
{
    if (text.size() <= kCardTextLimit)
        return text;
    qsizetype cut = kCardTextLimit;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

} // namespace glimmerix
