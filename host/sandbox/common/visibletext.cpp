/*
 * Replaces line breaks, tabs and other control characters with visible marks, one for one, so
 * "\r\n" gives two marks.
 */
#include "visibletext.h"

QString visibleText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        // Line breaks and tabs are tested before the control category, which includes them.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            shown.append(QChar(0x21B5)); // ↵
        else if (c == QLatin1Char('\t'))
            shown.append(QChar(0x2192)); // →
        else if (c.category() == QChar::Other_Control)
            shown.append(QChar(0xFFFD));
        else
            shown.append(c);
    }
    return shown;
}
