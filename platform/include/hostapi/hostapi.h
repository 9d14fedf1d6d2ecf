#pragma once

// Every host interface.
#include "hostapi/channelservices.h"
#include "hostapi/commonservices.h"
#include "hostapi/componententry.h"
#include "hostapi/comptr.h"
#include "hostapi/comroot.h"
#include "hostapi/diagnostics.h"
#include "hostapi/imservices.h"
#include "hostapi/indicatortext.h"
#include "hostapi/serviceconnection.h"
#include "hostapi/serviceids.h"
#include "hostapi/treeindicator.h"
