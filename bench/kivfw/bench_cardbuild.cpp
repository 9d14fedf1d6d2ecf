// The card frame built by the layout reader (warm: the layout is parsed once and kept)
// against the same widget tree built directly in code. Repetitions are interleaved; the
// ratio of the medians is printed, and both sides must build the same laid-out tree.
#include <kivfw/kivanchorlayout.h>
#include <kivfw/kivframeitem.h>
#include <kivfw/kivframewindow.h>
#include <kivfw/kivimagewidget.h>
#include <kivfw/kivlabelwidget.h>
#include <kivfw/kivlayoutreader.h>
#include <kivfw/kivpushbutton.h>

#include "benchapplication.h"
#include "repetitionreporter.h"

#include <benchmark/benchmark.h>

#include <QGraphicsLinearLayout>
#include <QStringList>

#include <cstdint>

namespace {

// The prefix for every picture path in the hand-written tree; the other constant names the layout
// that fromLayout() reads. DirectCard has to be kept in step with that layout by hand: a widget,
// name or anchor changed on one side alone makes the two tree hashes differ.
const QString kImages = QStringLiteral(":/theme/entglimmerix/resources/image/");
const QString kLayout = QStringLiteral(":/theme/entglimmerix/resources/layout/GlimmerixTitle.xml");

// Joins a new string on every call, so the timed direct build also pays for putting its picture
// paths together.
QString image(const char* name)
{
    return kImages + QLatin1String(name);
}

// The tree of the card layout, widget by widget.
class DirectCard
{
public:
    // Builds from the outside in: each widget is created under its parent, then handed to the
    // parent's layout, which gives it its geometry. The frame has no parent, so the caller owns it
    // and must delete it.
    KivFrameWindow* build()
    {
        auto* frame = new KivFrameWindow;
        frame->setObjectName(QStringLiteral("GlimmerixWnd"));
        // The height is the sum of the fixed heights of the four rows below: 70 + 201 + 158 + 34 =
        // 463.
        frame->resize(270, 463);
        frame->setBackgroundImage(image("space.png"));
        auto* frameBox = box(frame->rootWidget(), Qt::Vertical);

        auto* bg = named(new KivFrameItemEx(frame->rootWidget()), "bgItem");
        bg->setAcceptHover(true);
        frameBox->addItem(bg);
        // Stacks the four rows in the order they are added: title, singer, car, medals. With no
        // spacing and no margins, each row starts where the one before ends.
        auto* cardBox = box(bg, Qt::Vertical);

        auto* titleBox = named(new KivWidget(bg), "TitleBox");
        titleBox->setFixSize(QSizeF(270, 70));
        // Z values rank siblings only. At 100 the title row is drawn over the singer and car rows
        // (90), which matters for xuFeiContainer: it is a child of this 70 high box but is
        // anchored from 70 to 100, on top of the singer row.
        titleBox->setZValue(100);
        cardBox->addItem(titleBox);
        auto* titleAnchors = anchors(titleBox);
        auto* badge = picture(new KivImageWidget(titleBox), "BglvImage", image("jw-gw.png"));
        // Above Title (1), which shares this parent and overlaps the badge: the badge runs from 0
        // to 66, the title from 14 to 70.
        badge->setZValue(2);
        place(titleAnchors, badge, "Left:4|Left:64|Top:0|Top:66");
        auto* title = named(new KivFrameItemEx(titleBox), "Title");
        title->setImage(image("title-5.png"));
        title->setZValue(1);
        place(titleAnchors, title, "Left:0|Left:270|Top:14|Top:70");
        // Title gets a layout of its own, so the anchors of Title1 and nickScroller are measured
        // inside it and not inside TitleBox.
        auto* titleInside = anchors(title);
        titleInside->setContentsMargins(69, 5, 0, 0);
        auto* title1 = named(new KivWidget(title), "Title1");
        place(titleInside, title1, "Left:0|Left:201|Top:0|Top:25");
        auto* title1Box = box(title1, Qt::Horizontal);
        // Replaces the zero spacing that box() sets, for this row alone.
        title1Box->setSpacing(6);
        auto* small = picture(new KivImageWidget(title1), "BglvImageSmall", image("icon-s-gw.png"));
        small->setFixSize(QSizeF(25, 25));
        title1Box->addItem(small);
        title1Box->addItem(label(title1, "lvTitle", QStringLiteral("殿堂级艺人"), Qt::white));
        place(titleInside, label(title, "nickScroller", QString(), Qt::white), "Left:0|Left:190|Top:25|Bottom:0");

        auto* xuFei = named(new KivWidget(titleBox), "xuFeiContainer");
        // Hidden, yet built with all its children: the tree hash takes in hidden widgets too, so
        // leaving them out would make this side differ and do less work.
        xuFei->setVisible(false);
        xuFei->setZValue(3);
        place(titleAnchors, xuFei, "Left:0|Right:0|Top:70|Top:100");
        auto* xuFeiAnchors = anchors(xuFei);
        place(xuFeiAnchors, picture(new KivImageWidget(xuFei), "xuFeiBg", image("xunFei/red-bg.png")),
              "Left:0|Right:0|Top:0|Bottom:0");
        auto* tips = label(xuFei, "xuFeiTips", QStringLiteral("王爵身份3天后到期，续费获赠红钻券"), Qt::white);
        tips->setAlignment(Qt::AlignCenter);
        place(xuFeiAnchors, tips, "Left:10|Left:220|Top:0|Top:30");
        place(xuFeiAnchors,
              button(xuFei, "xuFeiBtn", image("xunFei/btn-xf.png"), image("xunFei/btn-xf-hover.png"),
                     image("xunFei/btn-xf-click.png")),
              "Left:220|Left:258|Top:5|Top:27");
        auto* close = button(titleBox, "closeBtn", image("close-01.png"), image("close-02.png"), image("close-03.png"));
        close->setVisible(false);
        close->setZValue(2);
        place(titleAnchors, close, "Left:234|Left:256|Top:20|Top:42");

        auto* singerBox = named(new KivWidget(bg), "SingerBox");
        singerBox->setFixSize(QSizeF(270, 201));
        singerBox->setAcceptHover(true);
        singerBox->setZValue(90);
        cardBox->addItem(singerBox);
        auto* singerRow = box(singerBox, Qt::Horizontal);
        // An empty path makes picture() leave the image unset, so the frame type is in place
        // before setImagePath() is called. The other pictures with a frame type follow the same
        // order.
        auto* singerBg = picture(new KivImageWidget(singerBox), "BgSingerPic", QString());
        singerBg->setFrameType(KivFrameOnePiece);
        singerBg->setImagePath(image("photo-bg.png"));
        singerBg->setFixSize(QSizeF(270, 201));
        singerBg->setZValue(1);
        singerRow->addItem(singerBg);
        // The row holds only singerBg, at the row's full size; the photo, music bar and activity
        // strip are its children and are anchored against it.
        auto* singerAnchors = anchors(singerBg);
        auto* photo = picture(new KivImageWidget(singerBg), "SingerPic", QString());
        photo->setFrameType(KivFrameOnePiece);
        photo->setImagePath(image("bg-null.png"));
        photo->setHandHover(true);
        photo->setAcceptHover(true);
        photo->setHoverColor(QColor(0, 0, 0, 0));
        photo->setZValue(2);
        place(singerAnchors, photo, "Left:4|Right:4|Top:0|Bottom:4");
        auto* photoAnchors = anchors(photo);
        auto* previous = button(photo, "preImgBtn", image("btn-l.png"), image("btn-l.png"), image("btn-l.png"));
        previous->setVisible(false);
        previous->setZValue(2);
        previous->setToolTip(QStringLiteral("上一张"));
        place(photoAnchors, previous, "Left:10|Left:39|Top:55|Top:103");
        auto* next = button(photo, "nextImgBtn", image("btn-r.png"), image("btn-r.png"), image("btn-r.png"));
        next->setVisible(false);
        next->setZValue(2);
        next->setToolTip(QStringLiteral("下一张"));
        place(photoAnchors, next, "Right:39|Right:10|Top:55|Top:103");
        auto* music = named(new KivFrameItemEx(singerBg), "MusicBox");
        music->setImage(image("music-bg.png"));
        music->setZValue(2);
        place(singerAnchors, music, "Left:0|Right:0|Bottom:34|Bottom:0");
        auto* notice =
            button(music, "Notice", image("icon-notice.png"), image("icon-notice.png"), image("icon-notice.png"));
        notice->setZValue(3);
        // The layout is created in the call because the notice is its only item; anchors() must
        // not be called again for the same owner.
        place(anchors(music), notice, "Left:164|Left:253|Top:9|Top:21");
        auto* activity = named(new KivWidget(singerBg), "activityTipContainer");
        activity->setVisible(false);
        activity->setBackgroundColor(QColor(255, 162, 162, 162));
        activity->setZValue(3);
        // The strip sits directly on the music bar: it ends 34 above the bottom, where the bar
        // begins, and is 64 - 34 = 30 high.
        place(singerAnchors, activity, "Left:4|Right:4|Bottom:64|Bottom:34");
        auto* activityAnchors = anchors(activity);
        place(activityAnchors, picture(new KivImageWidget(activity), "activityIcon", image("icon_heart.png")),
              "Left:10|Left:26|Top:7|Top:23");
        place(activityAnchors, label(activity, "activityRoleName", QStringLiteral("真情天使"), Qt::white),
              "Left:36|Left:136|Top:0|Bottom:0");
        place(activityAnchors,
              button(activity, "activityJoinBtn", image("btn_join.png"), image("btn_join.png"), image("btn_join.png")),
              "Right:85|Right:10|Top:3|Top:29");

        auto* carBox = named(new KivWidget(bg), "CarBox");
        carBox->setFixSize(QSizeF(270, 158));
        carBox->setAcceptHover(true);
        carBox->setZValue(90);
        cardBox->addItem(carBox);
        auto* carRow = box(carBox, Qt::Horizontal);
        auto* carBg = picture(new KivImageWidget(carBox), "BgCarPic", QString());
        carBg->setFrameType(KivFrameOnePiece);
        carBg->setImagePath(image("car-bg.png"));
        carBg->setFixSize(QSizeF(270, 158));
        carBg->setZValue(1);
        carRow->addItem(carBg);
        auto* carAnchors = anchors(carBg);
        // Car and CarTypeBg are given no picture at all here; they still count in the tree by
        // class, name and geometry.
        auto* car = picture(new KivImageWidget(carBg), "Car", QString());
        car->setHandHover(true);
        car->setAcceptHover(true);
        car->setHoverColor(QColor(0, 0, 0, 0));
        car->setZValue(2);
        place(carAnchors, car, "Left:66|Left:216|Top:48|Bottom:30");
        auto* plate = picture(new KivImageWidget(carBg), "CarTypeBg", QString());
        plate->setFrameType(KivFrameOnePiece);
        plate->setZValue(2);
        place(carAnchors, plate, "Right:95|Right:14|Top:124|Top:141");
        // A sibling of the plate, not its child, so it needs the higher z value (3 over 2) to be
        // drawn on it. Its anchors lie 2 inside the plate's on both sides: 93 against 95, and 16
        // against 14.
        auto* plateText = label(carBg, "CarType", QString(), Qt::white);
        plateText->setAlignment(Qt::AlignCenter);
        plateText->setZValue(3);
        place(carAnchors, plateText, "Right:93|Right:16|Top:124|Top:141");

        auto* medalBox = named(new KivWidget(bg), "XzBox");
        medalBox->setFixSize(QSizeF(270, 34));
        medalBox->setVisible(false);
        medalBox->setAcceptHover(true);
        medalBox->setZValue(1);
        cardBox->addItem(medalBox);
        auto* medalAnchors = anchors(medalBox);
        auto* medalBg = picture(new KivImageWidget(medalBox), "BgXzPic", QString());
        medalBg->setFrameType(KivFrameOnePiece);
        medalBg->setImagePath(image("xz-bg.png"));
        medalBg->setZValue(2);
        place(medalAnchors, medalBg, "Left:0|Left:270|Top:0|Bottom:0");
        auto* medalLabel = label(medalBox, "XzLabel", QStringLiteral("勋章"), QColor(75, 75, 75));
        medalLabel->setFixWidth(120);
        medalLabel->setZValue(2);
        place(medalAnchors, medalLabel, "Left:16|Left:33|Top:9|Bottom:9");
        for (int i = 0; i < 6; ++i) {
            auto* medal = new KivImageWidget(medalBox);
            medal->setObjectName(QStringLiteral("xz%1").arg(i));
            medal->setColorizePolicy(KivWidget::UnColorableFlag);
            medal->setImagePath(QString());
            medal->setZValue(2);
            // Slots are 16 wide and 22 apart: i = 0 gives Left:44 and Left:60, i = 5 gives
            // Left:154 and Left:170. The text is formed on every build, but each of the six
            // results is parsed only the first time.
            place(medalAnchors, medal,
                  QStringLiteral("Left:%1|Left:%2|Top:7|Bottom:9").arg(44 + 22 * i).arg(60 + 22 * i));
        }
        auto* more =
            button(medalBox, "More", image("btn-more.png"), image("btn-more-hover.png"), image("btn-more-click.png"));
        more->setZValue(3);
        place(medalAnchors, more, "Left:220|Left:253|Top:0|Bottom:6");

        // Gives every widget its geometry now instead of at a later event. The timed work
        // therefore includes the layout pass, and widgetTreeHash() can read final places without
        // running the event loop.
        frame->updateLayoutNow();
        return frame;
    }

private:
    // Returns the widget under its own type, so a call can wrap the constructor and the result
    // still has the subclass's setters.
    template <typename T>
    static T* named(T* widget, const char* name)
    {
        widget->setObjectName(QLatin1String(name));
        return widget;
    }
    // Gives the owner a linear layout with spacing and margins set to zero, since Qt's defaults
    // depend on the style and would shift the rows. The owner takes the layout over, and
    // setLayout() deletes any earlier one, so call this or anchors() once per owner.
    static QGraphicsLinearLayout* box(QGraphicsWidget* owner, Qt::Orientation orientation)
    {
        auto* layout = new QGraphicsLinearLayout(orientation);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        owner->setLayout(layout);
        return layout;
    }
    // The counterpart of box() for children placed by anchors. Keep the returned pointer to place
    // further children: a second call would replace the layout and drop the placements made so
    // far.
    static KivAnchorLayout* anchors(QGraphicsWidget* owner)
    {
        auto* layout = new KivAnchorLayout;
        layout->setContentsMargins(0, 0, 0, 0);
        owner->setLayout(layout);
        return layout;
    }
    // Anchors are written as text for legibility and converted once, so the loop measures
    // building widgets, not reading text.
    static void place(KivAnchorLayout* layout, QGraphicsWidget* widget, const QString& anchor)
    {
        // Shared by all builds and keyed by the anchor text, so it stops growing once each
        // distinct text has been seen. A text must be one that KivAnchor::parse accepts, as its
        // result is dereferenced at once.
        static QHash<QString, KivAnchor> s_anchors;
        auto it = s_anchors.constFind(anchor);
        if (it == s_anchors.constEnd())
            it = s_anchors.insert(anchor, *KivAnchor::parse(anchor));
        layout->addItem(widget, it.value());
    }
    static KivImageWidget* picture(KivImageWidget* widget, const char* name, const QString& path)
    {
        named(widget, name)->setColorizePolicy(KivWidget::UnColorableFlag);
        // An empty path means the caller sets the image later, or not at all.
        if (!path.isEmpty())
            widget->setImagePath(path);
        return widget;
    }
    static KivLabelWidget* label(QGraphicsWidget* parent, const char* name, const QString& text, const QColor& colour)
    {
        auto* widget = named(new KivLabelWidget(parent), name);
        widget->setColorizePolicy(KivWidget::UnColorableFlag);
        widget->setText(text);
        widget->setTextColor(colour);
        widget->setFontSize(12);
        return widget;
    }
    static KivPushButton* button(QGraphicsWidget* parent, const char* name, const QString& normal, const QString& hover,
                                 const QString& pressed)
    {
        auto* widget = named(new KivPushButton(parent), name);
        widget->setColorizePolicy(KivWidget::UnColorableFlag);
        widget->setImagePaths(normal, hover, pressed);
        return widget;
    }
};

// What a side built, for the answers' check: every widget's class, name and place
// once laid out, in a stable order.
std::uint64_t widgetTreeHash(KivFrameWindow* frame)
{
    // Takes the frame over and deletes it, so the caller must pass one it no longer needs.
    QStringList widgets;
    // Searches the whole tree below the frame, not just its direct children, and includes hidden
    // widgets.
    for (const QGraphicsWidget* widget : frame->findChildren<QGraphicsWidget*>()) {
        // Relative to the parent item, so a shifted box changes its own line and not those of its
        // children.
        const QRectF place = widget->geometry();
        // A widget at 4,0 that is 60 wide and 66 high ends its line with "4,0 60x66". Pictures, z
        // values and visibility are not in the line, so a difference in those alone does not
        // change the hash.
        widgets.append(QStringLiteral("%1 %2 %3,%4 %5x%6")
                           .arg(QLatin1String(widget->metaObject()->className()), widget->objectName())
                           .arg(place.x())
                           .arg(place.y())
                           .arg(place.width())
                           .arg(place.height()));
    }
    // The search order follows the order of creation, which may differ between the two sides;
    // sorting leaves only what was built.
    widgets.sort();
    const std::uint64_t hash = qHash(widgets.join(QLatin1Char('\n')));
    delete frame;
    return hash;
}

// Laid out once, as the direct code's card is: the reader leaves its frame's layout to
// the next event.
KivFrameWindow* fromLayout()
{
    // Created without a parent, so the caller deletes it. A null result is passed on as it is.
    KivFrameWindow* frame = KivLayoutReader::createFromXml(kLayout, QString(), nullptr);
    if (frame)
        frame->updateLayoutNow();
    return frame;
}

void BM_CardFromLayout(benchmark::State& state)
{
    delete fromLayout(); // warm: parsed and kept
    // Deleting the frame is inside the timed loop, here and in BM_CardInCode, so the ratio
    // compares building, laying out and tearing down.
    for (auto _ : state) {
        KivFrameWindow* frame = fromLayout();
        benchmark::DoNotOptimize(frame);
        delete frame;
    }
    // The loop has deleted its frames, so one more is built for the hash, outside the timing. Both
    // benchmarks record under the same question, "card widget tree", with their own side's name.
    recordAnswer("card widget tree", "layout reader", widgetTreeHash(fromLayout()));
}
BENCHMARK(BM_CardFromLayout)->Unit(benchmark::kMicrosecond);

void BM_CardInCode(benchmark::State& state)
{
    DirectCard card;
    // The first build fills the anchor cache in place(), so the timed builds find every anchor
    // already converted.
    delete card.build();
    for (auto _ : state) {
        KivFrameWindow* frame = card.build();
        benchmark::DoNotOptimize(frame);
        delete frame;
    }
    recordAnswer("card widget tree", "direct code", widgetTreeHash(card.build()));
}
BENCHMARK(BM_CardInCode)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Comes before any frame is built, since Qt widgets need an application object.
    BenchApplication app(argc, argv);
    if (!app.argumentsUnderstood())
        return 1;
    RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The names must match the registered benchmarks exactly. Setting Repetitions() on a
    // registration would add a suffix such as "/repeats:20" to its name, and these strings would
    // have to follow.
    reporter.printRatio("card build, layout reader / direct code", "BM_CardFromLayout", "BM_CardInCode",
                        "at most 1.50");
    // The exit status depends on the answers alone; the ratio is printed for the reader and does
    // not make the run fail.
    return sameAnswers() ? 0 : 1;
}
