// The component's texts in the host's language: the catalogue the languages choose, the
// English catalogue compiled in and what it changes, and the layouts' texts, which the
// layout reader translates with their window's object name as the context.
#include "badgetexts.h"
#include "componenttranslation.h"
#include "glimmerixtestmain.h"
#include "resources/layouttexts.h"

#include <kivfw/kivframewindow.h>
#include <kivfw/kivlabelwidget.h>
#include <kivfw/kivlayoutreader.h>
#include <kivfw/kivpushbutton.h>

#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// The trailing slash is part of the value: buildCard() appends a bare file name to it.
const QString kLayouts = QStringLiteral(":/theme/entglimmerix/resources/layout/");

// (context, text) of every text and tooltip attribute with a letter in it, in every layout.
QList<QPair<QString, QString>> layoutTexts()
{
    // Walks each layout as a plain XML stream instead of building its widgets, so texts are found
    // whether or not a window would show them. An unreadable file adds nothing; if no layout is
    // read at all, the list is empty and the minimum size checked in
    // everyLayoutTextIsListedAndTranslated() fails.
    QList<QPair<QString, QString>> texts;
    QDirIterator layouts(kLayouts, {QStringLiteral("Glimmerix*.xml")});
    while (layouts.hasNext()) {
        QFile file(layouts.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&file);
        // Declared per file, so a context never carries over from one layout to the next.
        QString context;
        // atEnd() also turns true on a parse error, so a malformed file ends the loop with the
        // texts collected up to that point.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            // Runs before the text attributes are read, so a text or tooltip on the KivFrameWindow
            // element itself is already filed under that window's own name. An element met before
            // any window would get an empty context.
            if (xml.name() == QLatin1String("KivFrameWindow"))
                context = attributes.value(QLatin1String("objectName")).toString();
            for (const char* name : {"text", "toolTip"}) {
                const QString text = attributes.value(QLatin1String(name)).toString();
                // Chinese characters count as letters for QChar, so source texts pass. A missing
                // attribute gives an empty string and is dropped, as is a text such as "12" or
                // "--", which needs no translation.
                if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }))
                    texts.append({context, text});
            }
        }
    }
    return texts;
}

