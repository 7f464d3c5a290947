#include "test_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace server_test {
namespace {

template <class T, void (*free_fn)(T*)> struct Freer {
    void operator()(T* p) const { free_fn(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Freer<X509, X509_free>>;

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("test certificate: ") + what);
    }
}

void add_extension(X509* cert, int nid, const char* value) {
    // The certificate is passed as both issuer and subject, since it signs itself. X509_add_ext
    // stores a copy, so the extension made here must still be freed.
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

void write_pem(const std::string& path, const std::function<int(FILE*)>& write) {
    FILE* file = std::fopen(path.c_str(), "w");
    check(file != nullptr, "open");
    const int ok = write(file);
    // Closed before the result is checked, so a failed write does not leak the file when check
    // throws.
    std::fclose(file);
    check(ok == 1, "write");
}

} // namespace

void write_self_signed_certificate(const std::string& cert_path, const std::string& key_path) {
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");
    Cert cert(X509_new());
    X509* x = cert.get();
    // The stored number is one less than the version: 2 means X.509 v3, the version that allows
    // extensions.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Starting a minute in the past keeps a small clock difference from making the certificate not
    // yet valid.
    X509_gmtime_adj(X509_getm_notBefore(x), -60);
    X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
    X509_set_pubkey(x, key.get());
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(x, name);
    // A verifying client compares the IP address it connects to with this entry.
    add_extension(x, NID_subject_alt_name, "IP:127.0.0.1");
    add_extension(x, NID_basic_constraints, "critical,CA:TRUE");
    check(X509_sign(x, key.get(), EVP_sha256()) > 0, "sign");

    write_pem(cert_path, [&](FILE* f) { return PEM_write_X509(f, x); });
    write_pem(key_path, [&](FILE* f) {
        return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
}

} // namespace server_test
