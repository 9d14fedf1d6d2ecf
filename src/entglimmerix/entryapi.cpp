/*
 * Gives the host its one component object and carries it through load and unload.
 * createComInstance builds that object on first use and hands it out as IUnk; the host then calls
 * onLoad, which keeps the root context, installs the translation, reads the component's own data
 * and starts the module manager, and onUnLoad, which takes these down again. The static getters
 * query host services through the root that onLoad stored, so they give nothing before it. A
 * failed load is packed into a small binary record and sent through the host's data report
 * service.
 */
#include "entryapi.h"

#include "componenttranslation.h"
#include "logstream.h"
#include "modulemgr.h"

#ifdef GLIMMERIX_DIAGNOSTICS
#include "diagnostics.h"
#endif

#include <new>

namespace {

// A plain pointer: no reference is taken here, so the host must keep the root alive as long as the
// getters are used. onUnLoad leaves it set.
IKTComRoot* s_comRoot = nullptr;

constexpr char kComponentName[] = "com.zq.entglimmerix";
constexpr std::uint32_t kLoadSuccessCode = 800;
constexpr std::uint32_t kLoadFailureCode = 801;

// Writes the lowest byte first, whatever the machine's own byte order: 800 is 0x320, so four bytes
// come out as 20 03 00 00.
void appendLe(QByteArray& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The object handed to the host: it supplies the IUnk part. It is never freed by
// reference counting.
class EntryApiObject final : public EntryApi
{
public:
    void addRef() override {}
    void release() override {}
    std::int32_t reserved() override { return 0; }

    bool queryInterface(KTIID iid, void** out) override
    {
        if (!out)
            return false;
        if (isSameKtId(iid, IUnk_UUID) || isSameKtId(iid, IEntGlimmerix_UUID)
            || isSameKtId(iid, IKTComponentEntry_UUID)) {
            // The conversion comes before the store into void**: QObject is the first base, so
            // storing this directly would give the host the address of the QObject part instead of
            // the interface.
            IEntGlimmerix* part = this;
            *out = part;
            part->addRef();
            return true;
        }
#ifdef GLIMMERIX_DIAGNOSTICS
        // Only in a build with the diagnostics interface (the reference host's scenarios).
        if (isSameKtId(iid, IGlimmerixDiagnostics_UUID)) {
            *out = glimmerix::diagnostics();
            return true;
        }
#endif
        *out = nullptr;
        return false;
    }
};

// The single EntryApi, freed when the process (or the library) ends.
struct EntryApiHolder
{
    EntryApiObject* object = nullptr;
    ~EntryApiHolder() { delete object; }
};

EntryApiHolder& holder()
{
    // Built on the first call, so it does not depend on the order in which the library's other
    // statics are set up.
    static EntryApiHolder s_holder;
    return s_holder;
}

} // namespace

// The version a host reads from the library file (kComponentVersionSymbol).
extern "C" __attribute__((visibility("default"))) const char entglimmerix_version[] = GLIMMERIX_VERSION;

extern "C" __attribute__((visibility("default"))) KTRESULT createComInstance(const char* componentId, IUnk* outer,
                                                                             void** out)
{
    // The three checks come before out is touched, so a refused call leaves the caller's pointer
    // as it was.
    if (!isSameKtId(componentId, kEntGlimmerixComponentId))
        return KT_E_FAIL;
    if (outer)
        return KT_E_NOAGGREGATION;
    if (!out)
        return KT_E_POINTER;
    *out = nullptr;

    // A reference to the holder's own pointer: assigning to it below stores or clears the shared
    // object, and a later call finds the same one.
    EntryApiObject*& object = holder().object;
    if (!object) {
        // QObject allocates its private part with a throwing new; nothing may leave
        // the exported function, so any allocation failure answers out-of-memory.
        try {
            object = new EntryApiObject;
        } catch (const std::bad_alloc&) {
            object = nullptr;
            return KT_E_OUTOFMEMORY;
        }
    }
    object->addRef();
    const KTRESULT result = object->queryInterface(IUnk_UUID, out) ? KT_S_OK : KT_E_FAIL;
    object->release();
    if (result != KT_S_OK) {
        *out = nullptr;
        delete object;
        object = nullptr;
    }
    return result;
}

EntryApi::EntryApi()
    : QObject(nullptr)
    , m_version(GLIMMERIX_VERSION_NUMBER)
{
}

EntryApi::~EntryApi() = default;

IKTComRoot* EntryApi::comRoot()
{
    return s_comRoot;
}

bool EntryApi::onLoad(IKTComRoot* root, std::uint32_t)
{
    // Must come first: _getComponentInfo, the reporter and the static getters all read the root
    // from here. The translation is installed before the module manager exists, so the modules
    // start with it in place. Only the two failure paths send a load report; a load that succeeds
    // is just logged.
    s_comRoot = root;
    m_pReporter = std::make_unique<ComDataReporter>(this);
    m_translation = std::make_unique<ComponentTranslation>();
    m_translation->install();
    _getComponentInfo();

    ModuleMgr::createInstance(this);
    ModuleMgr* moduleMgr = ModuleMgr::instance();
    if (!moduleMgr) {
        GLOG(kLogInfo, "EntryApi::onLoad") << "pModuleMgr is null";
        reportLoadComState(false);
        return false;
    }
    if (!moduleMgr->init()) {
        GLOG(kLogInfo, "EntryApi::onLoad") << "pModuleMgr init failed";
        reportLoadComState(false);
        return false;
    }
    GLOG(kLogInfo, "EntryApi::onLoad") << "on load entglimmerix ture";
    return true;
}

bool EntryApi::onUnLoad(std::uint32_t)
{
    // From here on reportLoadComState returns without sending. The translation goes last, after
    // the modules that may still use its texts.
    m_pReporter.reset();
    if (!ModuleMgr::instance()) {
        m_translation.reset();
        return false;
    }
    GLOG(kLogInfo, "EntryApi::onUnLoad") << "entglimmerix unload sucess...";
    ModuleMgr::instance()->uninit();
    ModuleMgr::destroyInstance();
    m_translation.reset();
    return true;
}

void EntryApi::_getComponentInfo()
{
    if (!s_comRoot)
        return;
    const auto miscInfo = comptr_query<IKTComponentMiscInfo>(s_comRoot);
    if (!miscInfo) {
        GLOG(kLogWarn, "EntryApi::_getComponentInfo") << "IKTComponentMiscInfoPtr get is null";
        return;
    }
    // Kept even when the level interface is missing below; a report then carries the host's
    // version with id 0 and an empty name.
    m_version = miscInfo->getVersion();
    const auto level = comptr_query<IKTComponentLevel>(s_comRoot);
    if (!level) {
        GLOG(kLogWarn, "EntryApi::_getComponentInfo") << "IKTComponentLevelPtr get is null";
        return;
    }
    m_id = level->getComponentId();
    m_name = kComponentName;
    GLOG(kLogInfo, "EntryApi::_getComponentInfo")
        << "componnetinfo is inited success, id:" << m_id << " version:" << m_version << " name:" << m_name;
}

QByteArray EntryApi::buildLoadRecord(std::uint32_t id, std::uint32_t version, const QByteArray& name, bool success)
{
    QByteArray record;
    appendLe(record, id, 4);
    appendLe(record, version, 4);
    // The cut length serves both the prefix and the append, so the two agree for an oversized
    // name: 65537 bytes give length 1 and one byte. With the name "ab" the whole record is
    // 4+4+2+2+4+2 = 18 bytes.
    const auto nameLength = static_cast<std::uint16_t>(name.size() & 0xFFFF);
    appendLe(record, nameLength, 2);
    record.append(name.constData(), nameLength);
    appendLe(record, success ? kLoadSuccessCode : kLoadFailureCode, 4);
    appendLe(record, 0, 2);
    return record;
}

void EntryApi::reportLoadComState(bool success)
{
    if (!m_pReporter)
        return;
    m_pReporter->report(buildLoadRecord(m_id, m_version, m_name, success));
    GLOG(kLogInfo, "EntryApi::reportLoadComState")
        << (success ? "report 'load component success'" : "report 'load component failed'");
}

comptr<IUnk> EntryApi::service(IKTComRoot* root, const char* serviceId)
{
    comptr<IUnk> object;
    if (!root)
        return object;
    // Starts as null so that a root that writes nothing yields an empty pointer.
    IUnk* raw = nullptr;
    root->getService(&raw, serviceId);
    object.adopt(raw);
    return object;
}

// This getter and those below ask the host anew on each call and cache nothing, so callers must
// check for null each time.
comptr<IZQChannelInfomation> EntryApi::getchannelInfo()
{
    if (!s_comRoot)
        return {};
    auto result = serviceInterface<IZQChannelInfomation>(kChannelServiceId);
    if (!result)
        GLOG(kLogInfo, "EntryApi::getchannelInfo") << "IZQChannelInfomationPtr is null";
    return result;
}

comptr<IZQAuthentication> EntryApi::getAuthenticationPtr()
{
    if (!s_comRoot) {
        GLOG(kLogInfo, "EntryApi::getAuthenticationPtr") << "IZQAuthenticationPtr is null";
        return {};
    }
    return serviceInterface<IZQAuthentication>(kCommonServiceId);
}

comptr<IZQChannelUserList> EntryApi::getChannelUserListPtr()
{
    if (!s_comRoot) {
        GLOG(kLogInfo, "EntryApi::getChannelUserListPtr") << "IZQChannelUserListPtr is null";
        return {};
    }
    return serviceInterface<IZQChannelUserList>(kChannelServiceId);
}

comptr<IZQChannelMaiXuList> EntryApi::getChannelMaiXuListPtr()
{
    if (!s_comRoot) {
        GLOG(kLogInfo, "EntryApi::getChannelMaiXuListPtr") << "IKTComRoot is null";
        return {};
    }
    auto result = serviceInterface<IZQChannelMaiXuList>(kChannelServiceId);
    if (!result)
        GLOG(kLogInfo, "EntryApi::getChannelMaiXuListPtr") << "IZQChannelMaiXuListPtr is null";
    return result;
}

comptr<IZQOnAirCard> EntryApi::getOnAirCardPtr()
{
    // No root check is needed, as service() returns an empty pointer for a null root.
    return serviceInterface<IZQOnAirCard>(kChannelServiceId);
}

comptr<IZQChannelIndicator> EntryApi::getChannelIndicatorPtr()
{
    return serviceInterface<IZQChannelIndicator>(kChannelServiceId);
}

comptr<IZQChannelWindow> EntryApi::getChannelWindowPtr()
{
    return serviceInterface<IZQChannelWindow>(kChannelServiceId);
}

comptr<IZQBuddyList> EntryApi::getBuddyListPtr()
{
    return serviceInterface<IZQBuddyList>(kImGroupServiceId);
}

comptr<IZQUICreator> EntryApi::getUICreatorPtr()
{
    return serviceInterface<IZQUICreator>(kCommonComponentLevelServiceId);
}

ComDataReporter::ComDataReporter(EntryApi* entry)
    : m_pEntryApi(entry)
{
}

void ComDataReporter::report(const QByteArray& record)
{
    if (!m_pEntryApi || !EntryApi::comRoot())
        return;
    const auto dataReport = EntryApi::serviceInterface<IZQDataReport>(kMainFrameServiceId);
    if (!dataReport)
        return;
    // The size is passed along because the record holds zero bytes and cannot be read as a
    // terminated string.
    dataReport->report(1, record.constData(), static_cast<std::uint32_t>(record.size()), L"ZUB", 30);
}