std::unique_ptr<KivFrameWindow> buildCard()
{
    // No parent is passed, so the caller owns the window through the returned pointer. A layout
    // that cannot be built would come back as null, which callers check before use.
    return std::unique_ptr<KivFrameWindow>(
        KivLayoutReader::createFromXml(kLayouts + QStringLiteral("GlimmerixTitle.xml"), QString(), nullptr));
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, also when a check has failed
    // and returned early, so a language set by one test cannot reach the next.
    void cleanup() { qunsetenv("GLIMMERIX_LANGUAGE"); }

    // Each row is a list in order of preference and the catalogue it must give; an empty name
    // means the Chinese source texts stay. The list is searched from the front: in {"fr", "fr-FR",
    // "en"} French has no catalogue and is passed over, so "en" wins, while in {"zh-CN", "en"}
    // Chinese is served by the source texts and ends the search with no catalogue.
    void languagesChooseTheCatalogue_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("catalogue");
        QTest::newRow("C locale") << QStringList{"C"} << QString();
        QTest::newRow("nothing") << QStringList() << QString();
        QTest::newRow("English") << QStringList{"en-US", "en-Latn-US", "en"} << QStringLiteral("en");
        QTest::newRow("English, by LANG's form") << QStringList{"en_GB.UTF-8"} << QStringLiteral("en");
        QTest::newRow("upper case") << QStringList{"EN"} << QStringLiteral("en");
        QTest::newRow("Chinese before English") << QStringList{"zh-CN", "en"} << QString();
        QTest::newRow("traditional Chinese") << QStringList{"zh_TW"} << QString();
        QTest::newRow("French, then English") << QStringList{"fr", "fr-FR", "en"} << QStringLiteral("en");
        QTest::newRow("French only") << QStringList{"fr"} << QString();
        QTest::newRow("POSIX, then English") << QStringList{"POSIX", "en"} << QStringLiteral("en");
    }
    void languagesChooseTheCatalogue()
    {
        QFETCH(QStringList, languages);
        QFETCH(QString, catalogue);
        QCOMPARE(ComponentTranslation::catalogueFor(languages), catalogue);
    }

    void theSettingComesBeforeTheProcessLanguages()
    {
        qunsetenv("GLIMMERIX_LANGUAGE");
        QCOMPARE(ComponentTranslation::preferredLanguages(), QLocale::system().uiLanguages());
        // The value is a colon-separated list, and the blanks around it must not end up in the
        // entries: " fr:en " gives "fr" and "en".
        qputenv("GLIMMERIX_LANGUAGE", " fr:en ");
        QCOMPARE(ComponentTranslation::preferredLanguages(), (QStringList{"fr", "en"}));
    }

    void installSwitchesTheTextsAndRemoveRestoresThem()
    {
        const QString chinese = QString::fromUtf8("歌手等级 7");
        qputenv("GLIMMERIX_LANGUAGE", "en");
        {
            // The inner scope checks both ways out: remove() first, then, after a second
            // install(), the destructor alone. The second install() also shows that an object can
            // be used again after remove().
            ComponentTranslation translation;
            QCOMPARE(translation.install(), QStringLiteral("en"));
            QCOMPARE(BadgeTexts::singerLevel(7), QStringLiteral("Singer level 7"));
            translation.remove();
            QCOMPARE(BadgeTexts::singerLevel(7), chinese);
            QCOMPARE(translation.install(), QStringLiteral("en"));
        } // and gone with the object
        QCOMPARE(BadgeTexts::singerLevel(7), chinese);

        // Chinese stands first, so install() must answer an empty name and leave the texts alone,
        // although English is in the list too.
        qputenv("GLIMMERIX_LANGUAGE", "zh_CN:en");
        ComponentTranslation source;
        QCOMPARE(source.install(), QString());
        QCOMPARE(BadgeTexts::singerLevel(7), chinese);
    }

    void everyLayoutTextIsListedAndTranslated()
    {
        QTranslator english;
        // Loaded but not installed in the application, so the catalogue is asked directly and no
        // other text changes.
        QVERIFY(english.load(ComponentTranslation::cataloguePath(QStringLiteral("en"))));
        const QList<QPair<QString, QString>> texts = layoutTexts();
        // Without a minimum, an empty list would let the loop below pass without checking
        // anything.
        QVERIFY(texts.size() >= 20);
        for (const auto& entry : texts) {
            // Named, not bound: C++17 lambdas cannot capture structured bindings.
            const QString& context = entry.first;
            const QString& text = entry.second;
            // Context and source must match in the same entry; the same text listed under another
            // window does not count, since translations are looked up by both.
            const bool listed = std::any_of(std::begin(kLayoutTexts), std::end(kLayoutTexts), [&](const LayoutText& t) {
                return context == QLatin1String(t.context) && text == QString::fromUtf8(t.source);
            });
            QVERIFY2(listed, qPrintable(QStringLiteral("%1: \"%2\" is not in layouttexts.h").arg(context, text)));
            const QString translated = english.translate(context.toUtf8().constData(), text.toUtf8().constData());
            // translate() answers an empty string when the catalogue has no entry. A result equal
            // to the source means the entry was never really translated, so both cases fail.
            QVERIFY2(!translated.isEmpty() && translated != text, qPrintable(text));
        }
    }

    void theCardIsBuiltInTheInstalledLanguage()
    {
        qputenv("GLIMMERIX_LANGUAGE", "en");
        // Held by pointer so that the test can end the translation midway. It has to be installed
        // before buildCard(), because the texts are looked up while the layout is read.
        auto translation = std::make_unique<ComponentTranslation>();
        translation->install();
        std::unique_ptr<KivFrameWindow> card = buildCard();
        QVERIFY(card);
        QCOMPARE(card->findChild<KivLabelWidget*>(QStringLiteral("activityRoleName"))->text(),
                 QStringLiteral("True Love Angel"));
        QCOMPARE(card->findChild<KivPushButton*>(QStringLiteral("preImgBtn"))->toolTip(),
                 QStringLiteral("Previous photo"));

        // Destroying the object takes the catalogue out again. A new card is then built, since the
        // check concerns what the layout reader produces without a translator, not whether an open
        // card changes its texts.
        translation.reset();
        card = buildCard();
        QCOMPARE(card->findChild<KivLabelWidget*>(QStringLiteral("activityRoleName"))->text(),
                 QString::fromUtf8("真情天使"));
        QCOMPARE(card->findChild<KivPushButton*>(QStringLiteral("preImgBtn"))->toolTip(), QString::fromUtf8("上一张"));
    }
};

GLIMMERIX_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
