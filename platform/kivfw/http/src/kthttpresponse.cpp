/*
 * Ties a response to its request; a given parent deletes it.
 */
#include "kivfw/kthttpresponse.h"

KTHttpResponse::KTHttpResponse(const KTHttpRequest& request, QObject* parent)
    : QObject(parent)
    , m_request(request)
{
}

KTHttpResponse::~KTHttpResponse() = default;
