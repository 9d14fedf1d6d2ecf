// The headless painter calls a view's badge handlers as the host does, and the
// registry records their repaint requests.
#include "glimmerixtestmain.h"
#include "hostapi/indicatortext.h"
#include "hostkit/hostkit.h"

#include <QCursor>
#include <QPainter>
#include <QWidget>
#include <QtTest>

namespace {

// A badge handler that draws a filled cell and writes every call into a shared trace.
class TraceHandler : public QObject, public ITreeIndicatorHandler
{
    Q_OBJECT
public:
    // The trace is shared between handlers and not owned, so it has to be declared before them and
    // outlive them. The name marks the handler's entries in the trace.
    TraceHandler(QString name, int order, int width, QColor color, QStringList* trace)
        : m_name(std::move(name))
        , m_order(order)
        , m_width(width)
        , m_color(color)
        , m_trace(trace)
    {
        setObjectName(m_name);
    }

    // What the last hover saw: the cursor's position while the handler was being called, and the
    // parent widget it was given.
    QPoint cursorAtHover;
    QWidget* hoverParent = nullptr;

    int orderValue(std::uint32_t, std::uint32_t) override
    {
        m_trace->append(m_name + QStringLiteral(":order"));
        return m_order;
    }
    int indicatorWidth(ITreeIndicatorUser* user, std::uint32_t, std::uint32_t) override
    {
        m_trace->append(QStringLiteral("%1:width:%2").arg(m_name).arg(user->uid()));
        return m_width;
    }
    // Writes the user, then the cell's left edge and width: first:paint:9@100+16 is user 9 in a
    // 16-pixel cell at 100. The returned width is what the tests find in the cell's painted field.
    double paintIndicator(QPainter* painter, const QRectF& cell, ITreeIndicatorUser* user, std::uint32_t) override
    {
        m_trace->append(
            QStringLiteral("%1:paint:%2@%3+%4").arg(m_name).arg(user->uid()).arg(cell.x()).arg(cell.width()));
        painter->fillRect(cell, m_color);
        return cell.width();
    }
    int optionValue(std::uint32_t) override { return 0; }
    void showCustomTooltip(QWidget* parent, ITreeIndicatorUser* user, std::uint32_t, std::uint32_t) override
    {
        m_trace->append(QStringLiteral("%1:hover:%2").arg(m_name).arg(user->uid()));
        // Read during the call, as a handler that places a tooltip would do, so the test can tell
        // whether the cursor had been moved by then.
        cursorAtHover = QCursor::pos();
        hoverParent = parent;
    }
    void onClicked(UID_T uid) override { m_trace->append(QStringLiteral("%1:click:%2").arg(m_name).arg(uid)); }
    // The QObject side of the handler, which carries the class name and the userInfoUpdated
    // signal.
    QObject* handlerObject() override { return this; }

