#pragma once

#include "globaldef.h"

#include <QByteArray>
#include <QObject>

#include <memory>

class ComDataReporter;
class ComponentTranslation;

// The component object the host drives: load, unload, the load report, and the
// getters through which the rest of the component reaches host interfaces.
class EntryApi : public QObject, public IEntGlimmerix
{
    Q_OBJECT

public:
    ~EntryApi() override;

    bool onLoad(IKTComRoot* root, std::uint32_t reserved) override;
    bool onUnLoad(std::uint32_t reserved) override;

    void reportLoadComState(bool success);
    void _getComponentInfo();

    std::uint32_t componentId() const { return m_id; }
    std::uint32_t componentVersion() const { return m_version; }
    const QByteArray& componentName() const { return m_name; }

    // The load report record: id, version, name (16-bit length and bytes), result
    // code (800 success, 801 failure) and an empty string, little-endian.
    static QByteArray buildLoadRecord(std::uint32_t id, std::uint32_t version, const QByteArray& name, bool success);

    // The host's root context, stored by the first onLoad and never cleared.
    static IKTComRoot* comRoot();

    static comptr<IZQChannelInfomation> getchannelInfo();
    static comptr<IZQAuthentication> getAuthenticationPtr();
    static comptr<IZQChannelUserList> getChannelUserListPtr();
    static comptr<IZQChannelMaiXuList> getChannelMaiXuListPtr();
    static comptr<IZQOnAirCard> getOnAirCardPtr();
    static comptr<IZQChannelIndicator> getChannelIndicatorPtr();
    static comptr<IZQChannelWindow> getChannelWindowPtr();
    static comptr<IZQBuddyList> getBuddyListPtr();
    static comptr<IZQUICreator> getUICreatorPtr();

    // The root's service serviceId asked for T; null when either is missing.
    template <class T>
    static comptr<T> serviceInterface(const char* serviceId)
    {
        return serviceInterface<T>(comRoot(), serviceId);
    }
    // The same on the given root.
    template <class T>
    static comptr<T> serviceInterface(IKTComRoot* root, const char* serviceId);

protected:
    EntryApi();

private:
    static comptr<IUnk> service(IKTComRoot* root, const char* serviceId);

    std::unique_ptr<ComDataReporter> m_pReporter;
    // The texts in the host's language while the component is loaded.
    std::unique_ptr<ComponentTranslation> m_translation;
    std::uint32_t m_id = 0;
    // Until the host's component information says otherwise, a load report names the
    // component's own release (the constructor sets it).
    std::uint32_t m_version;
    QByteArray m_name;
};

template <class T>
comptr<T> EntryApi::serviceInterface(IKTComRoot* root, const char* serviceId)
{
    const comptr<IUnk> object = service(root, serviceId);
    return comptr_query<T>(object.get());
}

// Sends load reports to the host's data report service.
class ComDataReporter
{
public:
    explicit ComDataReporter(EntryApi* entry);
    void report(const QByteArray& record);

private:
    EntryApi* m_pEntryApi;
};
