#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

// The component's texts in the host's language. The Chinese source texts are the
// default; another language is a catalogue compiled into the component
// (":/i18n/entglimmerix/entglimmerix_<language>.qm"), installed on the application while
// the component is loaded. Log lines are never translated.
class ComponentTranslation
{
public:
    ComponentTranslation();
    ~ComponentTranslation();
    ComponentTranslation(const ComponentTranslation&) = delete;
    ComponentTranslation& operator=(const ComponentTranslation&) = delete;

    // Installs the catalogue that the preferred languages choose; answers its language
    // ("en"), empty for the source texts.
    QString install();
    void remove();

    // GLIMMERIX_LANGUAGE when set (one language or a list separated by colons), else the
    // process's languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), best first.
    static QStringList preferredLanguages();
    // The first of the languages that is Chinese (the source texts: empty) or has a
    // catalogue; empty when none is or has one.
    static QString catalogueFor(const QStringList& languages);
    static QString cataloguePath(const QString& language);

private:
    std::unique_ptr<QTranslator> m_translator;
};
