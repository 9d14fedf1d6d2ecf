/*
 * Looks up a car plate's picture, text colour and font by type and level in a constant table. The
 * table is built by the first lookup and not changed afterwards, so the returned references stay
 * valid until static destruction.
 */
#include "platestyle.h"

#include <QMap>
#include <QPair>

namespace glimmerix {

namespace {

using PlateKey = QPair<int, int>;

QString platePicture(int number)
{
    // Pads the number to two digits: 8 gives lp08.png.
    return QStringLiteral(":/theme/entglimmerix/resources/image/platepk/lp%1.png").arg(number, 2, 10, QLatin1Char('0'));
}

QFont plateFontA()
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(12);
    return font;
}

QFont plateFontB()
{
    QFont font(QString::fromUtf16(u"宋体"));
    font.setPixelSize(12);
    return font;
}

QMap<PlateKey, PlateStyle> buildTable()
{
    const QColor white(255, 255, 255, 255);
    const QFont a = plateFontA();
    QMap<PlateKey, PlateStyle> table;
    table.insert({2, 1}, {platePicture(8), white, a});
    table.insert({2, 2}, {platePicture(7), white, a});
    table.insert({2, 3}, {platePicture(6), white, a});
    table.insert({2, 4}, {platePicture(5), white, a});
    table.insert({2, 5}, {platePicture(4), white, a});
    table.insert({2, 6}, {platePicture(3), white, a});
    table.insert({2, 7}, {platePicture(9), QColor(0, 0, 0, 255), a});
    table.insert({1, -1}, {platePicture(2), white, a});
    table.insert({3, -1}, {platePicture(1), white, a});
    table.insert({-1, -1}, {platePicture(9), QColor(175, 174, 174, 255), plateFontB()});
    return table;
}

} // namespace

const PlateStyle& plateStyle(int plateType, int plateLevel)
{
    static const QMap<PlateKey, PlateStyle> table = buildTable();
    // Type 1 is stored under level -1 alone, so (1, 4) is looked up as (1, -1).
    const PlateKey key(plateType, plateType == 1 ? -1 : plateLevel);
    const auto it = table.constFind(key);
    // (2, 9), for example, has no row and takes (3, -1). That row must stay in the table, as its
    // iterator is dereferenced without a check.
    return it != table.constEnd() ? it.value() : table.constFind({3, -1}).value();
}

} // namespace glimmerix
