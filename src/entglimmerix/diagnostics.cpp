/*
 * Gives the host one object for reading the component's state and opening pages. Its reference
 * counting does nothing, because diagnostics() hands out a function-local static that no caller
 * may delete.
 */
#include "diagnostics.h"

#include "modulemgr.h"
#include "statedump.h"

#include <QString>

namespace glimmerix {

namespace {

class ComponentDiagnostics final : public IGlimmerixDiagnostics
{
public:
    void addRef() override {}
    void release() override {}
    std::int32_t reserved() override { return 0; }

    bool queryInterface(KTIID iid, void** out) override
    {
        // An unknown id sets *out to null and answers false, so that the caller is not left with
        // an old pointer.
        if (!out)
            return false;
        *out = isSameKtId(iid, IUnk_UUID) || isSameKtId(iid, IGlimmerixDiagnostics_UUID) ? this : nullptr;
        return *out != nullptr;
    }

    std::string stateJson() override { return componentStateJson(); }

    void openPage(const std::wstring& url, bool withLoginJump) override
    {
        // Without a module manager the call does nothing.
        if (ModuleMgr* moduleMgr = ModuleMgr::instance())
            moduleMgr->openUrl(QString::fromStdWString(url), withLoginJump);
    }
};

} // namespace

IGlimmerixDiagnostics* diagnostics()
{
    static ComponentDiagnostics s_diagnostics;
    return &s_diagnostics;
}

} // namespace glimmerix
