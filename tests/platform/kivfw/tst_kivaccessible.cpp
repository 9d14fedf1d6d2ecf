// What a screen reader finds in a frame window built by the layout reader: the window,
// its exposed widgets with their roles and names, and their press. (The events need a
// platform bridge: the screen reader test hears them.)
#include "glimmerixtestmain.h"
#include <kivfw/kivframewindow.h>
#include <kivfw/kivimagewidget.h>
#include <kivfw/kivlabelwidget.h>
#include <kivfw/kivlayoutreader.h>
#include <kivfw/kivpushbutton.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Every kind of widget the card has, a hidden box and a picture nobody named.
const char kLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xmlui>
  <KivFrameWindow objectName="Probe" fixSize="200,120" layout="Anchor">
    <KivWidget objectName="box" anchor="Left:0|Right:0|Top:0|Top:60" layout="Anchor">
      <KivImageWidget objectName="badge" anchor="Left:0|Left:20|Top:0|Top:20"/>
      <KivLabelWidget objectName="nick" anchor="Left:30|Left:120|Top:0|Top:20" text="Aurora"/>
      <KivLabelWidget objectName="empty" anchor="Left:30|Left:120|Top:20|Top:40"/>
      <KivImageWidget objectName="photo" anchor="Left:0|Left:100|Top:20|Top:60" handHover="true"/>
      <KivPushButton objectName="notice" anchor="Left:120|Left:180|Top:30|Top:42"/>
    </KivWidget>
    <KivWidget objectName="hiddenBox" anchor="Left:0|Right:0|Top:60|Top:90" layout="Anchor" visible="false">
      <KivPushButton objectName="hiddenInside" anchor="Left:0|Left:20|Top:0|Top:20" toolTip="inside"/>
    </KivWidget>
    <KivPushButton objectName="prev" anchor="Left:0|Left:20|Top:90|Top:110" toolTip="Previous"/>
    <KivPushButton objectName="gone" anchor="Left:30|Left:50|Top:90|Top:110" visible="false" toolTip="gone"/>
    <KivLabelWidget objectName="link" anchor="Left:60|Left:120|Top:90|Top:110" text="Renew" acceptClick="true"/>
  </KivFrameWindow>
</xmlui>
)";

} // namespace

// Writes the layout to disk once, then builds a new window from it for each test, so a test may
// rename, hide or disable widgets without touching the next one. The checks go through the
// QAccessible interfaces, while the changes are made on the widgets themselves.
class TestKivAccessible : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void windowListsWhatIsShownInLayoutOrder();
    void namesComeFromTheNameTheTextOrTheTooltip();
    void pressClicksWhatTakesClicks();
    void rectanglesAreOnTheScreen();

private:
    // Finds a widget by its objectName in the layout. The result is null when the name is absent
    // or the widget is not a T, and callers use it unchecked, so the names here and in kLayout
    // must agree.
    template <typename T>
    T* widget(const char* name) const
    {
        return m_frame->findChild<T*>(QLatin1String(name));
    }
    // Qt caches these interfaces and drops them with their objects, so tests neither delete them
    // nor keep them past cleanup().
    QAccessibleInterface* windowInterface() const { return QAccessible::queryAccessibleInterface(m_frame.get()); }
    // Looks the widget up by the base class, so it serves each kind in the layout. It gives null
    // for a widget that is not exposed, such as the unnamed "badge".
    QAccessibleInterface* interfaceOf(const char* name) const
    {
        return QAccessible::queryAccessibleInterface(widget<KivWidget>(name));
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<KivFrameWindow> m_frame;
};

void TestKivAccessible::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("probe.xml"));
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is flushed and closed when the QFile goes out of scope, before init() first reads
    // it.
    file.write(kLayout);
}

void TestKivAccessible::init()
{
    // The frame has no parent, so the unique_ptr is its owner.
    m_frame.reset(KivLayoutReader::createFromXml(m_path, QString(), nullptr));
    QVERIFY(m_frame);
    m_frame->setAccessibleName(QStringLiteral("Aurora — probe card"));
}

void TestKivAccessible::cleanup()
{
    // Destroys the window before init() builds the next. Otherwise reset() there would create the
    // new window while the old one was still alive.
    m_frame.reset();
}

