/*
 * Builds a self-signed P-256 certificate in memory with OpenSSL, then writes it and its
 * unencrypted private key as two PEM files. The fields and the extension are filled in first, the
 * signature follows, and the files come last. Owning pointers hold the OpenSSL objects, so an
 * exception from a failed check still frees them.
 */
#include "server/test/support/TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Freer<X509, X509_free>>;
using Ext = std::unique_ptr<X509_EXTENSION, Freer<X509_EXTENSION, X509_EXTENSION_free>>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

void writePem(const std::filesystem::path& file, const std::function<int(FILE*)>& write) {
    FILE* out = std::fopen(file.c_str(), "w");
    check(out != nullptr, "cannot write a PEM file");
    const int written = write(out);
    // Closed before the result is checked, so a throw doesn't leak the handle.
    std::fclose(out);
    check(written == 1, "cannot write PEM");
}

}  // namespace

TestCertificate::TestCertificate(const std::filesystem::path& dir, const std::string& name)
    : certificate_(dir / (name + ".crt")), key_(dir / (name + ".key")) {
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "no key");
    Cert cert(X509_new());
    check(cert != nullptr, "no certificate");
    // The version field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Valid from an hour ago, so a clock slightly behind still accepts it, until 86400 seconds
    // from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* subject = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    // Issuer and subject are the same name, as the certificate is signed with its own key.
    X509_set_issuer_name(cert.get(), subject);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    Ext names(
        X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"));
    check(names != nullptr, "no subject names");
    // The extension is copied into the certificate, so names still owns and frees its object; -1
    // appends it.
    X509_add_ext(cert.get(), names.get(), -1);
    // The signature covers everything set above, so no field may change after it. Success returns
    // the signature's size, hence the test for more than zero.
    check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "cannot sign");
    writePem(certificate_, [&](FILE* out) { return PEM_write_X509(out, cert.get()); });
    writePem(key_, [&](FILE* out) {
        return PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
}
