#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "kivfw/kivframewindow.h"
#include "kivfw/kivimagewidget.h"
#include "kivfw/kivpushbutton.h"

// The singer card's photo strip: collects the singer's photo files as they arrive (at
// most the record's photo limit, no repeats) and shows the first one, cropped to the
// photo area.
class UserImageShowController : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPhotoWidth = 262;
    static constexpr int kPhotoHeight = 197;

    UserImageShowController(int photoLimit, KivFrameWindow* frame, QObject* parent);
    ~UserImageShowController() override;

    void addImage(const QString& path);
    const QStringList& photos() const { return m_photos; }
    int currentIndex() const { return m_currentIndex; }

    // The picture at path scaled to cover w x h, centred, the surplus cut off on one
    // axis. A picture that cannot be read, or an empty area, is answered unchanged.
    static QPixmap coverCrop(const QString& path, int w, int h);
    // The same on a picture already in memory.
    static QPixmap coverCrop(const QPixmap& pixmap, int w, int h);

public Q_SLOTS:
    void onPreImgBtnClicked();
    void onNextImgBtnClicked();
    void onImgClicked();
    void onImgLeaved();
    void onImgEntered();

private:
    void page(int step);
    void setButtonsVisible(bool previous, bool next);

    int m_photoLimit;
    int m_currentIndex = 0;
    QStringList m_photos;
    QPixmap m_firstPhoto; // m_photos' first, as the picture shows it
    QPointer<KivImageWidget> m_pPicture;
    QPointer<KivPushButton> m_pPrevious;
    QPointer<KivPushButton> m_pNext;
    bool m_bShowPrevious = false;
    bool m_bShowNext = false;
};