    void requestRepaint(const QSet<UID_T>& uids) { Q_EMIT userInfoUpdated(uids); }
    void setColor(const QColor& color) { m_color = color; }

Q_SIGNALS:
    void userInfoUpdated(QSet<UID_T> uids);

private:
    QString m_name;
    int m_order;
    int m_width;
    QColor m_color;
    QStringList* m_trace;
};

// A handler that leaves its painter changed after drawing: moved, faint, clipped, erasing.
class CarelessHandler : public TraceHandler
{
    Q_OBJECT
public:
    using TraceHandler::TraceHandler;
    double paintIndicator(QPainter* painter, const QRectF& cell, ITreeIndicatorUser* user, std::uint32_t r) override
    {
        // Draws its own cell properly first and only then spoils the painter, so a wrong pixel in
        // the next cell can come only from leaked state.
        const double painted = TraceHandler::paintIndicator(painter, cell, user, r);
        painter->translate(100, 5);
        painter->scale(0.5, 0.5);
        painter->setOpacity(0.2);
        // Leaves room for a single pixel. Leaked to the next handler, the clip would hide its
        // cell, and the Clear mode set below would erase where it should draw.
        painter->setClipRect(QRect(0, 0, 1, 1));
        painter->setCompositionMode(QPainter::CompositionMode_Clear);
        painter->setPen(Qt::green);
        return painted;
    }
};

// A handler that also says what its badge shows: its text, for every user but 0.
class SpeakingHandler : public TraceHandler, public ITreeIndicatorText
{
    Q_OBJECT
    Q_INTERFACES(ITreeIndicatorText)
public:
    // Fixed at 16 pixels and red, since the tests that use it look at the text and not at the
    // picture.
    SpeakingHandler(QString name, int order, QString text, QStringList* trace)
        : TraceHandler(std::move(name), order, 16, Qt::red, trace)
        , m_text(std::move(text))
    {
    }
    QString indicatorText(ITreeIndicatorUser* user) override { return user->uid() ? m_text : QString(); }

private:
    QString m_text;
};

// Two on-air handlers: a 16-pixel red cell first, a 61-pixel blue one after it.
struct OnAirPair
{
    // Declaration order matters. The handlers take the address of trace, so it comes before them.
    // Members are destroyed in reverse, so the handlers go while still registered and the kit has
    // to cope with that.
    HostKit kit;
    QStringList trace;
    TraceHandler first{QStringLiteral("first"), 1, 16, Qt::red, &trace};
    TraceHandler second{QStringLiteral("second"), 2, 61, Qt::blue, &trace};

    OnAirPair()
    {
        // addHandler registers for the on-air card; the microphone queue and the user list have
        // registration calls of their own.
        kit.channelService().addHandler(&first);
        kit.channelService().addHandler(&second);
    }
};

} // namespace

