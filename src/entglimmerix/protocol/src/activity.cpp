/*
 * Encodes an activity query for a list of uids and decodes its answer, field by field in a fixed
 * wire order; an answer that runs short throws midway and leaves the fields already read changed.
 */
#include "protocol/activity.h"

#include "protocol/containers.h"

namespace sox {

void PActivityBatchQuerySingerInfoReq::marshal(Pack& p) const
{
    p.push_uint32(act_id);
    marshal_container(p, uids);
    marshal_container(p, extend);
    p.push_varstr(extra);
}

std::string PActivityBatchQuerySingerInfoReq::pack() const
{
    return packToString(*this);
}

void PActivityBatchQuerySingerInfoResp::unmarshal(Unpack& up)
{
    act_id = up.pop_uint32();
    unmarshal_container(up, uid_status);
    unmarshal_container(up, extend);
    extra = up.pop_varstr();
}

void PActivityBatchQuerySingerInfoResp::unpack(const std::string& bytes)
{
    Unpack up(bytes.data(), bytes.size());
    unmarshal(up);
}

} // namespace sox
