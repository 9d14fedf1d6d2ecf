#pragma once

// The card the card benchmarks open: a singer who is also a noble with a car and three
// medals, as the sample channel's first singer, both records cached and her public
// number known, so that a hover opens her card at once and no request or download
// starts (no photos; the medal and car pictures are not fetched).

#include "cardhost.h"

#include <QPoint>

class KivFrameWindow;

namespace benchcard {

constexpr UID_T kSinger = 10001;
const QPoint kHover(400, 300);

// Both records of uid in the card manager.
void cacheRecords(CardHost& host, UID_T uid);
// The channel entered, the singer "Aurora" in it with her records cached and her public
// number looked up; the cursor at kHover.
void prepareSinger(CardHost& host);
// The singer card of uid as a rest of the mouse at kHover opens it: shown, placed and
// filled (null if it did not open).
KivFrameWindow* hoverToCard(CardHost& host, UID_T uid = kSinger);

} // namespace benchcard
