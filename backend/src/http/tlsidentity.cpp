/*
 * Makes a throwaway TLS identity with OpenSSL and hands it to Qt. The certificate is filled in,
 * signed with its own new key, and both are written as PEM into memory and parsed back into Qt's
 * types. OpenSSL objects are held by owning pointers, so each early return frees them. A failed
 * step yields nullopt and a short reason.
 */
#include "tlsidentity.h"

#include <QRandomGenerator>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>

namespace glimmerix::backend {

namespace {

constexpr long kValiditySeconds = 7L * 24 * 3600;
constexpr char kSubjectAltNames[] = "IP:127.0.0.1,IP:::1,DNS:localhost";

// One deleter for the OpenSSL types used here; overload resolution picks the matching free
// function.
struct Free
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(X509_EXTENSION* extension) const { X509_EXTENSION_free(extension); }
    void operator()(BIO* bio) const { BIO_free(bio); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

// Runs a PEM writer against a memory BIO and returns what it wrote, or an empty array if the
// writer does not return 1.
QByteArray pemOf(const std::function<int(BIO*)>& write)
{
    const Owned<BIO> bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1)
        return QByteArray();
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    // The data pointer belongs to the BIO, so the bytes are copied before the BIO is freed on
    // return.
    return length > 0 ? QByteArray(data, static_cast<qsizetype>(length)) : QByteArray();
}

} // namespace

std::optional<TlsIdentity> TlsIdentity::makeSelfSigned(QString* error)
{
    const auto fail = [error](const char* what) -> std::optional<TlsIdentity> {
        if (error)
            *error = QStringLiteral("https: cannot make a certificate (%1)").arg(QLatin1String(what));
        return std::nullopt;
    };

    const Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
    const Owned<X509> certificate(X509_new());
    if (!key || !certificate)
        return fail("key generation");
    // X.509 versions count from zero: 2 means v3, which extensions such as the alternative names
    // require.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()),
                     static_cast<long>(QRandomGenerator::system()->bounded(1, 0x7fffffff)));
    // Starting a minute in the past tolerates a client whose clock runs slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kValiditySeconds);
    X509_set_pubkey(certificate.get(), key.get());
    // This name is owned by the certificate and must not be freed here.
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject is what makes the certificate self-signed.
    X509_set_issuer_name(certificate.get(), name);

    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate.get(), certificate.get(), nullptr, nullptr, 0);
    const Owned<X509_EXTENSION> altNames(X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, kSubjectAltNames));
    if (!altNames || X509_add_ext(certificate.get(), altNames.get(), -1) != 1)
        return fail("subject alternative names");
    // Signing comes last because it covers the fields and extensions set above; a later change
    // would invalidate it. Success returns the signature's size, hence the test for <= 0.
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) <= 0)
        return fail("signature");

    const QByteArray certificatePem = pemOf([&](BIO* bio) { return PEM_write_bio_X509(bio, certificate.get()); });
    const QByteArray keyPem = pemOf(
        [&](BIO* bio) { return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    TlsIdentity identity{QSslCertificate(certificatePem, QSsl::Pem), QSslKey(keyPem, QSsl::Ec, QSsl::Pem)};
    if (identity.certificate.isNull() || identity.key.isNull())
        return fail("PEM conversion");
    return identity;
}

} // namespace glimmerix::backend
