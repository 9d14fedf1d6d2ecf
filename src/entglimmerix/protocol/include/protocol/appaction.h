#pragma once

#include "protocol/flatmap.h"
#include "protocol/packet.h"

#include <map>
#include <string>
#include <vector>

namespace sox {

// The generic record of the 300 family; data holds the nested message.
class PAppAction : public Marshallable
{
public:
    std::uint32_t svcType = 0;
    std::uint32_t appId = 0;
    std::uint32_t actionType = 0;
    std::string data;
    PropertyMap props;

    void marshal(Pack& p) const override;
    void unmarshal(Unpack& up) override;
    std::string pack() const;
    void unpack(const std::string& bytes);
};

// PAppAction plus extProps. On receipt the key "zipped" marks data as compressed: a u32
// stated length and a varstr32 zlib stream, replaced by the inflated bytes on reading.
class PAppActionEx : public PAppAction
{
public:
    std::map<std::string, std::string> extProps;

    void marshal(Pack& p) const override;
    // Throws UnpackError "UNZIP PComboAppActionCZipMsg error" when data cannot be inflated.
    void unmarshal(Unpack& up) override;
};

// Body of 300/120: a list of actions, possibly compressed as a whole. Read only here.
struct PComboAppActionCZipMsg
{
    std::uint32_t msgType = 300;
    std::uint32_t msgSubType = 120;
    bool zipped = false;
    std::vector<PAppAction> actions;

    // Throws UnpackError "UNZIP PComboAppActionCZipMsg err" when the list cannot be inflated.
    void unmarshal(Unpack& up);
    void unpack(const std::string& bytes);
};

extern const char* const kZippedKey;            // "zipped"
extern const char* const kUnzipActionDataError; // "UNZIP PComboAppActionCZipMsg error"
extern const char* const kUnzipActionListError; // "UNZIP PComboAppActionCZipMsg err"

} // namespace sox
