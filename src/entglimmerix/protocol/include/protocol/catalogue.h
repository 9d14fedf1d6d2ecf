#pragma once

// Everything the component exchanges with the backend.

#include "protocol/activity.h"
#include "protocol/appaction.h"
#include "protocol/cardinfo.h"
#include "protocol/containers.h"
#include "protocol/envelope.h"
#include "protocol/lightread.h"
#include "protocol/messagenumbers.h"
#include "protocol/packet.h"
#include "protocol/pluginextentprops.h"
#include "protocol/requests.h"
#include "protocol/subscribe.h"
#include "protocol/zip.h"
