#pragma once

// The backend's side of the catalogue: writing the answers the component reads and
// reading the requests it sends. Never linked into the component.

#include <string>
#include <vector>

#include "protocol/catalogue.h"

namespace sox::answer {

// zlib stream of bytes (compress at the default level).
std::string zip(const std::string& bytes);

// Raw (uncompressed) records.
void marshal(Pack& p, const tagResCardLightInfo& info);
void marshal(Pack& p, const tagResNobleInfo& info);
void marshal(Pack& p, const PActivityBatchQuerySingerInfoResp& resp);
void marshal(Pack& p, const SubscribeAnchorRes& res);
std::string pack(const tagResCardLightInfo& info);
std::string pack(const tagResNobleInfo& info);
std::string pack(const PActivityBatchQuerySingerInfoResp& resp);
std::string pack(const SubscribeAnchorRes& res);

// Compressed answers as they are written: the zip structure's fields are used as given.
void marshal(Pack& p, const tagResCardLightInfoZip& answer);
void marshal(Pack& p, const tagResNobleInfoZip& answer);
void marshal(Pack& p, const PComboAppActionCZipMsg& msg); // compresses the list when zipped

// Envelope bodies made from the records.
std::string singerInfoAnswerBody(bool success, std::uint32_t uid, const tagResCardLightInfo& info); // 32/1
std::string nobleInfoAnswerBody(const tagResNobleInfo& info);                                       // 32/3
// A PAppActionEx 2013/15 carrying resp, with "zipped" and compressed data when zipped.
std::string singerActivityAnswerBody(const PActivityBatchQuerySingerInfoResp& resp, bool zipped); // 300/123

struct SubscribeAnswer
{
    bool isCancel = false; // CancelSubscribeAnchorRes (action 4) instead of SubscribeAnchorRes (2)
    SubscribeAnchorRes res;
};
std::string subscribeAnswerBody(const std::vector<SubscribeAnswer>& answers, bool zipped); // 300/120

// Complete envelopes.
std::string envelope(std::uint32_t maxType, std::uint32_t minType, const std::string& body);

// Reading the requests.
void unmarshal(Unpack& up, PQuerySingerInfoReq& req);
void unmarshal(Unpack& up, PQueryNobleInfoReq& req);
void unmarshal(Unpack& up, PActivityBatchQuerySingerInfoReq& req);
void unmarshal(Unpack& up, SubscribeAnchorReq& req);
template <class Request>
void unpack(const std::string& bytes, Request& req)
{
    Unpack up(bytes.data(), bytes.size());
    unmarshal(up, req);
}

} // namespace sox::answer
