/*
 * Chooses, loads and installs the component's text catalogue. install() takes the wanted languages
 * from preferredLanguages, lets catalogueFor pick one code and hands the loaded translator to the
 * application, while m_translator owns it until remove(). An empty answer means that no catalogue
 * was installed and the source texts show.
 */
#include "componenttranslation.h"

#include "logstream.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTranslator>

namespace {

const char kLanguageSetting[] = "GLIMMERIX_LANGUAGE";
const char kSourceLanguage[] = "zh";

// "en_US.UTF-8", "en-Latn-US", "zh_CN@euro" -> "en", "en", "zh"; "C" and "POSIX" name none.
QString languageCode(const QString& tag)
{
    QString code = tag.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    code = code.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    if (code == QLatin1String("c") || code == QLatin1String("posix"))
        return QString();
    return code;
}

} // namespace

ComponentTranslation::ComponentTranslation() = default;

ComponentTranslation::~ComponentTranslation()
{
    remove();
}

QStringList ComponentTranslation::preferredLanguages()
{
    const QString setting = qEnvironmentVariable(kLanguageSetting).trimmed();
    if (!setting.isEmpty())
        return setting.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return QLocale::system().uiLanguages();
}

QString ComponentTranslation::cataloguePath(const QString& language)
{
    return QStringLiteral(":/i18n/entglimmerix/entglimmerix_%1.qm").arg(language);
}

QString ComponentTranslation::catalogueFor(const QStringList& languages)
{
    for (const QString& tag : languages) {
        const QString code = languageCode(tag);
        // Chinese ends the search, because the source texts serve it: "zh:en" installs nothing,
        // while "en:zh" takes the English catalogue if there is one.
        if (code == QLatin1String(kSourceLanguage))
            return QString();
        if (!code.isEmpty() && QFile::exists(cataloguePath(code)))
            return code;
    }
    return QString();
}

QString ComponentTranslation::install()
{
    // The earlier translator goes first, so that a repeated call never leaves two installed and a
    // failed one leaves none.
    remove();
    const QString language = catalogueFor(preferredLanguages());
    if (language.isEmpty())
        return QString();
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(cataloguePath(language))) {
        GLOG(kLogWarn, "ComponentTranslation::install") << "cannot read the texts of" << language;
        return QString();
    }
    // The application keeps only a plain pointer. Moving the unique_ptr into m_translator leaves
    // the object at the same address, so that pointer stays valid.
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
    GLOG(kLogInfo, "ComponentTranslation::install") << "texts in" << language;
    return language;
}

void ComponentTranslation::remove()
{
    if (!m_translator)
        return;
    // The catalogue's data is the component's: it leaves with the component.
    QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
}