void TestKivAccessible::windowListsWhatIsShownInLayoutOrder()
{
    QAccessibleInterface* window = windowInterface();
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Aurora — probe card"));

    // The nameless picture, the empty label, the containers and everything hidden are
    // left out; the children's parent is the window.
    QStringList listed;
    QList<QAccessible::Role> roles;
    // child() and indexOfChild() have to be inverses. The parent is the window even for "nick",
    // which sits inside "box" in the layout: containers are skipped and their contents move up.
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        QVERIFY(child);
        QCOMPARE(child->parent(), window);
        QCOMPARE(window->indexOfChild(child), i);
        listed.append(child->object()->objectName());
        roles.append(child->role());
    }
    // Five of the eleven widgets below the window remain. "photo" stays without a name because it
    // has handHover, and "notice" stays because it is a button; "hiddenInside" is not hidden
    // itself but goes with its hidden box.
    QCOMPARE(listed, (QStringList{"nick", "photo", "notice", "prev", "link"}));
    // The role follows what the widget does, not its class: the picture with handHover is a
    // button, and the label with acceptClick is a link.
    QCOMPARE(roles, (QList<QAccessible::Role>{QAccessible::StaticText, QAccessible::PushButton, QAccessible::PushButton,
                                              QAccessible::PushButton, QAccessible::Link}));
    QVERIFY(!interfaceOf("badge"));

    // Naming the picture makes it a text; hiding a button takes it away.
    widget<KivWidget>("badge")->setAccessibleName(QStringLiteral("Singer level 7"));
    widget<KivWidget>("notice")->setVisible2(false);
    // Still five: "badge" came in and "notice" went out. "badge" is now first because it precedes
    // "nick" in the layout.
    QCOMPARE(window->childCount(), 5);
    QCOMPARE(window->child(0)->text(QAccessible::Name), QStringLiteral("Singer level 7"));
    QCOMPARE(window->child(0)->role(), QAccessible::StaticText);
    QVERIFY(window->indexOfChild(interfaceOf("notice")) < 0);
}

void TestKivAccessible::namesComeFromTheNameTheTextOrTheTooltip()
{
    QCOMPARE(interfaceOf("nick")->text(QAccessible::Name), QStringLiteral("Aurora"));
    QCOMPARE(interfaceOf("prev")->text(QAccessible::Name), QStringLiteral("Previous"));
    // A tooltip already used as the name is not repeated as the description.
    QCOMPARE(interfaceOf("prev")->text(QAccessible::Description), QString());
    // A button with neither text nor tooltip has an empty name, yet the window still lists it.
    QCOMPARE(interfaceOf("notice")->text(QAccessible::Name), QString());

    auto* nick = widget<KivLabelWidget>("nick");
    nick->setAccessibleName(QStringLiteral("Nickname Aurora"));
    nick->setAccessibleDescription(QStringLiteral("the singer"));
    nick->setText(QStringLiteral("Brook"));
    // The label's text as the host reads it stays the text it was given.
    QCOMPARE(nick->text(), QStringLiteral("Brook"));
    QCOMPARE(interfaceOf("nick")->text(QAccessible::Name), QStringLiteral("Nickname Aurora"));
    QCOMPARE(interfaceOf("nick")->text(QAccessible::Description), QStringLiteral("the singer"));
    // Clearing the given name brings back the label's current text, "Brook", not the "Aurora" it
    // had when the layout was read.
    nick->setAccessibleName(QString());
    QCOMPARE(interfaceOf("nick")->text(QAccessible::Name), QStringLiteral("Brook"));

    // A cut text, asked for before the laid-out label has drawn it: the description is
    // the whole text.
    QCoreApplication::processEvents();
    // Cleared so that the description checked below cannot be "the singer" set above.
    nick->setAccessibleDescription(QString());
    const QString longNick = QStringLiteral("Brook of the northern channel, singer of the night");
    nick->setText(longNick);
    QVERIFY(interfaceOf("nick")->text(QAccessible::Description).contains(longNick));
}

void TestKivAccessible::pressClicksWhatTakesClicks()
{
    // One of each kind that takes clicks: a button, a picture with handHover and a label with
    // acceptClick.
    for (const char* name : {"notice", "photo", "link"}) {
        QAccessibleInterface* control = interfaceOf(name);
        QAccessibleActionInterface* actions = control->actionInterface();
        QVERIFY2(actions, name);
        QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        // The spy must exist before the press, since it counts only signals emitted after it was
        // made.
        QSignalSpy clicked(widget<KivWidget>(name), &KivWidget::clicked);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 1);
    }
    // A label that takes no clicks offers no press; a disabled button none either.
    QVERIFY(interfaceOf("nick")->actionInterface()->actionNames().isEmpty());
    // The press is still called on the disabled button; what must not follow is the clicked
    // signal.
    widget<KivWidget>("notice")->setEnabled(false);
    QSignalSpy clicked(widget<KivWidget>("notice"), &KivWidget::clicked);
    interfaceOf("notice")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.count(), 0);
    QVERIFY(interfaceOf("notice")->state().disabled);
}

void TestKivAccessible::rectanglesAreOnTheScreen()
{
    m_frame->setRealFrameGeometry(QRect(300, 200, 200, 120));
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    // The layout puts "notice" at 120 to 180 across and 30 to 42 down, in a box at the window's
    // origin. With the window at (300, 200) that makes (420, 230) on the screen, 60 wide and 12
    // high.
    QCOMPARE(interfaceOf("notice")->rect(), QRect(420, 230, 60, 12));
    // childAt() takes screen coordinates: (425, 235) lies inside the button, while (50, 50) lies
    // outside the window.
    QCOMPARE(windowInterface()->childAt(425, 235), interfaceOf("notice"));
    QCOMPARE(windowInterface()->childAt(50, 50), nullptr);
    QVERIFY(!interfaceOf("notice")->state().invisible);
    m_frame->hide();
    // Hiding the window alone makes its children report themselves invisible.
    QVERIFY(interfaceOf("notice")->state().invisible);
}

GLIMMERIX_TEST_MAIN(TestKivAccessible)
#include "tst_kivaccessible.moc"
