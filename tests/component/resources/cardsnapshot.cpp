// Renders filled cards built from the card layout to PNG files:
//   cardsnapshot <output folder>
// Each card is drawn offscreen onto a light backdrop, at the size the card window gives it.
#include "cardscene.h"

#include <kivfw/kivframewindow.h>
#include <kivfw/kivlayoutreader.h>

#include <QApplication>
#include <QDir>
#include <QPainter>

#include <cstdio>
#include <functional>
#include <memory>

using namespace cardscene;

namespace {

// The folder and the slash are joined by the preprocessor, so GLIMMERIX_SAMPLES_DIR must be
// defined as a quoted string.
const QString kSamples = QStringLiteral(GLIMMERIX_SAMPLES_DIR "/");

// There are six sample pictures, used in turn: a count of 6 takes medal0 to medal5, and a seventh
// would be medal0 again.
QStringList sampleMedals(int count)
{
    QStringList medals;
    for (int i = 0; i < count; ++i)
        medals.append(kSamples + QStringLiteral("medal%1.png").arg(i % 6));
    return medals;
}

// Builds a fresh frame for each picture, so nothing filled into one card carries over to the next.
// A failure is reported on stderr and returned as false.
bool snapshot(const QString& file, const std::function<int(KivFrameWindow*)>& fill)
{
    QString error;
    std::unique_ptr<KivFrameWindow> frame(KivLayoutReader::createFromXml(kCardLayout, QString(), nullptr, &error));
    if (!frame) {
        std::fprintf(stderr, "cardsnapshot: %s\n", qPrintable(error));
        return false;
    }
    // The filler returns the height its content needs, so it runs before the geometry is set.
    // Without a filler the bare layout is drawn at 463.
    const int height = fill ? fill(frame.get()) : 463;
    frame->setRealFrameGeometry(QRect(0, 0, 270, height));
    const QImage card = frame->renderToImage();
    // Leaves 12 pixels of backdrop on each side: a card image 270 wide gives a picture 294 wide.
    QImage shot(card.width() + 24, card.height() + 24, QImage::Format_ARGB32_Premultiplied);
    shot.fill(QColor(236, 236, 240));
    QPainter painter(&shot);
    painter.drawImage(12, 12, card);
    painter.end();
    if (!shot.save(file)) {
        std::fprintf(stderr, "cardsnapshot: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s (%d x %d card)\n", qPrintable(file), card.width(), card.height());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Checked after QApplication is built, because that removes the options it handles itself from
    // argc.
    if (argc != 2) {
        std::fprintf(stderr, "usage: cardsnapshot <output folder>\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // The result is not looked at here; a folder that cannot be made shows up when the first
    // picture fails to save.
    QDir().mkpath(out);
    bool ok = true;
    // &= does not short-circuit, so the later cards are still drawn after a failure and the exit
    // code tells of it at the end.
    ok &= snapshot(out + QStringLiteral("/singer-card.png"), [](KivFrameWindow* frame) {
        return fillSinger(frame, SingerCard{37, QStringLiteral("星光小夜曲"), kSamples + QStringLiteral("photo.png"), false, true,
                                            sampleMedals(6)});
    });
    ok &= snapshot(out + QStringLiteral("/singer-card-no-medals.png"), [](KivFrameWindow* frame) {
        return fillSinger(frame, SingerCard{8, QStringLiteral("晚风"), kSamples + QStringLiteral("photo.png"), true, false, {}});
    });
    ok &= snapshot(out + QStringLiteral("/noble-card.png"), [](KivFrameWindow* frame) {
        return fillNoble(frame, NobleCard{6, QStringLiteral("夜空中最亮的星"), kSamples + QStringLiteral("car.png"),
                                          kImages + QStringLiteral("platepk/lp03.png"), QStringLiteral("星耀8888"),
                                          QStringLiteral("王爵身份3天后到期，续费获赠红钻券"), sampleMedals(4)});
    });
    ok &= snapshot(out + QStringLiteral("/noble-card-no-car.png"), [](KivFrameWindow* frame) {
        return fillNoble(frame, NobleCard{102, QStringLiteral("旧日时光"), QString(), QString(), QString(), QString(), {}});
    });
    ok &= snapshot(out + QStringLiteral("/card-layout.png"), nullptr);
    return ok ? 0 : 1;
}
