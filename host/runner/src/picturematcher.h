#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>

// Which of the component's pictures a painted cell shows: the cell's pixels against
// every picture in the component's resources, each drawn centred in a cell of the same
// size, as the badge handlers draw it (at its own size). Answers the picture's
// resource path; empty when the cell shows nothing; "?" when it shows something else
// (a picture drawn scaled, or text).
class PictureMatcher
{
public:
    explicit PictureMatcher(QString resourceFolder = QStringLiteral(":/theme/entglimmerix/resources/image"));
    QString pictureIn(const QImage& row, const QRect& cell);

private:
    // The hashes of every picture in a cell of this size, made when first asked for.
    const QHash<QByteArray, QString>& picturesFor(const QSize& cell);

    QString m_folder;
    QHash<quint64, QHash<QByteArray, QString>> m_bySize; // width << 32 | height
};
