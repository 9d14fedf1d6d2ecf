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
    // The device pixel ratio of the screen the card is shown on: above 1 the photo is
    // cropped in that many device pixels from the downloaded picture (cropped again when
    // the ratio changes).
    void setDevicePixelRatio(qreal ratio);
    qreal devicePixelRatio() const { return m_ratio; }

    // The picture at path scaled to cover w x h, centred, the surplus cut off on one
    // axis. A picture that cannot be read, or an empty area, is answered unchanged.
    // At a ratio above 1 the area is w x h logical pixels in device pixels.
    static QPixmap coverCrop(const QString& path, int w, int h, qreal ratio = 1.0);
    // The same on a picture already in memory.
    static QPixmap coverCrop(const QPixmap& pixmap, int w, int h, qreal ratio = 1.0);

public Q_SLOTS:
    void onPreImgBtnClicked();
    void onNextImgBtnClicked();
    void onImgClicked();
    void onImgLeaved();
    void onImgEntered();

private:
    void page(int step);
    void showFirstPhoto();
    void setButtonsVisible(bool previous, bool next);

    int m_photoLimit;
    int m_currentIndex = 0;
    QStringList m_photos;
    QPixmap m_firstPhoto; // m_photos' first, as the picture shows it
    qreal m_ratio = 1.0;
    QPointer<KivImageWidget> m_pPicture;
    QPointer<KivPushButton> m_pPrevious;
    QPointer<KivPushButton> m_pNext;
    bool m_bShowPrevious = false;
    bool m_bShowNext = false;
};
