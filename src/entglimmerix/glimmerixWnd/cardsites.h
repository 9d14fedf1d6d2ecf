#pragma once

#include <QString>

// The service's web sites that the card links to (main site, mobile site, feedback
// site). Their hosts are settings; the paths, queries and schemes are the card's own.
struct CardSites
{
    QString mainHost;
    QString mobileHost;
    QString feedbackHost;

    // The three sites' hosts as the network settings read them now.
    static CardSites fromSettings();

    // "https://<main><path>": the main site serves its pages over TLS.
    QString mainPage(const QString& path) const;
    // "http://<mobile><path>": the activity pages of the mobile site are plain HTTP.
    QString mobilePage(const QString& path) const;
    QString mobileRoot() const;
    QString feedbackRoot() const;
    // A singer's album address as the backend gives it (a mobile zone page) as the
    // main site's album page.
    QString albumPage(const QString& albumLink) const;
};