class TestRowPainter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void measuresThenPaintsInOrderValue()
    {
        HostKit kit;
        QStringList trace;
        // Registered as wide, narrow, empty with the values 30, 10 and 20, so the painted order
        // (narrow, empty, wide) differs from the order of registration.
        TraceHandler wide(QStringLiteral("wide"), 30, 20, Qt::red, &trace);
        TraceHandler narrow(QStringLiteral("narrow"), 10, 16, Qt::blue, &trace);
        TraceHandler empty(QStringLiteral("empty"), 20, 0, Qt::green, &trace);
        HostChannelService& channel = kit.channelService();
        channel.addMaixuHandler(&wide);
        channel.addMaixuHandler(&narrow);
        channel.addMaixuHandler(&empty);

        const HostRowPainter::Row row = kit.painter().paintRow(IndicatorView::MicQueue, 7);
        // Three passes: each handler is asked for its order value as registered, then the widths
        // are asked in sorted order, then the cells are painted. The handler of width 0 is still
        // measured and painted, and moves nothing: the wide cell starts at 0 + 16 + 0 = 16.
        QCOMPARE(trace,
                 (QStringList{"wide:order", "narrow:order", "empty:order", "narrow:width:7", "empty:width:7",
                              "wide:width:7", "narrow:paint:7@0+16", "empty:paint:7@16+0", "wide:paint:7@16+20"}));
        QCOMPARE(row.cells.size(), 3);
        // This is the class name, not the object name, so the three handlers here cannot be told
        // apart by it.
        QCOMPARE(row.cells[2].handlerClass, QStringLiteral("TraceHandler"));
        QCOMPARE(row.cells[2].x, 16);
        QCOMPARE(row.cells[2].painted, 20.0);
        // The image is as wide as the cells together: 16 + 0 + 20 = 36.
        QCOMPARE(row.image.size(), QSize(36, HostRowPainter::kRowHeight));
        QCOMPARE(row.image.pixelColor(8, 10), QColor(Qt::blue));
        QCOMPARE(row.image.pixelColor(30, 10), QColor(Qt::red));
    }

    // What one handler does to the painter does not reach the next: in the row's own
    // image, and in a caller's painter, whose state is the caller's again afterwards.
    void aHandlersPainterChangesStayWithIt()
    {
        HostKit kit;
        QStringList trace;
        CarelessHandler careless(QStringLiteral("careless"), 1, 16, Qt::red, &trace);
        TraceHandler next(QStringLiteral("next"), 2, 20, Qt::blue, &trace);
        kit.channelService().addHandler(&careless);
        kit.channelService().addHandler(&next);
        for (int round = 0; round < 2; ++round) { // the second on the kept image
            const HostRowPainter::Row row = kit.painter().paintRow(IndicatorView::OnAirCard, 5);
            QCOMPARE(row.image.pixelColor(8, 10), QColor(Qt::red));
            // The next cell covers x from 16 to 35. Points near two opposite corners are looked
            // at, because a leaked shift, scale or clip could still leave one of them right.
            QCOMPARE(row.image.pixelColor(25, 2), QColor(Qt::blue));
            QCOMPARE(row.image.pixelColor(35, 19), QColor(Qt::blue));
        }

        QImage canvas(100, 30, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        // The caller's own shift has to stay in force under the cells: they land at 10 to 25 and
        // 26 to 45 on the canvas, which is where the pixels at 18 and 30 are read.
        painter.translate(10, 0);
        kit.painter().paintCells(painter, QPointF(0, 0), 30, IndicatorView::OnAirCard, 5);
        // Exactly the shift set above, with nothing of the handler's move or scaling left in it.
        QCOMPARE(painter.transform(), QTransform::fromTranslate(10, 0));
        QCOMPARE(painter.opacity(), 1.0);
        painter.end();
        QCOMPARE(canvas.pixelColor(18, 15), QColor(Qt::red));
        // Row 29 is the last of the height of 30 asked for, so the cell fills the height given and
        // not the row's default.
        QCOMPARE(canvas.pixelColor(30, 29), QColor(Qt::blue));
    }

    // The painter keeps its row images for the next rows, but never one the caller still
    // holds: a row kept stays as it was painted.
    void aKeptRowStaysAsPainted()
    {
        OnAirPair pair;
        const HostRowPainter::Row first = pair.kit.painter().paintRow(IndicatorView::OnAirCard, 9);
        // A deep copy. A plain QImage copy shares its pixels with the original and could not serve
        // as an independent record of them.
        const QImage painted = first.image.copy();
        pair.first.setColor(Qt::green); // the next row, of the same size, differs
        const HostRowPainter::Row second = pair.kit.painter().paintRow(IndicatorView::OnAirCard, 9);
        // If the painter had reused the image that first still holds, the green of the second row
        // would show up in it.
        QCOMPARE(first.image, painted);
        QCOMPARE(first.image.pixelColor(8, 10), QColor(Qt::red));
        QCOMPARE(second.image.pixelColor(8, 10), QColor(Qt::green));
        QCOMPARE(second.image.pixelColor(30, 10), QColor(Qt::blue));
    }

    void hoverAndClickReachTheCellUnderTheMouse()
    {
        OnAirPair pair;
        HostKit& kit = pair.kit;
        QStringList& trace = pair.trace;
        TraceHandler& second = pair.second;
        QWidget* parent = kit.channelService().getWidget();
        QVERIFY(parent);

        trace.clear();
        // The cells cover 0 to 15 and 16 to 76, so an x of 20 falls into the second one.
        QCOMPARE(kit.painter().hover(IndicatorView::OnAirCard, 9, 20, QPoint(640, 360), parent),
                 QStringLiteral("TraceHandler"));
        // Measured first, as a host lays the row out before it knows the cell.
        QCOMPARE(trace.mid(2), (QStringList{"first:width:9", "second:width:9", "second:hover:9"}));
        // hover moves the cursor to the given global position before it calls the handler;
        // showTooltip, tested further down, leaves it alone.
        QCOMPARE(second.cursorAtHover, QPoint(640, 360));
        QCOMPARE(second.hoverParent, parent);

        trace.clear();
        // With an x of -1 the call goes to the first cell.
        kit.painter().hover(IndicatorView::OnAirCard, 9, -1, QPoint(10, 10), parent);
        QCOMPARE(trace.last(), QStringLiteral("first:hover:9"));

        trace.clear();
        // The widths add up to 16 + 61 = 77, so 76 is the last x inside a cell and 77 is the first
        // one outside. The empty result means that no handler was called.
        QVERIFY(kit.painter().click(IndicatorView::OnAirCard, 9, 77).isEmpty()); // beyond the cells
        QVERIFY(!trace.last().contains(QLatin1String("click")));
        // The last pixel of the first cell; 16 would already belong to the second.
        kit.painter().click(IndicatorView::OnAirCard, 9, 15);
        QCOMPARE(trace.last(), QStringLiteral("first:click:9"));
    }

    void paintsIntoAViewAndRestsWhereTheCursorIs()
    {
        OnAirPair pair;
        HostKit& kit = pair.kit;
        QStringList& trace = pair.trace;
        TraceHandler& second = pair.second;

        // A view's row: the cells start at the origin and take the row's height.
        QImage canvas(200, 40, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        trace.clear();
        // The cells take the rows from 10 to 33 and start at x 100: the first runs to 115, the
        // second from 116 to 176. The colour checks below look just inside and just outside these
        // edges.
        const auto cells = kit.painter().paintCells(painter, QPointF(100, 10), 24, IndicatorView::OnAirCard, 9);
        painter.end();
        // The four skipped entries are two order values and two widths. The handlers get positions
        // in the painter's coordinates, already moved by the origin.
        QCOMPARE(trace.mid(4), (QStringList{"first:paint:9@100+16", "second:paint:9@116+61"}));
        QCOMPARE(cells.size(), 2);
        // Counted from the row's origin, unlike the cell the handler got: 116 - 100 = 16.
        QCOMPARE(cells[1].x, 16);
        QCOMPARE(cells[1].painted, 61.0);
        QCOMPARE(canvas.pixelColor(99, 20), QColor(Qt::white));
        QCOMPARE(canvas.pixelColor(108, 33), QColor(Qt::red));
        QCOMPARE(canvas.pixelColor(150, 10), QColor(Qt::blue));
        QCOMPARE(canvas.pixelColor(150, 34), QColor(Qt::white));

        // Resting: the handler sees the cursor where the mouse is, not moved.
        QCursor::setPos(321, 123);
        // Read back and not taken as 321, 123, so the comparison holds wherever the platform
        // really put the cursor.
        const QPoint resting = QCursor::pos();
        trace.clear();
        QCOMPARE(kit.painter().showTooltip(IndicatorView::OnAirCard, 9, 30, kit.channelService().getWidget()),
                 QStringLiteral("TraceHandler"));
        QCOMPARE(trace.last(), QStringLiteral("second:hover:9"));
        QCOMPARE(second.cursorAtHover, resting);
        // 90 lies beyond the 77 pixels of cells, so no handler is called and the result is empty.
        QVERIFY(kit.painter().showTooltip(IndicatorView::OnAirCard, 9, 90, nullptr).isEmpty());
    }

    void repaintsAreRecordedPerView()
    {
        HostKit kit;
        QStringList trace;
        TraceHandler maixu(QStringLiteral("maixu"), 8, 20, Qt::red, &trace);
        TraceHandler singer(QStringLiteral("singer"), 33, 16, Qt::blue, &trace);
        HostIndicatorRegistry& registry = kit.channelService().indicators();
        QList<HostIndicatorRegistry::Repaint> seen;
        // The observer is told at the moment of the request. The registry keeps a list of its own
        // besides, which the last check reads.
        registry.setRepaintObserver([&](const HostIndicatorRegistry::Repaint& r) { seen.append(r); });
        kit.channelService().addMaixuHandler(&maixu);
        kit.channelService().addUserListHandler(8, &singer);
        kit.channelService().addUserListHandler(8, &singer); // again: still one relay

        maixu.requestRepaint({11, 22});
        // Registered twice under the same key, this handler must still report once: a second relay
        // would make three entries of the two expected.
        singer.requestRepaint({5});
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].view, IndicatorView::MicQueue);
        QCOMPARE(seen[0].uids, (QSet<UID_T>{11, 22}));
        QCOMPARE(seen[1].view, IndicatorView::UserList);
        QCOMPARE(seen[1].handlerClass, QStringLiteral("TraceHandler"));
        QCOMPARE(registry.repaints().size(), 2);
    }

    void describesTheRowInCellOrder()
    {
        HostKit kit;
        QStringList trace;
        // By order value the handlers run nothing (1), gone (2), level (5), silent (10), heart
        // (20). The text follows that order and not the order of registration.
        SpeakingHandler heart(QStringLiteral("heart"), 20, QStringLiteral("Joined the activity"), &trace);
        TraceHandler silent(QStringLiteral("silent"), 10, 16, Qt::blue, &trace);
        SpeakingHandler level(QStringLiteral("level"), 5, QStringLiteral("Singer level 7"), &trace);
        SpeakingHandler nothing(QStringLiteral("nothing"), 1, QString(), &trace);
        auto* gone = new SpeakingHandler(QStringLiteral("gone"), 2, QStringLiteral("gone"), &trace);
        HostChannelService& channel = kit.channelService();
        // The list's type is spelled out because the pointers differ in type, and a bare braced
        // list could not settle on one.
        for (ITreeIndicatorHandler* handler :
             std::initializer_list<ITreeIndicatorHandler*>{&heart, &silent, &level, &nothing, gone})
            channel.addMaixuHandler(handler);
        delete gone;

        // Three handlers add nothing, and no stray comma either: one has an empty text, one offers
        // no text interface and one is already deleted.
        QCOMPARE(kit.painter().describeRow(IndicatorView::MicQueue, 7),
                 QStringLiteral("Singer level 7, Joined the activity"));
        // For user 0 the handlers have no text, so the whole description is empty.
        QCOMPARE(kit.painter().describeRow(IndicatorView::MicQueue, 0), QString());
        // The handlers were registered for the microphone queue, so the on-air card has nothing to
        // describe.
        QCOMPARE(kit.painter().describeRow(IndicatorView::OnAirCard, 7), QString());
    }

    void userListKeysAndDeletedHandlers()
    {
        HostKit kit;
        QStringList trace;
        TraceHandler a(QStringLiteral("a"), 33, 16, Qt::red, &trace);
        TraceHandler b(QStringLiteral("b"), 21, 16, Qt::blue, &trace);
        auto* c = new TraceHandler(QStringLiteral("c"), 40, 16, Qt::green, &trace);
        HostChannelService& channel = kit.channelService();
        channel.addUserListHandler(8, &a);
        channel.addUserListHandler(53, &b);
        // A key holds one handler, so c takes the place of a and the count stays at 2, for the
        // keys 8 and 53.
        channel.addUserListHandler(8, c); // the key's new handler
        QCOMPARE(channel.indicators().handlerCount(IndicatorView::UserList), 2);

        delete c; // deleted without removal: never called again
        trace.clear();
        const auto row = kit.painter().paintRow(IndicatorView::UserList, 3);
        // Only b is left. Deleting c does not bring back a, which lost its key for good.
        QCOMPARE(row.cells.size(), 1);
        QVERIFY(!trace.join(',').contains(QLatin1String("c:")));
        QVERIFY(!trace.join(',').contains(QLatin1String("a:")));

        channel.removeUserListHandler(53);
        // Key 8 was not removed explicitly, yet its deleted handler is not counted.
        QCOMPARE(channel.indicators().handlerCount(IndicatorView::UserList), 0);
    }
};

GLIMMERIX_TEST_MAIN(TestRowPainter)
#include "tst_rowpainter.moc"
